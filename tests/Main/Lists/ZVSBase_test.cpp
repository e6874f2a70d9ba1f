// The list controller: taking over a page's or a view's events, handing
// them back exactly, calling the displaced handler first, keeping the page's
// add button when it moves to a view, and the one zone highlight.
#include "BuiltPictures.h"
#include "VTUI_Color.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"
#include "ZVS_Base.h"

#include <QPainter>
#include <QStringList>
#include <gtest/gtest.h>

namespace
{

// Records, after the displaced handler, that it saw the event.
class TRecordingController : public TZVS_Base
{
public:
    using TZVS_Base::TZVS_Base;
    QStringList *Log = nullptr;

protected:
    void OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override
    {
        TZVS_Base::OnClickZone(sender, zone, rect, hitTest);
        *Log << QStringLiteral("controller click %1").arg(hitTest);
    }
    void OnZoneHitTest(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y,
                       int &hitTest) override
    {
        TZVS_Base::OnZoneHitTest(sender, zone, rect, x, y, hitTest);
        *Log << QStringLiteral("controller sees %1").arg(hitTest);
    }
    void OnAddBtnClick(TZoneSender sender) override
    {
        TZVS_Base::OnAddBtnClick(sender);
        *Log << QStringLiteral("controller add");
    }
};

class ZVSBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Page0 = View.Pages().Items(0);
        Page1 = View.Pages().Add();
        Controller = new TRecordingController(&View);
        Controller->Log = &Log;
        Page0->Events.OnClickZone = [this](TZoneSender, TZone *, const TRect &, int hit) {
            Log << QStringLiteral("form click %1").arg(hit);
        };
        Page0->Events.OnZoneHitTest = [](TZoneSender, TZone *, const TRect &, int, int, int &hit) {
            hit = 7; // an in-out argument set before the controller runs
        };
        Page0->Events.OnAddBtnClick = [this](TZoneSender) { Log << QStringLiteral("form add"); };
    }
    void Click(TVTZonePage *page)
    {
        FireZoneEvent(&View, *page, &TZoneEvents::OnClickZone, TZoneSender{}, nullptr, TRect{}, 3);
    }
    int HitTest(TVTZonePage *page)
    {
        int hit = -1;
        FireZoneEvent(&View, *page, &TZoneEvents::OnZoneHitTest, TZoneSender{}, nullptr, TRect{}, 0,
                      0, hit);
        return hit;
    }
    void Add(TVTZonePage *page)
    {
        if (page->Events.OnAddBtnClick)
            page->Events.OnAddBtnClick(TZoneSender{});
    }
    // Which of the page's slots hold a handler, in slot order.
    static QString Assigned(const TZoneEvents &events)
    {
        QString bits;
        for (const bool set :
             {bool(events.OnAdjustZoneRect), bool(events.OnClickZone), bool(events.OnDblClickZone),
              bool(events.OnExpandZone), bool(events.OnSelectZone), bool(events.OnBlinkZone),
              bool(events.OnZonePopup), bool(events.OnClientPopup), bool(events.OnDrawZone),
              bool(events.OnDrawClient), bool(events.OnPaintTimer), bool(events.OnZoneHitTest),
              bool(events.OnAddBtnClick), bool(events.OnClientClick), bool(events.OnClientHitTest)})
            bits += set ? u'1' : u'0';
        return bits;
    }

    TVTZoneView View;
    TVTZonePage *Page0 = nullptr;
    TVTZonePage *Page1 = nullptr;
    TRecordingController *Controller = nullptr;
    QStringList Log;
};

TEST_F(ZVSBase, AttachCallsTheDisplacedHandlerFirstAndDetachRestoresTheSlotsExactly)
{
    const QString before0 = Assigned(Page0->Events), before1 = Assigned(Page1->Events);
    Controller->SetZonePage(Page0);
    EXPECT_EQ(Assigned(Page0->Events), "111111111111100"); // client click and hit test stay
    EXPECT_EQ(Controller->ZonePage(), Page0);
    EXPECT_EQ(Controller->ZoneView(), &View);
    Click(Page0);
    EXPECT_EQ(HitTest(Page0), 7);
    Add(Page0);
    EXPECT_EQ(Log, QStringList({"form click 3", "controller click 3", "controller sees 7",
                                "form add", "controller add"}));

    // Moving to the other page hands page 0 its own handlers back.
    Log.clear();
    Controller->SetZonePage(Page1);
    EXPECT_EQ(Assigned(Page0->Events), before0);
    Click(Page0);
    Click(Page1);
    EXPECT_EQ(HitTest(Page0), 7);
    EXPECT_EQ(Log, QStringList({"form click 3", "controller click 3"}));

    // Detached, and attached again: still one set of handlers, restored.
    Controller->SetZonePage(nullptr);
    EXPECT_EQ(Assigned(Page1->Events), before1);
    EXPECT_EQ(Controller->ZoneView(), nullptr);
    Controller->SetZonePage(Page0);
    Controller->SetZonePage(Page0);
    Log.clear();
    Click(Page0);
    EXPECT_EQ(Log, QStringList({"form click 3", "controller click 3"}));
    Controller->SetZonePage(nullptr);
    EXPECT_EQ(Assigned(Page0->Events), before0);
    Log.clear();
    Click(Page0);
    Add(Page0);
    EXPECT_EQ(Log, QStringList({"form click 3", "form add"}));
}

TEST_F(ZVSBase, AViewTakesTwelveEventsAndKeepsThePagesAddButton)
{
    View.Events.OnClickZone = [this](TZoneSender, TZone *, const TRect &, int) {
        Log << QStringLiteral("view click");
    };
    Controller->SetZonePage(Page0);
    Controller->SetZoneView(&View);
    // The page's twelve are back; its add button still runs the controller,
    // which still calls the saved one.
    EXPECT_EQ(Assigned(Page0->Events), "010000000001100");
    EXPECT_EQ(Assigned(View.Events), "111111111111000");
    Click(Page1);
    Add(Page0);
    EXPECT_EQ(Log, QStringList({"view click", "controller click 3", "form add", "controller add"}));

    Controller->SetZoneView(nullptr);
    EXPECT_EQ(Assigned(View.Events), "010000000000000");
    Log.clear();
    Add(Page0);
    EXPECT_EQ(Log, QStringList({"form add", "controller add"}));
    // Leaving the page at last gives it its own add button back.
    Controller->SetZonePage(nullptr);
    Log.clear();
    Add(Page0);
    EXPECT_EQ(Log, QStringList({"form add"}));
}

// The colour at the middle of a zone drawn by the controller over white.
QColor Highlight(TZVS_Base &controller, TVTZoneView &view, bool selected, bool down, bool over,
                 int shade, bool fades)
{
    view.SetShadeTimerEnable(fades);
    TZoneList *zones = view.LockZoneList();
    TZone *zone = zones->Add();
    zone->SetSelected(selected);
    zone->MouseDown = down;
    zone->MouseOver = over;
    zone->Shade = shade;
    QImage image(60, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    controller.DrawZoneHighlight(painter, *zone, image.rect());
    painter.end();
    zones->Clear();
    view.UnLockZoneList();
    return image.pixelColor(30, 15);
}

TEST_F(ZVSBase, HighlightPrecedence)
{
    ASSERT_TRUE(UseBuiltPictures());
    // Made after the skin: the pictures are read when a controller is made.
    delete Controller;
    Controller = new TRecordingController(&View);
    Controller->Log = &Log;
    Controller->SetZonePage(Page0);
    ASSERT_TRUE(Controller->ZoneSelected);
    const QColor theme = ColorToQColor(SkinManager().CurrentTheme.Color);
    const auto over = [&](int alpha) {
        const auto mix = [&](int channel) { return (channel * alpha + 255 * (255 - alpha)) / 255; };
        return QColor(mix(theme.red()), mix(theme.green()), mix(theme.blue()));
    };
    const QColor selectedOnly = Highlight(*Controller, View, true, false, false, 0, true);
    const struct {
        bool Selected, Down, Over;
        int Shade;
        bool Fades;
        int Alpha; // -1: the selected picture alone
    } cases[] = {
        {true, true, true, 10, true, -1}, // selected wins over everything
        {false, true, true, 0, true, 40}, // pressed
        {false, true, false, 0, false, 40},
        {false, false, true, 3, true, 40},  // under the pointer
        {false, false, false, 5, true, 20}, // fading: 5 x 0.1 x 40
        {false, false, false, 10, true, 40},
        {false, false, false, 5, false, 0}, // the view does not fade
        {false, false, false, 0, true, 0},
    };
    for (const auto &c : cases) {
        const QColor got =
            Highlight(*Controller, View, c.Selected, c.Down, c.Over, c.Shade, c.Fades);
        const QColor want = c.Alpha < 0 ? selectedOnly : over(c.Alpha);
        EXPECT_NEAR(got.red(), want.red(), 2) << c.Shade << ' ' << c.Alpha;
        EXPECT_NEAR(got.green(), want.green(), 2) << c.Shade << ' ' << c.Alpha;
        EXPECT_NEAR(got.blue(), want.blue(), 2) << c.Shade << ' ' << c.Alpha;
    }
}

} // namespace
