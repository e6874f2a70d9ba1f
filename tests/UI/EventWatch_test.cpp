// The event watches: each runs on its own event only, lets the event go on
// to the watched object, and ends with its owner.

#include "VTUI_EventWatch.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Counts the mouse presses it gets itself, behind any watch.
class TPressed : public QWidget
{
public:
    int Presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++Presses; }
};

std::unique_ptr<QEvent> Press(Qt::MouseButton button)
{
    return std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2),
                                         button, button, Qt::NoModifier);
}

TEST(EventWatch, EachWatchRunsOnItsOwnEventAndTheEventGoesOn)
{
    struct TCase {
        const char *Title;
        std::function<std::unique_ptr<QEvent>()> Event;
        int Presses, Exits;
    };
    const TCase cases[] = {
        {"left press", [] { return Press(Qt::LeftButton); }, 1, 0},
        {"right press", [] { return Press(Qt::RightButton); }, 0, 0},
        {"focus out",
         [] { return std::make_unique<QFocusEvent>(QEvent::FocusOut, Qt::OtherFocusReason); }, 0,
         1},
        {"focus in",
         [] { return std::make_unique<QFocusEvent>(QEvent::FocusIn, Qt::OtherFocusReason); }, 0, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Title);
        TPressed widget;
        int presses = 0, exits = 0;
        WatchLeftPress(&widget, [&] { ++presses; });
        WatchFocusOut(&widget, [&] { ++exits; });
        const std::unique_ptr<QEvent> event = c.Event();
        const bool isPress = event->type() == QEvent::MouseButtonPress;
        QCoreApplication::sendEvent(&widget, event.get());
        EXPECT_EQ(presses, c.Presses);
        EXPECT_EQ(exits, c.Exits);
        EXPECT_EQ(widget.Presses, isPress ? 1 : 0); // not swallowed
    }
}

TEST(EventWatch, EndsWithItsOwner)
{
    QWidget watched;
    int exits = 0;
    auto owner = std::make_unique<QObject>();
    QObject *watch = WatchFocusOut(
        &watched, [&] { ++exits; }, owner.get());
    EXPECT_EQ(watch->parent(), owner.get());
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&watched, &out);
    owner.reset();
    QCoreApplication::sendEvent(&watched, &out);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(WatchLeftPress(&watched, [] {})->parent(), &watched);
}

} // namespace
