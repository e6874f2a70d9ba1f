#include "VTUI_DesktopFacts.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_ServedWindows.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

// Named, not anonymous: the toolkit is built in unity batches.
namespace DesktopFacting
{

TUISite Site(const char *method)
{
    return {"VTUI_DesktopFacts", method};
}

struct TListener {
    QPointer<QObject> Context;
    std::function<void(const TDesktopFact &)> Hear;
};

struct TState {
    TDesktopFactsAccess Access;
    QList<TListener> Listeners;
};

TState &State()
{
    static TState state;
    return state;
}

void Watch(QWidget &window)
{
    if (!ManagedWindow(window) || !window.windowHandle())
        return;
    if (const auto &watch = State().Access.Watch)
        watch(std::uint32_t(window.winId()));
}

// Watches each top-level window as it shows: it has its native window by
// then and is not mapped yet, so its map is seen.
class TWindowWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    __attribute__((no_sanitize("vptr"))) bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        UIGuarded(Site("TWindowWatch.eventFilter"), [&] {
            // Found by address before anything of it is read: objects of
            // libraries built without type information receive events too.
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window == watched)
                    Watch(*window);
        });
        return false;
    }
};

} // namespace DesktopFacting

void InstallDesktopFacts(TDesktopFactsAccess access)
{
    UIGuarded(DesktopFacting::Site("InstallDesktopFacts"), [&] {
        const bool first = !DesktopFacting::State().Access.Watch;
        DesktopFacting::State().Access = std::move(access);
        if (!first || !qApp)
            return;
        qApp->installEventFilter(new DesktopFacting::TWindowWatch(qApp));
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible())
                DesktopFacting::Watch(*window);
    });
}

void RecordDesktopFact(const TDesktopFact &fact)
{
    UIGuarded(DesktopFacting::Site("RecordDesktopFact"), [&] {
        QList<DesktopFacting::TListener> &listeners = DesktopFacting::State().Listeners;
        listeners.removeIf(
            [](const DesktopFacting::TListener &listener) { return !listener.Context; });
        // A copy: a listener may add another.
        const QList<DesktopFacting::TListener> now = listeners;
        for (const DesktopFacting::TListener &listener : now)
            if (listener.Context)
                listener.Hear(fact);
    });
}

bool DesktopFactsGathered()
{
    return bool(DesktopFacting::State().Access.CatchUp);
}

void CatchUpDesktop()
{
    UIGuarded(DesktopFacting::Site("CatchUpDesktop"), [] {
        if (const auto &catchUp = DesktopFacting::State().Access.CatchUp)
            catchUp();
    });
}

std::uint32_t DesktopTime()
{
    return UIGuarded(
        DesktopFacting::Site("DesktopTime"),
        [] {
            const auto &timeNow = DesktopFacting::State().Access.TimeNow;
            return timeNow ? timeNow() : std::uint32_t(0);
        },
        std::uint32_t(0));
}

void ListenToDesktopFacts(QObject &context, std::function<void(const TDesktopFact &)> listener)
{
    UIGuarded(DesktopFacting::Site("ListenToDesktopFacts"), [&] {
        DesktopFacting::State().Listeners.append({&context, std::move(listener)});
    });
}
