#include "VTCore_LoginStatusAutoChange.h"

#include "SystemActivity.h"
#include "VTBugReport.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_VelotalkClientUnit, method};
}

constexpr quint8 StatusLeave = 2;
constexpr quint8 StatusBusy = 3;
constexpr quint32 MSecsPerMinute = 60 * 1000;

// Ends one rule. Its saved status comes back only while the status is still
// the one it set; when the other rule has taken over from it, the other rule
// now comes back to this rule's saved status instead of to this rule's.
void EndRule(bool &changed, quint8 before, quint8 set, bool otherChanged, quint8 &otherBefore,
             quint8 otherSet, quint8 status, const TLoginStatusAutoChange::TChangeStatus &change)
{
    changed = false;
    if (status == set) {
        change(before);
        return;
    }
    if (otherChanged && status == otherSet && otherBefore == set)
        otherBefore = before;
}

} // namespace

TLoginStatusAutoChange::TLoginStatusAutoChange(std::shared_ptr<ISystemActivity> activity)
    : FActivity(std::move(activity))
{
}

TLoginStatusAutoChange::~TLoginStatusAutoChange() = default;

void TLoginStatusAutoChange::SetActivity(std::shared_ptr<ISystemActivity> activity)
{
    Guarded(Site("TVelotalkClient.SetSystemActivity"), [&] { FActivity = std::move(activity); });
}

void TLoginStatusAutoChange::Tick(const TLoginStatusOptions &options, quint8 status,
                                  const TChangeStatus &change)
{
    Guarded(Site("TVelotalkClient.OnLoginStatusAutoChangeTimer"), [&] {
        if (!FActivity)
            return;
        const std::optional<quint32> idleMs = FActivity->IdleMilliseconds();
        if (!idleMs)
            return;
        if (ApplyIdleRule(options, *idleMs, status, change))
            return;
        if (options.TurnToBusyWhenFullScreen)
            ApplyFullScreenRule(status, change);
    });
}

bool TLoginStatusAutoChange::ApplyIdleRule(const TLoginStatusOptions &options, quint32 idleMs,
                                           quint8 status, const TChangeStatus &change)
{
    const quint64 limit = quint64(std::max(options.NoneMouseTime, 0)) * MSecsPerMinute;
    if (idleMs >= limit) {
        const quint8 target = options.NoneMouseLoginStatus;
        if (target == status || (target != StatusLeave && target != StatusBusy) ||
            IdleStatusChanged)
            return false;
        StatusBeforeIdle = status;
        FIdleStatus = target;
        change(target);
        IdleStatusChanged = true;
        return true;
    }
    if (!IdleStatusChanged)
        return false;
    EndRule(IdleStatusChanged, StatusBeforeIdle, FIdleStatus, FullScreenStatusChanged,
            StatusBeforeFullScreen, FFullScreenStatus, status, change);
    return true;
}

void TLoginStatusAutoChange::ApplyFullScreenRule(quint8 status, const TChangeStatus &change)
{
    // A screen saver, no window or the desktop in front changes nothing, and
    // so does a question the desktop cannot answer.
    const std::optional<bool> saver = FActivity->ScreenSaverRunning();
    if (!saver || *saver)
        return;
    const TForegroundWindow window = FActivity->ForegroundWindow();
    if (window.Kind != TForegroundWindow::Ordinary)
        return;
    const QSize size = FActivity->PrimaryScreenSize();
    if (size.isEmpty())
        return;
    const QRect screen(QPoint(0, 0), size);
    if (window.Rect.intersected(screen) == screen) {
        if (FullScreenStatusChanged)
            return;
        StatusBeforeFullScreen = status;
        FFullScreenStatus = StatusBusy;
        change(StatusBusy);
        FullScreenStatusChanged = true;
        return;
    }
    if (FullScreenStatusChanged)
        EndRule(FullScreenStatusChanged, StatusBeforeFullScreen, FFullScreenStatus,
                IdleStatusChanged, StatusBeforeIdle, FIdleStatus, status, change);
}
