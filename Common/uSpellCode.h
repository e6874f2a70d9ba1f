#pragma once
// Unit uSpellCode: pinyin spell codes of Chinese text and the keyword match
// of the search boxes, so users find 张三 by "zs", "zhang" or "zhangsan".
// Texts are read in the ANSI code page (GBK) through the code-page codec.

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>

// GetSpellCode flags.
enum : int {
    SpellWholeSyllables = 1, // whole syllables, else initials only
    SpellUnknownMark = 2,    // "?" for a character without a reading
    SpellKeepOthers = 4,     // keep characters other than letters and digits
};

// Upper-case pinyin of ANSI (GBK) bytes, cut to maxLength characters. A
// negative flags value gives an empty text.
QString GetSpellCode(const QByteArray &ansiText, int flags, int maxLength);
// The same for text converted to the ANSI code page first.
QString GetSpellCode(const QString &text, int flags, int maxLength);

// Whether keyword matches text: as a substring, within the initials, from the
// start of a character's syllable, or within the syllables run together. ASCII
// letters compare without case; an empty keyword matches nothing. Linear in
// the text's length (texts are peers' names and introductions).
bool MatchSpellCode(const QString &keyword, const QString &text);

// A keyword prepared once for matching many texts (a search over a roster).
class TSpellCodeMatcher
{
public:
    explicit TSpellCodeMatcher(const QString &keyword);
    bool Matches(const QString &text) const;

    struct TAnsiMap;

private:
    std::u16string FKey;      // ASCII letters upper-cased
    std::u16string FBlankKey; // " " + FKey
    bool FKeyHasBlank;
    // The code page's bytes of each character, as the codec gives them.
    std::shared_ptr<TAnsiMap> FAnsiMap;
};
