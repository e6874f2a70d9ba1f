#include "VTCore_MessageBound.h"

#include <QRegularExpression>
#include <algorithm>

namespace
{

const QString NoteBreak = QStringLiteral("\r\n");

} // namespace

QString MessageCutNote(qsizetype dropped)
{
    return QStringLiteral(u"[消息过长，其后 %1 个字符未保存]").arg(dropped);
}

QString CutMessage(QString head, qsizetype total)
{
    qsizetype keep = std::min(head.size(), MaxMessageChars);
    if (keep > 0 && head.at(keep - 1).isHighSurrogate())
        --keep;
    head.truncate(keep);
    return head + NoteBreak + MessageCutNote(total - keep);
}

QString BoundMessage(const QString &content)
{
    if (content.size() <= MaxMessageChars)
        return content;
    if (const qsizetype note = MessageCutNoteAt(content); note >= 0 && note <= MaxMessageChars)
        return content;
    return CutMessage(content.left(MaxMessageChars), content.size());
}

QString BoundMessage(const TBTTextHead &text)
{
    // A text longer than MaxKeptChars is cut whatever its end holds.
    return text.Length == text.Head.size() ? BoundMessage(text.Head)
                                           : CutMessage(text.Head, text.Length);
}

qsizetype MessageCutNoteAt(const QString &content)
{
    static const QRegularExpression note(
        QStringLiteral(u"\r\n\\[消息过长，其后 \\d+ 个字符未保存\\]\\z"));
    // Only the end can hold it: the search starts there.
    const qsizetype from =
        std::max<qsizetype>(0, content.size() - (MaxKeptChars - MaxMessageChars));
    const QRegularExpressionMatch match = note.match(content, from);
    return match.hasMatch() ? match.capturedStart() : -1;
}
