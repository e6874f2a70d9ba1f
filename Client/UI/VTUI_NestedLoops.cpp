#include "VTUI_NestedLoops.h"

#include "VTUI_ErrorHook.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace
{

constexpr const char *NestedLoopsUnit = "VTUI_NestedLoops";
constexpr const char *ClosedForGoodProperty = "vtClosedForGood";

struct TLoop {
    QPointer<QWidget> Owner;
    bool HadOwner = false;
    std::function<void()> Cancel;
    bool Ended = false;
};

// Innermost last.
std::vector<TLoop *> &Loops()
{
    static std::vector<TLoop *> loops;
    return loops;
}

std::vector<QPointer<QWidget>> &Held()
{
    static std::vector<QPointer<QWidget>> held;
    return held;
}

bool IsHeld(const QWidget *widget)
{
    return std::any_of(Held().begin(), Held().end(),
                       [widget](const QPointer<QWidget> &held) { return held == widget; });
}

// Whether widget is freed with freed: itself or a descendant, across
// windows (a picker's manager belongs to the chat that opened the picker).
bool FreedWith(const QWidget *widget, const QWidget *freed)
{
    for (; widget; widget = widget->parentWidget())
        if (widget == freed)
            return true;
    return false;
}

void End(TLoop &loop)
{
    if (loop.Ended)
        return;
    loop.Ended = true;
    if (loop.Cancel)
        UIGuarded({NestedLoopsUnit, "EndNestedLoop"}, [&] { loop.Cancel(); });
}

// Inner loops first, over a copy: a cancel is not trusted to leave the
// stack alone.
void EndLoopsWhere(const std::function<bool(const TLoop &)> &which)
{
    const std::vector<TLoop *> loops = Loops();
    for (auto loop = loops.rbegin(); loop != loops.rend(); ++loop)
        if (which(**loop))
            End(**loop);
}

void Hold(QWidget *widget)
{
    if (!IsHeld(widget))
        Held().emplace_back(widget);
    EndLoopsWhere([widget](const TLoop &loop) { return FreedWith(loop.Owner, widget); });
}

// Frees what was held, once no loop runs. The frees are posted again from
// here, outside every loop, so Qt carries them out only after the code
// running now has returned.
void ReleaseHeld()
{
    if (!Loops().empty())
        return;
    for (const QPointer<QWidget> &widget : std::exchange(Held(), {}))
        if (widget)
            QCoreApplication::postEvent(widget, new QDeferredDeleteEvent());
}

// Holds the deferred deletes (deleteLater, WA_DeleteOnClose) of widgets
// while a loop runs: Qt would otherwise carry them out inside the loop.
class THeldFrees : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::DeferredDelete || Loops().empty() || !watched->isWidgetType())
            return false;
        Hold(static_cast<QWidget *>(watched));
        return true;
    }
};

void WatchFrees()
{
    static QPointer<THeldFrees> watch;
    if (watch || !qApp)
        return;
    watch = new THeldFrees(qApp);
    qApp->installEventFilter(watch);
}

} // namespace

bool RunNestedLoop(QWidget *owner, const std::function<void()> &run,
                   const std::function<void()> &cancel)
{
    WatchFrees();
    TLoop loop;
    loop.Owner = owner ? owner->window() : QApplication::activeWindow();
    loop.HadOwner = !loop.Owner.isNull();
    loop.Cancel = cancel;
    // A window already freed starts nothing more.
    if (loop.HadOwner && IsHeld(loop.Owner))
        return false;
    Loops().push_back(&loop);
    struct TPop {
        TLoop *Loop;
        ~TPop()
        {
            auto &loops = Loops();
            loops.erase(std::find(loops.begin(), loops.end(), Loop));
            if (loops.empty() && !Held().empty())
                QMetaObject::invokeMethod(qApp, &ReleaseHeld, Qt::QueuedConnection);
        }
    } pop{&loop};
    run();
    return !loop.Ended && !(loop.HadOwner && (loop.Owner.isNull() || IsHeld(loop.Owner)));
}

int ExecDialog(QDialog &dialog)
{
    return ExecDialog(dialog, dialog.parentWidget());
}

int ExecDialog(QDialog &dialog, QWidget *owner)
{
    const QPointer<QDialog> guard(&dialog);
    int result = QDialog::Rejected;
    const bool answered = RunNestedLoop(
        owner, [&] { result = dialog.exec(); },
        [guard] {
            if (guard)
                guard->reject();
        });
    return answered ? result : int(QDialog::Rejected);
}

int NestedLoopDepth()
{
    return int(Loops().size());
}

void EndNestedLoops()
{
    EndLoopsWhere([](const TLoop &) { return true; });
}

void FreeWindow(QWidget *window)
{
    if (!window)
        return;
    MarkClosedForGood(*window);
    window->hide();
    if (Loops().empty()) {
        delete window;
        return;
    }
    Hold(window);
}

void MarkClosedForGood(QWidget &window)
{
    window.setProperty(ClosedForGoodProperty, true);
}

bool ClosedForGood(const QWidget &window)
{
    return window.property(ClosedForGoodProperty).toBool();
}

int HeldWindowCount()
{
    return int(std::count_if(Held().begin(), Held().end(),
                             [](const QPointer<QWidget> &widget) { return !widget.isNull(); }));
}
