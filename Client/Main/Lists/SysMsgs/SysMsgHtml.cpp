#include "SysMsgHtml.h"

#include "VTUI_ChatBoxHtml.h"
#include "WebAppOpener.h"

namespace
{

QString Block(const char *style, const QString &html)
{
    return QStringLiteral("<div style=\"") + QLatin1String(style) + QStringLiteral("\">") + html +
           QStringLiteral("</div>");
}

} // namespace

QString SysMsgNoticeHtml(const QString &title, const QString &content, const QString &timeText,
                         const QString &link)
{
    if (title.isEmpty())
        return {};
    QString html = Block("clear:both;margin:0;padding:0;height:24px;overflow:hidden;text-align:"
                         "center;font-weight:bold;",
                         EscapeHtml(title)) +
                   Block("clear:both;margin:0;padding:0;overflow:hidden;text-align:left;white-"
                         "space:normal;word-break:break-all;",
                         SanitiseHtml(content));
    if (WebAppUrl(SplitMarkedLink(link).Address).isValid())
        html += Block("clear:both;margin:0;padding:20px 0 5px 0;overflow:hidden;text-align:left;"
                      "white-space:normal;word-break:break-all;cursor:pointer;",
                      QStringLiteral("<a href=\"") + EscapeHtml(link.trimmed()) +
                          QStringLiteral(u"\">点击查看</a>"));
    html += Block("clear:both;margin:0;padding:10px 0 5px 0;overflow:hidden;text-align:left;white-"
                  "space:normal;word-break:break-all;",
                  QStringLiteral(u"发布时间: ") + EscapeHtml(timeText));
    return Block("margin:0;padding:15px;", html);
}
