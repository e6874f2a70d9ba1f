#include "VTCore_WebApps.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_Common.h"
#include "VTCore_CommonFiles.h"
#include "VTCore_CommonTime.h"
#include "VTCore_DocReader.h"
#include "VTCore_LandingFile.h"
#include "VTCore_LoginAnswerRows.h"
#include "VTCore_OptionsXml.h"
#include "VTCore_RosterCommon.h"
#include "VTCore_Session.h"
#include "VTCore_SubCmdObjects.h"
#include "VTCore_TopicsWeb.h"
#include "VTException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTextStream>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_WebAppsUnit, method};
}

const QString SettingFileName = QStringLiteral("WebApps.xml");
const QString NodeWebApps = QStringLiteral("webapps");
const QString ElemRoot = QStringLiteral("WebApps");
const QString ElemItem = QStringLiteral("Item");
const QString ElemAppId = QStringLiteral("AppId");
const QString ElemLoginType = QStringLiteral("LoginType");
const QString ElemUserName = QStringLiteral("UserName");
const QString ElemPassword = QStringLiteral("Password");

// The file holds passwords: its owner alone reads it.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// An icon is one picture: anything larger is refused.
constexpr qsizetype MaxImageSize = 4 * 1024 * 1024;

void Fire(const char *topic)
{
    BindingEventManager().Fire(0, QString::fromLatin1(topic), nullptr, 0);
}

// The icon of that picture in the icon folder; null when the name is unsafe
// or the file is missing or unreadable.
QImage LoadIcon(const QString &imageName)
{
    const QString path = SafeJoinPath(TWebAppManager::ImageFolder(), imageName);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QImage();
    return QImage(path);
}

// The login choices of WebApps.xml by application id text, read once per
// list load.
struct TLoginChoice {
    qint32 LoginType = 0;
    QString UserName;
    QString Password;
};
using TLoginChoices = std::vector<std::pair<QString, TLoginChoice>>;

TLoginChoices ReadLoginChoices(const QString &path)
{
    TLoginChoices choices;
    QDomDocument doc;
    if (!OptionsXml::LoadDocument(path, doc))
        return choices;
    for (const QDomElement &item : OptionsXml::ChildElements(doc.documentElement())) {
        const QDomElement appId = OptionsXml::ChildElement(item, ElemAppId);
        if (appId.isNull())
            continue;
        const auto text = [&](const QString &name) {
            const QDomElement element = OptionsXml::ChildElement(item, name);
            if (element.isNull())
                throw Exception(QStringLiteral("%1: an entry lacks %2").arg(SettingFileName, name));
            return element.text();
        };
        TLoginChoice choice;
        choice.LoginType = OptionsXml::ParseInt(text(ElemLoginType)).value_or(0);
        choice.UserName = text(ElemUserName);
        choice.Password = text(ElemPassword);
        choices.emplace_back(appId.text(), choice);
    }
    return choices;
}

// The first entry whose id text is the application's id ("7", not " 7").
const TLoginChoice *FindChoice(const TLoginChoices &choices, qint32 appId)
{
    const QString id = QString::number(appId);
    for (const auto &[text, choice] : choices)
        if (text.compare(id, Qt::CaseInsensitive) == 0)
            return &choice;
    return nullptr;
}

TWebAppItem ReadItem(const TLoginAnswerRow &row,
                     const std::function<QString(const QString &)> &convertUrl)
{
    TWebAppItem item;
    item.AppId = row.Int32("appid");
    item.ForUserId = row.Int32("foruserid");
    item.AppName = row.Text("appname");
    item.Category = row.Text("category");
    item.Introduction = row.Text("introduction");
    item.AppImage = row.Text("appimage");
    item.AppUrl = convertUrl(row.Text("appurl"));
    item.Method = row.Int16("method");
    item.PostData = convertUrl(row.Text("postdata"));
    item.Popup = row.Int32("popup");
    item.ClientWebBrowser = row.Int16("clientwebbrowser");
    item.WebBrowserWidth = row.Int32("webbrowserwidth");
    item.WebBrowserHeight = row.Int32("webbrowserheight");
    item.ShortCut = row.Int16("shortcut");
    item.OrderValue = row.Int32("ordervalue");
    item.CreateTime = DateTimeToStdStr(UTCToLocal(row.DateTime("createtime")));
    return item;
}

// The bytes of a picture the user chose; raises when it cannot be read.
QByteArray ReadPicture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot read the picture %1").arg(path));
    return file.readAll();
}

// The request nodes "WebApps.AddWebApp" and "WebApps.ModifyWebApp" share
// after the picture.
struct TAppFields {
    QString AppUrl;
    qint16 Method;
    QString PostData;
    qint16 Popup;
    qint16 ClientWebBrowser;
    qint32 WebBrowserWidth;
    qint32 WebBrowserHeight;
    qint16 ShortCut;
    void WriteTo(TBTNode20 &top) const
    {
        top.AddWideString(QStringLiteral("appurl"), TrimText(AppUrl));
        top.AddInt16(QStringLiteral("method"), Method);
        top.AddWideString(QStringLiteral("postdata"), TrimText(PostData));
        top.AddInt16(QStringLiteral("popup"), Popup);
        top.AddInt16(QStringLiteral("clientwebbrowser"), ClientWebBrowser);
        top.AddInt32(QStringLiteral("webbrowserwidth"), WebBrowserWidth);
        top.AddInt32(QStringLiteral("webbrowserheight"), WebBrowserHeight);
        top.AddInt16(QStringLiteral("shortcut"), ShortCut);
    }
};

} // namespace

// ---- TWebAppImageDownloadThread -----------------------------------------------

TWebAppImageDownloadThread::TWebAppImageDownloadThread(const TMaking &making,
                                                       TWebAppManager &manager)
    : TThread(making), FManager(manager)
{
}

void TWebAppImageDownloadThread::AddDownloadTask(const QString &imageName)
{
    std::lock_guard lock(FTaskLock);
    for (const auto &task : FTasks)
        if (task->ImageName.compare(imageName, Qt::CaseInsensitive) == 0)
            return;
    FTasks.push_back(std::make_shared<TWebAppImageDownloadTask>(
        TWebAppImageDownloadTask{.ImageName = imageName}));
    FWakeEvent.SetEvent();
}

std::shared_ptr<TWebAppImageDownloadTask> TWebAppImageDownloadThread::NextTask()
{
    std::lock_guard lock(FTaskLock);
    for (const auto &task : FTasks)
        if (!task->Downloaded)
            return task;
    return nullptr;
}

void TWebAppImageDownloadThread::Execute()
{
    while (!Terminated()) {
        FWakeEvent.WaitForever();
        FWakeEvent.ResetEvent();
        if (Terminated())
            return;
        for (auto task = NextTask(); task; task = NextTask()) {
            // One failing download must not end the others.
            Guarded(Site("TWebAppImageDownloadThread.Execute"), [&] { DownloadFaceFile(*task); });
            {
                std::lock_guard lock(FTaskLock);
                const auto at = std::find(FTasks.begin(), FTasks.end(), task);
                if (at != FTasks.end())
                    FTasks.erase(at);
                if (!task->Downloaded && ++task->RetryCount < MaxTries)
                    FTasks.push_back(task);
            }
            if (Terminated())
                return;
        }
    }
}

void TWebAppImageDownloadThread::DownloadFaceFile(TWebAppImageDownloadTask &task)
{
    const QString path = SafeJoinPath(TWebAppManager::ImageFolder(), task.ImageName);
    if (path.isEmpty()) {
        // A name that is no plain file name is never asked for again.
        task.RetryCount = MaxTries;
        throw Exception(QStringLiteral("unsafe icon name %1").arg(task.ImageName));
    }
    TSubCmdObject request(TSubCmdObject::ObjectAnswerSize(MaxImageSize));
    TBTDOC20 &doc = request.RequestDoc();
    doc.SetName(QStringLiteral("WebApps.DownloadWebAppImage"));
    doc.TopNode()->AddInt32(QStringLiteral("userid"), FManager.FSession.CurrentUserId());
    doc.TopNode()->AddWideString(QStringLiteral("appimage"), task.ImageName);
    if (!request.Execute(true, int(FManager.ImageTimeout.count())))
        return;
    const TDocReader answer(request.AnswerDoc());
    if (answer.Int32(QStringLiteral("errorcode"), -1) != 0)
        return;
    const QByteArray data = answer.Bytes(QStringLiteral("appimagedata"));
    task.Downloaded = true;
    QDir().mkpath(TWebAppManager::ImageFolder());
    TLandingFile::Store(path, data);
    FManager.IconStored(task.ImageName, path);
}

// ---- TWebAppManager -------------------------------------------------------------

TWebAppManager::TWebAppManager(ISession &session,
                               std::function<QString(const QString &)> convertUrl)
    : FSession(session), FConvertUrl(std::move(convertUrl)),
      FGetUserWebAppsAck(std::make_unique<TBindingEvent>(
          QString::fromLatin1(GetUserWebAppsAck),
          [this](TBindingEvent *sender) { OnGetUserWebAppsAckExecute(sender); }, true))
{
    if (!FConvertUrl)
        FConvertUrl = [](const QString &url) { return url; };
}

TWebAppManager::~TWebAppManager()
{
    FGetUserWebAppsAck.reset();
    StopImageThread();
}

QString TWebAppManager::ImageFolder()
{
    return GetAppRoot() + QStringLiteral("Temp/WebApps/");
}

QString TWebAppManager::SettingPath() const
{
    return FSession.UserRoot() + SettingFileName;
}

TWebAppItemPtr TWebAppManager::FindWebApp(qint32 appId, bool useLock)
{
    return Guarded(Site("TWebAppManager.FindWebApp"), [&]() -> TWebAppItemPtr {
        std::unique_lock lock(FLock, std::defer_lock);
        if (useLock)
            lock.lock();
        for (const TWebAppItemPtr &item : FWebApps)
            if (item->AppId == appId)
                return item;
        return nullptr;
    });
}

void TWebAppManager::AddWebApp(const QString &appName, const QString &category,
                               const QString &introduction, const QString &appImageFile,
                               const QString &appUrl, qint16 method, const QString &postData,
                               qint16 popup, qint16 clientWebBrowser, qint32 webBrowserWidth,
                               qint32 webBrowserHeight, qint16 shortCut)
{
    Guarded(Site("TWebAppManager.AddWebApp"), [&] {
        if (!FSession.Logined())
            return;
        const QString imagePath = TrimText(appImageFile);
        const QByteArray picture = ReadPicture(imagePath);
        FSession.Request(u"WebApps.AddWebApp", [&](TBTNode20 &top) {
            top.AddWideString(QStringLiteral("appname"), TrimText(appName));
            top.AddWideString(QStringLiteral("category"), TrimText(category));
            top.AddWideString(QStringLiteral("introduction"), TrimText(introduction));
            top.AddWideString(QStringLiteral("appimage"), imagePath);
            TAppFields{appUrl,           method,          postData,         popup,
                       clientWebBrowser, webBrowserWidth, webBrowserHeight, shortCut}
                .WriteTo(top);
            top.AddBinary(QStringLiteral("filedata"), picture);
        });
    });
}

void TWebAppManager::ModifyWebApp(qint32 appId, const QString &appName, const QString &category,
                                  const QString &introduction, const QString &appUrl, qint16 method,
                                  const QString &postData, qint16 popup, qint16 clientWebBrowser,
                                  qint32 webBrowserWidth, qint32 webBrowserHeight, qint16 shortCut)
{
    Guarded(Site("TWebAppManager.ModifyWebApp"), [&] {
        FSession.Request(u"WebApps.ModifyWebApp", [&](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("appid"), appId);
            top.AddWideString(QStringLiteral("appname"), TrimText(appName));
            top.AddWideString(QStringLiteral("category"), TrimText(category));
            top.AddWideString(QStringLiteral("introduction"), TrimText(introduction));
            TAppFields{appUrl,           method,          postData,         popup,
                       clientWebBrowser, webBrowserWidth, webBrowserHeight, shortCut}
                .WriteTo(top);
        });
    });
}

void TWebAppManager::ChangeWebAppImage(qint32 appId, const QString &imageFile)
{
    Guarded(Site("TWebAppManager.ChangeWebAppImage"), [&] {
        if (!FSession.Logined())
            return;
        const QString imagePath = TrimText(imageFile);
        const QByteArray picture = ReadPicture(imagePath);
        FSession.Request(u"WebApps.ChangeWebAppImage", [&](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("appid"), appId);
            top.AddWideString(QStringLiteral("appimage"), imagePath);
            top.AddBinary(QStringLiteral("filedata"), picture);
        });
    });
}

void TWebAppManager::RemoveWebApp(qint32 appId)
{
    Guarded(Site("TWebAppManager.RemoveWebApp"), [&] {
        FSession.Request(u"WebApps.RemoveWebApp",
                         [&](TBTNode20 &top) { top.AddInt32(QStringLiteral("appid"), appId); });
    });
}

void TWebAppManager::SaveLocalSetting(qint32 appId, qint32 loginType, const QString &userName,
                                      const QString &password)
{
    Guarded(Site("TWebAppManager.SaveLocalSetting"), [&] {
        {
            std::lock_guard lock(FLock);
            const TWebAppItemPtr item = FindWebApp(appId, false);
            if (!item)
                return;
            item->LoginType = loginType;
            item->UserName = userName;
            item->Password = password;
        }
        const QString path = SettingPath();
        QDomDocument doc;
        if (!OptionsXml::LoadDocument(path, doc))
            doc = OptionsXml::NewDocument(ElemRoot);
        QDomElement root = doc.documentElement();
        const QString id = QString::number(appId);
        QDomElement match;
        for (const QDomElement &item : OptionsXml::ChildElements(root)) {
            const QDomElement idElement = OptionsXml::ChildElement(item, ElemAppId);
            if (!idElement.isNull() && idElement.text().compare(id, Qt::CaseInsensitive) == 0) {
                match = item;
                break;
            }
        }
        const QString values[] = {QString::number(loginType), userName, password};
        const QString names[] = {ElemLoginType, ElemUserName, ElemPassword};
        if (match.isNull()) {
            QDomElement item = OptionsXml::AddElement(root, ElemItem);
            OptionsXml::AddTextElement(item, ElemAppId, id);
            for (int i = 0; i < 3; ++i)
                OptionsXml::AddTextElement(item, names[i], values[i]);
        } else {
            // Every element first: an incomplete entry writes nothing.
            QDomElement elements[3];
            for (int i = 0; i < 3; ++i) {
                elements[i] = OptionsXml::ChildElement(match, names[i]);
                if (elements[i].isNull())
                    throw Exception(
                        QStringLiteral("%1: an entry lacks %2").arg(SettingFileName, names[i]));
            }
            for (int i = 0; i < 3; ++i) {
                while (elements[i].hasChildNodes())
                    elements[i].removeChild(elements[i].firstChild());
                elements[i].appendChild(doc.createTextNode(values[i]));
            }
        }
        OptionsXml::SaveDocument(doc, path, OwnerOnly);

        // The server keeps the file as text lines ended by CR LF.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("cannot read %1").arg(SettingFileName));
        QTextStream in(&file);
        QString text;
        while (!in.atEnd())
            text += in.readLine() + QStringLiteral("\r\n");
        FSession.Request(u"WebApps.UploadWebAppSetting", [&](TBTNode20 &top) {
            top.AddWideString(QStringLiteral("xmlfile"), text);
        });
        text.fill(u'\0');
    });
}

void TWebAppManager::ReadWebApps(const TBTNode20 *webApps)
{
    if (!webApps)
        return;
    const TLoginChoices choices = ReadLoginChoices(SettingPath());
    TLoginAnswerRow row;
    for (const TBTNode20 *entry : webApps->ChildNodes()) {
        row.Reset(*entry);
        auto item = std::make_shared<TWebAppItem>(ReadItem(row, FConvertUrl));
        item->Icon = LoadIcon(item->AppImage);
        FWebApps.Add(item);
        if (const TLoginChoice *choice = FindChoice(choices, item->AppId)) {
            item->LoginType = choice->LoginType;
            item->UserName = choice->UserName;
            item->Password = choice->Password;
        }
    }
}

void TWebAppManager::InitWhenLoginSuccess(const TBTDOC20 &doc)
{
    Guarded(Site("TWebAppManager.InitWhenLoginSuccess"), [&] {
        // The server's copy replaces the local file before the list is read.
        const QString copyPath = QStringLiteral("UserConfig\\") + SettingFileName;
        if (doc.FindNodeByPath(copyPath)) {
            const QByteArray bytes = TDocReader(doc).Bytes(copyPath);
            QSaveFile file(SettingPath());
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
                !file.setPermissions(OwnerOnly) || !file.commit())
                throw Exception(QStringLiteral("cannot write %1").arg(SettingFileName));
        }
        std::lock_guard lock(FLock);
        ClearLoginedData(false);
        ReadWebApps(doc.Nodes().FindNodeByName(NodeWebApps));
    });
}

void TWebAppManager::ClearLoginedData(bool useLock)
{
    Guarded(Site("TWebAppManager.ClearLoginedData"), [&] {
        std::unique_lock lock(FLock, std::defer_lock);
        if (useLock)
            lock.lock();
        FWebApps.Clear();
    });
}

void TWebAppManager::OnGetUserWebAppsAckExecute(TBindingEvent *sender)
{
    Guarded(Site("TWebAppManager.OnGetUserWebAppsAckExecute"), [&] {
        const auto *doc = static_cast<const TBTDOC20 *>(sender->Data);
        if (!doc)
            return;
        Fire(Topics::ClearWebApps);
        const TBTNode20 *webApps = doc->Nodes().FindNodeByName(NodeWebApps);
        {
            std::lock_guard lock(FLock);
            FWebApps.Clear();
            ReadWebApps(webApps);
        }
        if (!webApps)
            return;
        Fire(Topics::GetWebApps);
        DownloadWebAppImages();
    });
}

void TWebAppManager::DownloadWebAppImages()
{
    Guarded(Site("TWebAppManager.DownloadWebAppImages"), [&] {
        QStringList missing;
        {
            std::lock_guard lock(FLock);
            // An application without a picture has nothing to fetch.
            for (const TWebAppItemPtr &item : FWebApps)
                if (item->Icon.isNull() && !item->AppImage.isEmpty())
                    missing << item->AppImage;
        }
        if (missing.isEmpty())
            return;
        std::lock_guard threadLock(FThreadLock);
        if (!FImageDownloadThread) {
            FImageDownloadThread = MakeThread<TWebAppImageDownloadThread>(*this);
            FImageDownloadThread->Start();
        }
        for (const QString &name : missing)
            FImageDownloadThread->AddDownloadTask(name);
    });
}

void TWebAppManager::IconStored(const QString &imageName, const QString &path)
{
    {
        std::lock_guard lock(FLock);
        for (const TWebAppItemPtr &item : FWebApps)
            if (item->AppImage.compare(imageName, Qt::CaseInsensitive) == 0) {
                item->Icon = QImage(path);
                item->IconDownloaded = true;
            }
    }
    Fire(Topics::DownloadWebAppImage);
}

void TWebAppManager::UpdateDataWhenLogout()
{
    Guarded(Site("TWebAppManager.UpdateDataWhenLogout"), [&] { StopImageThread(); });
}

void TWebAppManager::StopImageThread()
{
    TThreadPtr<TWebAppImageDownloadThread> thread;
    {
        std::lock_guard lock(FThreadLock);
        thread = std::move(FImageDownloadThread);
    }
    // The handle's end stops and joins the thread outside the lock.
}
