#include "CRC32.h"

void CalcCRC32(const void *buffer, std::uint32_t count, std::uint32_t &result)
{
    const std::uint8_t firstByte = count == 0 ? 0 : *static_cast<const std::uint8_t *>(buffer);
    result = CalcRepeatedFirstByteCRC32(firstByte, count);
}
