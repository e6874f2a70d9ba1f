#pragma once
// Pictures of a call for the chat window: a media description's picture
// format, and the bitmap (a smoothed QImage) made from a coded or captured
// 24-bit BGR device-independent picture.

#include "VTCore_AVChatVideo.h"

#include <QByteArray>
#include <QImage>

// Kinds of format block a video media description carries.
enum class TVideoFormatType { VideoInfo, MPEGVideo, VideoInfo2, MPEG2Video, Other };

struct TVideoMediaType {
    TVideoFormatType FormatType = TVideoFormatType::Other;
    QByteArray Format; // the format block
};

// The picture header fields of a format block.
struct TBitmapHeader {
    int Width = 0;
    int Height = 0; // positive: rows stored bottom-up
    int BitCount = 0;
};

// Header at byte 48 (VideoInfo, MPEGVideo) or 72 (VideoInfo2, MPEG2Video);
// throws Exception when the block is too short or of another kind.
TBitmapHeader ReadBitmapHeader(const TVideoMediaType &mediaType);
// The coders' geometry of a media description (throws as above).
TVideoGeometry VideoGeometryOf(const TVideoMediaType &mediaType);

// Makes bitmap from a picture of the description's format: false for
// a description other than a 88-byte VideoInfo or 112-byte VideoInfo2 block,
// for data given with size 0, or for a format other than 24-bit. Copies at
// most one picture, then smooths it.
bool GetBitmap(QImage &bitmap, const void *data, int size, const TVideoMediaType &mediaType);

// Every pixel off the border becomes the 1 2 1 / 2 4 2 / 1 2 1 weighted mean
// (÷16) of its neighbourhood, each of its three bytes separately.
void SmoothBitmap(QImage &bitmap);
