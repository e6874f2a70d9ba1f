#pragma once
// The notice a system-messages window shows, as HTML for its text box: the
// title and the time escaped, the content through the one sanitiser, and
// the "点击查看" link only for a web address.

#include <QString>

// Empty for an empty title (the box shows nothing).
QString SysMsgNoticeHtml(const QString &title, const QString &content, const QString &timeText,
                         const QString &link);
