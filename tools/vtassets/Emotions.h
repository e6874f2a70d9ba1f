#pragma once
// The built-in emotion table every client ships: bare ASCII codes, captions,
// the glyph drawn for each and how it moves.

#include <QList>
#include <QString>
#include <QStringList>

namespace vtassets
{

enum class Motion { Bounce, Pulse, Shake, Tilt, Float };

struct Emotion {
    const char *bareCode; // ASCII; also the GIF's file name
    const char16_t *name; // caption shown in the picker
    char32_t glyph;       // Noto Color Emoji code point
    Motion motion;
};

const QList<Emotion> &Emotions();

// "[EM]" + bare code + "[/EM]", the form the chat text carries.
QString EmotionCode(const Emotion &e);

// A VCL string list's CommaText: items joined by commas; an item holding a
// blank, comma or double quote (or an empty item) is quoted, quotes doubled.
QString ToCommaText(const QStringList &items);
// The reverse, by the same rules (separators: commas, and blanks outside quotes).
QStringList FromCommaText(const QString &text);

} // namespace vtassets
