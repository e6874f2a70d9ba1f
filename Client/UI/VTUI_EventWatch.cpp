#include "VTUI_EventWatch.h"

#include <QMouseEvent>
#include <QObject>

namespace
{

class TEventWatch : public QObject
{
public:
    TEventWatch(QObject *owner, std::function<bool(const QEvent &)> matches,
                std::function<void()> onEvent)
        : QObject(owner), FMatches(std::move(matches)), FOnEvent(std::move(onEvent))
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (FMatches(*event))
            FOnEvent();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(const QEvent &)> FMatches;
    std::function<void()> FOnEvent;
};

} // namespace

QObject *WatchEvents(QObject *watched, std::function<bool(const QEvent &)> matches,
                     std::function<void()> onEvent, QObject *owner)
{
    auto *watch = new TEventWatch(owner ? owner : watched, std::move(matches), std::move(onEvent));
    watched->installEventFilter(watch);
    return watch;
}

QObject *WatchLeftPress(QObject *watched, std::function<void()> onPress, QObject *owner)
{
    return WatchEvents(
        watched,
        [](const QEvent &event) {
            return event.type() == QEvent::MouseButtonPress &&
                   static_cast<const QMouseEvent &>(event).button() == Qt::LeftButton;
        },
        std::move(onPress), owner);
}

QObject *WatchFocusOut(QObject *watched, std::function<void()> onExit, QObject *owner)
{
    return WatchEvents(
        watched, [](const QEvent &event) { return event.type() == QEvent::FocusOut; },
        std::move(onExit), owner);
}
