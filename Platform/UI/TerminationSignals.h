#pragma once
// The desktop ends a session by sending SIGTERM (SIGHUP when the terminal
// goes, SIGINT for Ctrl-C in the terminal that started the program): the
// signal is noted by a handler that only writes to a pipe, and the main loop
// runs the program's own ending from there.

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class TTerminationSignals : public QObject
{
public:
    // One per process: the handlers of SIGTERM, SIGHUP and SIGINT are
    // replaced while it lives. received runs on the main thread with the
    // signal.
    explicit TTerminationSignals(std::function<void(int signal)> received);
    ~TTerminationSignals() override;

    bool Installed() const { return FNotifier != nullptr; }

private:
    void Read();

    std::function<void(int)> FReceived;
    std::unique_ptr<QSocketNotifier> FNotifier;
};
