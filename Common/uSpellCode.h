#pragma once
// Unit uSpellCode: pinyin spell codes of Chinese text and the keyword match
// of the search boxes, so users find 张三 by "zs", "zhang" or "zhangsan".
// Texts are read in the ANSI code page (GBK) through the code-page codec.

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

class TSpellCodeTexts;

// A keyword prepared once for matching many texts (a search over a roster).
class TSpellCodeMatcher
{
public:
    explicit TSpellCodeMatcher(const QString &keyword);
    bool Matches(const QString &text) const;
    // The same for the prepared text at index.
    bool Matches(const TSpellCodeTexts &texts, quint32 index) const;

    struct TAnsiMap;

private:
    friend class TSpellCodeTexts;
    static std::shared_ptr<TAnsiMap> CurrentAnsiMap();
    // Spells the text into the calling thread's buffers.
    static void Spell(TAnsiMap &ansiMap, QStringView text);
    bool MatchesSpellings(std::u16string_view initials, std::u16string_view blanked,
                          std::u16string_view whole, qsizetype textLength) const;

    std::u16string FKey;      // ASCII letters upper-cased
    std::u16string FBlankKey; // " " + FKey
    bool FKeyHasBlank;
    // The code page's bytes of each character, as the codec gives them.
    std::shared_ptr<TAnsiMap> FAnsiMap;
};

// Texts matched again and again (a roster's names, one keystroke after
// another), spelled once and kept one after the other so that a search over
// a long list reads them in order. They are kept in blocks that never move:
// the buffer grows without copying what it holds. Not thread-safe.
class TSpellCodeTexts
{
public:
    TSpellCodeTexts();
    TSpellCodeTexts(TSpellCodeTexts &&) noexcept;
    TSpellCodeTexts &operator=(TSpellCodeTexts &&) noexcept;
    ~TSpellCodeTexts();
    void Clear();
    quint32 Count() const { return quint32(FEntries.size()); }
    // Prepares text as the next index.
    void Add(QStringView text);
    // Takes the text at index of from as the next index, as it was prepared.
    void AddCopy(const TSpellCodeTexts &from, quint32 index);
    // Whether text prepared now would give what index holds: its ASCII
    // letters upper-cased, it equals the text prepared there (spellings do
    // not depend on the case of ASCII letters).
    bool Holds(quint32 index, QStringView text) const;
    // Keeps room for count more texts.
    void Reserve(size_t count);
    // Gives back the room kept for more texts.
    void Squeeze();
    // The heap the texts take.
    size_t Bytes() const;

private:
    friend class TSpellCodeMatcher;
    // In the buffer from Start: the text with its ASCII letters upper-cased,
    // and for a text that is not all ASCII its initials (as far as they are
    // searched), its per-character syllables each after a blank and its
    // syllables run together.
    struct TEntry {
        quint32 Start, TextEnd, InitialsEnd, BlankedEnd, End;
    };
    // Places in the buffer: the high bits name a slot of SlotLength
    // characters within a block (a text longer than a slot gets a block of
    // several slots), the low bits the character in the slot.
    static constexpr unsigned SlotBits = 15;
    static constexpr quint32 SlotLength = quint32(1) << SlotBits;
    // Room for length characters at the end; gives where it starts.
    char16_t *Room(quint32 length, quint32 &start);
    std::u16string_view View(quint32 from, quint32 to) const
    {
        if (from == to)
            return {};
        return {FSlots[from >> SlotBits] + (from & (SlotLength - 1)), size_t(to - from)};
    }

    std::vector<std::unique_ptr<char16_t[]>> FBlocks;
    std::vector<char16_t *> FSlots;
    quint32 FEnd = 0; // where the next text goes
    size_t FBlockChars = 0;
    std::vector<TEntry> FEntries;
    std::shared_ptr<TSpellCodeMatcher::TAnsiMap> FAnsiMap;
};
