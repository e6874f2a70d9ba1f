// The zone view widget: the lock and the update counter, paint order and
// senders, the routing of presses, clicks, double clicks and right
// releases (rows, thumbs, empty space), the head strip's tabs and add
// button, keys, the wheel, hover fades, the thumb drag, the paint timer and
// drawing at an offset.

#include "FormTestSupport.h"
#include "VTUI_ZoneView.h"
#include "ZoneTestHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace
{

QString Name(TZoneSender s)
{
    return s.Kind == TZoneSender::View ? QStringLiteral("V") : QStringLiteral("P");
}

class ZoneView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        View.resize(200, 300);
        ASSERT_TRUE(FormTest::ShowExposed(View));
        Page = View.ActivePage();
        // Twenty 30-pixel rows in 300 pixels: a vertical bar with room
        // to scroll 300 pixels.
        for (int i = 0; i < 20; ++i)
            AddZone(*Page->Zones, QStringLiteral("z%1").arg(i));
        Record(View.Events, "v");
        Record(Page->Events, "p");
        Paint();
    }

    // Every event as "who:event:sender:zone".
    void Record(TZoneEvents &events, const char *who)
    {
        const QString w = QLatin1String(who);
        auto zoneLog = [this, w](const char *what) {
            return [this, w, what](TZoneSender s, TZone *z, const TRect &, int) {
                Log.push_back(QStringLiteral("%1:%2:%3:%4").arg(w, what, Name(s), z->ZoneName()));
            };
        };
        events.OnClickZone = zoneLog("click");
        events.OnDblClickZone = zoneLog("dbl");
        events.OnSelectZone = [this, w](TZoneSender s, TZone *z, const TRect &, bool on) {
            Log.push_back(
                QStringLiteral("%1:sel%2:%3:%4").arg(w).arg(int(on)).arg(Name(s), z->ZoneName()));
        };
        events.OnZonePopup = [this, w](TZoneSender s, TZone *z, const TRect &, int, int) {
            Log.push_back(QStringLiteral("%1:popup:%2:%3").arg(w, Name(s), z->ZoneName()));
        };
        events.OnClientPopup = [this, w](TZoneSender s, int, int) {
            Log.push_back(QStringLiteral("%1:clientpopup:%2").arg(w, Name(s)));
        };
        events.OnClientClick = [this, w](TZoneSender s) {
            Log.push_back(QStringLiteral("%1:clientclick:%2").arg(w, Name(s)));
        };
        events.OnDrawClient = [this, w](TZoneSender, QPainter &, const QRect &) {
            if (w == u"v")
                ++Paints;
        };
    }

    void Paint() { View.repaint(); }
    // Runs the paint the view asked for, if any.
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
                ? Qt::MouseButtons(button)
                : Qt::MouseButtons();
        QMouseEvent event(type, at, View.mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(&View, &event);
    }
    void Press(QPoint at, Qt::MouseButton b = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonPress, at, b);
    }
    void Release(QPoint at, Qt::MouseButton b = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonRelease, at, b);
    }
    void Move(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::NoButton); }
    void Key(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&View, &event);
    }
    TZone *Zone(int i) const { return Page->Zones->GetItems(i); }
    // The middle of the vertical thumb.
    QPoint Thumb() const
    {
        const TRect r = Page->VertThumbRect;
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }

    TVTZoneView View;
    TVTZonePage *Page = nullptr;
    std::vector<QString> Log;
    int Paints = 0;
};

} // namespace

TEST_F(ZoneView, LockIsReentrantAndRefusesAStrangerPage)
{
    TVTZonePage *second = View.Pages().Add();
    EXPECT_EQ(View.LockZoneList(nullptr), Page->Zones.get());
    EXPECT_EQ(View.LockZoneList(second), second->Zones.get());
    View.UnLockZoneList();
    View.UnLockZoneList();

    TZoneTestHost other;
    EXPECT_EQ(View.LockZoneList(other.Active), nullptr);

    // A handler takes the lock again while the click holds it.
    bool locked = false;
    Page->Events.OnClickZone = [&](TZoneSender, TZone *, const TRect &, int) {
        locked = View.LockZoneList() != nullptr;
        View.UnLockZoneList();
    };
    Press({50, 10});
    Release({50, 10});
    EXPECT_TRUE(locked);
}

TEST_F(ZoneView, ChangesOfOneTurnPaintOnceAndAnUnmatchedEndClamps)
{
    Flush();
    Paints = 0;
    View.BeginUpdate();
    View.BeginUpdate();
    View.Redraw();
    View.EndUpdate();
    Flush();
    EXPECT_EQ(Paints, 0);
    View.EndUpdate();
    EXPECT_EQ(Paints, 0) << "the paint waits for the event loop";
    Flush();
    EXPECT_EQ(Paints, 1);

    // A burst of changes in one turn: one paint.
    for (int i = 0; i < 20; ++i) {
        Zone(i)->SetBlinking(true);
        Zone(i)->SetSelected(true);
        View.Redraw();
    }
    Flush();
    EXPECT_EQ(Paints, 2);

    // An unmatched end leaves the counter at 0, not below: the next update
    // still holds the paint back.
    View.EndUpdate();
    View.BeginUpdate();
    View.Redraw();
    Flush();
    EXPECT_EQ(Paints, 3);
    View.EndUpdate();
    Flush();
    EXPECT_EQ(Paints, 4);

    // Out of range: the page stays.
    View.SetActivePageIndex(5);
    View.SetActivePageIndex(-1);
    EXPECT_EQ(View.ActivePage(), Page);
}

TEST_F(ZoneView, AHitBeforeThePaintSeesTheChangedRows)
{
    Page->Zones->Delete(0);
    AddZone(*Page->Zones, QStringLiteral("last"));
    TZone *top = Page->Zones->Insert(0);
    top->SetZoneName(QStringLiteral("top"));
    top->SetHeight(60);
    Log.clear();
    Press({50, 45});
    Release({50, 45});
    EXPECT_EQ(Log, (std::vector<QString>{"v:click:V:top", "p:click:V:top"}));
    Log.clear();
    Press({50, 75});
    Release({50, 75});
    EXPECT_EQ(Log, (std::vector<QString>{"v:click:V:z1", "p:click:V:z1"}));
}

TEST_F(ZoneView, PaintDrawsTheVisibleRowsFromThePageThenTheClient)
{
    std::vector<QString> order;
    View.Events.OnDrawZone = [&](TZoneSender s, QPainter &, TZone *z, const QRect &r) {
        order.push_back(QStringLiteral("%1 %2 %3").arg(Name(s), z->ZoneName()).arg(r.right() + 1));
    };
    View.Events.OnDrawClient = [&](TZoneSender s, QPainter &, const QRect &r) {
        order.push_back(
            QStringLiteral("client %1 %2x%3").arg(Name(s)).arg(r.width()).arg(r.height()));
    };
    Paint();
    // Rows 0..9 fill the window; each gives the bar its 15 pixels.
    ASSERT_EQ(order.size(), 11u);
    EXPECT_EQ(order.front(), "P z0 185");
    EXPECT_EQ(order[9], "P z9 185");
    EXPECT_EQ(order.back(), "client V 200x300");

    // A handler that changes a row while the view paints gets a later
    // paint, not one inside this paint.
    int depth = 0, deepest = 0;
    View.Events.OnDrawZone = [&](TZoneSender, QPainter &, TZone *z, const QRect &) {
        deepest = std::max(deepest, ++depth);
        z->SetSelected(!z->Selected());
        --depth;
    };
    Paint();
    EXPECT_EQ(deepest, 1);

    // An empty view paints its client only.
    TVTZoneView empty;
    int zones = 0, clients = 0;
    empty.Events.OnDrawZone = [&](TZoneSender, QPainter &, TZone *, const QRect &) { ++zones; };
    empty.Events.OnDrawClient = [&](TZoneSender, QPainter &, const QRect &) { ++clients; };
    empty.grab();
    EXPECT_EQ(zones, 0);
    EXPECT_EQ(clients, 1);
}

TEST_F(ZoneView, EventRouting)
{
    Page->SetAutoClearSelection(true);
    Zone(3)->SetSelected(true);
    Log.clear();
    const QPoint row1{50, 40}, empty{50, 295};
    // Shrink to leave empty space under the rows.
    while (Page->Zones->GetCount() > 5)
        Page->Zones->Delete(5);
    Paint();

    const struct {
        const char *Name;
        std::function<void()> Act;
        std::vector<QString> Expected;
    } rows[] = {
        {"left click on a row: view first, then the page",
         [&] {
             Press(row1);
             Release(row1);
         },
         {"v:click:V:z1", "p:click:V:z1"}},
        {"right release on a row: the row's popup",
         [&] {
             Press(row1, Qt::RightButton);
             Release(row1, Qt::RightButton);
         },
         {"v:popup:V:z1", "p:popup:V:z1"}},
        {"press on empty space deselects, the page reporting; a right release there is the "
         "client's popup",
         [&] {
             Press(empty, Qt::RightButton);
             Release(empty, Qt::RightButton);
         },
         {"v:sel0:P:z3", "p:sel0:P:z3", "v:clientpopup:V", "p:clientpopup:V"}},
        {"double click: one click, then the double click, no second click",
         [&] {
             Press(row1);
             Release(row1);
             Mouse(QEvent::MouseButtonDblClick, row1);
             Release(row1);
         },
         {"v:click:V:z1", "p:click:V:z1", "v:dbl:V:z1", "p:dbl:V:z1"}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Name);
        Log.clear();
        r.Act();
        EXPECT_EQ(Log, r.Expected);
    }

    // Without AutoClearSelection a press on empty space changes nothing.
    Zone(2)->SetSelected(true);
    Page->SetAutoClearSelection(false);
    Log.clear();
    Press(empty);
    Release(empty);
    EXPECT_TRUE(Log.empty());
    EXPECT_TRUE(Zone(2)->Selected());
}

TEST_F(ZoneView, ThumbPressesReachNoRowAndEndNoPopup)
{
    int clientHit = 0;
    View.Events.OnClientHitTest = [&](TZoneSender, const QRect &, int, int, int &index) {
        index = clientHit;
    };
    Move({50, 40}); // the client hit test now answers 0: client clicks fire
    Log.clear();
    Press(Thumb());
    Release(Thumb());
    Press(Thumb(), Qt::RightButton);
    Release(Thumb(), Qt::RightButton);
    EXPECT_TRUE(Log.empty());
    // The arrows scroll by the average row height; the track does nothing.
    Press({192, 5});
    Release({192, 5});
    EXPECT_EQ(Page->VertPos, 0);
    Press({192, 290});
    Release({192, 290});
    EXPECT_EQ(Page->VertPos, 30);
    Press({192, 280});
    Release({192, 280});
    EXPECT_EQ(Page->VertPos, 30);
}

TEST_F(ZoneView, ThumbDragFollowsThePointerAcrossTheArrows)
{
    const QPoint grab = Thumb();
    Press(grab);
    // Down past the down arrow: the thumb keeps following to the end.
    Move({grab.x(), 299});
    View.OnScrollTimerEvent();
    EXPECT_EQ(Page->VertPos, Page->VertMax);
    Move({grab.x(), grab.y()});
    View.OnScrollTimerEvent();
    EXPECT_EQ(Page->VertPos, 0);
    Release({grab.x(), grab.y()});
    Move({grab.x(), 200});
    View.OnScrollTimerEvent();
    EXPECT_EQ(Page->VertPos, 0);
}

TEST_F(ZoneView, HeadTabsSwitchPagesAndTheAddButtonFiresTheActivePage)
{
    TVTZonePage *second = View.Pages().Add();
    Page->SetCaption(QStringLiteral(u"联系人"));
    second->SetCaption(QString());
    second->SetShowAddButton(true);
    int viewAdds = 0, firstAdds = 0, secondAdds = 0;
    View.Events.OnAddBtnClick = [&](TZoneSender) { ++viewAdds; };
    Page->Events.OnAddBtnClick = [&](TZoneSender) { ++firstAdds; };
    second->Events.OnAddBtnClick = [&](TZoneSender s) {
        EXPECT_EQ(s.Kind, TZoneSender::View);
        ++secondAdds;
    };
    View.SetShowHead(true);
    Flush(); // the head's tabs are laid out as it paints
    ASSERT_EQ(View.HeadRect(), (TRect{0, 0, 200, 28}));
    EXPECT_EQ(View.DisplayRect(), (TRect{0, 28, 200, 300}));
    // Tabs 4 in and 2 apart; an empty caption is 50 wide.
    EXPECT_EQ(Page->TabRect.Left, 4);
    EXPECT_EQ(second->TabRect.Left, Page->TabRect.Right + 2);
    EXPECT_EQ(second->TabRect.Width(), 50);
    EXPECT_EQ(Page->TabRect.Top, 3);
    EXPECT_EQ(Page->TabRect.Bottom, 25);

    Log.clear();
    const QPoint tab{second->TabRect.Left + 10, 10};
    Press(tab);
    Release(tab);
    EXPECT_EQ(View.ActivePage(), second);
    EXPECT_EQ(View.ActivePageIndex(), 1);
    EXPECT_TRUE(Log.empty());

    Flush();
    const TRect add = View.AddButtonRect();
    EXPECT_EQ(add, (TRect{176, 4, 196, 24}));
    const QPoint button{add.Left + 5, add.Top + 5};
    Move(button);
    EXPECT_TRUE(View.AddButtonHover());
    Press(button);
    Release(button);
    EXPECT_EQ(secondAdds, 1);
    EXPECT_EQ(firstAdds + viewAdds, 0);
}

TEST_F(ZoneView, KeysActOnTheRowUnderThePointer)
{
    Zone(5)->SetSelected(true);
    Log.clear();
    Move({50, 40});
    Key(Qt::Key_Return);
    Key(Qt::Key_Space);
    EXPECT_EQ(Log, (std::vector<QString>{"v:dbl:V:z1", "p:dbl:V:z1", "v:dbl:V:z1", "p:dbl:V:z1"}));

    // Outside every row (the pointer left the view) Enter does nothing.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&View, &leave);
    Log.clear();
    Key(Qt::Key_Enter);
    EXPECT_TRUE(Log.empty());

    const struct {
        int Key, Pos;
    } rows[] = {{Qt::Key_PageDown, 100}, {Qt::Key_Down, 110}, {Qt::Key_Up, 100},
                {Qt::Key_PageUp, 0},     {Qt::Key_Up, 0},     {Qt::Key_Right, 0}};
    for (const auto &r : rows) {
        Key(r.Key);
        EXPECT_EQ(Page->VertPos, r.Pos) << r.Key;
    }
    for (int i = 0; i < 5; ++i)
        Key(Qt::Key_PageDown);
    EXPECT_EQ(Page->VertPos, Page->VertMax);
}

TEST_F(ZoneView, WheelScrollsFivePerNotchFromHighResolutionDeltas)
{
    // One line a notch: the bare step.
    const int lines = QApplication::wheelScrollLines();
    QApplication::setWheelScrollLines(1);
    const auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(50, 50), View.mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&View, &event);
    };
    wheel(-60);
    EXPECT_EQ(Page->VertPos, 0);
    wheel(-60);
    EXPECT_EQ(Page->VertPos, 5);
    wheel(-240);
    EXPECT_EQ(Page->VertPos, 15);
    wheel(120);
    EXPECT_EQ(Page->VertPos, 10);

    // Without a vertical bar nothing scrolls.
    while (Page->Zones->GetCount() > 3)
        Page->Zones->Delete(3);
    Paint();
    View.ScrollDown(5);
    wheel(-120);
    EXPECT_EQ(Page->VertPos, 0);
    QApplication::setWheelScrollLines(lines);
}

// A notch moves the step times the desktop's lines a notch, and the event is
// left unaccepted: Qt then hands the user's wheel on to the window holding
// the view, whose own step adds to the list's.
TEST_F(ZoneView, AWheelNotchMovesTheStepTimesTheDesktopsLinesAndReachesTheWindow)
{
    const int lines = QApplication::wheelScrollLines();
    const struct {
        int Lines;
        int Delta;
        int Pos;
    } cases[] = {{3, -120, 15}, {3, -120, 30}, {1, 120, 25}, {5, -240, 75}, {3, 120, 60}};
    for (const auto &c : cases) {
        QApplication::setWheelScrollLines(c.Lines);
        const QPointF at(50, 50);
        QWheelEvent event(at, View.mapToGlobal(at), QPoint(), QPoint(0, c.Delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&View, &event);
        EXPECT_EQ(Page->VertPos, c.Pos) << c.Lines << ' ' << c.Delta;
        EXPECT_FALSE(event.isAccepted()) << c.Lines << ' ' << c.Delta;
    }
    QApplication::setWheelScrollLines(lines);
}

TEST_F(ZoneView, LeavingARowFadesOrUnhoversAtOnce)
{
    std::vector<int> hits;
    Page->Events.OnZoneHitTest = [&](TZoneSender s, TZone *z, const TRect &, int, int y,
                                     int &index) {
        EXPECT_EQ(s.Kind, TZoneSender::View);
        index = y % 30 < 15 ? 0 : 1;
        hits.push_back(Page->Zones->IndexOf(z));
    };
    Move({50, 40});
    EXPECT_TRUE(Zone(1)->MouseOver);
    EXPECT_EQ(Zone(1)->HitTestIndex, 0);
    Move({50, 50});
    EXPECT_EQ(Zone(1)->HitTestIndex, 1);
    Move({50, 70});
    EXPECT_FALSE(Zone(1)->MouseOver);
    EXPECT_EQ(Zone(1)->Shade, 10);
    EXPECT_EQ(Zone(1)->HitTestIndex, -1);
    EXPECT_TRUE(View.ShadeTimerRunning());
    for (int i = 0; i < 10; ++i)
        View.OnShadeTimerEvent();
    EXPECT_EQ(Zone(1)->Shade, 0);
    View.OnShadeTimerEvent();
    EXPECT_FALSE(View.ShadeTimerRunning());
    EXPECT_EQ(hits, (std::vector<int>{1, 1, 2}));

    View.SetShadeTimerEnable(false);
    Move({50, 100});
    EXPECT_FALSE(Zone(2)->MouseOver);
    EXPECT_EQ(Zone(2)->Shade, 0);
    EXPECT_FALSE(View.ShadeTimerRunning());

    // A view with nothing fading lets its timer rest, shown or not.
    TVTZoneView hidden;
    EXPECT_TRUE(hidden.ShadeTimerRunning());
    hidden.OnShadeTimerEvent();
    EXPECT_FALSE(hidden.ShadeTimerRunning());
}

TEST_F(ZoneView, PaintTimerClosesItselfWhenNobodyAnimates)
{
    int ticks = 0;
    bool animate = true;
    Page->Events.OnPaintTimer = [&](TZoneSender, TZone *z, const TRect &, bool &handle,
                                    bool &redraw) {
        ++ticks;
        if (animate && z == Zone(2))
            handle = redraw = true;
    };
    View.SetPaintTimerEnable(true);
    View.OnPaintTimerEvent();
    EXPECT_EQ(ticks, 10); // every displayed row
    EXPECT_TRUE(View.PaintTimerEnable());
    animate = false;
    View.OnPaintTimerEvent();
    EXPECT_FALSE(View.PaintTimerEnable());

    Zone(4)->SetBlinking(true);
    EXPECT_TRUE(View.BlinkTimerEnable());
    Zone(4)->SetBlinking(false);
    EXPECT_FALSE(View.BlinkTimerEnable());
}

TEST_F(ZoneView, PaintTimerSleepsUntilTheEarliestFrameDue)
{
    // Each row's handler animates and names its next frame's due time (0:
    // animates, names none; -1: does not animate).
    const struct {
        std::vector<int> Dues;
        bool Active;
        int Wait;
    } cases[] = {
        {{70}, true, 70},
        {{70, 40, 90}, true, 40},               // the earliest wins
        {{0}, true, TVTZoneView::PaintTimerMs}, // asked again soon
        {{0, 70}, true, 70},
        {{-1, -1}, false, 0},
    };
    for (const auto &c : cases) {
        Page->Events.OnPaintTimer = [&](TZoneSender, TZone *z, const TRect &, bool &handle,
                                        bool &) {
            for (size_t i = 0; i < c.Dues.size(); ++i) {
                if (z != Zone(int(i)) || c.Dues[i] < 0)
                    continue;
                handle = true;
                if (c.Dues[i] > 0)
                    View.PaintTimerDueIn(c.Dues[i]);
            }
        };
        View.OpenPaintTimer();
        View.OnPaintTimerEvent();
        EXPECT_EQ(View.PaintTimerEnable(), c.Active) << c.Dues.size();
        if (c.Active) {
            EXPECT_EQ(View.PaintTimerWait(), c.Wait) << c.Dues.size();
        }
        View.ClosePaintTimer();
    }
    // Opened afresh it ticks soon, whatever wait was named before; a paint
    // that finds it waiting for a frame leaves the wait.
    View.PaintTimerDueIn(70);
    View.ClosePaintTimer();
    View.OpenPaintTimer();
    EXPECT_EQ(View.PaintTimerWait(), TVTZoneView::PaintTimerMs);
    View.ClosePaintTimer();
    View.PaintTimerDueIn(70);
    View.OpenPaintTimer();
    EXPECT_EQ(View.PaintTimerWait(), 70);
    View.PaintTimerDueIn(30);
    EXPECT_EQ(View.PaintTimerWait(), 30);
    View.ClosePaintTimer();
}

TEST_F(ZoneView, ARedrawOfAPartPaintsOnlyTheRowsUnderIt)
{
    QStringList drawn;
    Page->Events.OnDrawZone = [&](TZoneSender, QPainter &, TZone *z, const QRect &) {
        drawn << z->ZoneName();
    };
    // A face in row 2 (rows are 30 pixels high), then a rectangle on the
    // border of rows 3 and 4, then the whole view.
    View.RedrawRect(TRect::FromBounds(4, 64, 24, 24));
    Flush();
    EXPECT_EQ(drawn, QStringList{QStringLiteral("z2")});
    drawn.clear();
    View.RedrawRect(TRect::FromBounds(100, 110, 20, 20));
    Flush();
    EXPECT_EQ(drawn, (QStringList{QStringLiteral("z3"), QStringLiteral("z4")}));
    drawn.clear();
    View.Redraw();
    Flush();
    EXPECT_EQ(drawn.size(), 10);
}

TEST_F(ZoneView, DrawingAtAnOffsetMovesEverythingOnce)
{
    View.SetShowHead(true);
    Paint();
    std::vector<QRect> rects;
    QRect client;
    View.Events.OnDrawZone = [&](TZoneSender, QPainter &, TZone *, const QRect &r) {
        rects.push_back(r);
    };
    View.Events.OnDrawClient = [&](TZoneSender, QPainter &, const QRect &r) { client = r; };
    QImage image(300, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        View.DrawNoneBkgClient(painter, 20, 30, 200, 300, 0, 0);
    }
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects.front(), QRect(20, 30 + 28, 185, 30));
    EXPECT_EQ(client, QRect(20, 30, 200, 300));
    // The head's white strip starts at the offset, not before it.
    EXPECT_EQ(image.pixelColor(19, 40), QColor(Qt::black));
    EXPECT_NE(image.pixelColor(21, 31), QColor(Qt::black));
    // The view's own geometry (for hit tests) did not move.
    EXPECT_EQ(View.DisplayRect(), (TRect{0, 28, 200, 300}));
}
