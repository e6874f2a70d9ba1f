#pragma once
// The engine's hidden window: an object on the main thread that receives
// posted events and owns the engine's timers. A posted event runs later from
// the event loop, never inside the code that posted it, so a handler can ask
// for a teardown that would otherwise pull the ground from under its own
// feet. Whatever an event or a timer tick raises goes to the application's
// exception report and no further.

#include <QObject>
#include <QTimer>

#include <functional>

// The teardowns the engine posts to itself.
enum class TEngineEvent {
    ForceOffline,      // the server logged this client out
    MainCmdDisconnect, // the main connection dropped
};

// A timer of the main thread whose tick runs a procedure; a failing tick is
// reported and the timer keeps ticking.
class TEngineTimer
{
public:
    using TTickProc = std::function<void()>;

    TEngineTimer();
    TEngineTimer(const TEngineTimer &) = delete;
    TEngineTimer &operator=(const TEngineTimer &) = delete;

    // Starts the timer, or restarts it with the new interval and tick.
    void Start(int intervalMs, TTickProc onTick);
    // Nothing when it is not running; a tick may stop its own timer.
    void Stop() { FTimer.stop(); }
    bool Active() const { return FTimer.isActive(); }

private:
    void Tick();

    QTimer FTimer;
    TTickProc FOnTick;
};

class THiddenWindow final : public QObject
{
public:
    using TEventProc = std::function<void(TEngineEvent event)>;

    // Lives on the thread that creates it (the main thread).
    explicit THiddenWindow(TEventProc eventProc);
    ~THiddenWindow() override;
    THiddenWindow(const THiddenWindow &) = delete;
    THiddenWindow &operator=(const THiddenWindow &) = delete;

    // Any thread: queues event for the event procedure. Events still queued
    // when the window goes are dropped.
    void Post(TEngineEvent event);

    // The engine's timers (main thread), each from login to logout.
    TEngineTimer LoginStatusAutoChangeTimer; // idle and full-screen status
    TEngineTimer DelayDownTimer;             // one delayed download per tick

protected:
    void customEvent(QEvent *event) override;

private:
    TEventProc FEventProc;
};

// Reports the exception being handled as one reaching the application's
// event loop: one line "OnApplicationException=" and its message. Call
// inside a catch.
void ReportApplicationException() noexcept;
