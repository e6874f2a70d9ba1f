#include "VTUI_WindowShow.h"

#include "VTUI_BaseForm.h"
#include "VTUI_CornerPosition.h"
#include "VTUI_DesktopFacts.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_KeptOnTop.h"
#include "VTUI_Keyboard.h"
#include "VTUI_NestedLoops.h"
#include "VTUI_ServedWindows.h"
#include "VTUI_StackOrder.h"
#include "VTUI_UnaskedPlace.h"
#include "VTUI_WindowRoads.h"

#include "DebugOutput.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <chrono>

// Named, not anonymous: the toolkit is built in unity batches.
namespace WindowShowing
{

// How often a window waiting for a popup of Qt's own to close looks again:
// it follows the close before the user notices, and costs nothing meanwhile.
constexpr std::chrono::milliseconds PopupWaitStep{150};
// How long after a window came by itself (or a window manager took over) the
// stacking follows the window manager's moves: a loaded machine's manager
// maps and settles a window well within it.
constexpr std::chrono::seconds FollowSpan{10};
// How long the window manager stays still once it has carried out a set of
// requests before the order is read again: a throttle, not a verdict (read
// too soon, the order is only mended again).
constexpr std::chrono::milliseconds StillSpan{100};
// The window manager's moves over this span are answered by one look at the
// stacking: an arrival brings a map, a reparent, a few configures, a focus
// and a stacking change over a few turns of the event loop, and reading the
// tree on each turn read it a dozen times an arrival.
constexpr std::chrono::milliseconds BatchSpan{16};
// How long a set of requests the manager has not carried out yet stays on
// its way after the manager last moved a window of ours: a busy machine's
// manager takes its time; one that drops a request, or takes it in a way the
// stacking cannot tell, never carries it out. (Only moves count: fluxbox
// rewrites its stacking list all along while a window asks for attention.)
constexpr std::chrono::milliseconds UnansweredSpan{1500};
// How many times the window manager may put the windows back as they lay
// before the requests are sent, before the order is left to it.
constexpr int MostRefusals = 3;

TUISite Site(const char *method)
{
    return {"VTUI_WindowShow", method};
}

bool Shown(const QWidget *window)
{
    return window && window->isVisible() && !window->isMinimized();
}

bool IsModal(const QWidget *window)
{
    return window->isModal();
}

void ShowWithoutActivating(QWidget &window)
{
    const bool had = window.testAttribute(Qt::WA_ShowWithoutActivating);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.show();
    window.setAttribute(Qt::WA_ShowWithoutActivating, had);
}

TAskForAttention &AttentionAsker()
{
    static TAskForAttention ask;
    return ask;
}

class TStackFollower;
TStackFollower &Follower();

// A window that asked for attention: it asks again once the window manager
// has it on the screen (one that did not manage it yet drops the ask), and
// asks no more once the user has taken it up.
class TAttentionWatch : public QObject
{
public:
    static void Asked(QWidget &window)
    {
        TAttentionWatch *watch = nullptr;
        for (QObject *child : window.children())
            if (auto *watching = dynamic_cast<TAttentionWatch *>(child))
                watch = watching;
        if (!watch)
            watch = new TAttentionWatch(window);
        watch->FAsked = true;
        watch->FAskWhenShown = !window.windowHandle() || !window.windowHandle()->isExposed();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TAttentionWatch(QWidget &window) : QObject(&window), FWindow(window)
    {
        window.installEventFilter(this);
        if (QWindow *handle = window.windowHandle())
            handle->installEventFilter(this);
    }

    // The ask ends once the user has the window: a manager clears its own
    // state as the window gains the keyboard, never the urgency flag, which
    // a task bar would go on flashing.
    void TakenUp()
    {
        UIGuarded(Site("TAttentionWatch.TakenUp"), [&] {
            if (!FAsked || !FWindow.isActiveWindow() || KeyboardHeld(&FWindow))
                return;
            FAsked = false;
            FAskWhenShown = false;
            if (AttentionAsker())
                AttentionAsker()(FWindow, false);
        });
    }

    QWidget &FWindow;
    // Asked since the user last took it up; asked before the window manager
    // had it on the screen.
    bool FAsked = false;
    bool FAskWhenShown = false;
};

void AskForAttention(QWidget &window)
{
    // Every time: a window manager drops the state when a minimised window
    // comes back, while Qt asks only once until the window is activated.
    if (AttentionAsker()) {
        AttentionAsker()(window, true);
        TAttentionWatch::Asked(window);
    }
    if (auto *form = dynamic_cast<TVTBaseSkinForm *>(&window)) {
        form->FlashWindow();
        form->FlashShadow();
        return;
    }
    QApplication::alert(&window, 0);
}

// Where the user sees the window without it covering the window in use
// (and the modal over it) nor the captions of the windows waiting already.
void PlaceInSight(QWidget &window, QWidget *modal, TUnaskedStay stay)
{
    QRect inUse;
    QScreen *screen = nullptr;
    for (QWidget *user : {modal, KeyboardOwner(window), UserWindow(&window, &KeyboardHeld)})
        if (user && user != &window && Shown(user)) {
            inUse |= user->frameGeometry();
            screen = screen ? screen : user->screen();
        }
    if (!screen)
        screen = window.screen();
    if (!screen)
        return;
    TUnaskedScene scene{inUse, screen->availableGeometry(), {}, {}, KeptOnTopFrames(window, inUse)};
    const QList<QWidget *> held = HeldWindowsShown();
    for (QWidget *other : QApplication::topLevelWidgets())
        if (other != &window && Shown(other) && WorkedInWindow(*other) &&
            !inUse.contains(other->frameGeometry()))
            (held.contains(other) ? scene.Waiting : scene.Others).append(other->frameGeometry());
    const QRect frame = window.frameGeometry();
    // Moved even to its own place: a window manager places a window the
    // program gave no place as it likes.
    window.move(UnaskedPlace(frame, scene, stay));
}

// A notice lies clear of the windows kept on top: a window manager keeps
// them over it however it is raised (icewm and fluxbox map a window shown
// without the keyboard under the active one of its layer).
void ClearOfKeptAbove(QWidget &window)
{
    MarkNotice(window);
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const QRect frame = window.frameGeometry();
    const QPoint place =
        CornerClearOfKeptOnTop(frame, screen->availableGeometry(), KeptOnTopFrames(window));
    if (place != frame.topLeft())
        window.move(place);
}

TDesktopStacking &Stacking()
{
    static TDesktopStacking stacking;
    return stacking;
}

// The window's native id; 0 before it has one (never made here).
std::uint32_t IdOf(const QWidget *window)
{
    return window ? std::uint32_t(window->internalWinId()) : 0;
}

// The window manager keeps it above every other window whatever is asked.
bool KeptAbove(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// A window the order places (VTUI_StackOrder.h): one the user works in, on
// the screen with its native window, that the manager keeps nowhere of its
// own (above all, or a tool window over its group).
bool InOrder(const QWidget *window)
{
    return Shown(window) && WorkedInWindow(*window) && window->windowType() != Qt::Tool &&
           !KeptAbove(window) && IdOf(window) != 0;
}

// Sets the order of the program's windows (VTUI_StackOrder.h) again on each
// of the window manager's moves for a while after a window came by itself or
// a manager took over: a manager maps, places and restacks a new window in
// its own time, the later the busier the machine, and one that takes over
// stacks every window anew.
class TStackFollower : public QObject
{
public:
    TStackFollower() : QObject(qApp)
    {
        ListenToDesktopFacts(*this, [this](const TDesktopFact &fact) { Heard(fact); });
        FStill.setSingleShot(true);
        FStill.setInterval(StillSpan);
        FBatch.setSingleShot(true);
        FBatch.setInterval(BatchSpan);
        connect(&FBatch, &QTimer::timeout, this, [this] { Check(); });
        FUnanswered.setSingleShot(true);
        FUnanswered.setInterval(UnansweredSpan);
        for (QTimer *timer : {&FStill, &FUnanswered})
            connect(timer, &QTimer::timeout, this, [this] {
                FInFlight = false;
                FStill.stop();
                FUnanswered.stop();
                Check();
            });
    }

    // window came by itself: it goes over those waiting already.
    void Arrived(QWidget &window)
    {
        FArrivals.insert(&window, ++FArrivalCount);
        Follow();
    }

    void Follow()
    {
        FRefused = 0;
        FUntil = std::chrono::steady_clock::now() + FollowSpan;
        // At once: without a window manager nothing else puts a window that
        // just came under the one in use, and a click meanwhile lands in it.
        Check();
    }

    // Once a batch of moves (BatchSpan), however many it brought.
    void Soon()
    {
        if (!FBatch.isActive() && std::chrono::steady_clock::now() <= FUntil)
            FBatch.start();
    }

private:
    void Heard(const TDesktopFact &fact)
    {
        switch (fact.Kind) {
        case TDesktopFactKind::ManagerChanged:
            if (Stacking().ManagerChanged)
                Stacking().ManagerChanged();
            TakenOver();
            FRefused = 0;
            FWay = StackOrder::TRestackWay::Above;
            FSent.clear();
            FInFlight = false;
            FStill.stop();
            FUnanswered.stop();
            FUntil = std::chrono::steady_clock::now() + FollowSpan;
            Soon();
            break;
        case TDesktopFactKind::ActiveChanged:
            FActiveTold = true;
            // Another program's window has the keyboard: the user is there.
            if (fact.Window != 0) {
                FWorkingSeen = Ours(fact.Window);
                if (!FWorkingSeen)
                    FTakeOverInUse.clear();
            }
            break;
        case TDesktopFactKind::Mapped:
        case TDesktopFactKind::Unmapped:
        case TDesktopFactKind::Configured:
            // The manager moves our windows: a set on its way is being
            // carried out, however slowly.
            if (FInFlight && FUnanswered.isActive())
                FUnanswered.start();
            Soon();
            break;
        case TDesktopFactKind::StackingChanged:
        case TDesktopFactKind::FocusIn:
            Soon();
            break;
        default:
            break;
        }
    }

    static bool Ours(std::uint32_t id)
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(),
                           [id](const QWidget *window) { return IdOf(window) == id; });
    }

    // Another window manager takes the screen over: the one before it gave
    // up the keyboard with the screen, and the new one comes up with no
    // window active, stacking every window anew (the windows waiting over
    // the chat in use, where the next click and key are aimed). Until a
    // window has the keyboard again, the window the user worked in stands
    // as the one in use, and the order is set again around it as the new
    // manager takes the windows, however it ends its take-over (Qt may
    // still call it active as the manager changes).
    void TakenOver()
    {
        QWidget *const active = QApplication::activeWindow();
        if (active && !KeyboardHeld(active))
            FTakeOverInUse = active;
        else if (!active && !FTakeOverInUse && FWorkingSeen)
            FTakeOverInUse = UserWindow(nullptr, &WaitingOrKeptAbove);
    }

    // The window in use: the active one, or while another window manager
    // takes the screen over and none is, the one the user worked in. So too
    // when the manager leaves the keyboard with no window (its own) while
    // the user worked in ours: openbox may, as windows map, and the windows
    // that came meanwhile would stay over the one he works in.
    QWidget *Active() const
    {
        if (QWidget *const active = QApplication::activeWindow())
            return active;
        if (FTakeOverInUse && Shown(FTakeOverInUse))
            return FTakeOverInUse.data();
        return FActiveTold && FWorkingSeen ? UserWindow(nullptr, &WaitingOrKeptAbove) : nullptr;
    }

    StackOrder::TStackRoles Roles() const
    {
        StackOrder::TStackRoles roles;
        QWidget *active = Active();
        // A waiting window with the keyboard is the user's ask or the
        // manager's pick: the keyboard rules tell, and the order follows
        // once they have (the window in use then has the keyboard again).
        roles.Working = active != nullptr && !KeyboardHeld(active);
        if (!active)
            return roles;
        if (QWidget *modal = QApplication::activeModalWidget(); modal == active) {
            QWidget *const under =
                modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
            if (under && Shown(under) && !KeptAbove(under)) {
                roles.Modal = IdOf(modal);
                active = under;
            }
        }
        // A window kept above (a popup of ours, the main window) lies over
        // the waiting ones whatever the order: they go under the window the
        // user worked in last among the others, which stays in front of them.
        if (KeptAbove(active))
            if (QWidget *const worked = UserWindow(nullptr, &WaitingOrKeptAbove))
                active = worked;
        roles.InUse = KeptAbove(active) ? 0 : IdOf(active);
        QList<QWidget *> waiting = HeldWindowsShown();
        std::stable_sort(waiting.begin(), waiting.end(), [this](QWidget *a, QWidget *b) {
            return FArrivals.value(a) < FArrivals.value(b);
        });
        for (QWidget *window : waiting)
            if (Waiting(window) && InOrder(window))
                roles.Waiting.push_back(IdOf(window));
        return roles;
    }

    // A window that came on the screen (or back from the task bar) by
    // itself and waits. One that was on the screen already when its news
    // came (a chat its partner shook while the user was in another window)
    // stays where the user left it: sinking it under the later ones would
    // hide it from him, and undo his own raise of it.
    bool Waiting(const QWidget *window) const
    {
        return Shown(window) && KeyboardHeld(window) && FArrivals.contains(window);
    }

    void Check()
    {
        UIGuarded(Site("TStackFollower.Check"), [&] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            // A window the user has taken up waits no more.
            FArrivals.removeIf([&](const auto &entry) {
                return !windows.contains(entry.key()) || !KeyboardHeld(entry.key());
            });
            if (!Stacking().Read || !Stacking().Restack)
                return;
            if (QWidget *const kept = KeptInUse())
                LiftKept(*kept);
            // The take-over is over once the user works in another window
            // of ours (the manager's focus on a waiting one is no user's).
            if (QWidget *const active = QApplication::activeWindow()) {
                FWorkingSeen = !KeyboardHeld(active);
                if (FWorkingSeen && active != FTakeOverInUse)
                    FTakeOverInUse.clear();
            }
            const StackOrder::TStackRoles roles = Roles();
            if (roles.Waiting.empty() || !roles.Working)
                return;
            std::vector<std::uint32_t> ours;
            for (QWidget *window : windows)
                if (InOrder(window))
                    ours.push_back(IdOf(window));
            const std::optional<std::vector<std::uint32_t>> stacked = Stacking().Read(ours);
            if (!stacked)
                return;
            // One set of requests on its way at a time: the manager's moves
            // while it carries them out are steps on the way, no order to
            // mend (answering each with a new set made hundreds of requests
            // a window as windows arrived under openbox, and a busy machine's
            // manager, slow to start on a set, was sent the next one meanwhile).
            // The order is read again once the manager has carried the set
            // out and been still a moment, or has moved nothing for a while.
            if (FInFlight && !StackOrder::OrderHolds(roles, *stacked)) {
                if (StackOrder::CarriedOut(FSent, FSentOver, *stacked))
                    FStill.start();
                return;
            }
            FInFlight = false;
            FStill.stop();
            FUnanswered.stop();
            // A manager that put the last requests the other way round is
            // asked the other way from now on: told on the first stacking
            // read once it has done them.
            if (!FSent.empty() && *stacked != FSentOver) {
                if (StackOrder::TakenTheOtherWay(FSent, *stacked))
                    FWay = StackOrder::TRestackWay::Below;
                FSent.clear();
            }
            const std::vector<StackOrder::TRestack> restacks =
                StackOrder::Restacks(roles, *stacked, FWay);
            NoteDecision(roles, *stacked, restacks.size());
            // A manager that puts the windows back as they were each time
            // keeps them so: no fight with it.
            FRefused = restacks.empty() || *stacked != FSentOver ? 0 : FRefused + 1;
            if (restacks.empty() || FRefused >= MostRefusals)
                return;
            FSentOver = *stacked;
            FSent = restacks;
            FInFlight = true;
            FUnanswered.start();
            for (const StackOrder::TRestack &restack : restacks)
                Stacking().Restack(restack.Window, restack.Sibling, restack.Below);
            RaiseOpenPopups();
        });
    }

    // Test runs read what the order was made of (VT_STACK_DECISIONS set):
    // a line gone to the wrong window is explained by the roles it saw.
    static void NoteDecision(const StackOrder::TStackRoles &roles,
                             const std::vector<std::uint32_t> &stacked, std::size_t restacks)
    {
        static const bool noted = qEnvironmentVariableIsSet("VT_STACK_DECISIONS");
        if (!noted)
            return;
        const QWidgetList windows = QApplication::topLevelWidgets();
        const auto name = [&](std::uint32_t id) {
            const auto found = std::find_if(windows.begin(), windows.end(),
                                            [id](QWidget *window) { return IdOf(window) == id; });
            return found == windows.end() ? QString::number(id, 16) : (*found)->objectName();
        };
        QStringList waiting;
        for (const std::uint32_t id : roles.Waiting)
            waiting.append(name(id));
        QStringList order;
        for (const std::uint32_t id : stacked)
            order.append(name(id));
        QWidget *const active = QApplication::activeWindow();
        DebugOutput::WriteLine(
            QStringLiteral("stack decision: active %1, in use %2, modal %3, waiting %4; "
                           "stacked %5; %6 requests")
                .arg(active ? active->objectName() : QStringLiteral("none"),
                     roles.InUse ? name(roles.InUse) : QStringLiteral("none"),
                     roles.Modal ? name(roles.Modal) : QStringLiteral("none"), waiting.join(u','),
                     order.join(u','))
                .arg(restacks));
    }

    static bool WaitingOrKeptAbove(const QWidget *window)
    {
        return Follower().Waiting(window) || KeptAbove(window);
    }

    // The window the user works in when it is one kept above the others
    // (the main window, not a popup serving another window); nullptr
    // otherwise.
    static QWidget *KeptInUse()
    {
        QWidget *const active = QApplication::activeWindow();
        if (!active || KeyboardHeld(active) || !KeptAbove(active))
            return nullptr;
        QWidget *const served = UserWindow(nullptr, &KeyboardHeld);
        if (served && !KeptAbove(served))
            return nullptr;
        return served ? served : active;
    }

    // Without a window manager nothing keeps it above: a window mapped since
    // lies over it, and the clicks meant for it land there. Raised only when
    // something of ours lies over it, so that its own restack is heard once.
    static void LiftKept(QWidget &kept)
    {
        const std::uint32_t id = IdOf(&kept);
        if (id == 0)
            return;
        std::vector<std::uint32_t> ours{id};
        for (QWidget *window : HeldWindowsShown())
            if (InOrder(window))
                ours.push_back(IdOf(window));
        const std::optional<std::vector<std::uint32_t>> stacked = Stacking().Read(ours);
        if (!stacked || stacked->empty() || stacked->front() == id)
            return;
        Stacking().Restack(id, 0, false);
        RaiseOpenPopups();
    }

    QHash<const QWidget *, quint64> FArrivals;
    quint64 FArrivalCount = 0;
    // The stacking the last requests were sent over, and how many times in
    // a row the manager left it so.
    std::vector<std::uint32_t> FSentOver;
    std::vector<StackOrder::TRestack> FSent;
    int FRefused = 0;
    // How this window manager takes the requests (until another takes over).
    StackOrder::TRestackWay FWay = StackOrder::TRestackWay::Above;
    std::chrono::steady_clock::time_point FUntil;
    QTimer FBatch;
    // Requests sent that the manager may still be carrying out: until it
    // has carried them out and been still for StillSpan, or has moved none
    // of our windows for UnansweredSpan.
    bool FInFlight = false;
    QTimer FStill;
    QTimer FUnanswered;
    // The window in use when another window manager took the screen over,
    // until the user works in another window (of ours or another
    // program's); whether a window of the program had the keyboard when
    // last looked.
    QPointer<QWidget> FTakeOverInUse;
    bool FWorkingSeen = false;
    // The window manager tells which window is active (without one, no
    // fact tells that the user went to another program).
    bool FActiveTold = false;
};

TStackFollower &Follower()
{
    static QPointer<TStackFollower> follower;
    if (!follower)
        follower = new TStackFollower;
    return *follower;
}

bool TAttentionWatch::eventFilter(QObject *watched, QEvent *event)
{
    UIGuarded(Site("TAttentionWatch.eventFilter"), [&] {
        if (event->type() == QEvent::Expose && watched == FWindow.windowHandle() &&
            FWindow.windowHandle()->isExposed()) {
            Follower().Soon();
            if (FAskWhenShown && AttentionAsker()) {
                FAskWhenShown = false;
                AttentionAsker()(FWindow, true);
            }
        } else if (event->type() == QEvent::WindowActivate && watched == &FWindow) {
            // Once the keyboard rules have told a task bar's ask from the
            // manager's pick, the order follows: the window taken up goes in
            // front, however long after it came (the order may have been set
            // back under the window in use on the manager's raise, before
            // the rules knew).
            QTimer::singleShot(0, &Follower(), [] { Follower().Follow(); });
            QTimer::singleShot(0, this, [this] { TakenUp(); });
        } else if (event->type() == QEvent::MouseButtonPress && watched == FWindow.windowHandle()) {
            // A press in the window takes it up (the rules decide as the
            // press goes on to the widget under it).
            QTimer::singleShot(0, this, [this] { TakenUp(); });
        }
    });
    return false;
}

// Right under the window in use (and the modal over it), above every other
// window of ours, newest of those waiting first; the order is set again as
// the window manager settles. Without the desktop's stacking, at the bottom
// with the user's window raised over it.
void StackUnderUser(QWidget &window, QWidget *modal)
{
    if (Stacking().Read && Stacking().Restack) {
        Follower().Arrived(window);
        return;
    }
    QWidget *const user = modal ? UserWindow(&window, &KeyboardHeld) : KeyboardOwner(window);
    window.lower();
    if (user)
        user->raise();
}

} // namespace WindowShowing

using WindowShowing::Site;

void SetDesktopStacking(TDesktopStacking stacking)
{
    WindowShowing::Stacking() = std::move(stacking);
}

void SetAskForAttention(TAskForAttention ask)
{
    WindowShowing::AttentionAsker() = std::move(ask);
}

void ShowAsked(QWidget &window)
{
    if (ClosedForGood(window))
        return;
    const TWindowRoad road(window);
    KeyboardAsked(window);
    if (window.isMinimized())
        window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
    // A manager that keeps a window it maps under the one with the keyboard
    // (metacity does, unless the map follows the user's input) would leave
    // it under the windows waiting: the order is set again as it settles.
    WindowShowing::Follower().Follow();
}

namespace WindowShowing
{

// Test runs read what came unasked and in what state (VT_KEY_DECISIONS
// set): a window that comes back without asking is explained by it.
void NoteUnasked(const QWidget &window, TUnaskedKind kind)
{
    static const bool noted = qEnvironmentVariableIsSet("VT_KEY_DECISIONS");
    if (!noted)
        return;
    static constexpr std::array<const char *, 3> Kinds{"a window", "a notice", "a restore"};
    DebugOutput::WriteLine(
        QStringLiteral("show decision: %1 comes unasked as %2, %3, %4")
            .arg(window.objectName(), QLatin1String(Kinds.at(std::size_t(kind))),
                 window.isVisible() ? QStringLiteral("shown") : QStringLiteral("not shown"),
                 window.isMinimized() ? QStringLiteral("minimised")
                                      : QStringLiteral("not minimised")));
}

} // namespace WindowShowing

void ShowUnasked(QWidget &window, TUnaskedKind kind)
{
    UIGuarded(Site("ShowUnasked"), [&] {
        using namespace WindowShowing;
        NoteUnasked(window, kind);
        // Being freed: it never comes back.
        if (ClosedForGood(window))
            return;
        // A popup of Qt's own (a completer, a combo box's list, a menu)
        // closes when any window shows, and keys typed meanwhile are lost: a
        // window not on the screen yet waits until it has closed.
        if (!window.isVisible() && QApplication::activePopupWidget()) {
            QTimer::singleShot(PopupWaitStep, &window,
                               [target = &window, kind] { ShowUnasked(*target, kind); });
            return;
        }
        QWidget *const modal = QApplication::activeModalWidget();
        // What arrived is for the window the user works in (under the modal
        // dialog, if one is open): it stays theirs.
        if (&window == QApplication::activeWindow() || &window == UserWindow(nullptr, &IsModal))
            return;
        const TWindowRoad road(window);
        // Before it is shown: a platform may activate it as it maps it.
        if (!HoldKeyboardFrom(window, modal ? modal : QApplication::activeWindow()))
            return;
        const bool mapped = window.isVisible();
        // A minimised window stays where the user put it and only asks,
        // unless the caller restores it.
        const bool restored = kind == TUnaskedKind::Restore && mapped && window.isMinimized();
        if (!mapped) {
            if (kind != TUnaskedKind::Notice)
                PlaceInSight(window, modal, TUnaskedStay::Uncovering);
            else
                ClearOfKeptAbove(window);
            ShowWithoutActivating(window);
        } else if (restored) {
            // Refusing first: a window manager may take a move of a
            // minimised window for a reason to activate it when it maps.
            RefuseKeyboardUntilShown(window);
            PlaceInSight(window, modal, TUnaskedStay::CaptionShowing);
            window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        }
        if (kind == TUnaskedKind::Notice)
            window.raise();
        else if (!mapped || restored)
            StackUnderUser(window, modal);
        if (modal)
            modal->raise();
        RaiseOpenPopups();
        if (kind != TUnaskedKind::Notice)
            AskForAttention(window);
    });
}
