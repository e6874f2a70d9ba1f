// Feeds a sequence of remote-desktop messages (screen pictures and blocks) to
// the viewer's channel.
#include "FuzzSupport.h"
#include "VTCore_P2PRDClient.h"

#include <QImage>

#include <cstdint>

namespace
{

class Viewer : public TP2PRDControler
{
public:
    using TP2PRDControler::RecvData;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::Quiet();
    FuzzSupport::EnsureApp();
    // One viewer for the whole run, as in a session: a picture stays until
    // the next screen message replaces it.
    static Viewer *viewer = [] {
        auto *v = new Viewer;
        v->Start();
        return v;
    }();
    FuzzSupport::ForEachRecord(data, size, [&](const uint8_t *message, size_t length) {
        viewer->RecvData(message, uint32_t(length));
    });
    return 0;
}
