#include "VTUI_Keyboard.h"

#include "VTUI_AcrossTyping.h"
#include "VTUI_AskWitness.h"
#include "VTUI_BaseForm.h"
#include "VTUI_DesktopFacts.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_KeyDecisions.h"
#include "VTUI_PopupForms.h"
#include "VTUI_SeesEveryObject.h"
#include "VTUI_ServedWindows.h"
#include "VTUI_WindowRoads.h"

#include "DebugOutput.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <utility>

// Named, not anonymous: the toolkit is built in unity batches.
namespace KeyboardRules
{

using TClock = std::chrono::steady_clock;

// Each span is measured against people and window managers, not tuned to a
// test. On an X display the rules decide on the desktop's facts instead
// where they can (who asked for a window, a late pick after a close, keys
// typed after a press, a hand-back landing before or after a press); the
// spans stand where no fact is gathered.
//
// A window manager picks the next window within a few hundred milliseconds
// of a close, a loaded machine's later; the user's own choice after a close
// comes with a press, which ends the span anyway.
constexpr std::chrono::milliseconds CloseSpan{1000};
// A window manager moves the keyboard on a click before the press reaches
// the program; the two arrive up to a few hundred milliseconds apart on a
// loaded machine, and no user clicks in two windows that fast.
constexpr std::chrono::milliseconds LateHandBackSpan{500};
// No user aims at a window that quickly after it appears: the keyboard a
// held window gains within this span is the platform's doing.
constexpr std::chrono::milliseconds ShownSpan{700};
// A window restored by the program refuses the keyboard until the window
// manager has shown it, looked at this often, and at most this many times:
// a loaded machine's window manager maps a window well within three seconds.
constexpr std::chrono::milliseconds RefusalStep{100};
constexpr int RefusalSteps = 30;
// How many windows the watch remembers the user worked in: more than anyone
// keeps open and switches between.
constexpr int RememberedWindows = 8;

TUISite Site(const char *method)
{
    return {"VTUI_Keyboard", method};
}

// Found by address, not by type: the window may be of a library built
// without run-time type information.
VT_SEES_EVERY_OBJECT bool IsPopupForm(const QWidget &window)
{
    const TVTPopupFormManager *manager = PopupFormManager();
    if (!manager)
        return false;
    const QList<TVTBasePopupForm *> forms = manager->PopupForms();
    return std::any_of(forms.begin(), forms.end(),
                       [&](const QWidget *form) { return form == &window; });
}

VT_SEES_EVERY_OBJECT bool IsPopup(const QWidget &window)
{
    return window.windowType() == Qt::Popup || window.windowType() == Qt::ToolTip ||
           IsPopupForm(window);
}

bool Within(const std::optional<TClock::time_point> &when, std::chrono::milliseconds span)
{
    return when && TClock::now() - *when < span;
}

bool Shown(const QWidget *window)
{
    return window && window->isVisible() && !window->isMinimized();
}

// The receivers of events are found among the program's widgets by
// address before anything of them is read: objects of libraries built
// without run-time type information (the web engine's) receive events too.
QWidget *TopLevel(const QObject *receiver)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window == receiver)
            return window;
    return nullptr;
}

// A window that may have the keyboard at all (VTUI_ServedWindows.h). A
// skinned form kept out of the task bar (the picture viewer, the main
// window) is a tool window, and takes keys.
bool TakesKeyboard(const QWidget &window)
{
    return WorkedInWindow(window);
}

// The main window; set whether or not the rules run.
QPointer<QWidget> &Home()
{
    static QPointer<QWidget> home;
    return home;
}

bool IsModal(const QWidget *window)
{
    return window->isModal();
}

// A control that takes typed text (an input, a line), not a list, a
// button or a read-only transcript.
bool TakesText(const QWidget *control)
{
    return control && control->testAttribute(Qt::WA_InputMethodEnabled);
}

// The control the window's code chose for the keyboard: the one focused in
// it, else its focus proxy.
QWidget *ChosenControl(const QWidget &window)
{
    QWidget *control = window.focusWidget();
    return control ? control : window.focusProxy();
}

// Sees every event the application delivers: acts on presses, keys that
// reach held windows, Escape over popups and windows with the keyboard
// closing, and lets everything else through.
class TKeyboardRoad : public QObject
{
public:
    static TKeyboardRoad *Instance()
    {
        static QPointer<TKeyboardRoad> road;
        if (!road && qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
            !QCoreApplication::closingDown())
            road = new TKeyboardRoad;
        return road;
    }

    bool ClosedLately() const { return Within(FLastClose, CloseSpan); }

    QWidget *LastWindow(const QWidget *except, bool (*skip)(const QWidget *) = nullptr) const
    {
        for (const QPointer<QWidget> &window : FWindows)
            if (window && window != except && Shown(window) && !(skip && skip(window)))
                return window;
        return nullptr;
    }

    static bool Unclaimed(const QWidget *window)
    {
        const TKeyboardRoad *road = Instance();
        return road && road->Holds(window);
    }

    // ---- Windows asked for, and unasked ones held.

    void Asked(QWidget &window)
    {
        Claim(window);
        AcceptFocus(window);
        // Whatever gains the keyboard now was asked for.
        FLastClose.reset();
        FHandBackTo = nullptr;
        FLandedTo = nullptr;
        FAcross.Forget(window);
        Remember(window);
    }

    // The windows held now that show (the newest last).
    QList<QWidget *> HeldShown() const
    {
        QList<QWidget *> shown;
        for (const THeld &held : FHeld)
            if (Shown(held.Window))
                shown.append(held.Window);
        return shown;
    }

    // Holds window from now on; before: where the keyboard is as it shows.
    void Hold(QWidget &window, QWidget *before)
    {
        Claim(window);
        FHeld.append(THeld{&window, before, TClock::now()});
        FAsks.Held(window);
    }

    void Claim(const QWidget &window)
    {
        FHeld.removeIf([&](const THeld &held) { return !held.Window || held.Window == &window; });
    }

    // Where the keyboard belongs instead of the held window: the open modal
    // dialog, else the active window, else the window the user worked in
    // last, else the one that had the keyboard when window was shown.
    QWidget *Owner(const QWidget &window) const
    {
        if (QWidget *modal = QApplication::activeModalWidget();
            modal && modal != &window && modal->isVisible())
            return modal;
        if (QWidget *active = QApplication::activeWindow(); Serves(active, window))
            return active;
        if (QWidget *user = LastWindow(&window, &Unclaimed))
            return user;
        for (const THeld &held : FHeld)
            if (held.Window == &window && Serves(held.Before, window) && Shown(held.Before))
                return held.Before;
        return nullptr;
    }

    // A window manager activates a window it maps from the task bar unless
    // the window refuses the keyboard, which a window the program restores
    // does until it has shown.
    void RefuseUntilShown(QWidget &window)
    {
        QWindow *handle = window.windowHandle();
        if (!handle || handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
            return;
        handle->setFlag(Qt::WindowDoesNotAcceptFocus);
        FRefusing.append(handle);
        auto *timer = new QTimer(handle);
        timer->setInterval(RefusalStep);
        connect(
            timer, &QTimer::timeout, this,
            [this, handle = QPointer<QWindow>(handle), timer, steps = 0, seen = false]() mutable {
                UIGuarded(Site("TKeyboardRoad.Restored"), [&] {
                    // One look after it was first seen shown: the
                    // window manager has handled the map by then.
                    const bool settled = seen || ++steps >= RefusalSteps;
                    seen = handle && handle->isExposed();
                    if (!handle || settled) {
                        AcceptFocus(handle);
                        timer->deleteLater();
                    }
                });
            });
        timer->start();
    }

    void NoBurst() { FAcross.Clear(); }
    void MarkAcross(QWidget &window) { FAcross.Mark(window); }

    void InputNow()
    {
        FInInput = true;
        FInputDone.start();
    }

    // ---- Hand-backs.

    void HandedBack(QWidget &window)
    {
        FHandBackTo = &window;
        FHandBackAt = TClock::now();
        window.activateWindow();
    }

protected:
    VT_SEES_EVERY_OBJECT bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::FocusIn:
        case QEvent::Expose:
            break;
        default:
            return false;
        }
        return UIGuarded(Site("TKeyboardRoad.eventFilter"),
                         [&] { return Filter(watched, *event); });
    }

private:
    TKeyboardRoad() : QObject(QCoreApplication::instance())
    {
        auto *application = static_cast<QGuiApplication *>(QCoreApplication::instance());
        application->installEventFilter(this);
        connect(application, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
            UIGuarded(Site("TKeyboardRoad.FocusWindowChanged"), [&] { FocusMoved(now); });
        });
        // Runs once the input event being delivered and what it set off at
        // once have run.
        FInputDone.setSingleShot(true);
        FInputDone.setInterval(0);
        connect(&FInputDone, &QTimer::timeout, this, [this] { FInInput = false; });
    }

    struct THeld {
        QPointer<QWidget> Window;
        QPointer<QWidget> Before;
        // When it was held: shown, or brought back.
        TClock::time_point Since;
    };

    VT_SEES_EVERY_OBJECT bool Filter(QObject *watched, QEvent &event)
    {
        const QEvent::Type type = event.type();
        if (type == QEvent::Expose || type == QEvent::FocusIn)
            FAcross.Sight(watched, type);
        if (type == QEvent::Expose)
            return false;
        if (type == QEvent::Show) {
            if (QWidget *window = TopLevel(watched); window && !event.spontaneous()) {
                FAsks.Shows(*window);
                CameAcross(*window);
            }
            return false;
        }
        if (type == QEvent::Hide) {
            if (QWidget *window = TopLevel(watched))
                WindowHidden(*window, event.spontaneous());
            return false;
        }
        // What the user's input sets off at once (a box a key or a click
        // opens) is asked for.
        if (event.spontaneous() && type != QEvent::ShortcutOverride && type != QEvent::FocusIn)
            InputNow();
        if (type == QEvent::MouseButtonRelease)
            return false;
        if (type == QEvent::KeyPress)
            FAcross.NoteKey(static_cast<const QKeyEvent &>(event));
        if (type == QEvent::FocusIn) {
            // The user's own moves: a click, Tab, a mnemonic; not the code's
            // or the platform's.
            const Qt::FocusReason reason = static_cast<const QFocusEvent &>(event).reason();
            if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
                WorkedIn(QApplication::focusWidget());
            return false;
        }
        // A release or a shortcut's check matters only to a held window or
        // as Escape: every other keystroke passes without the search below.
        if (FHeld.isEmpty() && !FPressedFor && FAcross.Empty() &&
            (type == QEvent::KeyRelease ||
             (type == QEvent::ShortcutOverride &&
              static_cast<const QKeyEvent &>(event).key() != Qt::Key_Escape)))
            return false;
        // Found by address: the receiver is not read.
        QWidget *const window = WindowOfReceiver(watched);
        if (!window)
            return false;
        if (type == QEvent::KeyPress && event.spontaneous())
            TypedWithoutFocus(watched, *window);
        if (TypedAhead(watched, *window, event) || FollowsPress(watched, *window, event) ||
            HeldFilter(watched, *window, event) || FAcross.Typed(*window, event))
            return true;
        switch (type) {
        case QEvent::KeyPress:
            Pressed(*window);
            WorkedIn(QApplication::focusWidget());
            break;
        case QEvent::Wheel:
            Pressed(*window);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::TouchBegin:
            Pressed(*window);
            FAsks.PressedIn(*window, static_cast<const QInputEvent &>(event));
            FAcross.Pressed(*window);
            NotePress(watched, *window, static_cast<const QInputEvent &>(event));
            if (watched != window->windowHandle())
                FocusTakenUp(*window);
            ClickedAfterHandBack(*window, static_cast<const QInputEvent &>(event));
            // A click into the control that has the focus already (one the
            // code focused) moves no focus, yet it is the user's choice.
            if (watched == QApplication::focusWidget())
                WorkedIn(QApplication::focusWidget());
            break;
        default:
            break;
        }
        return (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) &&
               EscapeClosesPopups(static_cast<QKeyEvent &>(event));
    }

    // A box (a modal window) or a held window shows by itself: not asked
    // for, nor opened by the input being delivered (a box from the network,
    // the login window after a forced log-off). Keys of a burst the user
    // began before it showed were meant for another window.
    void CameAcross(QWidget &window)
    {
        if (FInInput || IsPopup(window) || !TakesKeyboard(window) ||
            (!window.isModal() && !Holds(&window)) ||
            (!FWindows.isEmpty() && FWindows.first() == &window))
            return;
        FAcross.Mark(window);
    }

    // The held windows' part: a press takes one up; a shortcut is not
    // its; a key that reaches one goes to the window it belongs to.
    bool HeldFilter(QObject *watched, QWidget &window, QEvent &event)
    {
        if (FHeld.isEmpty())
            return false;
        switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::TouchBegin:
            TakenUp(window);
            return false;
        case QEvent::ShortcutOverride:
            if (!Holds(&window))
                return false;
            event.accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return window.windowHandle() == watched && Holds(&window) &&
                   HandOver(window, static_cast<QKeyEvent &>(event));
        default:
            return false;
        }
    }

    // Escape while a popup form of ours is open closes the popups and
    // reaches no window: no shortcut, no window's own key handling. The
    // popups are hidden at once and freed later, so the receiver (a popup
    // that took the keyboard) outlives its event.
    static bool EscapeClosesPopups(QKeyEvent &key)
    {
        if (key.key() != Qt::Key_Escape || QApplication::activePopupWidget() ||
            !ClosablePopupOpen())
            return false;
        key.accept();
        // The shortcut check comes first: taken here, the press follows.
        if (key.type() == QEvent::KeyPress)
            PopupFormManager()->ClosePopupForms();
        return true;
    }

    VT_SEES_EVERY_OBJECT void Pressed(QWidget &window)
    {
        FLastPress = TClock::now();
        Remember(window);
    }

    VT_SEES_EVERY_OBJECT void Remember(QWidget &window)
    {
        // A press in a popup is work in the window under it.
        if (IsPopup(window) || (!FWindows.isEmpty() && FWindows.first() == &window))
            return;
        FWindows.removeAll(QPointer<QWidget>(&window));
        FWindows.removeAll(QPointer<QWidget>());
        FWindows.prepend(&window);
        if (FWindows.size() > RememberedWindows)
            FWindows.removeLast();
    }

    // The control the user works in within its window.
    void WorkedIn(QWidget *control)
    {
        QWidget *window = control ? control->window() : nullptr;
        if (!window || IsPopup(*window))
            return;
        FControls.removeIf([](const auto &entry) { return !entry.value(); });
        FControls.insert(window, control);
    }

    // The keyboard goes back to the control worked in within the window,
    // wherever the platform (the first control, once it was hidden) left it
    // meanwhile. A control the window's own code chose since is not
    // overridden: HandBack calls this only when FocusChosenSince says no
    // such choice was made.
    void BackToControl(QWidget &window)
    {
        QWidget *control = FControls.value(&window);
        if (control && control->window() == &window && control->isVisible() &&
            control->isEnabled() && window.focusWidget() != control)
            control->setFocus(Qt::ActiveWindowFocusReason);
    }

    void NoteFocus(QWidget *window)
    {
        FNotedWindow = window;
        FNotedFocus = window ? window->focusWidget() : nullptr;
    }

    // The window's code put the focus on a control of its own since it was
    // noted: one shown, other than the one noted.
    bool FocusChosenSince(const QWidget &window) const
    {
        const QWidget *focus = window.focusWidget();
        return FNotedWindow == &window && focus && focus != FNotedFocus &&
               focus->window() == &window && focus->isVisible();
    }

    // A modal dialog closing, or a window of ours that had the keyboard:
    // the keyboard goes back to the window worked in before it. Not a
    // window the platform hides as it minimises it, nor a popup.
    VT_SEES_EVERY_OBJECT void WindowHidden(QWidget &window, bool spontaneous)
    {
        const bool modal = window.isModal();
        const bool hadKeyboard =
            QApplication::activeWindow() == &window || FKeyboardWindow == &window;
        // Minimised: the window manager gives the keyboard to the next
        // window in its stack, which may be one held.
        if (spontaneous && hadKeyboard) {
            FLastLeave = TClock::now();
            FAsks.Left();
        }
        // The keyboard was handed back to this very window as it went: the
        // manager told of its pick before the program knew the window was
        // minimised. The held window it picked hands it on to the next
        // window the user worked in that shows.
        if (spontaneous && FHandBackTo == &window)
            if (QWidget *active = QApplication::activeWindow(); active && Holds(active))
                if (QWidget *owner = Owner(*active); owner && owner != &window)
                    HandedBack(*owner);
        if (!modal && (spontaneous || !hadKeyboard || IsPopup(window) || !TakesKeyboard(window)))
            return;
        FLastClose = TClock::now();
        FAsks.Left();
        FClosed = &window;
        // A modal at once, so that no key typed meanwhile is lost to no
        // window; and again once whatever the closing set off has run (its
        // owner may free it right away, a window hidden to change its
        // flags shows again).
        if (modal)
            HandBack(TFocusChoice::Restore);
        else
            NoteFocus(LastWindow(&window));
        QTimer::singleShot(0, this, [this] {
            UIGuarded(Site("TKeyboardRoad.HandBack"), [&] {
                if (!Shown(FClosed))
                    HandBack();
            });
        });
    }

    // Whether a hand-back may move the focus within the window: at once as
    // a box closes it puts it back where the user worked; once the window's
    // own code has run, a control that code chose since (the field a warning
    // spoke of) stands, and only a focus it left alone or left nowhere goes
    // back to the control worked in.
    enum class TFocusChoice { Restore, KeepTheWindows };

    void HandBack(TFocusChoice choice = TFocusChoice::KeepTheWindows)
    {
        if (QApplication::activeModalWidget())
            return;
        QWidget *window = LastWindow(nullptr);
        if (!window)
            window = Fallback();
        if (!window)
            return;
        if (choice == TFocusChoice::Restore || !FocusChosenSince(*window))
            BackToControl(*window);
        else
            // The window's choice stands for every later hand-back too (a
            // window manager's late pick after the close).
            WorkedIn(window->focusWidget());
        NoteFocus(window);
        if (QApplication::activeWindow() == window)
            return;
        // Worked in before: held no more.
        Claim(*window);
        window->raise();
        RaiseOpenPopups();
        HandedBack(*window);
    }

    // No window worked in is left: the main window, unless held.
    QWidget *Fallback() const
    {
        QWidget *home = Home();
        return Shown(home) && !Holds(home) && home != FClosed ? home : nullptr;
    }

    void FocusMoved(QWindow *now)
    {
        if (!now)
            return;
        // The platform may take the keyboard from a window before the window
        // is hidden: the last window of ours that had it is remembered.
        if (QWidget *window = WindowOfReceiver(now); window && !IsPopup(*window))
            FKeyboardWindow = window;
        MovedAwayFromPress(now);
        if (QWidget *held = Held(*now); held && HeldGainedKeyboard(*held))
            return;
        if (KeepPressed(now))
            return;
        PickedAfterClose(*now);
    }

    // After a window with the keyboard closed, whatever window the platform
    // picks next (a window manager's next in line) gives the keyboard back,
    // until the user presses something. On the desktop's facts that holds
    // however late the manager picks (a loaded machine's may take seconds),
    // and the user's ask since the close (the task bar's for it, a press on
    // the desktop, a switcher) stands; without them, only right after it.
    void PickedAfterClose(const QWindow &now)
    {
        if (!FLastClose || (FLastPress && *FLastPress > *FLastClose))
            return;
        if (const auto verdict = FAsks.WhoAsked(std::uint32_t(now.winId()))) {
            if (*verdict == KeyDecisions::TGainVerdict::UsersAsk)
                return;
        } else if (!ClosedLately()) {
            return;
        }
        const QWidget *window = LastWindow(nullptr);
        if (window && window->windowHandle() != &now)
            HandBack();
    }

    // A held window gained the keyboard: back to its owner, unless it is the
    // user's again. True when that is settled.
    bool HeldGainedKeyboard(QWidget &window)
    {
        // Held since it came forward while the user worked elsewhere, it is
        // the window the user works in again once those closed.
        if (!QApplication::activeModalWidget() && &window == LastWindow(nullptr)) {
            Claim(window);
            return false;
        }
        // Mapped without the keyboard (a window manager does not focus a
        // window mapped with a user time of zero), a held window gains it
        // later by the user's ask (UsersAsk); otherwise it is the platform's
        // pick (a window manager's next in line after a window of the
        // user's went away, or what it just mapped).
        if (UsersAsk(window)) {
            // As a press takes it up: the press of a click that made the
            // window manager move the keyboard may follow.
            TakenUp(window);
            return true;
        }
        if (QWidget *owner = Owner(window))
            HandedBack(*owner);
        return true;
    }

    // A window manager moves the keyboard on a click before the press
    // reaches the program, and the program may hand it back in between. A
    // hand-back asked for just before the user pressed in another window and
    // carried out after the press: the keyboard returns to the window pressed
    // in.
    bool KeepPressed(QWindow *now)
    {
        if (!FHandBackTo || FHandBackTo->windowHandle() != now)
            return false;
        QWidget *const landed = FHandBackTo;
        FHandBackTo = nullptr;
        if (!FLastPress || FHandBackAt > *FLastPress) {
            // Landed before any press came in: a click that reaches the
            // program right after it was made before it, and undoes it.
            FLandedTo = landed;
            FLandedAt = TClock::now();
            FLandedStamp = DesktopTime();
            return false;
        }
        // On the desktop's facts the order of the two is known however late
        // the manager carries the hand-back out; without them only a press
        // just before it counts.
        if ((!DesktopFactsGathered() && !Within(FLastPress, LateHandBackSpan)) ||
            FWindows.isEmpty() || QApplication::activeModalWidget())
            return false;
        QWidget *pressed = FWindows.first();
        if (!Shown(pressed) || pressed->windowHandle() == now)
            return false;
        pressed->activateWindow();
        return true;
    }

    // A click made before a hand-back landed that reaches the program after
    // it: the window clicked gets the keyboard.
    VT_SEES_EVERY_OBJECT void ClickedAfterHandBack(QWidget &window, const QInputEvent &press)
    {
        QWidget *const landed = FLandedTo;
        if (!landed || landed == &window || !MadeBeforeLanding(press) ||
            QApplication::activeWindow() != landed || QApplication::activeModalWidget() ||
            IsPopup(window) || window.testAttribute(Qt::WA_ShowWithoutActivating) ||
            window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
            return;
        FLandedTo = nullptr;
        window.activateWindow();
    }

    // Whether press was made before the last hand-back landed: by the X
    // server's stamps on the desktop's facts, however late the program
    // reads it; without them, read right after the landing.
    bool MadeBeforeLanding(const QInputEvent &press) const
    {
        if (FLandedStamp != 0 && press.timestamp() != 0)
            return KeyDecisions::TimeFrom(KeyDecisions::TXTime(press.timestamp()),
                                          KeyDecisions::TXTime(FLandedStamp)) > 0;
        return Within(FLandedAt, LateHandBackSpan);
    }

    // Whether the user asked for the held window that gains the keyboard:
    // on the desktop's facts where they are gathered, in the X server's
    // order (KeyDecisions::WhoAsked): the task bar's ask for it, a press, a
    // switcher's key since it came or a window of the user's left. Without
    // them (no X display), on the order and timing of the program's own
    // events: not just shown, nor after a close or a leave with no press or
    // key since.
    bool UsersAsk(const QWidget &window)
    {
        if (const auto verdict = FAsks.WhoAsked(TAskWitness::XId(window))) {
            const bool asked = *verdict == KeyDecisions::TGainVerdict::UsersAsk;
            // Test runs read who the rules took it for (VT_KEY_DECISIONS).
            static const bool noted = qEnvironmentVariableIsSet("VT_KEY_DECISIONS");
            if (noted)
                DebugOutput::WriteLine(
                    QStringLiteral("ask decision: %1 gains the keyboard: %2")
                        .arg(window.objectName(), asked ? QStringLiteral("the user's ask")
                                                        : QStringLiteral("the manager's pick")));
            return asked;
        }
        return !ClosedLately() && !PickedSinceLeave(window) && !ShownLately(window);
    }

    // Without the desktop's facts: a window of the user's closed or was
    // minimised since window was held, and the user has pressed nothing
    // since, by the order of the program's events.
    bool PickedSinceLeave(const QWidget &window) const
    {
        std::optional<TClock::time_point> left = FLastLeave;
        if (FLastClose && (!left || *FLastClose > *left))
            left = FLastClose;
        if (!left)
            return false;
        const bool heldBefore = std::any_of(FHeld.begin(), FHeld.end(), [&](const THeld &held) {
            return held.Window == &window && held.Since <= *left;
        });
        const bool userSince = (FLastPress && *FLastPress > *left) ||
                               (FAcross.LastKeyAt() && *FAcross.LastKeyAt() > *left);
        return heldBefore && !userSince;
    }

    bool ShownLately(const QWidget &window) const
    {
        return std::any_of(FHeld.begin(), FHeld.end(), [&](const THeld &held) {
            return held.Window == &window && TClock::now() - held.Since < ShownSpan;
        });
    }

    bool Holds(const QWidget *window) const
    {
        return window && std::any_of(FHeld.begin(), FHeld.end(),
                                     [&](const THeld &held) { return held.Window == window; });
    }

    QWidget *Held(const QWindow &handle) const
    {
        for (const THeld &held : FHeld)
            if (held.Window && held.Window->windowHandle() == &handle)
                return held.Window;
        return nullptr;
    }

    static bool Serves(const QWidget *candidate, const QWidget &window)
    {
        // Shown: a window closing (a dialog closed on Escape stays the
        // active window until the platform says otherwise) would swallow
        // the keys handed to it.
        return candidate && candidate != &window && Shown(candidate) && !Unclaimed(candidate) &&
               !OpenPopups().contains(const_cast<QWidget *>(candidate));
    }

    void TakenUp(QWidget &window)
    {
        if (!Holds(&window))
            return;
        Claim(window);
        FAcross.Forget(window);
        AcceptFocus(window);
        FTakenUp = &window;
        FTakenUpControl = ChosenControl(window);
        // In front: the order set for the window in use may have put it
        // back under it on the window manager's raise, before the rules
        // knew the user asked.
        window.raise();
        RaiseOpenPopups();
        // The keyboard may have been handed back just before the press came
        // in (a window manager activates on the click, before the press).
        if (QApplication::activeWindow() != &window)
            window.activateWindow();
    }

    // The press that took a window up has reached the control under it:
    // unless that took the focus to type in, the keyboard goes to the
    // control the window's code chose (a chat's input), as when the window
    // is asked for.
    void FocusTakenUp(QWidget &window)
    {
        if (FTakenUp != &window)
            return;
        FTakenUp = nullptr;
        QWidget *chosen = FTakenUpControl;
        if (!chosen || chosen->window() != &window || !chosen->isVisible() ||
            !chosen->isEnabled() || TakesText(window.focusWidget()))
            return;
        chosen->setFocus(Qt::MouseFocusReason);
    }

    void AcceptFocus(const QWidget &window) { AcceptFocus(window.windowHandle()); }

    void AcceptFocus(QWindow *handle)
    {
        if (!handle || !FRefusing.contains(handle))
            return;
        FRefusing.removeAll(handle);
        FRefusing.removeAll(QPointer<QWindow>());
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    }

    bool HandOver(QWidget &window, const QKeyEvent &key)
    {
        QWidget *owner = Owner(window);
        if (!owner || !owner->windowHandle())
            return false;
        SendKeyTo(*owner, key);
        if (QApplication::activeWindow() != owner)
            HandedBack(*owner);
        return true;
    }

    // A press in a window that has not the keyboard: Qt (or the window's
    // code) asks for it, and until the platform has carried that out the
    // keys typed next still reach the window that had it.
    void NotePress(QObject *watched, QWidget &window, const QInputEvent &press)
    {
        if (watched != window.windowHandle())
            return;
        const bool asks = QApplication::activeWindow() != &window && !IsPopup(window) &&
                          TakesKeyboard(window) && window.windowHandle();
        FPressedFor = asks ? &window : nullptr;
        FPressedForAt = TClock::now();
        FPressedForStamp = press.timestamp();
    }

    // Whether a key reaching another window was typed after the press and
    // before the keyboard moved on. On the desktop's facts, by the X
    // server's stamps however slow the platform (a key typed before the
    // press stays where it was typed; the keyboard moving to a third
    // window ends it, FocusMoved); without them, a key read right after
    // the press.
    enum class TAfterPress { Before, After, Over };
    TAfterPress KeyAfterPress(const QKeyEvent &key) const
    {
        if (DesktopFactsGathered() && FPressedForStamp != 0 && key.timestamp() != 0)
            return KeyDecisions::TimeFrom(KeyDecisions::TXTime(FPressedForStamp),
                                          KeyDecisions::TXTime(key.timestamp())) < 0
                       ? TAfterPress::Before
                       : TAfterPress::After;
        return Within(FPressedForAt, LateHandBackSpan) ? TAfterPress::After : TAfterPress::Over;
    }

    // The keyboard moved to a window other than the one pressed for (nor
    // the program's own hand-back, which gives way to the press when it
    // lands, KeepPressed): the keys typed from now on are that window's.
    void MovedAwayFromPress(QWindow *now)
    {
        if (!FPressedFor || !DesktopFactsGathered())
            return;
        QWidget *const window = WindowOfReceiver(now);
        if (window && window != FPressedFor && window != FHandBackTo && !IsPopup(*window))
            FPressedFor = nullptr;
    }

    // Letters typed just after the key that closed a window (Escape in a
    // dialog) reach it once it has gone, when the program is slower than the
    // typist: they go to the window the keyboard goes back to. Not a repeat
    // nor a key without text: a repeated Escape would close that one too.
    bool TypedAhead(QObject *watched, QWidget &window, QEvent &event)
    {
        if ((event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) ||
            watched != window.windowHandle() || window.isVisible())
            return false;
        const auto &key = static_cast<const QKeyEvent &>(event);
        if (key.isAutoRepeat() || key.text().isEmpty() || !key.text().front().isPrint())
            return false;
        QWidget *target = QApplication::activeModalWidget();
        if (!target)
            target = LastWindow(&window);
        if (!target)
            target = Fallback();
        if (!target || target == &window)
            return false;
        SendKeyTo(*target, key);
        return true;
    }

    // The platform's keyboard is in window while the widgets call no window
    // active: Qt ignores a change of the focus window while one of its
    // lists (a name box's completions) is open, and a list that closes
    // after the keyboard moved leaves none active. Controls then think they
    // lack the keyboard (a file dialog's name box gives way to its list's
    // selection), so the widgets are told.
    static void TypedWithoutFocus(QObject *watched, QWidget &window)
    {
        if (watched != window.windowHandle() || QGuiApplication::focusWindow() != watched ||
            QApplication::activeWindow() || QApplication::activePopupWidget() || IsPopup(window) ||
            !window.isVisible())
            return;
        QApplication::setActiveWindow(&window);
    }

    // Keys typed right after a press in another window of ours go there.
    bool FollowsPress(QObject *watched, QWidget &window, QEvent &event)
    {
        // The platform's keys only: not the copies sent on from here.
        if ((event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) ||
            !FPressedFor || !event.spontaneous() || watched != window.windowHandle())
            return false;
        QWidget *const pressed = FPressedFor;
        const auto &key = static_cast<const QKeyEvent &>(event);
        const TAfterPress after = KeyAfterPress(key);
        if (after == TAfterPress::Before)
            return false;
        // Qt may call it active before the platform sends it the keys.
        if (pressed == &window || after == TAfterPress::Over || !Shown(pressed) ||
            (QApplication::activeModalWidget() && QApplication::activeModalWidget() != pressed)) {
            FPressedFor = nullptr;
            return false;
        }
        SendKeyTo(*pressed, key);
        return true;
    }

    std::optional<TClock::time_point> FLastPress;
    // The last time a window of the user's with the keyboard left the
    // screen by the platform (minimised).
    std::optional<TClock::time_point> FLastLeave;
    // The desktop's facts that tell the user's asks from a window manager's
    // picks, in the X server's order.
    TAskWitness FAsks{*this};
    // Windows that came by themselves across a burst of keys.
    TAcrossTyping FAcross;
    // Input is being delivered (until what it set off at once has run).
    bool FInInput = false;
    QTimer FInputDone;
    // A window about to get the keyboard back and its focused control then.
    QPointer<QWidget> FNotedWindow;
    QPointer<QWidget> FNotedFocus;
    // The last close of a window with the keyboard (or a modal), and which.
    std::optional<TClock::time_point> FLastClose;
    QPointer<QWidget> FClosed;
    // The last window of ours that had the keyboard.
    QPointer<QWidget> FKeyboardWindow;
    // The window of the last hand-back the program asked for, and when,
    // until it lands or an asked window supersedes it.
    QPointer<QWidget> FHandBackTo;
    TClock::time_point FHandBackAt;
    // The window a hand-back landed in before any press came, and when (on
    // the program's clock, and the X server's where the facts are gathered).
    QPointer<QWidget> FLandedTo;
    std::optional<TClock::time_point> FLandedAt;
    std::uint32_t FLandedStamp = 0;
    // Worked in, most recent first.
    QList<QPointer<QWidget>> FWindows;
    // The control last worked in, by window.
    QHash<const QWidget *, QPointer<QWidget>> FControls;
    // Shown unasked and not taken up yet.
    QList<THeld> FHeld;
    // The window a press took up, and the control its code had chosen then,
    // until the press reaches a control.
    QPointer<QWidget> FTakenUp;
    QPointer<QWidget> FTakenUpControl;
    // The window a press asked the keyboard for, and when, until it has it.
    QPointer<QWidget> FPressedFor;
    std::optional<TClock::time_point> FPressedForAt;
    quint64 FPressedForStamp = 0;
    // Windows restored by the program that refuse the keyboard for now.
    QList<QPointer<QWindow>> FRefusing;
};

} // namespace KeyboardRules

using KeyboardRules::TKeyboardRoad;

void StartKeyboardRules()
{
    TKeyboardRoad::Instance();
    StartWindowRoadsWatch();
}

void SetKeyboardHome(QWidget &window)
{
    KeyboardRules::Home() = &window;
}

QWidget *UserWindow(const QWidget *except, bool (*skip)(const QWidget *))
{
    const TKeyboardRoad *road = TKeyboardRoad::Instance();
    return road ? road->LastWindow(except, skip) : nullptr;
}

VT_SEES_EVERY_OBJECT QWidget *WindowOfReceiver(QObject *receiver)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window == receiver || window->windowHandle() == receiver)
            return window;
    if (QApplication::allWidgets().contains(receiver))
        return static_cast<QWidget *>(receiver)->window();
    return nullptr;
}

void HandKeyboardBack(QWidget &window)
{
    if (TKeyboardRoad *road = TKeyboardRoad::Instance())
        road->HandedBack(window);
    else
        window.activateWindow();
}

void SendKeyTo(QWidget &window, const QKeyEvent &key)
{
    QWindow *const handle = window.windowHandle();
    if (!handle)
        return;
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                   key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                   key.count());
    copy.setTimestamp(key.timestamp());
    QCoreApplication::sendEvent(handle, &copy);
}

QList<QWidget *> OpenPopups()
{
    QList<QWidget *> popups;
    if (TVTPopupFormManager *manager = PopupFormManager())
        for (TVTBasePopupForm *popup : manager->PopupForms())
            if (popup->isVisible())
                popups.append(popup);
    // Qt's own popups: context menus, a combo box's list.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->windowType() == Qt::Popup && window->isVisible() && !popups.contains(window))
            popups.append(window);
    return popups;
}

bool ClosablePopupOpen()
{
    const TVTPopupFormManager *manager = PopupFormManager();
    if (!manager)
        return false;
    const QList<TVTBasePopupForm *> forms = manager->PopupForms();
    return std::any_of(forms.begin(), forms.end(), [&](const TVTBasePopupForm *form) {
        return form->isVisible() && form->AutoClose() && !manager->KeptByBusyChild(form);
    });
}

void RaiseOpenPopups()
{
    for (QWidget *popup : OpenPopups())
        popup->raise();
}

void NoteUserInput()
{
    if (TKeyboardRoad *road = TKeyboardRoad::Instance()) {
        road->InputNow();
        road->NoBurst();
    }
}

void ComesAcrossTyping(QWidget &window)
{
    if (TKeyboardRoad *road = TKeyboardRoad::Instance())
        road->MarkAcross(window);
}

void KeyboardAsked(QWidget &window)
{
    if (TKeyboardRoad *road = TKeyboardRoad::Instance())
        road->Asked(window);
}

bool HoldKeyboardFrom(QWidget &window, QWidget *before)
{
    TKeyboardRoad *road = TKeyboardRoad::Instance();
    if (road)
        road->Hold(window, before);
    return road;
}

bool KeyboardHeld(const QWidget *window)
{
    return TKeyboardRoad::Unclaimed(window);
}

QWidget *KeyboardOwner(const QWidget &window)
{
    const TKeyboardRoad *road = TKeyboardRoad::Instance();
    return road ? road->Owner(window) : nullptr;
}

QList<QWidget *> HeldWindowsShown()
{
    const TKeyboardRoad *road = TKeyboardRoad::Instance();
    return road ? road->HeldShown() : QList<QWidget *>();
}

void RefuseKeyboardUntilShown(QWidget &window)
{
    if (TKeyboardRoad *road = TKeyboardRoad::Instance())
        road->RefuseUntilShown(window);
}
