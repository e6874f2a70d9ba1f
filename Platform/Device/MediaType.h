#pragma once
// Media descriptions of capture devices and players, and the record they
// travel in between clients: the 72-byte media type of the 32-bit Windows
// layout, written and read field by field, little-endian, with its format
// block beside it. Pointers in that layout mean nothing to a peer; they are
// written as 0 and ignored on reading.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

struct TGuid {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    std::array<uint8_t, 8> Data4{};
    bool operator==(const TGuid &) const = default;
};

// The identifiers the device library and its peers put into descriptions.
namespace MediaGuid
{
inline constexpr TGuid MediaTypeAudio{
    0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr TGuid MediaTypeVideo{
    0x73646976, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr TGuid SubTypePCM{
    0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr TGuid SubTypeRGB24{
    0xE436EB7D, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr TGuid FormatVideoInfo{
    0x05589F80, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
inline constexpr TGuid FormatWaveFormatEx{
    0x05589F81, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
inline constexpr TGuid FormatMPEGVideo{
    0x05589F82, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
inline constexpr TGuid FormatVideoInfo2{
    0xF72A76A0, 0xEB0A, 0x11D0, {0xAC, 0xE4, 0x00, 0x00, 0xC0, 0xCC, 0x16, 0xBA}};
inline constexpr TGuid FormatMPEG2Video{
    0xE06D80E3, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}};
} // namespace MediaGuid

inline constexpr int MediaTypeRecordSize = 72;
inline constexpr int GuidSize = 16;
// Format blocks longer than this are not descriptions of ours.
inline constexpr int MaxFormatBlock = 4096;

// Sizes of the format blocks and where their bitmap header starts.
inline constexpr int WaveFormatSize = 18;
inline constexpr int VideoInfoSize = 88;
inline constexpr int VideoInfoHeaderAt = 48;
inline constexpr int VideoInfo2Size = 112;
inline constexpr int VideoInfo2HeaderAt = 72;
inline constexpr int BitmapHeaderSize = 40;

struct TMediaType {
    TGuid MajorType;
    TGuid SubType;
    bool FixedSizeSamples = false;
    bool TemporalCompression = false;
    uint32_t SampleSize = 0;
    TGuid FormatType;
    QByteArray Format; // the format block; its length is the record's format size
};

void WriteGuid(uint8_t *p, const TGuid &guid);
TGuid ReadGuid(const uint8_t *p);

// The 72-byte record of a description.
QByteArray WriteMediaTypeRecord(const TMediaType &mediaType);
// A peer's record and the format block sent with it. False, with the reason,
// when the record is not 72 bytes, the format size it names disagrees with
// the block, or the block is above MaxFormatBlock; the description is then
// left as it was.
bool ReadMediaTypeRecord(const QByteArray &record, const QByteArray &format, TMediaType &mediaType,
                         QString *error = nullptr);

// PCM audio.
struct TWaveFormat {
    uint16_t FormatTag = 1; // PCM
    uint16_t Channels = 0;
    uint32_t SamplesPerSec = 0;
    uint32_t AvgBytesPerSec = 0;
    uint16_t BlockAlign = 0;
    uint16_t BitsPerSample = 0;
};
TMediaType PcmMediaType(int channels, int samplesPerSec, int bitsPerSample);
// False unless the description is audio with a PCM wave format block of
// 1 or 2 channels, 8 or 16 bits and 8000 to 48000 samples a second.
bool ReadPcmFormat(const TMediaType &mediaType, TWaveFormat &wave);

// Uncompressed pictures: a bitmap header inside a VideoInfo (88 bytes) or
// VideoInfo2 (112 bytes) block. A positive height stores rows bottom-up.
struct TBitmapHeader {
    int32_t Width = 0;
    int32_t Height = 0;
    uint16_t BitCount = 0;
    uint32_t ImageSize = 0;
};
TMediaType VideoMediaType(int width, int height, int bitCount, int framesPerSecond,
                          bool videoInfo2 = false);
// Where a description's bitmap header lies: 48 for VideoInfo and MPEGVideo,
// 72 for VideoInfo2 and MPEG2Video, -1 for anything else.
int BitmapHeaderOffset(const TGuid &formatType);
// False when the description has no bitmap header or its block is too short
// to hold one.
bool ReadBitmapHeader(const TMediaType &mediaType, TBitmapHeader &header);
