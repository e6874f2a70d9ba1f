#include "CRC32.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <zlib.h>

namespace
{

std::uint32_t Calc(const QByteArray &buffer, std::uint32_t count)
{
    std::uint32_t result = 0x12345678;
    CalcCRC32(count == 0 ? nullptr : buffer.constData(), count, result);
    return result;
}

std::uint32_t ZlibCRC(const QByteArray &bytes)
{
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), bytes.size()));
}

} // namespace

// Only the first byte and the count matter: peers compute it this way.
TEST(CRC32, IsTheCrcOfRepeatedFirstByte)
{
    const struct {
        QByteArray buffer;
        std::uint32_t count, expected;
    } cases[] = {
        {"abc", 3, 0xF007732Du},
        {"axyz", 3, 0xF007732Du},
        {"abc", 0, 0u},
        {QByteArray(1024, '\0'), 1020, 0x67BBAF86u},
        {QByteArray(23, '\x17'), 19, 0xCDF1F2A7u},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Calc(c.buffer, c.count), c.expected);
        EXPECT_EQ(c.expected, ZlibCRC(QByteArray(c.count, c.buffer.at(0))));
        EXPECT_EQ(CalcRepeatedFirstByteCRC32(static_cast<std::uint8_t>(c.buffer.at(0)), c.count),
                  c.expected);
    }
    EXPECT_EQ(CRC32Of1020ZeroBytes, 0x67BBAF86u);
    EXPECT_EQ(CRC32Of19Bytes17, 0xCDF1F2A7u);
}
