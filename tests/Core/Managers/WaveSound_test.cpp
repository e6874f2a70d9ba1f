// The wave files the sound options name: their format and samples are read
// only as far as the file goes, and anything but plain PCM is refused.
#include "WavePlayer.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace
{

QByteArray Le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray Le16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray Chunk(const char *id, const QByteArray &body, quint32 claimed = 0xFFFFFFFF)
{
    return QByteArray(id, 4) + Le32(claimed == 0xFFFFFFFF ? quint32(body.size()) : claimed) + body;
}

QByteArray Format(quint16 tag, quint16 channels, quint32 rate, quint16 bits)
{
    return Chunk("fmt ", Le16(tag) + Le16(channels) + Le32(rate) +
                             Le32(rate * channels * bits / 8) + Le16(channels * bits / 8) +
                             Le16(bits));
}

QByteArray Wave(const QByteArray &chunks)
{
    return "RIFF" + Le32(quint32(chunks.size() + 4)) + "WAVE" + chunks;
}

} // namespace

TEST(WaveSound, FormatAndSamplesAsFarAsTheFileGoes)
{
    const QByteArray samples(400, '\x10');
    const QByteArray pcm16 = Format(1, 2, 22050, 16);
    const struct {
        const char *Name;
        QByteArray File;
        bool Read;
        qsizetype Offset, Size;
    } cases[] = {
        {"stereo 16 bits", Wave(pcm16 + Chunk("data", samples)), true, 12 + 24 + 8, 400},
        {"a list chunk first, odd length padded",
         Wave(pcm16 + Chunk("LIST", QByteArray(3, 'x')) + '\0' + Chunk("data", samples)), true,
         12 + 24 + 12 + 8, 400},
        {"mono 8 bits", Wave(Format(1, 1, 8000, 8) + Chunk("data", samples.left(7))), true,
         12 + 24 + 8, 7},
        {"data longer than the file: cut to whole frames",
         Wave(pcm16 + Chunk("data", samples.left(10), 1u << 30)), true, 12 + 24 + 8, 8},
        {"not PCM", Wave(Format(3, 2, 22050, 32) + Chunk("data", samples)), false, 0, 0},
        {"24 bits", Wave(Format(1, 2, 22050, 24) + Chunk("data", samples)), false, 0, 0},
        {"six channels", Wave(Format(1, 6, 22050, 16) + Chunk("data", samples)), false, 0, 0},
        {"no format", Wave(Chunk("data", samples)), false, 0, 0},
        {"no samples", Wave(pcm16), false, 0, 0},
        {"a chunk claiming more than there is", Wave(Chunk("LIST", "x", 0xFFFFFFF0u)), false, 0, 0},
        {"not a wave file", QByteArray("RIFF\0\0\0\0AVI ", 12) + pcm16, false, 0, 0},
        {"empty", QByteArray(), false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TWaveSound sound;
        ASSERT_EQ(ReadWaveSound(c.File, sound), c.Read);
        if (!c.Read)
            continue;
        EXPECT_EQ(sound.DataOffset, c.Offset);
        EXPECT_EQ(sound.DataSize, c.Size);
        EXPECT_LE(sound.DataOffset + sound.DataSize, c.File.size());
    }
}
