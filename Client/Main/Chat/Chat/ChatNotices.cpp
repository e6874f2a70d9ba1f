#include "ChatNotices.h"

#include "VTCore_FileTrans.h"
#include "VTUI_ChatBoxHtml.h"
#include "VTUI_Resource.h"

#include <QDateTime>
#include <QUrl>

namespace
{

constexpr char16_t Quote = u'"';

QString Quoted(const QString &text)
{
    return Quote + EscapeHtml(text) + Quote;
}

QString Size(const TFileNoticeItem &item)
{
    return QStringLiteral(" (") + EscapeHtml(TFileTransManager::FormatFileSize(item.Size)) + u')';
}

QString Timed(const QString &time, const char16_t *text)
{
    return EscapeHtml(time) + QStringLiteral("&nbsp;") + QString::fromUtf16(text);
}

QString Line(const QString &picture, const QString &messageHtml)
{
    return ChatIconLineHtml(picture, messageHtml);
}

// A received item's "open" and "open folder" links; none for a sid that is
// not one.
QString ReceivedLinks(const QString &sid)
{
    if (!IsTransferSid(sid))
        return {};
    const auto link = [&sid](const char *prefix, const char16_t *caption) {
        return QStringLiteral("&nbsp;&nbsp;<a href=\"") + EscapeHtml(QLatin1String(prefix) + sid) +
               QStringLiteral("\">") + QString::fromUtf16(caption) + QStringLiteral("</a>");
    };
    return link(OpenTransFilePrefix, u"打开") + link(OpenTransDirPrefix, u"打开文件夹");
}

} // namespace

TChatNoticePictures DefaultChatNoticePictures()
{
    const TWebBrowserImageFiles &files = ResourceManager().WebBrowserImageFiles;
    return {files.StateOk, files.StateWarning, files.ShakeWindow};
}

QString ChatIconLineHtml(const QString &pictureFile, const QString &messageHtml, int textTop)
{
    // Picture and message sit in the cells of one row: the transcript's
    // rich-text view floats no block.
    const QString source = QUrl::fromLocalFile(pictureFile).toString(QUrl::FullyEncoded);
    return QStringLiteral("<div style=\"clear:both;margin:0;padding:2px 2px 2px 12px;\"><table "
                          "cellspacing=\"0\" cellpadding=\"0\" style=\"margin:0;\"><tr><td "
                          "style=\"vertical-align:middle;padding:0;\"><img border=\"0\" "
                          "width=\"16\" height=\"16\" src=\"") +
           EscapeHtml(source) +
           QStringLiteral("\"/></td><td style=\"vertical-align:middle;padding:%1px 0 0 "
                          "10px;font-size:9pt;color:#454545;\">")
               .arg(textTop) +
           messageHtml + QStringLiteral("</td></tr></table></div>");
}

QString ChatHintId(TChatHint hint)
{
    switch (hint) {
    case TChatHint::Offline:
        return QStringLiteral("OfflineHint");
    case TChatHint::ShakeBusy:
        return QStringLiteral("ShakeWindowBusy");
    case TChatHint::ShakeWhenOffline:
        return QStringLiteral("ShakeWindowWhenOffline");
    }
    return {};
}

QString ChatHintHtml(TChatHint hint)
{
    const char16_t *text = u"提示：对方离线或者隐身，您可以给TA留言。";
    if (hint == TChatHint::ShakeBusy)
        text = u"提示：您发送的窗口抖动太频繁，请休息一会儿。";
    else if (hint == TChatHint::ShakeWhenOffline)
        text = u"提示：对方离线或者隐身，因此您不能发送窗口抖动。";
    return QStringLiteral("<div id=\"") + ChatHintId(hint) +
           QStringLiteral("\" style=\"margin:0;padding:2px 2px 2px 6px;font-size:9pt;"
                          "color:#454545\">") +
           QString::fromUtf16(text) + QStringLiteral("</div>");
}

QString ChatNoticeTime(const QDateTime &serverTime)
{
    return serverTime.toString(QStringLiteral("HH:mm:ss"));
}

QString SessionAnswerNotice(TChatSessionKind kind, bool accepted, const QString &time,
                            const TChatNoticePictures &pictures)
{
    static const char16_t *const texts[3][2] = {
        {u"&nbsp;对方拒绝了您的语音会话请求。", u"&nbsp;对方接受了您的语音会话请求。"},
        {u"&nbsp;对方拒绝了您的视频会话请求。", u"&nbsp;对方接受了您的视频会话请求。"},
        {u"&nbsp;对方拒绝了您的远程协助请求。", u"&nbsp;对方接受了您的远程协助请求。"},
    };
    return Line(accepted ? pictures.Ok : pictures.Warning,
                Timed(time, texts[int(kind)][accepted ? 1 : 0]));
}

QString SessionCancelNotice(TChatSessionKind kind, bool byMe, const QString &time,
                            const TChatNoticePictures &pictures)
{
    static const char16_t *const texts[3][2] = {
        {u"&nbsp;对方已取消了语音会话。", u"&nbsp;你已取消了语音会话。"},
        {u"&nbsp;对方已取消了视频会话。", u"&nbsp;你已取消了视频会话。"},
        {u"&nbsp;对方已取消了远程协助会话。", u"&nbsp;你已取消了远程协助会话。"},
    };
    return Line(byMe ? pictures.Ok : pictures.Warning, Timed(time, texts[int(kind)][byMe ? 1 : 0]));
}

QString ShakeSentNotice(const QString &time, const TChatNoticePictures &pictures)
{
    return ChatIconLineHtml(pictures.Shake, Timed(time, u"&nbsp;您发送了一个窗口抖动。"), 3);
}

QString ShakeReceivedNotice(const QString &time, const TChatNoticePictures &pictures)
{
    return ChatIconLineHtml(pictures.Shake, Timed(time, u"&nbsp;对方向你发送了一个窗口抖动。"), 3);
}

TFileNoticeItem FileNoticeItemOf(const TFileTransSession &session, int retentionDays)
{
    TFileNoticeItem item;
    item.IsDir = session.IsDir;
    item.SenderIsMe = session.SenderIsMe;
    item.Offline = session.IsOfflineFiles;
    item.FileNameOrDir = session.FileNameOrDir;
    item.TargetPath = session.TargetPath;
    item.Size = session.AllFileSize;
    item.Sid = session.SID;
    item.RetentionDays = retentionDays;
    return item;
}

QString RefuseFileNotice(const TFileNoticeItem &item, const TChatNoticePictures &pictures)
{
    const QString what =
        item.IsDir ? QStringLiteral(u"对方拒绝接收文件夹 ") : QStringLiteral(u"对方拒绝接收文件 ");
    return Line(pictures.Warning, what + Quoted(PathName(item.FileNameOrDir)) + u'。');
}

QString CancelFileNotice(const TFileNoticeItem &item, const TChatNoticePictures &pictures)
{
    QString text;
    if (item.SenderIsMe)
        text = QStringLiteral(u"对方已取消了接收文件。") + EscapeHtml(item.FileNameOrDir);
    else if (item.Offline)
        text = QStringLiteral(u"对方取消在线传输 , 转为发送离线文件 ") +
               Quoted(item.FileNameOrDir) + Size(item) + u'。';
    else
        text = QStringLiteral(u"对方取消了 ") + Quoted(item.FileNameOrDir) + Size(item) +
               QStringLiteral(u"的发送。");
    return Line(pictures.Warning, text);
}

QString CompleteFileNotice(const TFileNoticeItem &item, const TChatNoticePictures &pictures)
{
    if (item.SenderIsMe) {
        if (item.IsDir)
            return Line(pictures.Ok, QStringLiteral(u"成功发送文件夹 ") +
                                         Quoted(PathName(item.FileNameOrDir)) + Size(item) + u'。');
        const QString retention =
            item.Offline && item.RetentionDays > 0
                ? QStringLiteral(u"，服务器暂存%1天。").arg(item.RetentionDays)
                : QStringLiteral(u"。");
        return Line(pictures.Ok, QStringLiteral(u"成功发送文件 ") +
                                     Quoted(PathName(item.FileNameOrDir)) + Size(item) + retention);
    }
    if (item.Size <= 0)
        return Line(pictures.Warning,
                    (item.IsDir ? QStringLiteral(u"文件夹 ") : QStringLiteral(u"文件 ")) +
                        Quoted(item.FileNameOrDir) + QStringLiteral(u" 接收失败，已过期！"));
    const QString what = item.IsDir
                             ? QStringLiteral(u"成功接收文件夹 ") + Quoted(item.FileNameOrDir)
                             : QStringLiteral(u"成功接收文件 ") + Quoted(PathName(item.TargetPath));
    return Line(pictures.Ok, what + Size(item) + u'。' + ReceivedLinks(item.Sid));
}

QString FileRefusalNotice(TFileRefusal refusal, const QString &path, bool isDir,
                          const TChatNoticePictures &pictures)
{
    const QString name = Quoted(PathName(path));
    // A folder is refused for a file inside it.
    const QString subject = isDir ? QStringLiteral(u"文件夹") + name + QStringLiteral(u"中有文件")
                                  : QStringLiteral(u"文件") + name;
    QString text;
    switch (refusal) {
    case TFileRefusal::InUse:
        text = subject + QStringLiteral(u"正在被其他程序占用，无法发送，请检查并关闭相应的程序。");
        break;
    case TFileRefusal::Empty:
        text = name + QStringLiteral(u"为空") +
               (isDir ? QStringLiteral(u"文件夹") : QStringLiteral(u"文件")) +
               QStringLiteral(u"，无法发送，请您重新选择。");
        break;
    case TFileRefusal::TooLarge:
        text = subject + QStringLiteral(u"大小超出限制，不支持4G以上文件传输。");
        break;
    }
    return Line(pictures.Warning, text);
}
