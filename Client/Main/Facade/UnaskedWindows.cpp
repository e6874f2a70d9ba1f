#include "UnaskedWindows.h"

#include "VTBugReport.h"
#include "VTUI_BaseForm.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>

namespace
{

// How often a window waiting for a popup to close looks again.
constexpr std::chrono::milliseconds PopupWaitStep{150};

TErrorSite UnaskedSite(const char *method)
{
    return {MainPackage, "UnaskedWindows", method};
}

int &OpeningDepth()
{
    static int depth = 0;
    return depth;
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

void AskForAttention(QWidget &window)
{
    if (auto *form = dynamic_cast<TVTBaseSkinForm *>(&window)) {
        form->FlashWindow();
        form->FlashShadow();
        return;
    }
    QApplication::alert(&window, 0);
}

// Keeps the keyboard out of the windows shown unasked that the user has not
// taken up yet: a press inside one takes it up; its gaining the keyboard
// otherwise gives the keyboard back to the window the user works in, and a
// keystroke that reaches it first goes there too.
class TUnaskedGuard : public QObject
{
public:
    static TUnaskedGuard *Instance()
    {
        static QPointer<TUnaskedGuard> guard;
        if (!guard && qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
            !QCoreApplication::closingDown())
            guard = new TUnaskedGuard;
        return guard;
    }

    static bool Unclaimed(const QWidget *window)
    {
        const TUnaskedGuard *guard = Instance();
        return guard && guard->Holds(window);
    }

    // Holds window from now on; before: where the keyboard is as it shows.
    void Add(QWidget &window, QWidget *before)
    {
        Claim(window);
        FWindows.append(THeld{&window, before});
    }

    void Claim(const QWidget &window)
    {
        FWindows.removeIf(
            [&](const THeld &held) { return !held.Window || held.Window == &window; });
    }

    // Where the keyboard belongs instead of window: the open modal dialog,
    // else the active window, else the window the user worked in last, else
    // the one that had the keyboard when window was shown.
    QWidget *Owner(const QWidget &window) const
    {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != &window)
            return modal;
        if (QWidget *active = QApplication::activeWindow(); Serves(active, window))
            return active;
        if (QWidget *user = UserWindow(&window, &Unclaimed))
            return user;
        for (const THeld &held : FWindows)
            if (held.Window == &window && Serves(held.Before, window) && held.Before->isVisible() &&
                !held.Before->isMinimized())
                return held.Before;
        return nullptr;
    }

protected:
    VT_SEES_EVERY_OBJECT bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::TouchBegin:
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            break;
        default:
            return false;
        }
        if (FWindows.isEmpty())
            return false;
        // Found by address: the receiver is not read (UserAtWork.h).
        QWidget *const window = WindowOfReceiver(watched);
        QWindow *const heldHandle = HeldHandle(watched);
        bool handled = false;
        Guarded(UnaskedSite("TUnaskedGuard.eventFilter"), [&] {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::NonClientAreaMouseButtonPress:
            case QEvent::TouchBegin:
                if (window)
                    TakenUp(*window);
                break;
            case QEvent::ShortcutOverride:
                // Not a shortcut of the window the key is not meant for.
                if (window && Holds(window)) {
                    event->accept();
                    handled = true;
                }
                break;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                if (heldHandle)
                    handled = HandOver(*heldHandle, *static_cast<QKeyEvent *>(event));
                break;
            default:
                break;
            }
        });
        return handled;
    }

private:
    TUnaskedGuard() : QObject(QCoreApplication::instance())
    {
        auto *application = static_cast<QGuiApplication *>(QCoreApplication::instance());
        application->installEventFilter(this);
        connect(application, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
            Guarded(UnaskedSite("FocusWindowChanged"), [&] { Moved(now); });
        });
    }

    struct THeld {
        QPointer<QWidget> Window;
        QPointer<QWidget> Before;
    };

    bool Holds(const QWidget *window) const
    {
        return window && std::any_of(FWindows.begin(), FWindows.end(),
                                     [&](const THeld &held) { return held.Window == window; });
    }

    // The platform window of a held window that receiver is, if any.
    QWindow *HeldHandle(const QObject *receiver) const
    {
        for (const THeld &held : FWindows)
            if (held.Window && held.Window->windowHandle() == receiver)
                return held.Window->windowHandle();
        return nullptr;
    }

    QWidget *Held(const QWindow &handle) const
    {
        for (const THeld &held : FWindows)
            if (held.Window && held.Window->windowHandle() == &handle)
                return held.Window;
        return nullptr;
    }

    static bool Serves(const QWidget *candidate, const QWidget &window)
    {
        return candidate && candidate != &window && !Unclaimed(candidate) &&
               !OpenPopups().contains(const_cast<QWidget *>(candidate));
    }

    void TakenUp(QWidget &window)
    {
        if (!Holds(&window))
            return;
        Claim(window);
        // The keyboard may have been handed back just before the press came
        // in (a window manager activates on the click, before the press).
        if (QApplication::activeWindow() != &window) {
            window.raise();
            window.activateWindow();
        }
    }

    void Moved(QWindow *now)
    {
        QWidget *window = now ? Held(*now) : nullptr;
        if (!window)
            return;
        // Held since it came forward while the user worked elsewhere, it is
        // the window the user works in again once those closed.
        if (!QApplication::activeModalWidget() && window == UserWindow()) {
            Claim(*window);
            return;
        }
        // A window manager's frame (its title bar) takes the click itself:
        // the pointer on it as the window gains the keyboard is the user's
        // choice, unless a modal dialog just closed under it.
        const QPoint pointer = QCursor::pos();
        if (!ModalClosedLately() && window->frameGeometry().contains(pointer) &&
            !window->geometry().contains(pointer)) {
            Claim(*window);
            return;
        }
        if (QWidget *owner = Owner(*window))
            HandKeyboardBack(*owner);
    }

    bool HandOver(QWindow &handle, const QKeyEvent &key)
    {
        QWidget *window = Held(handle);
        QWidget *owner = window ? Owner(*window) : nullptr;
        if (!owner || !owner->windowHandle())
            return false;
        QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                       key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                       key.isAutoRepeat(), key.count());
        QCoreApplication::sendEvent(owner->windowHandle(), &copy);
        if (QApplication::activeWindow() != owner)
            HandKeyboardBack(*owner);
        return true;
    }

    QList<THeld> FWindows;
};

} // namespace

void ShowAsked(QWidget &window)
{
    if (TUnaskedGuard *guard = TUnaskedGuard::Instance())
        guard->Claim(window);
    UserAskedFor(window);
    if (window.isMinimized())
        window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

void ShowUnasked(QWidget &window, TUnaskedKind kind)
{
    Guarded(UnaskedSite("ShowUnasked"), [&] {
        // A popup of Qt's own (a completer, a combo box's list, a menu)
        // closes when any window shows, and keys typed meanwhile are lost: a
        // window not on the screen yet waits until it has closed.
        if (!window.isVisible() && QApplication::activePopupWidget()) {
            QTimer::singleShot(PopupWaitStep, &window,
                               [target = &window, kind] { ShowUnasked(*target, kind); });
            return;
        }
        const TUserAtWork work = UserAtWork(&window);
        if (kind == TUnaskedKind::Window && work.Idle()) {
            ShowAsked(window);
            return;
        }
        // What arrived is for the window the user works in (under the modal
        // dialog, if one is open): it stays theirs.
        if (&window == QApplication::activeWindow() || &window == UserWindow(nullptr, &IsModal))
            return;
        TUnaskedGuard *guard = TUnaskedGuard::Instance();
        if (!guard)
            return;
        // Before it is shown: a platform may activate it as it maps it.
        guard->Add(window, work.Modal ? work.Modal.data() : QApplication::activeWindow());
        const bool mapped = window.isVisible();
        // A minimised window stays where the user put it and only asks.
        if (!mapped)
            ShowWithoutActivating(window);
        if (kind == TUnaskedKind::Notice) {
            window.raise();
        } else if (!mapped) {
            // A new window lands on top of the stack: the user's window
            // stays in sight above it (under the modal, if one is open).
            if (QWidget *user = work.Modal ? UserWindow(&window, &TUnaskedGuard::Unclaimed)
                                           : guard->Owner(window))
                user->raise();
        }
        if (work.Modal)
            work.Modal->raise();
        // Raising any window buries the popups without a window manager.
        RaiseOpenPopups();
        if (kind == TUnaskedKind::Window)
            AskForAttention(window);
    });
}

TUnaskedOpening::TUnaskedOpening()
{
    ++OpeningDepth();
}

TUnaskedOpening::~TUnaskedOpening()
{
    --OpeningDepth();
}

bool TUnaskedOpening::Active()
{
    return OpeningDepth() > 0;
}
