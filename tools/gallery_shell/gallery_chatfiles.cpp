#include "gallery_chatfiles.h"

#include "ChatFileTransRules.h"
#include "ChatFrm.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "FileTransPage.h"
#include "GallerySession.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_MessageBox.h"
#include "VTUI_Prompts.h"
#include "VTUI_SkinManager.h"
#include "gallery_scenes.h"

#include <QFileIconProvider>

namespace
{

constexpr qint32 OwnId = 10001;
constexpr qint32 PeerId = 10002;

TFileTransCopy Row(int n, bool sending, quint8 state, bool isDir, const QString &name)
{
    TFileTransCopy copy;
    copy.Sid = QStringLiteral("%1").arg(n, 32, 10, QLatin1Char('0'));
    copy.SenderIsMe = sending;
    copy.SenderId = sending ? OwnId : PeerId;
    copy.ReceiverId = sending ? PeerId : OwnId;
    copy.State = state;
    copy.IsDir = isDir;
    copy.FileNameOrDir =
        sending ? QStringLiteral("/home/zhangming/") + name + (isDir ? QStringLiteral("/") : "")
                : name;
    copy.AllFileSize = 3 * 1024 * 1024 + 512 * 1024;
    copy.AllFileCount = isDir ? 12 : 1;
    copy.CurrentFileIndex = 4;
    copy.Percent = 37;
    copy.Rate = 2048;
    copy.FileTime = QStringLiteral("2026-12-14 10:02");
    const QFileIconProvider icons;
    copy.Icon = icons.icon(isDir ? QFileIconProvider::Folder : QFileIconProvider::File)
                    .pixmap(32, 32)
                    .toImage();
    return copy;
}

std::vector<TFileTransCopy> EveryState()
{
    std::vector<TFileTransCopy> rows{
        Row(1, false, 0, false, QStringLiteral(u"季度报告.docx")),
        Row(2, true, 0, false, QStringLiteral(u"需求说明.pdf")),
        Row(3, true, 0, true, QStringLiteral(u"设计稿")),
        Row(4, false, 2, true, QStringLiteral(u"项目资料")),
        Row(5, true, 2, false, QStringLiteral(u"演示视频.mp4")),
        Row(6, true, 1, false, QStringLiteral(u"日志.zip")),
        Row(7, false, 3, false, QStringLiteral(u"会议纪要.txt")),
        Row(8, true, 3, true, QStringLiteral(u"照片")),
    };
    rows[1].PrepareAccept = true;
    rows[4].IsOfflineFiles = true;
    rows[4].Rate = 1023.99;
    return rows;
}

} // namespace

int RenderChatFilesScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TVelotalkClient client;
    client.CurrentUser().UserId = OwnId;
    client.CurrentUser().NickName = QStringLiteral(u"张明");
    auto peer = std::make_shared<TOtherUser>();
    peer->UserId = PeerId;
    peer->NickName = QStringLiteral(u"陈芳");
    peer->Sex = 2;
    peer->LoginStatus = 1;
    TSessionParts parts = EngineSessionParts(client);
    // The rows are drawn from copies; no transfers behind them.
    parts.FileTrans = nullptr;
    TClientSession session(
        SceneParts(parts, [peer](qint32 id) { return id == PeerId ? peer : nullptr; }));
    TChatLinks links = DefaultChatLinks(session);

    for (const QString &theme : GalleryThemeNames()) {
        SkinManager().ChangeSkinTheme(theme);
        TChatWindows windows(session, links);
        TfrmChat *window = windows.Open(PeerId);
        if (!window)
            return failures + 1;
        window->Files().Page()->SetRows(EveryState());
        window->ChangeRightActivePage(cpTransmitFiles);
        failures += !camera.Save(*window, QStringLiteral("chatfiles-") + theme + "-page", true);
        window->hide();
    }
    SkinManager().ChangeSkinTheme(GalleryThemeNames().value(0));
    {
        // Names written to attack: markup, line breaks, a path, 10,000
        // characters.
        TChatWindows windows(session, links);
        if (TfrmChat *window = windows.Open(PeerId)) {
            window->Files().Page()->SetRows(
                {Row(1, false, 0, false, QStringLiteral("<b>x</b>\n../../.bashrc")),
                 Row(2, false, 2, true, QString(10000, u'长')),
                 Row(3, false, 3, false, QStringLiteral("a/b\\c\td.txt"))});
            window->ChangeRightActivePage(cpTransmitFiles);
            failures += !camera.Save(*window, QStringLiteral("chatfiles-hostile"), true);
        } else {
            ++failures;
        }
    }
    TfrmMessageBox question(QString::fromUtf16(OfflineQuestionText), mbYesNo, miQuestion);
    failures += !camera.Save(question, QStringLiteral("chatfiles-offline-question"));
    return failures;
}
