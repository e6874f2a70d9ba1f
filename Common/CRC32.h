#pragma once
// The checksum of the peer-to-peer file channel's packets.
//
// NOTE: this is NOT the CRC-32 of the buffer. The routine combines the
// buffer's first byte `count` times and never advances, so the value is the
// standard CRC-32 (reflected, polynomial EDB88320) of `count` copies of the
// first byte and detects nothing about the rest of the buffer. Peers compute
// it exactly this way and compare it bit for bit, so it must stay as it is;
// never use it as an integrity check for anything else.

#include <array>
#include <cstdint>

namespace CRC32Detail
{

constexpr std::array<std::uint32_t, 256> MakeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

inline constexpr std::array<std::uint32_t, 256> Table = MakeTable();

} // namespace CRC32Detail

// The standard CRC-32 of `count` copies of `firstByte`; 0 for a count of 0.
constexpr std::uint32_t CalcRepeatedFirstByteCRC32(std::uint8_t firstByte, std::uint32_t count)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint32_t i = 0; i < count; ++i)
        crc = CRC32Detail::Table[(firstByte ^ crc) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// The peers' routine: sets `result` to CalcRepeatedFirstByteCRC32 of the
// buffer's first byte. The buffer is not read when count is 0.
void CalcCRC32(const void *buffer, std::uint32_t count, std::uint32_t &result);

// What the file channel's packets therefore always carry: a piece starts with
// the low byte of its size 1024 (0) and is checked over 1020 bytes, an
// acknowledgement starts with the low byte of 23 (0x17) and is checked over 19.
inline constexpr std::uint32_t CRC32Of1020ZeroBytes = CalcRepeatedFirstByteCRC32(0x00, 1020);
inline constexpr std::uint32_t CRC32Of19Bytes17 = CalcRepeatedFirstByteCRC32(0x17, 19);
static_assert(CRC32Of1020ZeroBytes == 0x67BBAF86u);
static_assert(CRC32Of19Bytes17 == 0xCDF1F2A7u);
