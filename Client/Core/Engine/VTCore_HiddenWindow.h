#pragma once
// The engine's hidden window: an object on the main thread that receives
// posted messages and runs timers. A posted message runs later from the event
// loop, never inside the code that posted it, so a handler can ask for a
// teardown that would otherwise pull the ground from under its own feet.
// Whatever a message or a timer tick raises goes to the application's
// exception report and no further.

#include <QObject>

#include <functional>
#include <map>
#include <memory>

class QTimer;

class THiddenWindow final : public QObject
{
public:
    using TWndProc = std::function<void(int message)>;
    using TTimerProc = std::function<void()>;

    // Lives on the thread that creates it (the main thread).
    explicit THiddenWindow(TWndProc wndProc);
    ~THiddenWindow() override;
    THiddenWindow(const THiddenWindow &) = delete;
    THiddenWindow &operator=(const THiddenWindow &) = delete;

    // Any thread: queues message for the window procedure. Messages still
    // queued when the window goes are dropped.
    void PostMessage(int message);

    // Main thread. Starts timer id, or restarts it with the new interval and
    // tick; each tick runs onTick.
    void SetTimer(int id, int intervalMs, TTimerProc onTick);
    // Stops timer id (nothing when it is not running).
    void KillTimer(int id);
    bool TimerActive(int id) const;

protected:
    void customEvent(QEvent *event) override;

private:
    struct TTimer {
        std::unique_ptr<QTimer> Timer;
        TTimerProc OnTick;
    };

    void Tick(int id);

    TWndProc FWndProc;
    std::map<int, TTimer> FTimers; // a timer object is kept once made
};

// Reports the exception being handled as one reaching the application's
// event loop: one line "OnApplicationException=" and its message. Call
// inside a catch.
void ReportApplicationException() noexcept;
