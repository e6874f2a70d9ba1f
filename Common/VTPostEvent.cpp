#include "VTPostEvent.h"

#include "VTHappensBefore.h"

#include <QCoreApplication>

#ifdef VT_TSAN_BUILD
namespace
{

// Runs before Qt hands any event to its receiver (data: receiver, event,
// result); false lets the delivery go on.
bool PassPostMark(void **data)
{
    VT_HAPPENS_AFTER(data[1]);
    return false;
}

// Hooked before main, while only one thread runs.
[[maybe_unused]] const bool PostMarkHooked =
    QInternal::registerCallback(QInternal::EventNotifyCallback, PassPostMark);

} // namespace
#endif

void PostEvent(QObject *receiver, QEvent *event)
{
    VT_HAPPENS_BEFORE(event);
    QCoreApplication::postEvent(receiver, event);
}
