#pragma once
// Command documents as frame bodies of the main connection. A body is a
// serialised document, sent with the compressed flag 0; or, with the flag 1,
// a wrapper document of the same name whose one Binary node "encryptdata"
// holds the zlib stream of the serialised document. The client accepts both
// and sends plain documents only.

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <memory>

class TBTDOC20;

inline constexpr uint32_t FrameBodyPlain = 0;
inline constexpr uint32_t FrameBodyWrapped = 1;

// The frame body of document: its exact serialised bytes, or the wrapper
// around them when wrap is set.
QByteArray EncodeFrameBody(const TBTDOC20 &document, bool wrap);

// The document a received body carries, never null. Raises Exception for any
// other flag, an empty body, a body that is not a document, a wrapper without
// its Binary "encryptdata" node and a zlib stream that is corrupt or inflates
// beyond maxInflated bytes.
std::unique_ptr<TBTDOC20> DecodeFrameBody(const char *data, qsizetype size, uint32_t compressed,
                                          qsizetype maxInflated);
// The same over a body the document may keep: its long text and binary
// values are read in place, not copied (a long message costs one copy of its
// text, the frame's). body must own its bytes.
std::unique_ptr<TBTDOC20> DecodeFrameBody(const QByteArray &body, uint32_t compressed,
                                          qsizetype maxInflated);
