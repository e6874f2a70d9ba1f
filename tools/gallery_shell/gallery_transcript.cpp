#include "gallery_transcript.h"

#include "ChatFrm.h"
#include "ChatNotices.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "GallerySession.h"
#include "GroupChatFrm.h"
#include "VTCore_Groups.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_ChatBox.h"
#include "VTUI_Resource.h"
#include "VTUI_ScrollBar.h"
#include "VTUI_SkinManager.h"
#include "gallery_scenes.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

namespace
{

constexpr qint32 PeerId = 10002;
constexpr qint32 GroupId = 3001;

// The scene's peer, found by id through the session.
TOtherUserPtr Peer()
{
    auto peer = std::make_shared<TOtherUser>();
    peer->UserId = PeerId;
    peer->NickName = QStringLiteral(u"老4");
    peer->LoginStatus = 1;
    peer->Signature = QStringLiteral(u"今天也要加油");
    return peer;
}

// An emotion's code by its place in the package's list, empty without one.
QString EmotionCode(size_t index)
{
    const std::vector<TEmotionItem> &emotions = ResourceManager().Emotions;
    return index < emotions.size() ? emotions[index].Code : QString();
}

// A day of talk: wrapped lines with and without emotions, a picture, a
// file, the transfer and call notices, over and over.
void LongDay(TVTChatBox &box, const QString &picture)
{
    const QString font = QStringLiteral("\"微软雅黑\", 9, [], [000000]");
    const QString image = QStringLiteral("[Msg_Image]board-%1.png[/Msg_Image]")
                              .arg(QStringLiteral("0123456789abcdef0123456789abcdef"));
    const TChatNoticePictures pictures = DefaultChatNoticePictures();
    for (int round = 0; round < 6; ++round) {
        const QString time = QStringLiteral("23:%1:30").arg(10 + round * 7);
        const QString id = QString::number(round * 10);
        box.AddRecvMessage(QStringLiteral(u"老4"), 0, QString(), time, id + u'1',
                           QStringLiteral(u"好的，收到！「你好，老刘！Hello from the new "
                                          u"client. ") +
                               EmotionCode(0) + QStringLiteral(u" 祝你今天一切顺利，晚上见。」"),
                           font, false, QString(), false, false);
        box.AddSendMessage(QStringLiteral(u"张明"), 0, QString(), time, id + u'2',
                           QStringLiteral(u"没问题，我下班前给你答复。报告第3版在共享目录里，"
                                          u"文件名是测试报告.txt，共4096B。") +
                               EmotionCode(1),
                           font, false, QString(), false, round == 2);
        TFileNoticeItem sent;
        sent.SenderIsMe = true;
        sent.Offline = true;
        sent.RetentionDays = 7;
        sent.FileNameOrDir = QStringLiteral(u"/home/u/文档/测试报告.txt");
        sent.Size = 47;
        box.AddHtmlLine(CompleteFileNotice(sent, pictures));
        box.AddRecvMessage(QStringLiteral(u"老4"), 0, QString(), time, id + u'3',
                           QStringLiteral(u"看这张图 ") + image, font, false,
                           image + u'|' + picture, false, false);
        box.AddHtmlLine(ChatIconLineHtml(
            pictures.Warning, time + QStringLiteral(u"&nbsp;对方拒绝了您的语音会话请求。")));
    }
}

// Scrolled back a little: a line crosses the transcript's top edge.
void ScrollBack(TVTChatBox &box)
{
    QApplication::processEvents();
    QScrollBar *bar = box.WebBrowser()->verticalScrollBar();
    bar->setValue(bar->maximum() - box.height() / 2 - 7);
    QApplication::processEvents();
}

QString Board(const QTemporaryDir &folder)
{
    const QString path =
        folder.path() + QStringLiteral("/board-0123456789abcdef0123456789abcdef.png");
    QImage board(150, 64, QImage::Format_RGB32);
    board.fill(QColor(0xF4, 0xF7, 0xFB));
    QPainter painter(&board);
    painter.setPen(QPen(QColor(0x28, 0xA9, 0xFF), 4));
    painter.drawRect(board.rect().adjusted(4, 4, -4, -4));
    painter.drawLine(20, 50, 60, 20);
    painter.drawLine(60, 20, 130, 40);
    painter.end();
    board.save(path);
    return path;
}

} // namespace

int RenderTranscriptScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TVelotalkClient client;
    client.CurrentUser().UserId = 10001;
    client.CurrentUser().NickName = QStringLiteral(u"张明");
    client.GroupManager()->PutRecord(
        GroupId, [](TGroup &group) { group.SetRecordName(QStringLiteral(u"研发中心")); });
    const TOtherUserPtr peer = Peer();
    TClientSession session(SceneParts(EngineSessionParts(client),
                                      [peer](qint32 id) { return id == PeerId ? peer : nullptr; }));
    QTemporaryDir folder;
    const QString board = Board(folder);
    for (const QString &theme : GalleryThemeNames()) {
        SkinManager().ChangeSkinTheme(theme);
        TChatWindows windows(session, DefaultChatLinks(session));
        TfrmChat *window = windows.Open(PeerId);
        if (!window)
            return failures + 1;
        window->ChatBox()->ObjectFolder = folder.path();
        LongDay(*window->ChatBox(), board);
        window->show();
        ScrollBack(*window->ChatBox());
        failures += !camera.Save(*window, QStringLiteral("transcript-chat-") + theme);
    }
    SkinManager().ChangeSkinTheme(GalleryThemeNames().value(0));
    TGroupChatWindows<TGroupSide> groups(session, DefaultGroupChatLinks(session));
    if (auto *window = groups.Open(GroupId)) {
        window->ChatBox()->ObjectFolder = folder.path();
        LongDay(*window->ChatBox(), board);
        window->show();
        ScrollBack(*window->ChatBox());
        failures += !camera.Save(*window, QStringLiteral("transcript-group"));
    } else {
        ++failures;
    }
    return failures;
}
