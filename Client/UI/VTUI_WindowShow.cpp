#include "VTUI_WindowShow.h"

#include "VTUI_BaseForm.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_KeptOnTop.h"
#include "VTUI_Keyboard.h"
#include "VTUI_UnaskedPlace.h"
#include "VTUI_WindowRoads.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>

// Named, not anonymous: the toolkit is built in unity batches.
namespace WindowShowing
{

// How often a window waiting for a popup of Qt's own to close looks again:
// it follows the close before the user notices, and costs nothing meanwhile.
constexpr std::chrono::milliseconds PopupWaitStep{150};
// How often a window just shown is looked at until the window manager has
// put it on the screen, and how many times at most: a loaded machine's
// window manager maps a window well within three seconds.
constexpr std::chrono::milliseconds StackStep{50};
constexpr int StackSteps = 60;
// A window manager may restack a window it has just mapped a moment after it
// shows: the stacking is looked at a few times more.
constexpr int SettleSteps = 6;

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

// A window the user can work in: not a notice or a hover card.
bool WorkedIn(const QWidget &window)
{
    return !window.testAttribute(Qt::WA_ShowWithoutActivating) &&
           !window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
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

void AskForAttention(QWidget &window)
{
    // Every time: a window manager drops the state when a minimised window
    // comes back, while Qt asks only once until the window is activated.
    if (AttentionAsker())
        AttentionAsker()(window);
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
        if (other != &window && Shown(other) && other->windowType() != Qt::Popup &&
            other->windowType() != Qt::ToolTip && WorkedIn(*other) &&
            !inUse.contains(other->frameGeometry()))
            (held.contains(other) ? scene.Waiting : scene.Others).append(other->frameGeometry());
    const QRect frame = window.frameGeometry();
    // Moved even to its own place: a window manager places a window the
    // program gave no place as it likes.
    window.move(UnaskedPlace(frame, scene, stay));
}

TStackUnder &StackUnder()
{
    static TStackUnder stackUnder;
    return stackUnder;
}

// Right under the window in use (and the modal over it), above every other
// window of ours. A window manager drops a request about a window it does
// not manage yet: the request goes again once the window is on the screen.
void StackUnderUser(QWidget &window, QWidget *modal)
{
    QWidget *const user = modal ? UserWindow(&window, &KeyboardHeld) : KeyboardOwner(window);
    if (!user || !StackUnder() || !StackUnder()(window, *user)) {
        window.lower();
        if (user)
            user->raise();
        return;
    }
    QWindow *const handle = window.windowHandle();
    if (!handle || handle->isExposed())
        return;
    auto *timer = new QTimer(handle);
    timer->setInterval(StackStep);
    QObject::connect(timer, &QTimer::timeout, handle,
                     [target = QPointer<QWidget>(&window), above = QPointer<QWidget>(user),
                      handle = QPointer<QWindow>(handle), timer, steps = 0, settled = 0]() mutable {
                         UIGuarded(Site("StackUnderUser.Shown"), [&] {
                             const bool exposed = handle && handle->isExposed();
                             if (!exposed && ++steps < StackSteps)
                                 return;
                             if (exposed && target && above && above->isVisible() && StackUnder())
                                 StackUnder()(*target, *above);
                             if (!exposed || ++settled >= SettleSteps)
                                 timer->deleteLater();
                         });
                     });
    timer->start();
}

} // namespace WindowShowing

using WindowShowing::Site;

void SetStackUnder(TStackUnder stackUnder)
{
    WindowShowing::StackUnder() = std::move(stackUnder);
}

void SetAskForAttention(TAskForAttention ask)
{
    WindowShowing::AttentionAsker() = std::move(ask);
}

void ShowAsked(QWidget &window)
{
    const TWindowRoad road(window);
    KeyboardAsked(window);
    if (window.isMinimized())
        window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

void ShowUnasked(QWidget &window, TUnaskedKind kind)
{
    UIGuarded(Site("ShowUnasked"), [&] {
        using namespace WindowShowing;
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
