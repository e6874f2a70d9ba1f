#include "UnaskedWindows.h"

#include "VTBugReport.h"
#include "VTUI_BaseForm.h"
#include "VTUI_PopupForms.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace
{

TErrorSite UnaskedSite(const char *method)
{
    return {MainPackage, "UnaskedWindows", method};
}

int &OpeningDepth()
{
    static int depth = 0;
    return depth;
}

bool PopupShowing()
{
    TVTPopupFormManager *manager = PopupFormManager();
    if (!manager)
        return false;
    const QList<TVTBasePopupForm *> popups = manager->PopupForms();
    return std::any_of(popups.begin(), popups.end(),
                       [](const TVTBasePopupForm *popup) { return popup->isVisible(); });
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

// Hands the keyboard back to the window that had it whenever the platform
// activates one of the unasked windows on its own, until the user acts
// (presses a key or a button in one of our windows) or leaves for another
// program. One keeper at a time: windows shown in a row before the platform
// gets round to them join it.
class TKeyboardKeeper : public QObject
{
public:
    static void Keep(QWidget &shown, QWidget &owner)
    {
        TKeyboardKeeper *&keeper = Instance();
        if (keeper && keeper->FOwner != &owner)
            keeper->Stop();
        if (!keeper)
            keeper = new TKeyboardKeeper(owner);
        keeper->FShown.append(&shown);
    }

    ~TKeyboardKeeper() override
    {
        if (Instance() == this)
            Instance() = nullptr;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::TouchBegin:
            if (event->spontaneous())
                Stop();
            break;
        default:
            break;
        }
        return false;
    }

private:
    explicit TKeyboardKeeper(QWidget &owner) : QObject(&owner), FOwner(&owner)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
            Guarded(UnaskedSite("FocusWindowChanged"), [&] { Moved(now); });
        });
    }

    static TKeyboardKeeper *&Instance()
    {
        static TKeyboardKeeper *keeper = nullptr;
        return keeper;
    }

    void Moved(QWindow *now)
    {
        if (!now || !FOwner) {
            Stop();
            return;
        }
        if (now == FOwner->windowHandle())
            return;
        for (const QPointer<QWidget> &shown : std::as_const(FShown))
            if (shown && shown->windowHandle() == now) {
                FOwner->activateWindow();
                return;
            }
        // The user went to another window of ours.
        Stop();
    }

    void Stop()
    {
        // A key press passes the filter once per receiver on its way.
        if (FStopped)
            return;
        FStopped = true;
        if (Instance() == this)
            Instance() = nullptr;
        qApp->removeEventFilter(this);
        disconnect(qApp, nullptr, this, nullptr);
        deleteLater();
    }

    QPointer<QWidget> FOwner;
    QList<QPointer<QWidget>> FShown;
    bool FStopped = false;
};

} // namespace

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
    work.PopupOpen = PopupShowing();
    return work;
}

void ShowAsked(QWidget &window)
{
    if (window.isMinimized())
        window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

void ShowUnasked(QWidget &window, TUnaskedKind kind)
{
    Guarded(UnaskedSite("ShowUnasked"), [&] {
        const TUserAtWork work = UserAtWork(&window);
        if (kind == TUnaskedKind::Window && work.Idle()) {
            ShowAsked(window);
            return;
        }
        QWidget *owner = work.Modal    ? work.Modal.data()
                         : work.Typing ? work.Typing.data()
                                       : QApplication::activeWindow();
        const bool mapped = window.isVisible();
        // A minimised window stays where the user put it and only asks.
        if (!mapped)
            ShowWithoutActivating(window);
        if (work.Modal)
            work.Modal->raise();
        else if (kind == TUnaskedKind::Notice)
            window.raise();
        else if (!mapped && work.Typing)
            // A new window lands on top of the stack: the text being typed
            // stays in sight.
            work.Typing->raise();
        if (owner && owner != &window)
            TKeyboardKeeper::Keep(window, *owner);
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
