// Feeds arbitrary bytes to the main connection's frame body decoder: the
// first byte picks the frame's compressed flag (0 plain, 1 the "encryptdata"
// wrapper, anything else refused), the rest is the body. A body that decodes
// must give a document that saves and loads again, and the same document
// when decoded from a body it may keep.
#include "BTDOC20.h"
#include "VTCore_FrameBody.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // Small enough that an inflate bomb is refused within one run.
    constexpr qsizetype MaxInflated = 1 << 20;
    const uint32_t compressed = data[0] % 3;
    std::unique_ptr<TBTDOC20> doc;
    try {
        doc = DecodeFrameBody(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1),
                              compressed, MaxInflated);
    } catch (const Exception &) {
        return 0;
    }
    if (!doc) {
        std::fprintf(stderr, "MainCmdFrame fuzz: no document and no error\n");
        std::abort();
    }
    // Decoded from a body it may keep, the same document.
    const QByteArray body =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        if (DecodeFrameBody(body, compressed, MaxInflated)->SaveToBytes() != doc->SaveToBytes()) {
            std::fprintf(stderr, "MainCmdFrame fuzz: a kept body decodes otherwise\n");
            std::abort();
        }
    } catch (const Exception &) {
        std::fprintf(stderr, "MainCmdFrame fuzz: a kept body does not decode\n");
        std::abort();
    }
    TBTDOC20 again;
    try {
        again.LoadFromBytes(doc->SaveToBytes());
    } catch (const Exception &) {
        std::fprintf(stderr, "MainCmdFrame fuzz: a decoded document does not load again\n");
        std::abort();
    }
    return 0;
}
