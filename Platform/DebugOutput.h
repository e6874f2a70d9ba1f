#pragma once
// The debugger output channel: each call writes one whole line to standard
// error with a single write(), so lines from several threads never mix.
// Tests can capture the lines instead.

#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>

namespace DebugOutput {

void WriteLine(const QString &line);

using Sink = std::function<void(const QString &line)>;
// Replaces where lines go; an empty sink restores standard error. Returns the
// previous sink.
Sink SetSink(Sink sink);

// Collects every line written while it lives (test helper).
class Capture
{
public:
    Capture();
    ~Capture();
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;

    QStringList Lines() const;
    bool Contains(const QString &fragment) const;
    void Clear();

private:
    mutable std::mutex FLock;
    QStringList FLines;
    Sink FPrevious;
};

} // namespace DebugOutput
