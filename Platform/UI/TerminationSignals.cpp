#include "TerminationSignals.h"

#include "VTBugReport.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, "TerminationSignals", method};
}

// SIGINT needs a handler of ours even though its default ends the process:
// the embedded database engine catches it once a database is open and then
// only shuts itself down, leaving the program running without its history.
// A handler found in place is chained to by the engine, and one set after
// the engine's replaces it. An ignored SIGINT (a job a script started in the
// background) is taken too: the one who sends it means the program to end.
constexpr std::array<int, 3> Signals = {SIGTERM, SIGHUP, SIGINT};

int gPipe[2] = {-1, -1};
struct sigaction gPrevious[Signals.size()];

// Only async-signal-safe calls here.
void Note(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TTerminationSignals::TTerminationSignals(std::function<void(int)> received)
    : FReceived(std::move(received))
{
    Guarded(Site("TTerminationSignals.Create"), [&] {
        if (gPipe[0] >= 0 || ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        FNotifier = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] { Read(); });
        struct sigaction action {
        };
        action.sa_handler = Note;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (size_t i = 0; i < Signals.size(); ++i)
            ::sigaction(Signals[i], &action, &gPrevious[i]);
    });
}

TTerminationSignals::~TTerminationSignals()
{
    if (!FNotifier)
        return;
    for (size_t i = 0; i < Signals.size(); ++i)
        ::sigaction(Signals[i], &gPrevious[i], nullptr);
    FNotifier.reset();
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

void TTerminationSignals::Read()
{
    Guarded(Site("TTerminationSignals.Read"), [&] {
        unsigned char byte = 0;
        while (::read(gPipe[0], &byte, 1) == 1)
            if (FReceived)
                FReceived(byte);
    });
}
