#include "VTUI_ServedWindows.h"

#include "VTUI_SeesEveryObject.h"

#include <QWidget>

// Read by flags alone: the window may be of a library built without
// run-time type information.
VT_SEES_EVERY_OBJECT bool ManagedWindow(const QWidget &window)
{
    if (!window.isWindow())
        return false;
    const Qt::WindowType type = window.windowType();
    const Qt::WindowFlags flags = window.windowFlags();
    return (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) &&
           !flags.testFlag(Qt::BypassWindowManagerHint) &&
           !flags.testFlag(Qt::WindowTransparentForInput);
}

VT_SEES_EVERY_OBJECT bool WorkedInWindow(const QWidget &window)
{
    return ManagedWindow(window) && !window.testAttribute(Qt::WA_ShowWithoutActivating) &&
           !window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
}
