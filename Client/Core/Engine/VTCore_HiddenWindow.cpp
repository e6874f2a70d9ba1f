#include "VTCore_HiddenWindow.h"

#include "DebugOutput.h"
#include "VTException.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace
{

const QEvent::Type MessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class TMessageEvent final : public QEvent
{
public:
    explicit TMessageEvent(int message) : QEvent(MessageEventType), Message(message) {}
    const int Message;
};

// Runs body; an exception is reported as one that reached the event loop.
template <class F> void RunReported(F &&body) noexcept
{
    try {
        body();
    } catch (...) {
        ReportApplicationException();
    }
}

} // namespace

void ReportApplicationException() noexcept
{
    try {
        QString message;
        try {
            throw;
        } catch (const Exception &e) {
            message = e.Message();
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        } catch (...) {
            message = QStringLiteral("unknown exception");
        }
        DebugOutput::WriteLine(QStringLiteral("OnApplicationException=") + message);
    } catch (...) {
        // The report must never raise.
    }
}

THiddenWindow::THiddenWindow(TWndProc wndProc) : FWndProc(std::move(wndProc)) {}

THiddenWindow::~THiddenWindow() = default;

void THiddenWindow::PostMessage(int message)
{
    // Qt takes the event and drops it unseen if the window goes first.
    QCoreApplication::postEvent(this, new TMessageEvent(message));
}

void THiddenWindow::customEvent(QEvent *event)
{
    if (event->type() != MessageEventType) {
        QObject::customEvent(event);
        return;
    }
    const int message = static_cast<TMessageEvent *>(event)->Message;
    RunReported([&] {
        if (FWndProc)
            FWndProc(message);
    });
}

void THiddenWindow::SetTimer(int id, int intervalMs, TTimerProc onTick)
{
    TTimer &timer = FTimers[id];
    if (!timer.Timer) {
        timer.Timer = std::make_unique<QTimer>();
        QObject::connect(timer.Timer.get(), &QTimer::timeout, this, [this, id] { Tick(id); });
    }
    timer.OnTick = std::move(onTick);
    timer.Timer->start(intervalMs);
}

void THiddenWindow::KillTimer(int id)
{
    // Stopped, not destroyed: a tick may be killing its own timer.
    const auto it = FTimers.find(id);
    if (it != FTimers.end())
        it->second.Timer->stop();
}

bool THiddenWindow::TimerActive(int id) const
{
    const auto it = FTimers.find(id);
    return it != FTimers.end() && it->second.Timer->isActive();
}

void THiddenWindow::Tick(int id)
{
    const auto it = FTimers.find(id);
    if (it == FTimers.end())
        return;
    // A copy: the tick may set its timer again with another procedure.
    const TTimerProc onTick = it->second.OnTick;
    RunReported([&] {
        if (onTick)
            onTick();
    });
}
