#include "gallery_transcript.h"

#include "gallery_pictures.h"

#include "VTCore_MessageBound.h"
#include "VTUI_ChatBox.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Resource.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace
{

const QString Emotions = QStringLiteral(VT_ASSETS_STAGE "/package/BaseChatForm/Emotions/");
const QString Font = QStringLiteral("\"微软雅黑\", 10, [], [333333]");
const QString BoldRed = QStringLiteral("\"宋体\", 11, [Bold|Underline], [0000C0]");

QString Md5(int n)
{
    return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0'));
}

QString Element(const char *tag, const QString &name)
{
    return QStringLiteral("[%1]%2[/%1]").arg(QLatin1String(tag), name);
}

// A screenshot-like picture of the given size.
void WritePicture(const QString &path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(236, 240, 246));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, width, height / 8), QColor(70, 120, 200));
    p.setPen(QColor(150, 160, 175));
    for (int y = height / 8 + 10; y < height - 6; y += 14)
        p.drawLine(12, y, 40 + (y * 13) % (width - 60), y);
    p.setPen(QColor(60, 60, 60));
    p.drawRect(0, 0, width - 1, height - 1);
    p.end();
    image.save(path);
}

} // namespace

TVTChatBox *AddTranscript(QWidget *form, int x, int y, int width, int height, bool atTop)
{
    static QTemporaryDir files;
    const QString folder = files.path();
    const QString photo = QStringLiteral("photo-%1.png").arg(Md5(1));
    const QString doc = QStringLiteral("季度报告-%1.doc").arg(Md5(3));
    if (!QFileInfo::exists(QDir(folder).filePath(photo))) {
        WritePicture(QDir(folder).filePath(photo), 800, 500);
        QFile file(QDir(folder).filePath(doc));
        if (file.open(QIODevice::WriteOnly))
            file.write("report");
    }
    std::vector<TEmotionItem> &emotions = ResourceManager().Emotions;
    if (emotions.empty())
        for (const char *name : {"smile", "wink"}) {
            TEmotionItem item;
            item.Code = QStringLiteral("[EM]%1[/EM]").arg(QLatin1String(name));
            item.FileName = Emotions + QLatin1String(name) + QStringLiteral(".gif");
            emotions.push_back(item);
        }

    auto *box = new TVTChatBox(form);
    placeDesignChild(box, x, y, width, height);
    box->WaitingImagePath =
        QStringLiteral(VT_ASSETS_STAGE "/package/BaseChatForm/ChatBox/Waiting_Image.gif");
    box->WaitingFilePath =
        QStringLiteral(VT_ASSETS_STAGE "/package/BaseChatForm/ChatBox/Waiting_File.gif");
    box->ObjectFolder = folder;
    box->InitWebBrowser();
    const auto at = [&](const QString &name) { return QDir(folder).filePath(name); };

    box->AddHtmlLine(
        QStringLiteral("<div style=\"float:left;color:#808080\">以下是 2026-12-12 的消息</div>"
                       "<div style=\"clear:both\"></div>"));
    box->AddRecvMessage(QStringLiteral("张三"), 0, QString(), QStringLiteral("2026-12-12 09:58:10"),
                        QStringLiteral("1"), QStringLiteral("昨天的会议记录我整理好了"), Font, true,
                        QString(), false, false);
    box->AddRecvMessage(QStringLiteral("张三"), 0, QString(), QStringLiteral("10:01:02"),
                        QStringLiteral("2"),
                        QStringLiteral("早上好[EM]smile[/EM] 今天的会改到下午三点"), Font, false,
                        QString(), false, false);
    box->AddSendMessage(QStringLiteral("我"), 0, QString(), QStringLiteral("10:01:40"),
                        QStringLiteral("3"), QStringLiteral("好的，收到[EM]wink[/EM]"), Font, false,
                        QString(), false, false);
    box->AddRecvGroupMessage(QStringLiteral("李四"), 10086, QString(), QStringLiteral("10:02:05"),
                             QStringLiteral("4"), QStringLiteral("群里也通知一下吧"), Font, false,
                             QString(), false);
    box->AddRecvRoomMessage(QStringLiteral("王五"), 10010, QString(), QStringLiteral("10:02:30"),
                            QStringLiteral("5"),
                            QStringLiteral("讨论组：资料在 https://docs.example.cn/a?b=1 里"), Font,
                            false, QString(), false);
    box->AddRecvMessage(QStringLiteral("赵六"), 0, QString(), QStringLiteral("10:03:00"),
                        QStringLiteral("6"), QStringLiteral("我现在不在座位上，稍后回复。"), Font,
                        false, QString(), true, false);
    box->AddSendMessage(QStringLiteral("我"), 0, QString(), QStringLiteral("10:03:20"),
                        QStringLiteral("7"), QStringLiteral("这条可能没发出去"), Font, false,
                        QString(), true, false);
    box->AddRecvMessage(QStringLiteral("张三"), 0, QString(), QStringLiteral("10:04:00"),
                        QStringLiteral("8"), QStringLiteral("重要：下午的会请准时参加！"), BoldRed,
                        false, QString(), false, true);
    const QString picture = Element("Msg_Image", photo);
    box->AddRecvMessage(QStringLiteral("张三"), 0, QString(), QStringLiteral("10:05:10"),
                        QStringLiteral("9"), QStringLiteral("截图如下 ") + picture, Font, false,
                        picture + u'|' + at(photo), false, false);
    const QString waiting = Element("Msg_Image", QStringLiteral("later-%1.png").arg(Md5(2)));
    box->AddRecvMessage(QStringLiteral("张三"), 0, QString(), QStringLiteral("10:05:30"),
                        QStringLiteral("10"), waiting, Font, false,
                        waiting + u'|' + at(QStringLiteral("later-%1.png").arg(Md5(2))), false,
                        false);
    const QString file = Element("Msg_File", doc);
    box->AddSendMessage(QStringLiteral("我"), 0, QString(), QStringLiteral("10:06:00"),
                        QStringLiteral("11"), QStringLiteral("报告在这里 ") + file, Font, false,
                        file + u'|' + at(doc), false, false);
    const QString pending = Element("Msg_File", QStringLiteral("预算-%1.xls").arg(Md5(4)));
    box->AddRecvMessage(QStringLiteral("李四"), 0, QString(), QStringLiteral("10:06:20"),
                        QStringLiteral("12"), pending, Font, false,
                        pending + u'|' + at(QStringLiteral("预算-%1.xls").arg(Md5(4))), false,
                        false);
    const QString notice =
        Element("Msg_FileTrans", QStringLiteral("FileTransNotify_Receiver_77.txt"));
    box->AddRecvMessage(QStringLiteral("张三"), 0, QString(), QStringLiteral("10:07:00"),
                        QStringLiteral("13"),
                        QStringLiteral("文件“设计稿.zip”接收完成。") + notice +
                            QStringLiteral("77,False,20,10,20,1,4096,设计稿.zip"),
                        Font, false, notice + u'|' + at(QStringLiteral("none.txt")), false, false);
    const QString share = Element("Msg_ShareFile", QStringLiteral("ShareFile_31.txt"));
    box->AddRecvGroupMessage(
        QStringLiteral("李四"), 10086, QString(), QStringLiteral("10:07:30"), QStringLiteral("14"),
        QStringLiteral("共享了文件“制度汇编.pdf”") + share + QStringLiteral("31,0"), Font, false,
        share + u'|' + at(QStringLiteral("none.txt")), false);
    box->AddSendMessage(QStringLiteral("我"), 0, QString(), QStringLiteral("10:08:00"),
                        QStringLiteral("15"),
                        QStringLiteral("第一行\r\n第二行 www.example.cn\n第三行 second line"), Font,
                        false, QString(), false, false);
    box->AddRecvWebVisitorMessage(QStringLiteral("访客 #2048"), QStringLiteral("10:08:40"),
                                  QStringLiteral("16"),
                                  QStringLiteral("你好，请问你们的产品支持Linux吗？"), Font, false);
    box->AddSendWebVisitorMessage(
        QStringLiteral("客服"), QStringLiteral("10:09:00"), QStringLiteral("17"),
        QStringLiteral("支持的，http://www.example.cn/linux 有说明。"), Font, false);
    box->AddRecvMessage(QStringLiteral("<b>恶意</b><img src=x onerror=alert(1)>"), 0, QString(),
                        QStringLiteral("10:09:30"), QStringLiteral("18"),
                        QStringLiteral("<script>alert(1)</script> http://x.cn/\"onmouseover=\"y"),
                        Font, false, QString(), false, false);
    box->AddSendMessage(QStringLiteral("我"), 0, QString(), QStringLiteral("10:10:00"),
                        QStringLiteral("19"), QStringLiteral("气泡里的消息[EM]smile[/EM]"), Font,
                        false, QString(), false, true);
    box->AddHtmlLine(QStringLiteral(
        "<span style=\"color:#808080\">对方已经离线，消息将在对方上线后送达。</span>"));
    // A reply quoting a Latin line fills its first line before it breaks.
    box->AddRecvMessage(
        QStringLiteral("张三"), 0, QString(), QStringLiteral("10:10:30"), QStringLiteral("20"),
        QStringLiteral("没问题，我下班前给你答复。「Line 3 of a longer talk to fill the "
                       "transcript so it scrolls.」"),
        Font, false, QString(), false, false);
    // A message cut where it came in: its start, then its grey line.
    box->AddRecvMessage(QStringLiteral("张三"), 0, QString(), QStringLiteral("10:11:00"),
                        QStringLiteral("21"),
                        CutMessage(QStringLiteral("运行日志：\r\n10:00:01 服务启动\r\n10:00:02 "
                                                  "连接数据库成功"),
                                   16000000),
                        Font, false, QString(), false, false);
    WaitForChatPictures(*box);
    if (atTop) {
        box->WebBrowserScrollUp(1000000);
    }
    return box;
}
