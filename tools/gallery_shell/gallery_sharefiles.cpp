#include "gallery_sharefiles.h"
#include "EngineSession.h"

#include "ClientSession.h"
#include "GroupChatFrm.h"
#include "GroupChatMenus.h"
#include "GroupShareFilesPage.h"
#include "ShareFileRows.h"
#include "VTCore_Groups.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_ChatBox.h"
#include "VTUI_MessageBox.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Prompts.h"
#include "VTUI_Services.h"
#include "gallery_scenes.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace
{

constexpr qint32 OwnId = 10001;
constexpr qint32 GroupId = 101;

// A shelf as the page sees it, held here.
class TGalleryShelf : public IShareShelf
{
public:
    std::vector<TShareFileCopy> Files;
    std::vector<TShareJobCopy> UploadJobs, DownloadJobs;

    void List(qint32) override {}
    void Remove(qint32, const QString &) override {}
    bool Upload(qint32, const QString &) override { return false; }
    void Download(qint32, const QString &, const QString &, bool, const QString &, bool) override {}
    void CancelUpload(qint32, const QString &) override {}
    void CancelDownload(qint32, const QString &) override {}
    std::vector<TShareFileCopy> Entries(qint32) const override { return Files; }
    std::vector<TShareJobCopy> Jobs(qint32, bool upload) const override
    {
        return upload ? UploadJobs : DownloadJobs;
    }
};

TShareFileCopy Entry(int n, const QString &name, bool dir, qint64 size, qint32 uploader,
                     const QString &who)
{
    TShareFileCopy entry;
    entry.Sid = QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0'));
    entry.Name = name;
    entry.IsDir = dir;
    entry.Size = size;
    entry.UploaderId = uploader;
    entry.Uploader = who;
    entry.CreateTime = 46000.4 - n * 0.3;
    entry.Icon = GenericSystemIcon(dir);
    return entry;
}

TShareJobCopy Job(int n, bool upload, const QString &name, bool dir, int percent, double rate,
                  bool done, bool failed)
{
    TShareJobCopy job;
    job.Upload = upload;
    job.Sid = QStringLiteral("j%1").arg(n);
    job.Path = upload
                   ? QStringLiteral("/home/user/") + name + (dir ? QStringLiteral("/") : QString())
                   : QStringLiteral("/home/user/Received Files/");
    job.Name = name;
    job.IsDir = dir;
    job.FileIndex = 2;
    job.FileCount = 5;
    job.Percent = percent;
    job.Rate = rate;
    job.Completed = done;
    job.Failed = failed;
    job.Icon = GenericSystemIcon(dir);
    return job;
}

int PageScenes(TGalleryCamera &camera, TClientSession &session)
{
    TGalleryShelf shelf;
    shelf.Files = {
        Entry(1, QStringLiteral(u"会议纪要.docx"), false, 48213, OwnId, QStringLiteral(u"张明")),
        Entry(2, QStringLiteral(u"产品图片"), true, 2310442, 10003, QStringLiteral(u"王伟")),
        Entry(3, QStringLiteral(u"项目计划.xlsx"), false, 1073741824, 10004,
              QStringLiteral(u"刘洋")),
        Entry(4, QStringLiteral("<b>..\\..\\x</b>\n") + QString(300, u'长'), false, 1023, 10005,
              QStringLiteral("<i>") + QString(200, u'李') + QStringLiteral("</i>")),
    };
    shelf.UploadJobs = {
        Job(1, true, QStringLiteral(u"设计稿"), true, 45, 1536, false, false),
        Job(2, true, QStringLiteral(u"周报.docx"), false, 100, 0, true, false),
        Job(3, true, QStringLiteral(u"安装包.iso"), false, 12, 0, false, true),
    };
    shelf.DownloadJobs = {
        Job(4, false, QStringLiteral(u"会议纪要.docx"), false, 30, 512, false, false),
        Job(5, false, QStringLiteral(u"产品图片"), true, 100, 0, true, false),
        Job(6, false, QStringLiteral(u"项目计划.xlsx"), false, 64, 0, false, true),
    };
    TShareFilesPageLinks links;
    links.Id = GroupId;
    links.Shelf = &shelf;
    links.OwnerId = [] { return 10002; };
    TGroupShareFilesPage page(session, std::move(links));
    page.resize(420, 380);
    page.Load();
    int failures = 0;
    const char *names[] = {"sharefiles-list", "sharefiles-uploads", "sharefiles-downloads"};
    for (int sheet = 0; sheet < 3; ++sheet) {
        page.SetActiveSheet(sheet);
        failures += !camera.Save(page, QLatin1String(names[sheet]));
    }
    return failures;
}

int WindowScenes(TGalleryCamera &camera, TClientSession &session, TVelotalkClient &client)
{
    client.GroupManager()->PutRecord(GroupId, [](auto &record) {
        record.SetRecordName(QStringLiteral(u"研发中心"));
        record.OwnerId = 10002;
    });
    TGroupChatWindows<TGroupSide> windows(session, DefaultGroupChatLinks(session));
    auto *window = windows.Open(GroupId);
    if (!window || !window->ShareFilesPage() || !window->Menus())
        return 1;
    QTemporaryDir dir;
    const auto file = [&](const QString &name, const QByteArray &content) {
        QFile out(dir.filePath(name));
        out.open(QIODevice::WriteOnly);
        out.write(content);
        return out.fileName();
    };
    const QString held = file(QStringLiteral(u"报价单.xlsx"), "data");
    QFile open(held);
    open.open(QIODevice::ReadOnly);
    TGroupShareFilesPage &page = *window->ShareFilesPage();
    page.UploadPath(held);
    page.UploadPath(file(QStringLiteral(u"空文件.txt"), {}));
    TShareJobCopy done = Job(7, false, QStringLiteral(u"产品图片"), true, 100, 0, true, false);
    done.Sid = QStringLiteral("0123456789abcdef0123456789abcdef");
    window->ChatBox()->AddHtmlLine(DownloadedNoticeHtml(done, page.Pictures.Ok));
    int failures = !camera.Save(*window, QStringLiteral("sharefiles-notices"));

    // The transcript's menu over a picture.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString png = dir.filePath(QStringLiteral("picture.png"));
    picture.save(png);
    window->Menus()->PrepareTranscriptMenu(png);
    TVTPopupMenu *menu = window->Menus()->TranscriptMenu();
    menu->popup(window->mapToGlobal(QPoint(120, 160)));
    QApplication::processEvents();
    failures += !camera.Save(*menu, QStringLiteral("sharefiles-transcript-menu"));
    menu->hide();

    // The files button's arrow menu and a user link's menu.
    for (const auto &[shown, name] :
         {std::pair{window->Menus()->ShareFilesMenu(), "sharefiles-button-menu"},
          std::pair{window->Menus()->UserMenu(), "groupchat-user-link-menu"}}) {
        shown->popup(window->mapToGlobal(QPoint(120, 60)));
        QApplication::processEvents();
        failures += !camera.Save(*shown, QLatin1String(name));
        shown->hide();
    }

    // The question before pasted or dropped files go to the shelf.
    for (const bool room : {false, true}) {
        TfrmMessageBox question(ShareUploadQuestion(room), mbYesNo, miQuestion);
        failures += !camera.Save(question, room ? QStringLiteral("roomchat-upload-question")
                                                : QStringLiteral("sharefiles-upload-question"));
    }
    return failures;
}

} // namespace

int RenderShareFilesScenes(TGalleryCamera &camera)
{
    TVelotalkClient client;
    client.CurrentUser().UserId = OwnId;
    TClientSession session(EngineSessionParts(client));
    return PageScenes(camera, session) + WindowScenes(camera, session, client);
}
