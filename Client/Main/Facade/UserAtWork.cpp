#include "UserAtWork.h"

#include "VTBugReport.h"
#include "VTUI_PopupForms.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace
{

using TClock = std::chrono::steady_clock;

// How long after a modal dialog closes the window that gains the keyboard
// counts as the platform's pick.
constexpr std::chrono::milliseconds ModalCloseSpan{1000};
// How long after a press a hand-back asked for before it may still land.
constexpr std::chrono::milliseconds LateHandBackSpan{500};
// How many windows the watch remembers the user worked in.
constexpr int RememberedWindows = 8;

TErrorSite WatchSite(const char *method)
{
    return {MainPackage, "UserAtWork", method};
}

VT_SEES_EVERY_OBJECT bool IsPopup(const QWidget &window)
{
    if (window.windowType() == Qt::Popup || window.windowType() == Qt::ToolTip)
        return true;
    // Found by address, not by type: the window may be of a library built
    // without run-time type information.
    const TVTPopupFormManager *manager = PopupFormManager();
    if (!manager)
        return false;
    const QList<TVTBasePopupForm *> forms = manager->PopupForms();
    return std::any_of(forms.begin(), forms.end(),
                       [&](const QWidget *form) { return form == &window; });
}

bool Within(const std::optional<TClock::time_point> &when, std::chrono::milliseconds span)
{
    return when && TClock::now() - *when < span;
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

// Sees every event the application delivers; acts on presses and on modal
// dialogs being hidden, and lets everything through.
class TInputWatch : public QObject
{
public:
    static TInputWatch *Instance()
    {
        static QPointer<TInputWatch> watch;
        if (!watch && QCoreApplication::instance() && !QCoreApplication::closingDown())
            watch = new TInputWatch;
        return watch;
    }

    bool PressedWithin(std::chrono::milliseconds span) const { return Within(FLastPress, span); }
    bool ModalClosedWithin(std::chrono::milliseconds span) const
    {
        return Within(FLastModalClose, span);
    }

    QWidget *LastWindow(const QWidget *except, bool (*skip)(const QWidget *) = nullptr) const
    {
        for (const QPointer<QWidget> &window : FWindows)
            if (window && window != except && window->isVisible() && !window->isMinimized() &&
                !(skip && skip(window)))
                return window;
        return nullptr;
    }

    void Asked(QWidget &window)
    {
        // Whatever gains the keyboard now was asked for.
        FLastModalClose.reset();
        FHandBackTo = nullptr;
        FLandedTo = nullptr;
        Remember(window);
    }

    void HandedBack(QWidget &window)
    {
        WatchFocus();
        FHandBackTo = &window;
        FHandBackAt = TClock::now();
        window.activateWindow();
    }

protected:
    VT_SEES_EVERY_OBJECT bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
            if (QWidget *window = WindowOfReceiver(watched)) {
                Pressed(*window);
                if (event->type() != QEvent::KeyPress && event->type() != QEvent::Wheel)
                    Guarded(WatchSite("Clicked"), [&] { ClickedAfterHandBack(*window); });
            }
            break;
        case QEvent::Hide:
            if (QWidget *window = TopLevel(watched); window && window->isModal())
                Guarded(WatchSite("ModalHidden"), [&] { ModalHidden(); });
            break;
        default:
            break;
        }
        return false;
    }

private:
    TInputWatch() : QObject(QCoreApplication::instance())
    {
        QCoreApplication::instance()->installEventFilter(this);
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

    void ModalHidden()
    {
        FLastModalClose = TClock::now();
        WatchFocus();
        // At once, so that no key typed meanwhile is lost to no window, and
        // again once whatever the dialog's closing set off has run (its
        // owner may free it right away).
        HandBack();
        QTimer::singleShot(0, this,
                           [this] { Guarded(WatchSite("HandBack"), [&] { HandBack(); }); });
    }

    void WatchFocus()
    {
        auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (FFocusWatched || !application)
            return;
        FFocusWatched = true;
        connect(application, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
            Guarded(WatchSite("FocusWindowChanged"), [&] { FocusMoved(now); });
        });
    }

    void FocusMoved(QWindow *now)
    {
        if (KeepPressed(now))
            return;
        // Right after a modal dialog closed, whatever window the platform
        // picks next (a window manager's next in line) gives the keyboard
        // back, until the user presses something.
        if (!now || !ModalClosedWithin(ModalCloseSpan) ||
            (FLastPress && *FLastPress > *FLastModalClose))
            return;
        const QWidget *window = LastWindow(nullptr);
        if (window && window->windowHandle() != now)
            HandBack();
    }

    // A window manager moves the keyboard on a click before the press
    // reaches the program, and the program may hand it back in between. A
    // hand-back asked for just before the user pressed in another window and
    // carried out after the press: the keyboard returns to the window pressed
    // in.
    bool KeepPressed(QWindow *now)
    {
        if (!now || !FHandBackTo || FHandBackTo->windowHandle() != now)
            return false;
        QWidget *const landed = FHandBackTo;
        FHandBackTo = nullptr;
        if (!FLastPress || FHandBackAt > *FLastPress) {
            // Landed before any press came in: a click that reaches the
            // program right after it was made before it, and undoes it.
            FLandedTo = landed;
            FLandedAt = TClock::now();
            return false;
        }
        if (!Within(FLastPress, LateHandBackSpan) || FWindows.isEmpty() ||
            QApplication::activeModalWidget())
            return false;
        QWidget *pressed = FWindows.first();
        if (!pressed || pressed->windowHandle() == now || !pressed->isVisible() ||
            pressed->isMinimized())
            return false;
        pressed->activateWindow();
        return true;
    }

    // A click that reaches the program right after a hand-back landed was
    // made before it: the window clicked gets the keyboard.
    VT_SEES_EVERY_OBJECT void ClickedAfterHandBack(QWidget &window)
    {
        QWidget *const landed = FLandedTo;
        if (!landed || landed == &window || !Within(FLandedAt, LateHandBackSpan) ||
            QApplication::activeWindow() != landed || QApplication::activeModalWidget() ||
            IsPopup(window) || window.testAttribute(Qt::WA_ShowWithoutActivating) ||
            window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
            return;
        FLandedTo = nullptr;
        window.activateWindow();
    }

    void HandBack()
    {
        if (QApplication::activeModalWidget())
            return;
        QWidget *window = LastWindow(nullptr);
        if (!window || QApplication::activeWindow() == window)
            return;
        window->raise();
        RaiseOpenPopups();
        HandedBack(*window);
    }

    std::optional<TClock::time_point> FLastPress;
    std::optional<TClock::time_point> FLastModalClose;
    // The window of the last hand-back the program asked for, and when,
    // until it lands or an asked window supersedes it.
    QPointer<QWidget> FHandBackTo;
    TClock::time_point FHandBackAt;
    // The window a hand-back landed in before any press came, and when.
    QPointer<QWidget> FLandedTo;
    std::optional<TClock::time_point> FLandedAt;
    bool FFocusWatched = false;
    // Most recent first.
    QList<QPointer<QWidget>> FWindows;
};

// Watching starts with the application, before the user can press anything.
void StartInputWatch()
{
    TInputWatch::Instance();
}
Q_COREAPP_STARTUP_FUNCTION(StartInputWatch)

} // namespace

std::chrono::milliseconds &UserBusySpan()
{
    static std::chrono::milliseconds span = UserBusyAfterInput;
    return span;
}

bool TakesTyping(const QWidget *control)
{
    if (!control || !control->isEnabled())
        return false;
    if (const auto *line = qobject_cast<const QLineEdit *>(control))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(control))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        return !plain->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(control))
        return !spin->isReadOnly();
    // Editable combo boxes and other text controls take input methods.
    return control->testAttribute(Qt::WA_InputMethodEnabled);
}

TUserAtWork UserAtWork(const QWidget *except)
{
    TUserAtWork work;
    work.Modal = QApplication::activeModalWidget();
    QWidget *active = QApplication::activeWindow();
    QWidget *focus = QApplication::focusWidget();
    if (active && active != except && focus && focus->window() == active && TakesTyping(focus))
        work.Typing = active;
    work.PopupOpen = !OpenPopups().isEmpty();
    const TInputWatch *watch = TInputWatch::Instance();
    work.Pressed = watch && watch->PressedWithin(UserBusySpan());
    return work;
}

QWidget *UserWindow(const QWidget *except, bool (*skip)(const QWidget *))
{
    const TInputWatch *watch = TInputWatch::Instance();
    return watch ? watch->LastWindow(except, skip) : nullptr;
}

void UserAskedFor(QWidget &window)
{
    if (TInputWatch *watch = TInputWatch::Instance())
        watch->Asked(window);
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

bool ModalClosedLately()
{
    const TInputWatch *watch = TInputWatch::Instance();
    return watch && watch->ModalClosedWithin(ModalCloseSpan);
}

void HandKeyboardBack(QWidget &window)
{
    if (TInputWatch *watch = TInputWatch::Instance())
        watch->HandedBack(window);
    else
        window.activateWindow();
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

void RaiseOpenPopups()
{
    for (QWidget *popup : OpenPopups())
        popup->raise();
}
