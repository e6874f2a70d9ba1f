// The skinned base form offscreen: the paint steps and what they draw, the
// reveal, skin events, size limits, children placed from design
// coordinates, and the mouse on system buttons, caption and edges.

#include "FormTestSupport.h"
#include "VTUI_BaseForm.h"
#include "VTUI_CustomControl.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_SkinEvents.h"

#include <QPainter>
#include <stdexcept>

using namespace FormTest;

namespace
{

class RecordingForm : public TVTBaseSkinForm
{
public:
    using TVTBaseSkinForm::TVTBaseSkinForm;

    QStringList Steps;
    QRect Client, Whole, Caption, SysBtns;
    int Loads = 0, AlphaShows = 0, Themes = 0, Colors = 0, Backgrounds = 0;
    bool Layered = false;
    bool TitleThrows = false;

protected:
    void DrawCustomClient(QPainter &g, const QRect &client, const QRect &whole) override
    {
        Steps << "client";
        Client = client;
        Whole = whole;
        TVTBaseSkinForm::DrawCustomClient(g, client, whole);
    }
    void DrawCustomTitle(QPainter &g, const QRect &caption) override
    {
        Steps << "title";
        Caption = caption;
        if (TitleThrows)
            throw std::runtime_error("no title");
        TVTBaseSkinForm::DrawCustomTitle(g, caption);
    }
    void DrawSysBtns(QPainter &g, const QRect &rect) override
    {
        Steps << "sysbtns";
        SysBtns = rect;
        TVTBaseSkinForm::DrawSysBtns(g, rect);
    }
    void DrawCustomBorder(QPainter &g, const QRect &client, const QRect &whole) override
    {
        Steps << "border";
        TVTBaseSkinForm::DrawCustomBorder(g, client, whole);
    }
    void LoadResources() override
    {
        ++Loads;
        TVTBaseSkinForm::LoadResources();
    }
    void DoAlphaShow() override
    {
        ++AlphaShows;
        TVTBaseSkinForm::DoAlphaShow();
    }
    void ChangeSkinTheme() override { ++Themes; }
    void ChangeSkinColor() override { ++Colors; }
    void ChangeSkinBackGround() override { ++Backgrounds; }
    bool LayeredWindowsAvailable() const override { return Layered; }

public:
    int Closes = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++Closes;
        TVTBaseSkinForm::closeEvent(event);
    }
};

class CountingControl : public TVTCustomControl
{
public:
    using TVTCustomControl::TVTCustomControl;
    int Paints = 0;

protected:
    void CustomPaint(QPainter &, const QRect &) override { ++Paints; }
};

class BaseFormTest : public SkinTest
{
protected:
    void SetUp() override
    {
        SkinTest::SetUp();
        form.resize(300, 200);
    }
    RecordingForm form;
};

} // namespace

TEST_F(BaseFormTest, PaintStepsRunInOrderWithTheirRectangles)
{
    form.Buffer();
    EXPECT_EQ(form.Steps, QStringList({"client", "title", "sysbtns", "border"}));
    EXPECT_EQ(form.Client, QRect(2, 2, 296, 196));
    EXPECT_EQ(form.Whole, QRect(0, 0, 300, 200));
    EXPECT_EQ(form.Caption, QRect(2, 2, 296, 25));
    EXPECT_EQ(form.SysBtns, QRect(212, 0, 88, 18));
    EXPECT_EQ(form.CaptionRect(), (TRect{2, 2, 298, 27}));

    // Nothing is out of date: the buffer is shown as it is.
    form.Steps.clear();
    form.Buffer();
    EXPECT_TRUE(form.Steps.isEmpty());

    // A failing step is reported; the others still draw.
    UIReportRecorder reports;
    form.TitleThrows = true;
    form.Repaint();
    form.Buffer();
    EXPECT_EQ(form.Steps, QStringList({"client", "title", "sysbtns", "border"}));
    ASSERT_EQ(reports.Reports().size(), 1);
    EXPECT_EQ(reports.Reports()[0].Method, "TVTBaseSkinForm.DrawCustomTitle");
    EXPECT_EQ(reports.Reports()[0].Unit, "VTUI_Forms");
}

TEST_F(BaseFormTest, FramePiecesLandOnTheirEdgesAndNotWhenMaximised)
{
    form.SetColor(0x102030);
    const QImage buffer = form.Buffer();
    const struct {
        QPoint At;
        QColor Color;
    } expected[] = {
        {{3, 3}, TopLeft},    {{150, 12}, Top},          {{296, 3}, TopRight},
        {{3, 100}, Left},     {{296, 100}, Right},       {{3, 196}, BottomLeft},
        {{150, 188}, Bottom}, {{296, 196}, BottomRight}, {{150, 100}, QColor(0x30, 0x20, 0x10)},
    };
    for (const auto &e : expected)
        EXPECT_PIXEL(buffer, e.At.x(), e.At.y(), e.Color);

    form.showMaximized();
    const QImage maximised = form.Buffer();
    EXPECT_PIXEL(maximised, 3, 3, QColor(0x30, 0x20, 0x10));
    EXPECT_PIXEL(maximised, maximised.width() - 4, maximised.height() - 4,
                 QColor(0x30, 0x20, 0x10));
}

TEST_F(BaseFormTest, RegionIsRoundedUnlessMaximised)
{
    form.show();
    form.grab();
    EXPECT_EQ(form.mask(), FormRegion({300, 200}, false));
    form.showMaximized();
    form.grab();
    EXPECT_EQ(form.mask(), QRegion(form.rect()));
}

TEST_F(BaseFormTest, SystemButtonsShowHoverDownAndFade)
{
    form.show();
    // Row 16 lies below the frame's 15-pixel top edge.
    const auto at = [&](int x) { return form.Buffer().pixelColor(x, 16); };
    EXPECT_EQ(at(270), BtnNormal); // close 264..299
    EXPECT_EQ(at(250), BtnNormal); // maximise 238..263
    EXPECT_EQ(at(220), BtnNormal); // minimise 212..237
    EXPECT_EQ(at(263), Line);
    EXPECT_EQ(at(237), Line);

    Hover(form, {250, 5});
    EXPECT_EQ(form.HotSysBtn(), sbMaximize);
    EXPECT_EQ(at(250), BtnHover);
    Press(form, {250, 5});
    EXPECT_TRUE(form.SysBtnDown());
    EXPECT_EQ(at(250), BtnDown);
    // Still held, over the minimise button: it shows pressed, maximise fades.
    SendMouse(form, QEvent::MouseMove, {220, 5}, Qt::NoButton, Qt::LeftButton,
              form.mapToGlobal(QPoint(220, 5)));
    EXPECT_EQ(form.HotSysBtn(), sbMinimize);
    EXPECT_EQ(at(220), BtnDown);
    EXPECT_EQ(at(250), BtnHover);
    EXPECT_TRUE(form.FadeTimerActive());
    for (int i = 0; i < 5; ++i)
        form.OnSysBtnFadeTimer();
    EXPECT_NEAR(at(250).red(), (BtnNormal.red() + BtnHover.red()) / 2, 2);
    for (int i = 0; i < 5; ++i)
        form.OnSysBtnFadeTimer();
    EXPECT_FALSE(form.FadeTimerActive());
    EXPECT_EQ(at(250), BtnNormal);

    // Leaving the form from a button fades that button too.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&form, &leave);
    EXPECT_EQ(form.HotSysBtn(), sbNone);
    EXPECT_FALSE(form.SysBtnDown());
    EXPECT_EQ(form.SysBtnShades().Shade[sbMinimize], 10);

    form.showMaximized();
    EXPECT_EQ(form.Buffer().pixelColor(form.width() - 50, 16), RestoreNormal);
}

TEST_F(BaseFormTest, ReleaseActsOnTheButtonUnderThePointer)
{
    const QPoint close(280, 5), maximise(250, 5), minimise(220, 5), outside(150, 100);
    enum Outcome { Minimised, Hidden, Closed, Maximised, Unchanged };
    const struct {
        const char *Name;
        bool TaskBar;
        QPoint Press, Release;
        Outcome Result;
    } cases[] = {
        {"press close, release minimise", true, close, minimise, Minimised},
        {"release outside every button", true, close, outside, Unchanged},
        {"release on the caption", true, close, {100, 10}, Unchanged},
        {"minimise without a taskbar button hides", false, minimise, minimise, Hidden},
        {"close", true, close, close, Closed},
        {"maximise", true, maximise, maximise, Maximised},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        RecordingForm form;
        form.resize(300, 200);
        form.SetShowInTaskBar(c.TaskBar);
        form.show();
        Press(form, c.Press);
        Release(form, c.Release);
        EXPECT_EQ(form.isMinimized(), c.Result == Minimised);
        EXPECT_EQ(form.isMaximized(), c.Result == Maximised);
        EXPECT_EQ(form.Closes, c.Result == Closed ? 1 : 0);
        EXPECT_EQ(form.isVisible(), c.Result != Hidden && c.Result != Closed);
        EXPECT_FALSE(form.SysBtnDown());
    }
}

TEST_F(BaseFormTest, MaximiseButtonAndCaptionDoubleClickToggle)
{
    form.show();
    Click(form, {250, 5});
    EXPECT_TRUE(form.isMaximized());
    Click(form, {form.width() - 50, 5});
    EXPECT_FALSE(form.isMaximized());

    DoubleClick(form, {100, 10}); // caption
    EXPECT_TRUE(form.isMaximized());
    DoubleClick(form, {100, 10});
    EXPECT_FALSE(form.isMaximized());
    DoubleClick(form, {150, 100}); // client area: only with FullWndMove
    EXPECT_FALSE(form.isMaximized());
    form.SetFullWndMove(true);
    DoubleClick(form, {150, 100});
    EXPECT_TRUE(form.isMaximized());
    form.showNormal();

    form.SetBorderIcons(TBorderIcon::biSystemMenu | TBorderIcon::biMinimize);
    DoubleClick(form, {100, 10});
    EXPECT_FALSE(form.isMaximized());
}

TEST_F(BaseFormTest, CaptionDragMovesAndEdgesSize)
{
    form.move(100, 100);
    form.show();
    const auto drag = [&](QPoint from, QPoint by) {
        const QPoint global = form.mapToGlobal(from);
        Press(form, from);
        SendMouse(form, QEvent::MouseMove, from + by, Qt::NoButton, Qt::LeftButton, global + by);
        SendMouse(form, QEvent::MouseButtonRelease, from + by, Qt::LeftButton, Qt::NoButton,
                  global + by);
    };
    // Without a window manager the form moves itself.
    drag({100, 10}, {50, 30});
    EXPECT_EQ(form.pos(), QPoint(150, 130));
    EXPECT_EQ(form.size(), QSize(300, 200));
    // The client area drags only with FullWndMove.
    drag({150, 100}, {50, 30});
    EXPECT_EQ(form.pos(), QPoint(150, 130));
    form.SetFullWndMove(true);
    drag({150, 100}, {-50, -30});
    EXPECT_EQ(form.pos(), QPoint(100, 100));
    // A drag that ends over a system button is no click.
    drag({100, 10}, {180, -5});
    EXPECT_EQ(form.Closes, 0);
    form.move(100, 100);

    drag({299, 199}, {40, 20});
    EXPECT_EQ(form.geometry(), QRect(100, 100, 340, 220));
    drag({1, 100}, {300, 0}); // the minimum width holds the right edge
    EXPECT_EQ(form.geometry(), QRect(240, 100, 200, 220));
    EXPECT_TRUE(form.isVisible());
}

TEST_F(BaseFormTest, DoAlphaShowRunsOnceAtOnceWithoutLayeredWindows)
{
    form.show();
    EXPECT_EQ(form.AlphaShows, 1);
    EXPECT_FALSE(form.RevealPending());
    form.hide();
    form.show();
    form.showMaximized();
    EXPECT_EQ(form.AlphaShows, 1);
}

TEST_F(BaseFormTest, RevealWaitsForItsTimerAndRunsDoAlphaShowOnce)
{
    form.Layered = true;
    form.show();
    EXPECT_TRUE(form.AlphaHidden());
    EXPECT_TRUE(form.RevealPending());
    EXPECT_EQ(form.windowOpacity(), 0.0);
    EXPECT_EQ(form.AlphaShows, 0);
    form.OnRevealTimer();
    EXPECT_FALSE(form.AlphaHidden());
    EXPECT_FALSE(form.RevealPending());
    EXPECT_EQ(form.windowOpacity(), 1.0);
    EXPECT_EQ(form.AlphaShows, 1);

    form.hide();
    EXPECT_TRUE(form.AlphaHidden());
    form.show();
    EXPECT_TRUE(form.RevealPending());
    form.OnRevealTimer();
    EXPECT_EQ(form.AlphaShows, 1);
    // Maximising passes through the transparent state.
    form.showMaximized();
    EXPECT_TRUE(form.AlphaHidden());
    EXPECT_TRUE(form.RevealPending());
    form.OnRevealTimer();
    EXPECT_EQ(form.windowOpacity(), 1.0);
}

TEST_F(BaseFormTest, ThemeEventReloadsPicturesAndRepaintsChildren)
{
    CountingControl child(&form);
    child.setGeometry(50, 50, 40, 20);
    ASSERT_TRUE(ShowExposed(form));

    ASSERT_EQ(form.Loads, 1);
    UseStyle(FixtureStyle(SkinFixture::Solid(40, 40, Qt::blue)));
    EXPECT_PIXEL(form.Buffer(), 3, 3, TopLeft); // the form keeps its pictures until told

    const int paints = child.Paints;
    TSkinEvent theme(SkinChangeThemeEvent);
    QApplication::sendEvent(&form, &theme);
    EXPECT_EQ(form.Loads, 2);
    EXPECT_EQ(form.Themes, 1);
    EXPECT_TRUE(form.SkinLoaded());
    EXPECT_PIXEL(form.Buffer(), 3, 3, QColor(Qt::blue));
    EXPECT_GT(child.Paints, paints);

    const struct {
        QEvent::Type Type;
        int RecordingForm::*Hook;
    } events[] = {{SkinChangeColorEvent, &RecordingForm::Colors},
                  {SkinChangeBackgroundEvent, &RecordingForm::Backgrounds}};
    for (const auto &e : events) {
        const int before = child.Paints;
        form.Steps.clear();
        TSkinEvent event(e.Type);
        QApplication::sendEvent(&form, &event);
        EXPECT_EQ(form.*e.Hook, 1);
        EXPECT_GT(child.Paints, before);
        EXPECT_FALSE(form.Steps.isEmpty());
    }
    EXPECT_EQ(form.Loads, 2);
}

TEST_F(BaseFormTest, SizeLimitsAndContentArea)
{
    form.show();
    form.resize(50, 50);
    EXPECT_EQ(form.size(), QSize(200, 100));
    const QScreen *screen = form.screen();
    EXPECT_EQ(form.maximumSize(),
              QSize(screen->size().width() + 4, screen->availableSize().height() + 2));
    form.SetFullScreenWhenMax(true);
    EXPECT_EQ(form.maximumHeight(), screen->size().height() + 2);

    form.resize(300, 200);
    EXPECT_EQ(form.contentsRect(), QRect(2, 27, 296, 171));
    form.SetBorderStyle(TFormBorderStyle::bsNone);
    EXPECT_EQ(form.contentsRect(), form.rect());
}

TEST_F(BaseFormTest, DesignChildrenAreOffsetAndKeepTheirAnchors)
{
    using A = TAnchor;
    form.SetDesignClientSize(400, 300);
    form.show();
    EXPECT_EQ(form.size(), QSize(404, 329));
    QWidget fixed(&form), corner(&form), stretched(&form), panel(&form);
    placeDesignChild(&fixed, 10, 20, 100, 30);
    placeDesignChild(&corner, 290, 260, 100, 30, A::akRight | A::akBottom);
    placeDesignChild(&stretched, 10, 100, 380, 100,
                     A::akLeft | A::akTop | A::akRight | A::akBottom);
    EXPECT_EQ(fixed.geometry(), QRect(12, 47, 100, 30));
    EXPECT_EQ(corner.geometry(), QRect(292, 287, 100, 30));
    EXPECT_EQ(stretched.geometry(), QRect(12, 127, 380, 100));

    form.resize(504, 429);
    EXPECT_EQ(fixed.geometry(), QRect(12, 47, 100, 30));
    EXPECT_EQ(corner.geometry(), QRect(392, 387, 100, 30));
    EXPECT_EQ(stretched.geometry(), QRect(12, 127, 480, 200));

    // Inside a plain parent there is no frame to skip.
    QWidget inner(&panel);
    placeDesignChild(&inner, 5, 6, 10, 10);
    EXPECT_EQ(inner.geometry(), QRect(5, 6, 10, 10));
}
