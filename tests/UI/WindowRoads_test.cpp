// The watch on the window roads sees a window of ours shown, or brought
// back from the task bar, however the code spells it, and only outside the
// roads: ShowAsked and ShowUnasked pass, as do popups, modal boxes and
// windows no window manager manages. No other code can open a road.
#include "TestWait.h"
#include "VTUI_Keyboard.h"
#include "VTUI_WindowRoads.h"
#include "VTUI_WindowShow.h"

#include <QApplication>
#include <QMenu>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

namespace
{

static_assert(!std::is_constructible_v<TWindowRoad, QWidget &>,
              "a road opened outside the roads hides a stray show");

struct TRoadCase {
    const char *Name;
    std::function<void(QWidget &)> Show;
    bool Noted;
};

TEST(WindowRoads, AWindowShownOutsideTheRoadsIsNotedHoweverItIsSpelled)
{
    StartKeyboardRules();
    StartWindowRoadsWatch(true);
    const TRoadCase cases[] = {
        {"show", [](QWidget &w) { w.show(); }, true},
        {"setVisible(true)", [](QWidget &w) { w.setVisible(true); }, true},
        {"showMaximized", [](QWidget &w) { w.showMaximized(); }, true},
        {"a queued \"show\" by name",
         [](QWidget &w) { QMetaObject::invokeMethod(&w, "show", Qt::QueuedConnection); }, true},
        {"a timer to QWidget::show", [](QWidget &w) { QTimer::singleShot(0, &w, &QWidget::show); },
         true},
        {"back from the task bar by setWindowState",
         [](QWidget &w) {
             ShowAsked(w);
             w.showMinimized();
             w.setWindowState(Qt::WindowNoState);
         },
         true},
        {"ShowAsked", [](QWidget &w) { ShowAsked(w); }, false},
        {"ShowUnasked", [](QWidget &w) { ShowUnasked(w); }, false},
        {"a modal box",
         [](QWidget &w) {
             w.setWindowModality(Qt::ApplicationModal);
             w.show();
         },
         false},
        // As Qt's own tray icon, which a desktop's tray swallows.
        {"a window no window manager manages",
         [](QWidget &w) {
             w.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
             w.show();
         },
         false},
    };
    for (const TRoadCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("frmRoadCase"));
        const qsizetype before = WindowRoadNotes().size();
        c.Show(*window);
        TestWait::PumpFor(std::chrono::milliseconds(50));
        ASSERT_TRUE(window->isVisible());
        const QStringList notes = WindowRoadNotes().mid(before);
        EXPECT_EQ(!notes.isEmpty(), c.Noted) << notes.join(u'\n').toStdString();
        if (c.Noted && !notes.isEmpty())
            EXPECT_TRUE(notes.first().startsWith(QStringLiteral("window-roads: frmRoadCase ")))
                << notes.first().toStdString();
    }

    // A popup takes no part in the rules.
    QMenu menu;
    menu.addAction(QStringLiteral("copy"));
    const qsizetype before = WindowRoadNotes().size();
    menu.popup({10, 10});
    EXPECT_TRUE(TestWait::WaitUntil([&] { return menu.isVisible(); }));
    EXPECT_EQ(WindowRoadNotes().size(), before);
    menu.close();
}

} // namespace
