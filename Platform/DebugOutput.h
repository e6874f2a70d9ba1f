#pragma once
// The debugger output channel: each call writes one whole line to standard
// error with a single write(), so lines from several threads never mix.
// Tests can capture the lines instead. Like a debugger's channel, it need not
// reach the terminal: the program turns that off unless asked for
// (TerminalVariable), so a user's terminal is not flooded.

#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>

namespace DebugOutput
{

void WriteLine(const QString &line);

using Sink = std::function<void(const QString &line)>;
// Replaces where lines go; an empty sink restores standard error. Returns the
// previous sink.
Sink SetSink(Sink sink);

// The environment variable that asks the program to write its debug lines
// to standard error.
inline constexpr const char *TerminalVariable = "VT_DEBUG_OUTPUT";
// Whether lines written without a sink reach standard error (on unless
// turned off); a sink gets every line either way.
void SetTerminalEnabled(bool enabled);
bool TerminalEnabled();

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
