#include "MediaType.h"

#include <QtEndian>

#include <cstring>

namespace
{

// Offsets inside the 72-byte record.
constexpr int MajorTypeAt = 0;
constexpr int SubTypeAt = 16;
constexpr int FixedSizeSamplesAt = 32;
constexpr int TemporalCompressionAt = 36;
constexpr int SampleSizeAt = 40;
constexpr int FormatTypeAt = 44;
constexpr int UnknownAt = 60; // an interface pointer: always 0 here
constexpr int FormatSizeAt = 64;
constexpr int FormatPointerAt = 68;

uint8_t *Data(QByteArray &a)
{
    return reinterpret_cast<uint8_t *>(a.data());
}

const uint8_t *Data(const QByteArray &a)
{
    return reinterpret_cast<const uint8_t *>(a.constData());
}

bool Fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

void WriteGuid(uint8_t *p, const TGuid &guid)
{
    qToLittleEndian<quint32>(guid.Data1, p);
    qToLittleEndian<quint16>(guid.Data2, p + 4);
    qToLittleEndian<quint16>(guid.Data3, p + 6);
    std::memcpy(p + 8, guid.Data4.data(), guid.Data4.size());
}

TGuid ReadGuid(const uint8_t *p)
{
    TGuid g;
    g.Data1 = qFromLittleEndian<quint32>(p);
    g.Data2 = qFromLittleEndian<quint16>(p + 4);
    g.Data3 = qFromLittleEndian<quint16>(p + 6);
    std::memcpy(g.Data4.data(), p + 8, g.Data4.size());
    return g;
}

QByteArray WriteMediaTypeRecord(const TMediaType &mediaType)
{
    QByteArray a(MediaTypeRecordSize, '\0');
    uint8_t *p = Data(a);
    WriteGuid(p + MajorTypeAt, mediaType.MajorType);
    WriteGuid(p + SubTypeAt, mediaType.SubType);
    qToLittleEndian<quint32>(mediaType.FixedSizeSamples ? 1 : 0, p + FixedSizeSamplesAt);
    qToLittleEndian<quint32>(mediaType.TemporalCompression ? 1 : 0, p + TemporalCompressionAt);
    qToLittleEndian<quint32>(mediaType.SampleSize, p + SampleSizeAt);
    WriteGuid(p + FormatTypeAt, mediaType.FormatType);
    qToLittleEndian<quint32>(0, p + UnknownAt);
    qToLittleEndian<quint32>(quint32(mediaType.Format.size()), p + FormatSizeAt);
    qToLittleEndian<quint32>(0, p + FormatPointerAt);
    return a;
}

bool ReadMediaTypeRecord(const QByteArray &record, const QByteArray &format, TMediaType &mediaType,
                         QString *error)
{
    if (record.size() != MediaTypeRecordSize)
        return Fail(error, QStringLiteral("media type of %1 bytes").arg(record.size()));
    const uint8_t *p = Data(record);
    const quint32 formatSize = qFromLittleEndian<quint32>(p + FormatSizeAt);
    if (formatSize > quint32(MaxFormatBlock))
        return Fail(error, QStringLiteral("format block of %1 bytes").arg(formatSize));
    if (formatSize != quint32(format.size()))
        return Fail(error, QStringLiteral("format block of %1 bytes where %2 were named")
                               .arg(format.size())
                               .arg(formatSize));
    TMediaType m;
    m.MajorType = ReadGuid(p + MajorTypeAt);
    m.SubType = ReadGuid(p + SubTypeAt);
    m.FixedSizeSamples = qFromLittleEndian<quint32>(p + FixedSizeSamplesAt) != 0;
    m.TemporalCompression = qFromLittleEndian<quint32>(p + TemporalCompressionAt) != 0;
    m.SampleSize = qFromLittleEndian<quint32>(p + SampleSizeAt);
    m.FormatType = ReadGuid(p + FormatTypeAt);
    m.Format = format;
    m.Format.detach();
    mediaType = m;
    return true;
}

TMediaType PcmMediaType(int channels, int samplesPerSec, int bitsPerSample)
{
    TMediaType m;
    m.MajorType = MediaGuid::MediaTypeAudio;
    m.SubType = MediaGuid::SubTypePCM;
    m.FixedSizeSamples = true;
    const int blockAlign = channels * bitsPerSample / 8;
    m.SampleSize = quint32(blockAlign);
    m.FormatType = MediaGuid::FormatWaveFormatEx;
    m.Format = QByteArray(WaveFormatSize, '\0');
    uint8_t *p = Data(m.Format);
    qToLittleEndian<quint16>(1, p);
    qToLittleEndian<quint16>(quint16(channels), p + 2);
    qToLittleEndian<quint32>(quint32(samplesPerSec), p + 4);
    qToLittleEndian<quint32>(quint32(samplesPerSec * blockAlign), p + 8);
    qToLittleEndian<quint16>(quint16(blockAlign), p + 12);
    qToLittleEndian<quint16>(quint16(bitsPerSample), p + 14);
    return m;
}

bool ReadPcmFormat(const TMediaType &mediaType, TWaveFormat &wave)
{
    if (mediaType.MajorType != MediaGuid::MediaTypeAudio ||
        mediaType.FormatType != MediaGuid::FormatWaveFormatEx ||
        mediaType.Format.size() < WaveFormatSize - 2) // the tail count may be left out
        return false;
    const uint8_t *p = Data(mediaType.Format);
    TWaveFormat w;
    w.FormatTag = qFromLittleEndian<quint16>(p);
    w.Channels = qFromLittleEndian<quint16>(p + 2);
    w.SamplesPerSec = qFromLittleEndian<quint32>(p + 4);
    w.AvgBytesPerSec = qFromLittleEndian<quint32>(p + 8);
    w.BlockAlign = qFromLittleEndian<quint16>(p + 12);
    w.BitsPerSample = qFromLittleEndian<quint16>(p + 14);
    if (w.FormatTag != 1 || w.Channels < 1 || w.Channels > 2 ||
        (w.BitsPerSample != 8 && w.BitsPerSample != 16) || w.SamplesPerSec < 8000 ||
        w.SamplesPerSec > 48000)
        return false;
    wave = w;
    return true;
}

TMediaType VideoMediaType(int width, int height, int bitCount, int framesPerSecond, bool videoInfo2)
{
    TMediaType m;
    m.MajorType = MediaGuid::MediaTypeVideo;
    m.SubType = MediaGuid::SubTypeRGB24;
    m.FixedSizeSamples = true;
    const uint32_t stride = uint32_t((bitCount * width + 31) / 32) * 4;
    const uint32_t imageSize = stride * uint32_t(height < 0 ? -height : height);
    m.SampleSize = imageSize;
    m.FormatType = videoInfo2 ? MediaGuid::FormatVideoInfo2 : MediaGuid::FormatVideoInfo;
    m.Format = QByteArray(videoInfo2 ? VideoInfo2Size : VideoInfoSize, '\0');
    uint8_t *p = Data(m.Format);
    // Source and target rectangles: the whole picture.
    for (const int at : {0, 16}) {
        qToLittleEndian<qint32>(width, p + at + 8);
        qToLittleEndian<qint32>(height < 0 ? -height : height, p + at + 12);
    }
    const uint32_t perFrameTicks = framesPerSecond > 0 ? 10000000u / uint32_t(framesPerSecond) : 0;
    qToLittleEndian<quint32>(imageSize * 8 * uint32_t(framesPerSecond), p + 32); // bit rate
    qToLittleEndian<qint64>(perFrameTicks, p + 40);                              // 100 ns units
    uint8_t *h = p + (videoInfo2 ? VideoInfo2HeaderAt : VideoInfoHeaderAt);
    qToLittleEndian<quint32>(BitmapHeaderSize, h);
    qToLittleEndian<qint32>(width, h + 4);
    qToLittleEndian<qint32>(height, h + 8);
    qToLittleEndian<quint16>(1, h + 12); // planes
    qToLittleEndian<quint16>(quint16(bitCount), h + 14);
    qToLittleEndian<quint32>(0, h + 16); // uncompressed RGB
    qToLittleEndian<quint32>(imageSize, h + 20);
    return m;
}

int BitmapHeaderOffset(const TGuid &formatType)
{
    if (formatType == MediaGuid::FormatVideoInfo || formatType == MediaGuid::FormatMPEGVideo)
        return VideoInfoHeaderAt;
    if (formatType == MediaGuid::FormatVideoInfo2 || formatType == MediaGuid::FormatMPEG2Video)
        return VideoInfo2HeaderAt;
    return -1;
}

bool ReadBitmapHeader(const TMediaType &mediaType, TBitmapHeader &header)
{
    const int at = BitmapHeaderOffset(mediaType.FormatType);
    if (at < 0 || mediaType.Format.size() < at + BitmapHeaderSize)
        return false;
    const uint8_t *h = Data(mediaType.Format) + at;
    header.Width = qFromLittleEndian<qint32>(h + 4);
    header.Height = qFromLittleEndian<qint32>(h + 8);
    header.BitCount = qFromLittleEndian<quint16>(h + 14);
    header.ImageSize = qFromLittleEndian<quint32>(h + 20);
    return true;
}
