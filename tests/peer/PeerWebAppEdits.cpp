#include "PeerWebAppEdits.h"

#include "BTDOC20.h"

namespace TestPeer
{

namespace
{

TPeerMessage Ack(const QString &request, qint32 errorCode)
{
    TBTDOC20 doc;
    doc.SetName(request + QStringLiteral("[ACK]"));
    doc.TopNode()->AddInt32(QStringLiteral("errorcode"), errorCode);
    return MakeMessage(doc);
}

// The fields the add and edit requests share.
void ReadFields(const TBTDOC20 &request, TPeerWebApp &app)
{
    app.AppName = request.ReadString(QStringLiteral("appname"));
    app.Category = request.ReadString(QStringLiteral("category"));
    app.Introduction = request.ReadString(QStringLiteral("introduction"));
    app.AppUrl = request.ReadString(QStringLiteral("appurl"));
    app.Method = qint16(request.ReadInt32(QStringLiteral("method")));
    app.PostData = request.ReadString(QStringLiteral("postdata"));
    app.Popup = qint16(request.ReadInt32(QStringLiteral("popup")));
    app.ClientWebBrowser = qint16(request.ReadInt32(QStringLiteral("clientwebbrowser")));
    app.WebBrowserWidth = request.ReadInt32(QStringLiteral("webbrowserwidth"));
    app.WebBrowserHeight = request.ReadInt32(QStringLiteral("webbrowserheight"));
    app.ShortCut = qint16(request.ReadInt32(QStringLiteral("shortcut")));
}

// The picture's name as the server stores it: the last part of the path
// the client sent.
QString ImageName(const TBTDOC20 &request, qint32 appId)
{
    QString path = request.ReadString(QStringLiteral("appimage"));
    path.replace(u'\\', u'/');
    const QString name = path.section(u'/', -1);
    return name.isEmpty() ? QString() : QStringLiteral("app%1_%2").arg(appId).arg(name);
}

} // namespace

QList<TPeerWebApp> TPeerWebAppStore::Apps() const
{
    // Storage of its own: a shared copy would race with the next edit.
    std::lock_guard lock(FLock);
    return QList<TPeerWebApp>(FApps.cbegin(), FApps.cend());
}

QString TPeerWebAppStore::UploadedSetting() const
{
    std::lock_guard lock(FLock);
    return FSetting;
}

QByteArray TPeerWebAppStore::LastIcon() const
{
    std::lock_guard lock(FLock);
    return FIcon;
}

void TPeerWebAppStore::Install(TPeerScript &script)
{
    script.On(QStringLiteral("WebApps.AddWebApp"),
              [this](const TBTDOC20 &request) { return Add(request); });
    script.On(QStringLiteral("WebApps.ModifyWebApp"),
              [this](const TBTDOC20 &request) { return Modify(request); });
    script.On(QStringLiteral("WebApps.ChangeWebAppImage"),
              [this](const TBTDOC20 &request) { return ChangeImage(request); });
    script.On(QStringLiteral("WebApps.UploadWebAppSetting"),
              [this](const TBTDOC20 &request) { return Upload(request); });
}

TPeerMessage TPeerWebAppStore::Catalogue() const
{
    std::lock_guard lock(FLock);
    return MakeGetUserWebAppsAnswer(FApps);
}

QList<TPeerMessage> TPeerWebAppStore::Add(const TBTDOC20 &request)
{
    {
        std::lock_guard lock(FLock);
        TPeerWebApp app;
        app.AppId = FNextId++;
        app.ForUserId = FOwnerId;
        ReadFields(request, app);
        app.AppImage = ImageName(request, app.AppId);
        FIcon = request.ReadBytes(QStringLiteral("filedata"));
        FApps.append(app);
    }
    return {Ack(QStringLiteral("WebApps.AddWebApp"), 0), Catalogue()};
}

QList<TPeerMessage> TPeerWebAppStore::Modify(const TBTDOC20 &request)
{
    const qint32 id = request.ReadInt32(QStringLiteral("appid"));
    bool found = false;
    {
        std::lock_guard lock(FLock);
        for (TPeerWebApp &app : FApps)
            if (app.AppId == id) {
                ReadFields(request, app);
                found = true;
            }
    }
    if (!found)
        return {Ack(QStringLiteral("WebApps.ModifyWebApp"), 1)};
    return {Ack(QStringLiteral("WebApps.ModifyWebApp"), 0), Catalogue()};
}

QList<TPeerMessage> TPeerWebAppStore::ChangeImage(const TBTDOC20 &request)
{
    const qint32 id = request.ReadInt32(QStringLiteral("appid"));
    bool found = false;
    {
        std::lock_guard lock(FLock);
        for (TPeerWebApp &app : FApps)
            if (app.AppId == id) {
                app.AppImage = ImageName(request, id);
                FIcon = request.ReadBytes(QStringLiteral("filedata"));
                found = true;
            }
    }
    if (!found)
        return {Ack(QStringLiteral("WebApps.ChangeWebAppImage"), 1)};
    return {Ack(QStringLiteral("WebApps.ChangeWebAppImage"), 0), Catalogue()};
}

QList<TPeerMessage> TPeerWebAppStore::Upload(const TBTDOC20 &request)
{
    {
        std::lock_guard lock(FLock);
        FSetting = request.ReadString(QStringLiteral("xmlfile"));
    }
    return {Ack(QStringLiteral("WebApps.UploadWebAppSetting"), 0)};
}

} // namespace TestPeer
