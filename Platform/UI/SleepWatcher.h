#pragma once
// The system's suspend and resume as logind announces them on the system
// bus (PrepareForSleep: true before sleeping, false after waking). Without
// a system bus nothing is announced.

#include <QObject>

#include <functional>

class TSleepWatcher : public QObject
{
    Q_OBJECT
public:
    // sleeping runs on the main thread: true before a suspend, false after
    // the resume.
    explicit TSleepWatcher(std::function<void(bool sleeping)> sleeping);

    // Whether the system bus was there to listen on.
    bool Listening() const { return FListening; }

private Q_SLOTS:
    void PrepareForSleep(bool sleeping);

private:
    std::function<void(bool)> FSleeping;
    bool FListening = false;
};
