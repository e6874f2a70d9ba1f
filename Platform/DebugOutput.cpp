#include "DebugOutput.h"

#include <atomic>
#include <unistd.h>

namespace DebugOutput
{
namespace
{

std::mutex gSinkLock;
Sink gSink;
std::atomic<bool> gTerminal{true};

void WriteToStderr(const QString &line)
{
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, p, static_cast<size_t>(left));
        if (n <= 0)
            return;
        p += n;
        left -= n;
    }
}

} // namespace

void WriteLine(const QString &line)
{
    Sink sink;
    {
        std::lock_guard lock(gSinkLock);
        sink = gSink;
    }
    if (sink)
        sink(line);
    else if (gTerminal.load(std::memory_order_relaxed))
        WriteToStderr(line);
}

void SetTerminalEnabled(bool enabled)
{
    gTerminal.store(enabled, std::memory_order_relaxed);
}

bool TerminalEnabled()
{
    return gTerminal.load(std::memory_order_relaxed);
}

Sink SetSink(Sink sink)
{
    std::lock_guard lock(gSinkLock);
    Sink previous = std::move(gSink);
    gSink = std::move(sink);
    return previous;
}

Capture::Capture()
{
    FPrevious = SetSink([this](const QString &line) {
        std::lock_guard lock(FLock);
        FLines.append(line);
    });
}

Capture::~Capture()
{
    SetSink(std::move(FPrevious));
}

QStringList Capture::Lines() const
{
    std::lock_guard lock(FLock);
    return FLines;
}

bool Capture::Contains(const QString &fragment) const
{
    std::lock_guard lock(FLock);
    for (const QString &line : FLines)
        if (line.contains(fragment))
            return true;
    return false;
}

void Capture::Clear()
{
    std::lock_guard lock(FLock);
    FLines.clear();
}

} // namespace DebugOutput
