#include "VTCore_HiddenWindow.h"

#include "DebugOutput.h"
#include "VTBugReport.h"
#include "VTException.h"
#include "VTPostEvent.h"

#include <QEvent>

namespace
{

const QEvent::Type PostedEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class TPostedEvent final : public QEvent
{
public:
    explicit TPostedEvent(TEngineEvent event) : QEvent(PostedEventType), Event(event) {}
    const TEngineEvent Event;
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
        const QString message = TVTBugReport::CurrentExceptionMessage();
        DebugOutput::WriteLine(QStringLiteral("OnApplicationException=") + message);
    } catch (...) {
        // The report must never raise.
    }
}

TEngineTimer::TEngineTimer()
{
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
}

void TEngineTimer::Start(int intervalMs, TTickProc onTick)
{
    FOnTick = std::move(onTick);
    FTimer.start(intervalMs);
}

void TEngineTimer::Tick()
{
    // A copy: the tick may start its timer again with another procedure.
    const TTickProc onTick = FOnTick;
    RunReported([&] {
        if (onTick)
            onTick();
    });
}

THiddenWindow::THiddenWindow(TEventProc eventProc) : FEventProc(std::move(eventProc)) {}

THiddenWindow::~THiddenWindow() = default;

void THiddenWindow::Post(TEngineEvent event)
{
    // Qt takes the event and drops it unseen if the window goes first.
    PostEvent(this, new TPostedEvent(event));
}

void THiddenWindow::customEvent(QEvent *event)
{
    if (event->type() != PostedEventType) {
        QObject::customEvent(event);
        return;
    }
    const TEngineEvent posted = static_cast<TPostedEvent *>(event)->Event;
    RunReported([&] {
        if (FEventProc)
            FEventProc(posted);
    });
}
