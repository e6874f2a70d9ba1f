#pragma once
// The notice line that opens every conversation's transcript: the warning
// picture and a plea not to use add-on software. It makes no claim about
// the link's protection: the wire is only compressed, so a line telling
// users the session is encrypted would promise what the program does not
// do. Display only: never stored nor sent.

#include <QString>

class TVTChatBox;

inline constexpr const char16_t *ChatWarningText = u"请勿使用外挂软件。";

// The line's markup for a picture file (a local path) and its text.
QString ChatWarningLineHtml(const QString &pictureFile,
                            const QString &text = QString::fromUtf16(ChatWarningText));
// Appends the line with the picture the resource manager extracted.
void AddChatBoxHtml_Warning(TVTChatBox &box);
