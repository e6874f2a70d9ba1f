#pragma once
// Pictures of a call for the chat window: a media description's picture
// format, and the bitmap (a smoothed QImage) made from a coded or captured
// 24-bit BGR device-independent picture.

#include "MediaType.h"
#include "VTCore_AVChatVideo.h"

#include <QImage>

// The coders' geometry of a media description; throws Exception when it has
// no bitmap header or describes a picture the coders cannot take.
TVideoGeometry VideoGeometryOf(const TMediaType &mediaType);

// Makes bitmap from a picture of the description's format: false for
// a description other than a 88-byte VideoInfo or 112-byte VideoInfo2 block,
// for data given with size 0, or for a format other than 24-bit. Copies at
// most one picture, then smooths it.
bool GetBitmap(QImage &bitmap, const void *data, int size, const TMediaType &mediaType);

// Every pixel off the border becomes the 1 2 1 / 2 4 2 / 1 2 1 weighted mean
// (÷16) of its neighbourhood, each of its three bytes separately.
void SmoothBitmap(QImage &bitmap);
