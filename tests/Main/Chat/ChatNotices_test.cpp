// The transcript notices of the one-to-one window as strings: every kind's
// picture and exact text, sizes, the saved name of a received file against
// the offered name of a folder, retention days, expired offline items, the
// links of a received item only for a well-formed sid, hostile names shown
// literally, and the hint lines with their ids.
#include "ChatNotices.h"

#include <QDateTime>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

const TChatNoticePictures Pictures{QStringLiteral("/p/ok.gif"), QStringLiteral("/p/warn.gif"),
                                   QStringLiteral("/p/shake.ico")};
const QString Sid = QStringLiteral("0123456789abcdef0123456789ABCDEF");

// The picture and the message of an icon line.
struct TLine {
    QString Picture;
    QString Message;
    int TextTop = 0;
};
TLine Parse(const QString &html)
{
    static const QRegularExpression shape(
        QStringLiteral("^<div style=\"clear:both;margin:0;padding:2px 2px 2px 12px;\"><table .*"
                       "<img [^>]*src=\"file://([^\"]*)\"/></td><td style=\"vertical-align:"
                       "middle;padding:(\\d)px 0 0 10px;font-size:9pt;color:#454545;\">(.*)"
                       "</td></tr></table></div>$"));
    const QRegularExpressionMatch match = shape.match(html);
    if (!match.hasMatch())
        return {};
    return {match.captured(1), match.captured(3), match.captured(2).toInt()};
}

TFileNoticeItem Item(bool dir, bool mine, bool offline, const QString &name, qint64 size,
                     const QString &target = {}, int days = 0)
{
    TFileNoticeItem item;
    item.IsDir = dir;
    item.SenderIsMe = mine;
    item.Offline = offline;
    item.FileNameOrDir = name;
    item.TargetPath = target;
    item.Size = size;
    item.Sid = Sid;
    item.RetentionDays = days;
    return item;
}

QString Links(const QString &sid)
{
    return QStringLiteral("&nbsp;&nbsp;<a href=\"about:OpenTransFile_File_") + sid +
           QStringLiteral(u"\">打开</a>&nbsp;&nbsp;<a href=\"about:OpenTransFile_Dir_") + sid +
           QStringLiteral(u"\">打开文件夹</a>");
}

TEST(ChatNotices, EveryKindWithItsPictureAndText)
{
    const QString t = QStringLiteral("09:05:07");
    const auto voice = TChatSessionKind::Voice;
    const auto video = TChatSessionKind::Video;
    const auto desk = TChatSessionKind::RemoteDesktop;
    struct Case {
        const char *Name;
        QString Html;
        QString Picture;
        const char16_t *Message;
    };
    const Case cases[] = {
        {"voice accepted", SessionAnswerNotice(voice, true, t, Pictures), Pictures.Ok,
         u"09:05:07&nbsp;&nbsp;对方接受了您的语音会话请求。"},
        {"video refused", SessionAnswerNotice(video, false, t, Pictures), Pictures.Warning,
         u"09:05:07&nbsp;&nbsp;对方拒绝了您的视频会话请求。"},
        {"desktop accepted", SessionAnswerNotice(desk, true, t, Pictures), Pictures.Ok,
         u"09:05:07&nbsp;&nbsp;对方接受了您的远程协助请求。"},
        {"voice cancelled by me", SessionCancelNotice(voice, true, t, Pictures), Pictures.Ok,
         u"09:05:07&nbsp;&nbsp;你已取消了语音会话。"},
        {"video cancelled by peer", SessionCancelNotice(video, false, t, Pictures),
         Pictures.Warning, u"09:05:07&nbsp;&nbsp;对方已取消了视频会话。"},
        {"desktop cancelled by peer", SessionCancelNotice(desk, false, t, Pictures),
         Pictures.Warning, u"09:05:07&nbsp;&nbsp;对方已取消了远程协助会话。"},
        {"shake sent", ShakeSentNotice(t, Pictures), Pictures.Shake,
         u"09:05:07&nbsp;&nbsp;您发送了一个窗口抖动。"},
        {"shake received", ShakeReceivedNotice(t, Pictures), Pictures.Shake,
         u"09:05:07&nbsp;&nbsp;对方向你发送了一个窗口抖动。"},
        {"refused folder", RefuseFileNotice(Item(true, true, false, "/home/u/docs/", 9), Pictures),
         Pictures.Warning, u"对方拒绝接收文件夹 \"docs\"。"},
        {"refused file", RefuseFileNotice(Item(false, true, false, "/home/u/a.txt", 9), Pictures),
         Pictures.Warning, u"对方拒绝接收文件 \"a.txt\"。"},
        {"own offer cancelled", CancelFileNotice(Item(false, true, false, "/h/a.txt", 9), Pictures),
         Pictures.Warning, u"对方已取消了接收文件。/h/a.txt"},
        {"offer turned offline",
         CancelFileNotice(Item(false, false, true, "a.txt", 2048), Pictures), Pictures.Warning,
         u"对方取消在线传输 , 转为发送离线文件 \"a.txt\" (2.00KB)。"},
        {"online offer cancelled",
         CancelFileNotice(Item(false, false, false, "a.txt", 1536), Pictures), Pictures.Warning,
         u"对方取消了 \"a.txt\" (1.50KB)的发送。"},
        {"sent folder",
         CompleteFileNotice(Item(true, true, false, "/h/docs/", qint64(3) << 20), Pictures),
         Pictures.Ok, u"成功发送文件夹 \"docs\" (3.00MB)。"},
        {"sent file online",
         CompleteFileNotice(Item(false, true, false, "/h/a.txt", 10, {}, 7), Pictures), Pictures.Ok,
         u"成功发送文件 \"a.txt\" (10B)。"},
        {"sent file offline, kept 7 days",
         CompleteFileNotice(Item(false, true, true, "/h/a.txt", 10, {}, 7), Pictures), Pictures.Ok,
         u"成功发送文件 \"a.txt\" (10B)，服务器暂存7天。"},
        {"sent file offline, no retention",
         CompleteFileNotice(Item(false, true, true, "/h/a.txt", 10, {}, 0), Pictures), Pictures.Ok,
         u"成功发送文件 \"a.txt\" (10B)。"},
        {"expired folder", CompleteFileNotice(Item(true, false, true, "docs", 0), Pictures),
         Pictures.Warning, u"文件夹 \"docs\" 接收失败，已过期！"},
        {"expired file", CompleteFileNotice(Item(false, false, true, "a.txt", 0), Pictures),
         Pictures.Warning, u"文件 \"a.txt\" 接收失败，已过期！"},
        {"file in use", FileRefusalNotice(TFileRefusal::InUse, "/h/a.txt", false, Pictures),
         Pictures.Warning, u"文件\"a.txt\"正在被其他程序占用，无法发送，请检查并关闭相应的程序。"},
        {"folder in use", FileRefusalNotice(TFileRefusal::InUse, "/h/docs", true, Pictures),
         Pictures.Warning,
         u"文件夹\"docs\"中有文件正在被其他程序占用，无法发送，请检查并关闭相应的程序。"},
        {"empty file", FileRefusalNotice(TFileRefusal::Empty, "/h/a.txt", false, Pictures),
         Pictures.Warning, u"\"a.txt\"为空文件，无法发送，请您重新选择。"},
        {"empty folder", FileRefusalNotice(TFileRefusal::Empty, "/h/docs/", true, Pictures),
         Pictures.Warning, u"\"docs\"为空文件夹，无法发送，请您重新选择。"},
        {"file too large", FileRefusalNotice(TFileRefusal::TooLarge, "/h/a.iso", false, Pictures),
         Pictures.Warning, u"文件\"a.iso\"大小超出限制，不支持4G以上文件传输。"},
        {"folder too large", FileRefusalNotice(TFileRefusal::TooLarge, "/h/d", true, Pictures),
         Pictures.Warning, u"文件夹\"d\"中有文件大小超出限制，不支持4G以上文件传输。"},
    };
    for (const Case &c : cases) {
        const TLine line = Parse(c.Html);
        EXPECT_EQ(line.Picture, c.Picture) << c.Name;
        EXPECT_EQ(line.Message, QString::fromUtf16(c.Message)) << c.Name;
        const bool shake = c.Picture == Pictures.Shake;
        EXPECT_EQ(line.TextTop, shake ? 3 : 2) << c.Name;
    }
}

TEST(ChatNotices, AReceivedFileNamesTheSavedFileAFolderItsOfferedNameBothWithLinks)
{
    const TLine file = Parse(CompleteFileNotice(
        Item(false, false, false, "a.txt", 2048, "/home/u/Recv/a(1).txt"), Pictures));
    EXPECT_EQ(file.Picture, Pictures.Ok);
    EXPECT_EQ(file.Message, QStringLiteral(u"成功接收文件 \"a(1).txt\" (2.00KB)。") + Links(Sid));
    const TLine folder = Parse(
        CompleteFileNotice(Item(true, false, false, "docs", 2048, "/home/u/Recv/"), Pictures));
    EXPECT_EQ(folder.Message, QStringLiteral(u"成功接收文件夹 \"docs\" (2.00KB)。") + Links(Sid));
}

TEST(ChatNotices, HostileNamesShowLiterallyAndAForgedSidMakesNoLink)
{
    // A peer chooses the offered name and the sid.
    const QString name = QStringLiteral("<b>x</b>\".txt");
    const QString shown = QStringLiteral("&lt;b&gt;x&lt;/b&gt;&quot;.txt");
    TFileNoticeItem folder = Item(true, false, false, name, 5);
    EXPECT_EQ(Parse(CompleteFileNotice(folder, Pictures)).Message,
              QStringLiteral(u"成功接收文件夹 \"") + shown + QStringLiteral(u"\" (5B)。") +
                  Links(Sid));
    EXPECT_TRUE(Parse(CancelFileNotice(Item(false, false, false, name, 5), Pictures))
                    .Message.contains(shown));
    // A path's name is its last component: markup without a separator.
    EXPECT_TRUE(Parse(RefuseFileNotice(Item(false, true, false, "/h/<i>\".txt", 5), Pictures))
                    .Message.contains(QStringLiteral("\"&lt;i&gt;&quot;.txt\"")));
    for (const QString &sid :
         {QStringLiteral("0123456789abcdef0123456789abcde"),
          QStringLiteral("0123456789abcdef0123456789abcdef0"),
          QStringLiteral("0123456789abcdef0123456789abcdeg"),
          QStringLiteral("\"><a href=\"about:OpenTransFile_File_0123456789abcdef01"), QString()}) {
        folder.Sid = sid;
        const QString html = CompleteFileNotice(folder, Pictures);
        EXPECT_FALSE(html.contains(QStringLiteral("<a "))) << sid.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral(u"成功接收文件夹"))) << sid.toStdString();
    }
    // A picture path or a time cannot leave its attribute or cell either.
    TChatNoticePictures odd = Pictures;
    odd.Shake = QStringLiteral("/p/\"><script>.ico");
    const QString shake = ShakeSentNotice(QStringLiteral("<i>"), odd);
    EXPECT_FALSE(shake.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(shake.contains(QStringLiteral("<i>")));
}

TEST(ChatNotices, HintLinesPathNamesAndTheTime)
{
    const std::tuple<TChatHint, const char *, const char16_t *> hints[] = {
        {TChatHint::Offline, "OfflineHint", u"提示：对方离线或者隐身，您可以给TA留言。"},
        {TChatHint::ShakeBusy, "ShakeWindowBusy", u"提示：您发送的窗口抖动太频繁，请休息一会儿。"},
        {TChatHint::ShakeWhenOffline, "ShakeWindowWhenOffline",
         u"提示：对方离线或者隐身，因此您不能发送窗口抖动。"},
    };
    for (const auto &[hint, id, text] : hints) {
        EXPECT_EQ(ChatHintId(hint), QLatin1String(id));
        EXPECT_EQ(ChatHintHtml(hint),
                  QStringLiteral("<div id=\"") + QLatin1String(id) +
                      QStringLiteral("\" style=\"margin:0;padding:2px 2px 2px 6px;font-size:9pt;"
                                     "color:#454545\">") +
                      QString::fromUtf16(text) + QStringLiteral("</div>"));
    }
    const std::pair<const char *, const char *> paths[] = {
        {"/a/b.txt", "b.txt"}, {"/a/b/", "b"}, {"C:\\x\\y.doc", "y.doc"},
        {"plain", "plain"},    {"//", ""},     {"", ""},
    };
    for (const auto &[path, name] : paths)
        EXPECT_EQ(PathName(QString::fromLatin1(path)), QLatin1String(name)) << path;
    EXPECT_EQ(ChatNoticeTime(QDateTime(QDate(2026, 1, 2), QTime(21, 4, 5))),
              QStringLiteral("21:04:05"));
}

} // namespace
