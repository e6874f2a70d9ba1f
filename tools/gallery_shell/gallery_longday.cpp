#include "gallery_longday.h"

#include "gallery_pictures.h"

#include "ChatNotices.h"
#include "VTUI_ChatBox.h"
#include "VTUI_Resource.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

namespace
{

// An emotion's code by its place in the package's list, empty without one.
QString EmotionCode(size_t index)
{
    const std::vector<TEmotionItem> &emotions = ResourceManager().Emotions;
    return index < emotions.size() ? emotions[index].Code : QString();
}

const QString BoardName = QStringLiteral("board-0123456789abcdef0123456789abcdef.png");

} // namespace

TGalleryLongDay::TGalleryLongDay()
{
    FBoard = FFolder.path() + u'/' + BoardName;
    QImage board(150, 64, QImage::Format_RGB32);
    board.fill(QColor(0xF4, 0xF7, 0xFB));
    QPainter painter(&board);
    painter.setPen(QPen(QColor(0x28, 0xA9, 0xFF), 4));
    painter.drawRect(board.rect().adjusted(4, 4, -4, -4));
    painter.drawLine(20, 50, 60, 20);
    painter.drawLine(60, 20, 130, 40);
    painter.end();
    board.save(FBoard);
}

void TGalleryLongDay::Fill(TVTChatBox &box) const
{
    box.ObjectFolder = FFolder.path();
    const QString font = QStringLiteral("\"微软雅黑\", 9, [], [000000]");
    const QString image = QStringLiteral("[Msg_Image]%1[/Msg_Image]").arg(BoardName);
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
                           QStringLiteral(u"看这张图 ") + image, font, false, image + u'|' + FBoard,
                           false, false);
        box.AddHtmlLine(ChatIconLineHtml(
            pictures.Warning, time + QStringLiteral(u"&nbsp;对方拒绝了您的语音会话请求。")));
    }
}

void TGalleryLongDay::ScrollBack(TVTChatBox &box)
{
    WaitForChatPictures(box);
    QApplication::processEvents();
    QScrollBar *bar = box.WebBrowser()->verticalScrollBar();
    bar->setValue(bar->maximum() - box.height() / 2 - 7);
    QApplication::processEvents();
}
