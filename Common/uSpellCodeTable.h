#pragma once
// The reading tables of the pinyin spell codes (unit uSpellCode). The
// definitions are generated: see tools/spellcode/gen_spellcode_table.py.

namespace SpellCodeTable
{

// Double-byte codes: lead bytes 0x81..0xFE, trail bytes 0x40..0xFE.
inline constexpr int RowLength = 0xFE - 0x40 + 1;
inline constexpr int ReadingCount = (0xFE - 0x81 + 1) * RowLength;

// Syllables without tone, lower case; entry 0 is empty (no reading).
extern const char *const Syllables[];
extern const int SyllableCount;
// One syllable number per code: (lead - 0x81) * RowLength + (trail - 0x40).
extern const unsigned short Readings[ReadingCount];

} // namespace SpellCodeTable
