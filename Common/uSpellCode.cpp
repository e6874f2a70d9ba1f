#include "uSpellCode.h"

#include "CodePage.h"
#include "uSpellCodeTable.h"

#include <algorithm>
#include <array>

namespace
{

constexpr int MatchMaxLength = 255;

bool IsAsciiAlnum(unsigned c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char16_t UpperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

QString UpperAscii(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = QChar(UpperAscii(c.unicode()));
    return out;
}

// Texts of the lead byte 0xA2, by trail byte: Roman and numbered forms.
const char *NumberText(unsigned trail)
{
    static constexpr const char *Numbers[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",
                                              "8",  "9",  "10", "11", "12", "13", "14",
                                              "15", "16", "17", "18", "19", "20"};
    struct Range {
        unsigned first, last;
    };
    static constexpr Range Ranges[] = {{0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8},
                                       {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC}};
    for (const Range &r : Ranges)
        if (trail >= r.first && trail <= r.last)
            return Numbers[trail - r.first];
    return "";
}

// Texts of the lead byte 0xA6: Greek capitals from 0xA1, small letters from
// 0xC1, the same list; anything else in the row has no text.
const char *GreekText(unsigned trail)
{
    static constexpr const char *Greek[] = {"A", "B", "G", "D", "E",  "Z",  "E",  "TH",
                                            "I", "K", "L", "M", "N",  "X",  "O",  "P",
                                            "R", "S", "T", "U", "PH", "KH", "PS", "O"};
    if (trail >= 0xA1 && trail <= 0xB8)
        return Greek[trail - 0xA1];
    if (trail >= 0xC1 && trail <= 0xD8)
        return Greek[trail - 0xC1];
    return "";
}

void AppendLatin1(QString &out, const char *text)
{
    for (; *text; ++text)
        out.append(QChar(char16_t(static_cast<unsigned char>(*text))));
}

// Upper-cased syllable texts, built once from the generated table.
const std::vector<QString> &UpperSyllables()
{
    static const std::vector<QString> upper = [] {
        std::vector<QString> list;
        list.reserve(size_t(SpellCodeTable::SyllableCount));
        for (int i = 0; i < SpellCodeTable::SyllableCount; ++i)
            list.push_back(QString::fromLatin1(SpellCodeTable::Syllables[i]).toUpper());
        return list;
    }();
    return upper;
}

void AppendUnknown(QString &out, int flags)
{
    if (flags & SpellUnknownMark)
        out.append(u'?');
}

// Appends the spell code of the character starting at data[i] and gives the
// number of bytes it takes (1 or 2).
qsizetype AppendCharacter(const unsigned char *data, qsizetype size, qsizetype i, int flags,
                          QString &out)
{
    const unsigned b0 = data[i];
    const unsigned b1 = i + 1 < size ? data[i + 1] : 0;
    if (b0 <= 0x80 || b1 < 0x40) {
        if (b0 < 0x80) {
            if ((flags & SpellKeepOthers) || IsAsciiAlnum(b0))
                out.append(QChar(UpperAscii(char16_t(b0))));
        } else if (flags & SpellKeepOthers) {
            const char byte = char(b0);
            out.append(CodePage::FromAnsi(&byte, 1));
        }
        return 1;
    }
    switch (b0) {
    case 0xA2:
        if (b1 > 0xA0)
            AppendLatin1(out, NumberText(b1));
        else
            AppendUnknown(out, flags);
        break;
    case 0xA3: {
        // Full-width ASCII; a small letter stays small.
        const unsigned c = (b1 - 0x80) & 0xFF;
        if ((flags & SpellKeepOthers) || IsAsciiAlnum(c))
            out.append(QChar(char16_t(c)));
        break;
    }
    case 0xA6:
        AppendLatin1(out, GreekText(b1));
        break;
    default: {
        // Trail 0xFF lies outside the table's rows.
        const unsigned number =
            b1 <= 0xFE
                ? SpellCodeTable::Readings[(b0 - 0x81) * SpellCodeTable::RowLength + (b1 - 0x40)]
                : 0;
        if (number == 0 || int(number) >= SpellCodeTable::SyllableCount)
            AppendUnknown(out, flags);
        else if (flags & SpellWholeSyllables)
            out.append(UpperSyllables()[number]);
        else
            out.append(UpperSyllables()[number].front());
        break;
    }
    }
    return 2;
}

bool IsAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

QString GetSpellCode(const QByteArray &ansiText, int flags, int maxLength)
{
    QString out;
    if (flags < 0)
        return out;
    const auto *data = reinterpret_cast<const unsigned char *>(ansiText.constData());
    const qsizetype size = ansiText.size();
    for (qsizetype i = 0; i < size;)
        i += AppendCharacter(data, size, i, flags, out);
    out.truncate(std::max(0, maxLength));
    return out;
}

QString GetSpellCode(const QString &text, int flags, int maxLength)
{
    return GetSpellCode(CodePage::ToAnsi(text), flags, maxLength);
}

TSpellCodeMatcher::TSpellCodeMatcher(const QString &keyword)
    : FKey(UpperAscii(keyword)), FBlankKey(u' ' + FKey), FKeyHasBlank(FKey.contains(u' '))
{
}

// The steps, in order: the keyword within the text; within its initials;
// from the start of one character's syllable (the per-character syllables
// are joined by blanks, which the keyword passes only if it holds them);
// then, for texts of two characters or more, within the syllables of any
// run of neighbouring characters. Every such run's spelling is a part of the
// whole text's spelling and every part of that lies in some run, so the last
// step searches the whole spelling once instead of every run.
bool TSpellCodeMatcher::Matches(const QString &text) const
{
    if (FKey.isEmpty())
        return false;
    const QString upper = UpperAscii(text);
    if (upper.contains(FKey))
        return true;
    if (IsAscii(upper)) {
        // Every step's spelling is the text itself, apart from the blanks of
        // the per-character step.
        if (!FKeyHasBlank)
            return false;
    }

    const QByteArray ansi = CodePage::ToAnsi(upper);
    const auto *data = reinterpret_cast<const unsigned char *>(ansi.constData());
    const qsizetype size = ansi.size();
    QString initials, blanked, whole;
    initials.reserve(size);
    blanked.reserve(size * 4);
    whole.reserve(size * 3);
    for (qsizetype i = 0; i < size;) {
        AppendCharacter(data, size, i, SpellKeepOthers, initials);
        blanked.append(u' ');
        const qsizetype start = blanked.size();
        i += AppendCharacter(data, size, i, SpellWholeSyllables | SpellKeepOthers, blanked);
        whole.append(QStringView(blanked).mid(start));
    }
    initials.truncate(MatchMaxLength);
    if (initials.contains(FKey) || blanked.contains(FBlankKey))
        return true;
    if (upper.size() <= 1)
        return false;
    return whole.contains(FKey);
}

bool MatchSpellCode(const QString &keyword, const QString &text)
{
    return TSpellCodeMatcher(keyword).Matches(text);
}
