#include "GroupShareFilesPage.h"

#include "ClientSession.h"
#include "LocalFiles.h"
#include "ShellPrompts.h"
#include "VTCore_BlockJobs.h"
#include "VTCore_CommonFiles.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBoxHtml.h"
#include "VTUI_PageControl.h"
#include "VTUI_Prompts.h"
#include "VTUI_Resource.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace
{

constexpr int ButtonsHeight = 30;

QString DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool Uploadable(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return GetDirectorySize(path) > 0;
    return info.isFile() && GetFileSize64(path) > 0;
}

} // namespace

TShareNoticePictures DefaultShareNoticePictures()
{
    const TWebBrowserImageFiles &files = ResourceManager().WebBrowserImageFiles;
    return {files.StateWarning, files.StateOk};
}

TGroupShareFilesPage::TGroupShareFilesPage(TClientSession &session, TShareFilesPageLinks links,
                                           QWidget *parent)
    : QWidget(parent), FSession(session), FLinks(std::move(links))
{
    setObjectName(QStringLiteral("pnlShareFiles"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    FSheets = new TVTPageControl(this);
    FSheets->setObjectName(QStringLiteral("pgctrlShareFiles"));
    const auto sheet = [this](const char *name, const QString &caption, const char *listName) {
        auto *page = new TVTTabSheet(FSheets);
        page->setObjectName(QLatin1String(name));
        page->SetPageControl(FSheets);
        page->SetCaption(caption);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        auto *view = new TShareFilesView(page);
        view->setObjectName(QLatin1String(listName));
        pageLayout->addWidget(view);
        return view;
    };
    FFiles = sheet("tsShareFileList", QStringLiteral(u"共享文件列表"), "zvShareFiles");
    FUploads = sheet("tsUploadList", QStringLiteral(u"当前上传"), "zvUploadList");
    FDownloads = sheet("tsDownloadList", QStringLiteral(u"当前下载"), "zvDownloadList");
    FSheets->SetActivePageIndex(ssFiles);
    layout->addWidget(FSheets, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlShareFiles_Bottom"));
    bottom->setFixedHeight(ButtonsHeight);
    auto *buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->setSpacing(4);
    const auto button = [&](const char *name, const QString &caption, const char *method,
                            std::function<void()> action) {
        auto *b = new TVTBitBtn(bottom);
        b->setObjectName(QLatin1String(name));
        b->SetCaption(caption);
        b->OnClick = [this, method, action = std::move(action)](QObject *) { Run(method, action); };
        // Each button as wide as its caption wants, the long last one too.
        buttons->addWidget(b, int(caption.size()) + 2);
        return b;
    };
    FUploadFile = button("btnUploadShareFile", QStringLiteral(u"上传文件"),
                         "btnUploadShareFilesClick", [this] { UploadChosenFile(); });
    FUploadFolder = button("btnUploadShareDirectory", QStringLiteral(u"上传文件夹"),
                           "btnUploadShareDirectoryClick", [this] { UploadChosenFolder(); });
    FRefresh = button("btnRefreshShareFileList", QStringLiteral(u"刷新列表"),
                      "btnRefreshShareFileListClick", [this] {
                          SetActiveSheet(ssFiles);
                          Refresh();
                      });
    FOpenFolder = button("btnOpenDownloadFilesPath", QStringLiteral(u"打开共享文件下载目录"),
                         "btnOpenDownloadFilesPathClick", [this] { OpenSavePath(); });
    layout->addWidget(bottom);

    FFiles->OnLink = [this](const QString &sid, int link) {
        Run("zvShareFileListClickZone", [&] { EntryLink(sid, link); });
    };
    FUploads->OnLink = [this](const QString &sid, int link) {
        Run("zvUploadListClickZone", [&] { UploadLink(sid, link); });
    };
    FDownloads->OnLink = [this](const QString &sid, int link) {
        Run("zvDownloadListClickZone", [&] { DownloadLink(sid, link); });
    };
    Pictures = DefaultShareNoticePictures();
    Bind();
}

TGroupShareFilesPage::~TGroupShareFilesPage() = default;

void TGroupShareFilesPage::Run(const char *method, const std::function<void()> &body) const
{
    if (FLinks.Run)
        FLinks.Run(method, body);
    else
        body();
}

qint32 TGroupShareFilesPage::UserId() const
{
    return FSession.CurrentUserId();
}

QString TGroupShareFilesPage::SavePath() const
{
    const TSystemConfig *config = FSession.SystemConfig();
    return config ? config->FileTransOptions.SavePath : QString();
}

int TGroupShareFilesPage::ActiveSheet() const
{
    return FSheets->GetActivePageIndex();
}

void TGroupShareFilesPage::SetActiveSheet(int sheet)
{
    FSheets->SetActivePageIndex(sheet);
}

// ---- The lists.

void TGroupShareFilesPage::Bind()
{
    const auto mine = [this](bool room, qint32 id) {
        return room == FLinks.Room && id == FLinks.Id;
    };
    TClientSession *session = &FSession;
    connect(session, &TClientSession::ShareFilesListed, this, [this, mine](bool room, qint32 id) {
        if (mine(room, id))
            Run("OnClient_AfterGetGroupShareFilesExecute", [&] { FillEntries(); });
    });
    connect(session, &TClientSession::ShareFileRemoving, this,
            [this, mine](bool room, qint32 id, const QString &sid) {
                if (mine(room, id))
                    Run("OnClient_RemoveGroupShareFileExecute", [&] { FFiles->RemoveRow(sid); });
            });
    connect(session, &TClientSession::ShareJobAdded, this,
            [this, mine](bool room, bool upload, qint32 id, const QString &) {
                if (mine(room, id))
                    Run(upload ? "OnClient_GroupShareFilesNewUploadItemExecute"
                               : "OnClient_GroupShareFilesNewDownloadItemExecute",
                        [&] { FillJobs(upload); });
            });
    connect(session, &TClientSession::ShareJobChanged, this,
            [this, mine](bool room, bool upload, qint32 id, const QString &sid) {
                if (mine(room, id))
                    Run(upload ? "OnClient_GroupShareFilesUploadRefreshExecute"
                               : "OnClient_GroupShareFilesDownloadRefreshExecute",
                        [&] { UpdateJob(upload, sid); });
            });
    connect(session, &TClientSession::ShareFileUploaded, this, [this, mine](bool room, qint32 id) {
        if (mine(room, id))
            Run("OnServer_UploadGroupShareFileCompleteExecute", [&] { Refresh(); });
    });
}

void TGroupShareFilesPage::Load()
{
    FillEntries();
    FillJobs(true);
    FillJobs(false);
}

void TGroupShareFilesPage::Refresh()
{
    if (FLinks.Shelf)
        FLinks.Shelf->List(FLinks.Id);
}

void TGroupShareFilesPage::FillEntries()
{
    if (!FLinks.Shelf)
        return;
    const qint32 owner = FLinks.OwnerId ? FLinks.OwnerId() : 0;
    std::vector<TShareRowLook> looks;
    for (const TShareFileCopy &entry : FLinks.Shelf->Entries(FLinks.Id))
        looks.push_back(EntryLook(entry, MayRemoveShareFile(UserId(), entry.UploaderId, owner)));
    FFiles->SetRows(std::move(looks));
}

void TGroupShareFilesPage::FillJobs(bool upload)
{
    if (!FLinks.Shelf)
        return;
    std::vector<TShareRowLook> looks;
    for (const TShareJobCopy &job : FLinks.Shelf->Jobs(FLinks.Id, upload))
        looks.push_back(JobLook(job));
    (upload ? FUploads : FDownloads)->SetRows(std::move(looks));
}

void TGroupShareFilesPage::UpdateJob(bool upload, const QString &sid)
{
    if (!FLinks.Shelf)
        return;
    const std::optional<TShareJobCopy> job = FLinks.Shelf->Job(FLinks.Id, upload, sid);
    if (!job)
        return;
    TShareFilesView *view = upload ? FUploads : FDownloads;
    const TShareRowLook *before = view->LookOf(job->Sid);
    // A row the user removed stays removed.
    if (!before)
        return;
    // A running row shows its progress: the job completes once.
    const bool completesNow = job->Completed && !before->Progress.isEmpty();
    view->UpdateRow(JobLook(*job));
    if (!completesNow)
        return;
    if (upload)
        Refresh();
    else if (job->NotifyWhenDone && FLinks.AddNotice)
        FLinks.AddNotice(DownloadedNoticeHtml(*job, Pictures.Ok));
}

// ---- Clicks on the lists.

void TGroupShareFilesPage::EntryLink(const QString &sid, int link)
{
    const std::optional<TShareFileCopy> entry =
        FLinks.Shelf ? FLinks.Shelf->Entry(FLinks.Id, sid) : std::nullopt;
    if (!entry)
        return;
    switch (link) {
    case slDownload:
    case slSaveAs:
        DownloadEntry(*entry, link == slSaveAs, false);
        break;
    case slRemove: {
        const qint32 owner = FLinks.OwnerId ? FLinks.OwnerId() : 0;
        if (!MayRemoveShareFile(UserId(), entry->UploaderId, owner))
            return;
        const QString question = entry->IsDir ? QStringLiteral(u"是否删除共享文件夹\"%1\"？")
                                              : QStringLiteral(u"是否删除共享文件\"%1\"？");
        if (Prompts().VTMessageBox(question.arg(EntryLook(*entry, false).Name), mbYesNo,
                                   miWarning) == mrYes)
            FLinks.Shelf->Remove(FLinks.Id, entry->Sid);
        break;
    }
    default:
        break;
    }
}

void TGroupShareFilesPage::UploadLink(const QString &sid, int link)
{
    if (link != slUploadCancel && link != slUploadRemove)
        return;
    // The row goes before the job, so that no row shows a job being freed.
    FUploads->RemoveRow(sid);
    if (FLinks.Shelf)
        FLinks.Shelf->CancelUpload(FLinks.Id, sid);
}

void TGroupShareFilesPage::DownloadLink(const QString &sid, int link)
{
    if (link == slDownloadCancel || link == slDownloadRemove) {
        FDownloads->RemoveRow(sid);
        if (FLinks.Shelf)
            FLinks.Shelf->CancelDownload(FLinks.Id, sid);
        return;
    }
    if (link != slDownloadOpenFolder || !FLinks.Shelf)
        return;
    if (const std::optional<TShareJobCopy> job = FLinks.Shelf->Job(FLinks.Id, false, sid))
        LocalFiles().Reveal(DownloadedPath(*job));
}

void TGroupShareFilesPage::DownloadEntry(const TShareFileCopy &entry, bool saveAs, bool report)
{
    QString target;
    if (saveAs) {
        target = entry.IsDir ? ShellPrompts().ChooseFolder(this, QStringLiteral(u"请选择存放目录:"),
                                                           DocumentsFolder())
                             : ShellPrompts().ChooseSaveFile(
                                   this, QString(),
                                   SafeJoinPath(DocumentsFolder(), LocalShareName(entry.Name)),
                                   QStringLiteral("*.*"));
        if (target.isEmpty())
            return;
    } else {
        // The folder itself: the download makes a new file or folder of the
        // shelf's name in it, and never touches what is there.
        const QString folder = SavePath();
        if (folder.isEmpty())
            return;
        target = folder.endsWith(u'/') ? folder : folder + u'/';
        QDir().mkpath(folder);
    }
    FLinks.Shelf->Download(FLinks.Id, entry.Sid, entry.Name, entry.IsDir, target, report);
    SetActiveSheet(ssDownloads);
}

QString TGroupShareFilesPage::DownloadedPath(const TShareJobCopy &job) const
{
    if (job.IsDir)
        return SafeJoinPath(job.Path, job.Name);
    // The download gives a file that runs code this suffix when the user's
    // options ask so.
    if (IsExecutableFile(job.Path) && QFileInfo::exists(job.Path + RenamedSuffix))
        return job.Path + RenamedSuffix;
    return job.Path;
}

bool TGroupShareFilesPage::OpenDownloaded(const TShareJobCopy &job, bool folder)
{
    const QString path = DownloadedPath(job);
    const QFileInfo info(path);
    const bool there = !path.isEmpty() && (job.IsDir ? info.isDir() : info.isFile());
    if (folder) {
        if (there)
            LocalFiles().Reveal(path);
        else
            LocalFiles().Open(SavePath());
        return there;
    }
    if (there) {
        // A renamed executable is only shown; the seam shows any other file
        // that runs code instead of opening it.
        if (path.endsWith(RenamedSuffix))
            LocalFiles().Reveal(path);
        else
            LocalFiles().Open(path);
        return true;
    }
    Prompts().VTMessageBox(job.IsDir
                               ? QStringLiteral(u"此文件夹不存在，可能被删除或者被移动到其他位置。")
                               : QStringLiteral(u"此文件不存在，可能被删除或者被移动到其他位置。"),
                           mbOk, miWarning);
    FDownloads->RemoveRow(job.Sid);
    FLinks.Shelf->CancelDownload(FLinks.Id, job.Sid);
    return false;
}

// ---- The transcript's share links.

bool TGroupShareFilesPage::HandleShareLink(const QString &url)
{
    const TShareLinkTarget target = ParseShareLink(url);
    if (target.Command == TShareLinkCommand::None || !FLinks.Shelf)
        return false;
    Run("OnCustomBeforeNavigate2", [&] {
        const std::optional<TShareJobCopy> job = FLinks.Shelf->Job(FLinks.Id, false, target.Sid);
        switch (target.Command) {
        case TShareLinkCommand::OpenFile:
        case TShareLinkCommand::OpenFolder:
            if (job)
                OpenDownloaded(*job, target.Command == TShareLinkCommand::OpenFolder);
            return;
        default:
            break;
        }
        const std::optional<TShareFileCopy> entry = FLinks.Shelf->Entry(FLinks.Id, target.Sid);
        if (!entry) {
            Prompts().VTMessageBox(QStringLiteral(u"此文件可能已经被删除！"), mbOk, miWarning);
            return;
        }
        if (job) {
            if (Prompts().VTMessageBox(QStringLiteral(u"已下载，是否打开？"), mbYesNo,
                                       miQuestion) == mrYes)
                OpenDownloaded(*job, false);
            return;
        }
        DownloadEntry(*entry, target.Command == TShareLinkCommand::SaveAs, true);
    });
    return true;
}

// ---- Uploads.

void TGroupShareFilesPage::Hint(const QString &text)
{
    if (FLinks.AddNotice)
        FLinks.AddNotice(ShareNoticeHtml(Pictures.Warning, EscapeHtml(text)));
}

bool TGroupShareFilesPage::UploadPath(const QString &path)
{
    if (path.isEmpty() || !FLinks.Shelf)
        return false;
    if (IsFileInUse(path)) {
        Hint(FileInUseText(path));
        return false;
    }
    if (!Uploadable(path)) {
        Hint(EmptyItemText(path));
        return false;
    }
    if (FLinks.ShowPage)
        FLinks.ShowPage();
    SetActiveSheet(ssUploads);
    return FLinks.Shelf->Upload(FLinks.Id, path);
}

bool TGroupShareFilesPage::UploadChosenFile()
{
    const QString path =
        ShellPrompts().ChooseOpenFile(this, QString(), QStringLiteral(u"所有文件 (*)"));
    return UploadPath(path);
}

bool TGroupShareFilesPage::UploadChosenFolder()
{
    const QString path = ShellPrompts().ChooseFolder(this, QStringLiteral(u"请选择一个文件夹:"));
    return UploadPath(path);
}

void TGroupShareFilesPage::OpenSavePath()
{
    if (const QString folder = SavePath(); !folder.isEmpty())
        LocalFiles().Open(folder);
}

QString ShareUploadQuestion(bool room)
{
    return room ? QStringLiteral(u"确定要上传到组共享吗？")
                : QStringLiteral(u"确定要上传到群共享吗？");
}

int TGroupShareFilesPage::OfferPaths(const QStringList &paths,
                                     const std::function<void(const QString &)> &insertImage)
{
    QStringList others;
    for (const QString &path : paths) {
        if (!IsPicturePath(path))
            others.append(path);
        else if (insertImage)
            insertImage(path);
    }
    if (others.isEmpty())
        return 0;
    if (Prompts().VTMessageBox(ShareUploadQuestion(FLinks.Room), mbYesNo, miQuestion) != mrYes)
        return 0;
    int queued = 0;
    for (const QString &path : others)
        queued += UploadPath(path) ? 1 : 0;
    return queued;
}
