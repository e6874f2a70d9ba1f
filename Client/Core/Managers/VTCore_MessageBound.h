#pragma once
// The longest message content the program keeps. A person can write or paste
// a long text (a log, a document) and it stays whole, but the wire carries
// far longer ones, and every copy of such a text (the history row, the
// message box, each page read, the transcript) would cost its whole length
// on the main thread. So a content past the bound keeps its first
// MaxMessageChars characters and a line saying how many were dropped; the
// cut message is stored and receipted like any other, so the server does
// not deliver it again. The transcript shows that line grey, as its own
// notes.

#include "BTDOC20.h"

#include <QString>

// As many characters as the transcript shows of one message.
inline constexpr qsizetype MaxMessageChars = 100000;

// The longest content kept: the bound and the line of a cut one.
inline constexpr qsizetype MaxKeptChars = MaxMessageChars + 64;

// The line that ends a cut content, for dropped characters.
QString MessageCutNote(qsizetype dropped);

// content when it is within the bound or cut already (it ends with its
// line, after at most MaxMessageChars characters); else its first
// MaxMessageChars characters (never half of one), a line break and
// MessageCutNote.
QString BoundMessage(const QString &content);

// What BoundMessage makes of the whole text that text starts, when text
// holds at least its first MaxKeptChars characters.
QString BoundMessage(const TBTTextHead &text);

// The message text in field key of a received document or row, cut as
// BoundMessage cuts it, read no further than the cut keeps: a text of
// millions of characters costs what one at the bound costs.
template <class Reader>
QString ReadMessageText(const Reader &reader, const typename Reader::FieldKey &key)
{
    return BoundMessage(reader.TextHead(key, MaxKeptChars));
}

// A content cut to head (within the bound) from one of total characters:
// head, a line break and the note. Reads that cannot afford the whole text
// build the same as BoundMessage does.
QString CutMessage(QString head, qsizetype total);

// Where the line break before a cut note at the end of content starts; -1
// when content does not end with one.
qsizetype MessageCutNoteAt(const QString &content);
