#pragma once
// The engine's timer 1: once a second while logged in, the idle rule puts the
// user into the configured status (Leave or Busy) after some minutes without
// input and restores the old status on the next input; the full-screen rule
// puts the user into Busy while a program covers the primary screen and
// restores the old status when it leaves.
//
// Each rule restores its saved status only while the status is still the one
// it set: a status chosen meanwhile (by the user or the other rule) stays.
// When the other rule took over, the status to come back to is handed on to
// it, so that interleaved rules end where the user started.

#include <QtGlobal>
#include <functional>
#include <memory>

class ISystemActivity;
struct TLoginStatusOptions;

class TLoginStatusAutoChange
{
public:
    using TChangeStatus = std::function<void(quint8 status)>;

    // The desktop's probe (platform_ui's X11 one) is handed in by the program
    // above the engine; without one every tick finds the idle time unknown
    // and does nothing.
    explicit TLoginStatusAutoChange(std::shared_ptr<ISystemActivity> activity = {});
    ~TLoginStatusAutoChange();

    void SetActivity(std::shared_ptr<ISystemActivity> activity);

    // One tick: status is the user's status now, change sets a new one (the
    // current user's ChangeLoginStatus).
    void Tick(const TLoginStatusOptions &options, quint8 status, const TChangeStatus &change);

    bool IdleStatusChanged = false;
    quint8 StatusBeforeIdle = 0;
    bool FullScreenStatusChanged = false;
    quint8 StatusBeforeFullScreen = 0;

private:
    // True when the idle rule ended the tick.
    bool ApplyIdleRule(const TLoginStatusOptions &options, quint32 idleMs, quint8 status,
                       const TChangeStatus &change);
    void ApplyFullScreenRule(quint8 status, const TChangeStatus &change);

    std::shared_ptr<ISystemActivity> FActivity;
    quint8 FIdleStatus = 0;       // what the idle rule set
    quint8 FFullScreenStatus = 0; // what the full-screen rule set
};
