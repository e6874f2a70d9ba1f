#include "ChatWarningLine.h"

#include "VTUI_ChatBox.h"
#include "VTUI_Resource.h"

#include <QUrl>

QString ChatWarningLineHtml(const QString &pictureFile, const QString &text)
{
    // Picture and text sit in the cells of one row: the transcript's
    // rich-text view floats no block.
    const QString source = QUrl::fromLocalFile(pictureFile).toString(QUrl::FullyEncoded);
    return QStringLiteral("<div style=\"clear:both;margin:0;padding:2px 2px 2px 2px;\"><table "
                          "cellspacing=\"0\" cellpadding=\"0\" style=\"margin:0;\"><tr><td "
                          "style=\"vertical-align:middle;padding:0;\"><img border=\"0\" "
                          "width=\"16\" height=\"16\" src=\"") +
           source.toHtmlEscaped() +
           QStringLiteral("\"/></td><td style=\"vertical-align:middle;padding:2px 0 0 "
                          "4px;font-size:9pt;color:#454545;\">") +
           text.toHtmlEscaped() + QStringLiteral("</td></tr></table></div>");
}

void AddChatBoxHtml_Warning(TVTChatBox &box)
{
    box.AddHtmlLine(ChatWarningLineHtml(ResourceManager().WebBrowserImageFiles.Warning));
}
