#pragma once
// Set-up shared by the fuzz targets.

#include "DebugOutput.h"

#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace FuzzSupport
{

// Drops the debugger output lines that refused inputs write: a run would
// spend its time printing them.
inline void Quiet()
{
    static const bool once = (DebugOutput::SetSink([](const QString &) {}), true);
    (void)once;
}

// A Qt application object, for the picture decoders' plugins.
inline void EnsureApp()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Cuts an input into records, each a little-endian 16-bit length and that
// many bytes (the last one cut short at the end), so that one input can
// carry a sequence of messages.
inline void ForEachRecord(const uint8_t *data, size_t size,
                          const std::function<void(const uint8_t *, size_t)> &take)
{
    while (size >= 2) {
        size_t length = size_t(data[0]) | size_t(data[1]) << 8;
        data += 2;
        size -= 2;
        if (length > size)
            length = size;
        take(data, length);
        data += length;
        size -= length;
    }
}

} // namespace FuzzSupport
