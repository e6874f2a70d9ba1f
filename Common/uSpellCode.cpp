#include "uSpellCode.h"

#include "CodePage.h"
#include "uSpellCodeTable.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string_view>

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

void AppendLatin1(std::u16string &out, const char *text)
{
    for (; *text; ++text)
        out.push_back(char16_t(static_cast<unsigned char>(*text)));
}

// Upper-cased syllable texts, built once from the generated table.
const std::vector<std::u16string> &UpperSyllables()
{
    static const std::vector<std::u16string> upper = [] {
        std::vector<std::u16string> list;
        list.reserve(size_t(SpellCodeTable::SyllableCount));
        for (int i = 0; i < SpellCodeTable::SyllableCount; ++i)
            list.push_back(
                QString::fromLatin1(SpellCodeTable::Syllables[i]).toUpper().toStdU16String());
        return list;
    }();
    return upper;
}

void AppendUnknown(std::u16string &out, int flags)
{
    if (flags & SpellUnknownMark)
        out.push_back(u'?');
}

// Appends the spell code of the character starting at data[i] and gives the
// number of bytes it takes (1 or 2).
qsizetype AppendCharacter(const unsigned char *data, qsizetype size, qsizetype i, int flags,
                          std::u16string &out)
{
    const unsigned b0 = data[i];
    const unsigned b1 = i + 1 < size ? data[i + 1] : 0;
    if (b0 <= 0x80 || b1 < 0x40) {
        if (b0 < 0x80) {
            if ((flags & SpellKeepOthers) || IsAsciiAlnum(b0))
                out.push_back(UpperAscii(char16_t(b0)));
        } else if (flags & SpellKeepOthers) {
            const char byte = char(b0);
            out += CodePage::FromAnsi(&byte, 1).toStdU16String();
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
            out.push_back(char16_t(c));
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
            out += UpperSyllables()[number];
        else
            out.push_back(UpperSyllables()[number].front());
        break;
    }
    }
    return 2;
}

// Whether key occurs in text, the text's ASCII letters upper-cased (key's
// already are); sets ascii when the text is all ASCII.
bool ContainsUpper(QStringView text, std::u16string_view key, bool &ascii)
{
    ascii = true;
    const qsizetype n = text.size(), m = qsizetype(key.size());
    bool found = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            ascii = false;
        if (found || i + m > n || UpperAscii(c) != key[0])
            continue;
        qsizetype j = 1;
        while (j < m && UpperAscii(text[i + j].unicode()) == key[size_t(j)])
            ++j;
        found = j == m;
    }
    return found;
}

// The reusable buffers of one thread's matching: a search allocates nothing
// once they have grown.
struct TMatchBuffers {
    QByteArray Ansi;
    std::u16string Initials, Blanked, Whole;
};

TMatchBuffers &ThreadBuffers()
{
    thread_local TMatchBuffers buffers;
    return buffers;
}

std::mutex gAnsiMapLock;
std::shared_ptr<TSpellCodeMatcher::TAnsiMap> gAnsiMap;

} // namespace

// The bytes the code page gives each character of the Basic Multilingual
// Plane, asked of the codec one block of 256 characters at a time, when a
// text first holds one. A value below 0x100 is one byte, above two (lead in
// the high byte); 0 marks a character the map cannot give (more than two
// bytes), whose text goes through the codec whole.
struct TSpellCodeMatcher::TAnsiMap {
    using TBlock = std::array<quint16, 256>;

    explicit TAnsiMap(QByteArray codePage) : CodePage(std::move(codePage)) {}
    ~TAnsiMap()
    {
        for (auto &block : Blocks)
            delete block.load();
    }

    const TBlock &Block(char16_t c)
    {
        const TBlock *block = Blocks[c >> 8].load(std::memory_order_acquire);
        if (block)
            return *block;
        std::lock_guard lock(BuildLock);
        if ((block = Blocks[c >> 8].load(std::memory_order_relaxed)))
            return *block;
        auto *built = new TBlock{};
        for (int low = 0; low < 256; ++low) {
            const QChar ch(char16_t((c & 0xFF00) | low));
            if (ch.isSurrogate())
                continue;
            const QByteArray bytes = CodePage::ToAnsi(QString(ch));
            if (bytes.size() == 1)
                (*built)[size_t(low)] = quint8(bytes[0]);
            else if (bytes.size() == 2)
                (*built)[size_t(low)] = quint16(quint8(bytes[0]) << 8 | quint8(bytes[1]));
        }
        Blocks[c >> 8].store(built, std::memory_order_release);
        return *built;
    }

    // The text's bytes; false when a character needs the codec itself.
    bool ToAnsi(QStringView text, QByteArray &out)
    {
        out.resize(0);
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c < 0x80) {
                out.append(char(c));
                continue;
            }
            const quint16 v = Block(c)[c & 0xFF];
            if (v == 0)
                return false;
            if (v >= 0x100)
                out.append(char(v >> 8));
            out.append(char(v & 0xFF));
        }
        return true;
    }

    const QByteArray CodePage;
    std::array<std::atomic<const TBlock *>, 256> Blocks{};
    std::mutex BuildLock;
};

QString GetSpellCode(const QByteArray &ansiText, int flags, int maxLength)
{
    std::u16string out;
    if (flags < 0)
        return {};
    const auto *data = reinterpret_cast<const unsigned char *>(ansiText.constData());
    const qsizetype size = ansiText.size();
    for (qsizetype i = 0; i < size;)
        i += AppendCharacter(data, size, i, flags, out);
    out.resize(std::min(out.size(), size_t(std::max(0, maxLength))));
    return QString::fromStdU16String(out);
}

QString GetSpellCode(const QString &text, int flags, int maxLength)
{
    return GetSpellCode(CodePage::ToAnsi(text), flags, maxLength);
}

std::shared_ptr<TSpellCodeMatcher::TAnsiMap> TSpellCodeMatcher::CurrentAnsiMap()
{
    const QByteArray codePage = CodePage::AnsiCodePageName();
    std::lock_guard lock(gAnsiMapLock);
    if (!gAnsiMap || gAnsiMap->CodePage != codePage)
        gAnsiMap = std::make_shared<TAnsiMap>(codePage);
    return gAnsiMap;
}

TSpellCodeMatcher::TSpellCodeMatcher(const QString &keyword) : FAnsiMap(CurrentAnsiMap())
{
    for (const QChar c : keyword)
        FKey.push_back(UpperAscii(c.unicode()));
    FBlankKey = u' ' + FKey;
    FKeyHasBlank = FKey.find(u' ') != std::u16string::npos;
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
    if (FKey.empty())
        return false;
    bool ascii = true;
    if (ContainsUpper(text, FKey, ascii))
        return true;
    // For ASCII every step's spelling is the text itself, apart from the
    // blanks of the per-character step.
    if (ascii && !FKeyHasBlank)
        return false;
    Spell(*FAnsiMap, text);
    const TMatchBuffers &b = ThreadBuffers();
    return MatchesSpellings(b.Initials, b.Blanked, b.Whole, text.size());
}

bool TSpellCodeMatcher::Matches(const TSpellCodeTexts &texts, quint32 index) const
{
    if (FKey.empty())
        return false;
    const TSpellCodeTexts::TEntry &e = texts.FEntries[index];
    const std::u16string_view upper = texts.View(e.Start, e.TextEnd);
    if (upper.find(FKey) != std::u16string_view::npos)
        return true;
    // Any other text has at least the blanks of its per-character syllables.
    const bool ascii = e.End == e.TextEnd;
    if (ascii && !FKeyHasBlank)
        return false;
    if (ascii) {
        // Upper-casing does not change an ASCII text's spellings.
        Spell(*FAnsiMap, QStringView(upper.data(), qsizetype(upper.size())));
        const TMatchBuffers &b = ThreadBuffers();
        return MatchesSpellings(b.Initials, b.Blanked, b.Whole, qsizetype(upper.size()));
    }
    return MatchesSpellings(texts.View(e.TextEnd, e.InitialsEnd),
                            texts.View(e.InitialsEnd, e.BlankedEnd),
                            texts.View(e.BlankedEnd, e.End), qsizetype(upper.size()));
}

void TSpellCodeMatcher::Spell(TAnsiMap &ansiMap, QStringView text)
{
    TMatchBuffers &b = ThreadBuffers();
    if (!ansiMap.ToAnsi(text, b.Ansi)) {
        QString upper = text.toString();
        for (QChar &c : upper)
            c = QChar(UpperAscii(c.unicode()));
        b.Ansi = CodePage::ToAnsi(upper);
    }
    const auto *data = reinterpret_cast<const unsigned char *>(b.Ansi.constData());
    const qsizetype size = b.Ansi.size();
    b.Initials.clear();
    b.Blanked.clear();
    b.Whole.clear();
    for (qsizetype i = 0; i < size;) {
        AppendCharacter(data, size, i, SpellKeepOthers, b.Initials);
        b.Blanked.push_back(u' ');
        const size_t start = b.Blanked.size();
        i += AppendCharacter(data, size, i, SpellWholeSyllables | SpellKeepOthers, b.Blanked);
        b.Whole.append(b.Blanked, start);
    }
}

bool TSpellCodeMatcher::MatchesSpellings(std::u16string_view initials, std::u16string_view blanked,
                                         std::u16string_view whole, qsizetype textLength) const
{
    if (initials.substr(0, MatchMaxLength).find(FKey) != std::u16string_view::npos ||
        blanked.find(FBlankKey) != std::u16string_view::npos)
        return true;
    if (textLength <= 1)
        return false;
    return whole.find(FKey) != std::u16string_view::npos;
}

bool MatchSpellCode(const QString &keyword, const QString &text)
{
    return TSpellCodeMatcher(keyword).Matches(text);
}

TSpellCodeTexts::TSpellCodeTexts() = default;
TSpellCodeTexts::TSpellCodeTexts(TSpellCodeTexts &&) noexcept = default;
TSpellCodeTexts &TSpellCodeTexts::operator=(TSpellCodeTexts &&) noexcept = default;
TSpellCodeTexts::~TSpellCodeTexts() = default;

void TSpellCodeTexts::Clear()
{
    FBlocks.clear();
    FBlocks.shrink_to_fit();
    FSlots = {};
    FEnd = 0;
    FBlockChars = 0;
    FEntries = {};
    FAnsiMap.reset();
}

char16_t *TSpellCodeTexts::Room(quint32 length, quint32 &start)
{
    const size_t slot = FEnd >> SlotBits;
    const quint32 used = FEnd & (SlotLength - 1);
    if (length == 0) {
        start = FEnd;
        return nullptr;
    }
    if (slot < FSlots.size() && length <= SlotLength - used) {
        start = FEnd;
        FEnd += length;
        return FSlots[slot] + used;
    }
    // A new block; what the last one has left stays unused. Places stay
    // below 2^32.
    const size_t count = (size_t(length) + SlotLength - 1) / SlotLength;
    if (FSlots.size() + count >= (size_t(1) << (32 - SlotBits)))
        throw std::length_error("prepared texts too long");
    FBlocks.push_back(std::make_unique_for_overwrite<char16_t[]>(count * SlotLength));
    FBlockChars += count * SlotLength;
    start = quint32(FSlots.size() << SlotBits);
    for (size_t i = 0; i < count; ++i)
        FSlots.push_back(FBlocks.back().get() + i * SlotLength);
    FEnd = start + length;
    return FBlocks.back().get();
}

void TSpellCodeTexts::Add(QStringView text)
{
    const char16_t *in = text.utf16();
    const quint32 n = quint32(text.size());
    char16_t any = 0;
    for (quint32 i = 0; i < n; ++i)
        any |= in[i];
    // The spellings of a text that is not all ASCII: its initials (as far
    // as they are searched), per-character syllables and whole spelling.
    std::u16string_view parts[3];
    if (any >= 0x80) {
        if (!FAnsiMap)
            FAnsiMap = TSpellCodeMatcher::CurrentAnsiMap();
        TSpellCodeMatcher::Spell(*FAnsiMap, text);
        const TMatchBuffers &b = ThreadBuffers();
        parts[0] = std::u16string_view(b.Initials).substr(0, MatchMaxLength);
        parts[1] = b.Blanked;
        parts[2] = b.Whole;
    }
    const size_t length = n + parts[0].size() + parts[1].size() + parts[2].size();
    if (length > std::numeric_limits<quint32>::max())
        throw std::length_error("prepared text too long");
    TEntry e{};
    char16_t *out = Room(quint32(length), e.Start);
    for (quint32 i = 0; i < n; ++i)
        out[i] = UpperAscii(in[i]);
    quint32 end = e.Start + n;
    quint32 *ends[3] = {&e.InitialsEnd, &e.BlankedEnd, &e.End};
    e.TextEnd = end;
    for (int k = 0; k < 3; ++k) {
        std::copy(parts[k].begin(), parts[k].end(), out + (end - e.Start));
        end += quint32(parts[k].size());
        *ends[k] = end;
    }
    FEntries.push_back(e);
}

void TSpellCodeTexts::AddCopy(const TSpellCodeTexts &from, quint32 index)
{
    const TEntry &old = from.FEntries[index];
    quint32 start = 0;
    char16_t *out = Room(old.End - old.Start, start);
    const std::u16string_view held = from.View(old.Start, old.End);
    std::copy(held.begin(), held.end(), out);
    const quint32 shift = start - old.Start; // modulo 2^32, as the sums below
    FEntries.push_back({old.Start + shift, old.TextEnd + shift, old.InitialsEnd + shift,
                        old.BlankedEnd + shift, old.End + shift});
}

bool TSpellCodeTexts::Holds(quint32 index, QStringView text) const
{
    const TEntry &e = FEntries[index];
    const std::u16string_view held = View(e.Start, e.TextEnd);
    if (qsizetype(held.size()) != text.size())
        return false;
    const char16_t *in = text.utf16();
    for (size_t i = 0; i < held.size(); ++i)
        if (UpperAscii(in[i]) != held[i])
            return false;
    return true;
}

void TSpellCodeTexts::Reserve(size_t count)
{
    FEntries.reserve(FEntries.size() + count);
}

void TSpellCodeTexts::Squeeze()
{
    FEntries.shrink_to_fit();
    FSlots.shrink_to_fit();
    FBlocks.shrink_to_fit();
}

size_t TSpellCodeTexts::Bytes() const
{
    return FBlockChars * sizeof(char16_t) + FEntries.capacity() * sizeof(TEntry) +
           FSlots.capacity() * sizeof(char16_t *) +
           FBlocks.capacity() * sizeof(std::unique_ptr<char16_t[]>);
}
