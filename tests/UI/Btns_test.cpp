// The skinned buttons: which picture each state shows (one table for the
// push and drop-down looks), what lands on the buffer, the click against the
// mouse-up and double click, hold-down, Enter, a style change, the icon
// layout and the caption's colour.

#include "FormTestSupport.h"
#include "VTUI_Btns.h"

#include <QEnterEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <cstdlib>

using namespace FormTest;
using P = TBtnPicture;

namespace
{

// Each picture of each kind its own colour.
const QColor ButtonColors[] = {{200, 0, 0},  {0, 200, 0},   {0, 0, 200},
                               {90, 90, 90}, {200, 200, 0}, {0, 200, 200}};
const char *const Five[] = {"Normal", "Hover", "Down", "Disabled", "Focused"};

QColor KindColor(int kind, int picture)
{
    const QColor base = ButtonColors[picture];
    return QColor((base.red() + kind * 20) % 256, base.green(), (base.blue() + kind * 10) % 256);
}

// Button = kind 0, BitBtn = 1 (no Hover picture), SpeedButton = 2; the
// drop-down button's seven pictures; style "1" has another Normal.
const QColor DdNormal{10, 10, 10}, DdHoverNormal{60, 60, 60}, DdHover{110, 110, 110},
    DdDown{160, 160, 160}, DdDisabled{210, 0, 0}, DdFocused{0, 210, 0}, DdArrow{255, 0, 255},
    StyleOneNormal{1, 100, 200};

TStyleContent ButtonStyle()
{
    using SkinFixture::Solid;
    TStyleContent style = FixtureStyle();
    const char *kinds[] = {"Button", "BitBtn", "SpeedButton"};
    for (int kind = 0; kind < 3; ++kind)
        for (int picture = 0; picture < 5; ++picture) {
            if (kind == 1 && picture == 1)
                continue;
            style.Add(QStringLiteral("ControlStyle\\%1\\0\\%2.png")
                          .arg(QLatin1String(kinds[kind]), QLatin1String(Five[picture])),
                      Solid(30, 22, KindColor(kind, picture)));
        }
    style.Add(QStringLiteral("ControlStyle\\Button\\1\\Normal.png"), Solid(30, 22, StyleOneNormal));
    const QPair<const char *, QColor> dropDown[] = {
        {"Normal", DdNormal}, {"HoverNormal", DdHoverNormal}, {"Hover", DdHover},
        {"Down", DdDown},     {"Disabled", DdDisabled},       {"Focused", DdFocused}};
    for (const auto &[name, color] : dropDown)
        style.Add(
            QStringLiteral("ControlStyle\\DropDownButton\\0\\%1.png").arg(QLatin1String(name)),
            Solid(40, 22, color));
    style.Add(QStringLiteral("ControlStyle\\DropDownButton\\0\\Arrow.png"), Solid(5, 3, DdArrow));
    return style;
}

class ButtonTest : public SkinTest
{
protected:
    void SetUp() override
    {
        SkinTest::SetUp();
        UseStyle(ButtonStyle());
        // Away from the pointer, so that only the test's events hover.
        host.setGeometry(400, 300, 300, 200);
        ASSERT_TRUE(ShowExposed(host));
    }
    static void Enter(QWidget &w, QPoint pos)
    {
        QEnterEvent event(pos, pos, w.mapToGlobal(pos));
        QApplication::sendEvent(&w, &event);
        Hover(w, pos);
    }
    static void Leave(QWidget &w)
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&w, &event);
    }
    static QImage Face(TVTCustomControl &control)
    {
        control.grab();
        return control.Buffer();
    }
    QWidget host;
};

QIcon SolidIcon(QColor color)
{
    return QIcon(QPixmap::fromImage(SkinFixture::Solid(16, 16, color)));
}

} // namespace

TEST(ButtonLook, StateToPictureTable)
{
    struct Row {
        TButtonState State;
        TButtonLook Push;      // drawDisabled (push and bit buttons)
        TButtonLook Speed;     // not drawDisabled
        TDropDownLook InLeft;  // pointer over the main part
        TDropDownLook InArrow; // pointer over the arrow part
    };
    const TButtonLook none{}, normal{P::Normal}, hover{P::Hover}, down{P::Down},
        focused{P::Focused}, disabled{P::Disabled}, hoverNormal{P::HoverNormal},
        fading{P::Normal, P::Hover, 0.4};
    const Row rows[] = {
        // enabled, holdDown, down, mouseDown, mouseIn, focused, shade running, shade
        {{true, false, false, false, false, false},
         normal,
         normal,
         {normal, normal},
         {normal, normal}},
        {{true, false, false, false, true, false},
         hover,
         hover,
         {hover, hoverNormal},
         {hoverNormal, hover}},
        {{true, false, false, true, true, false},
         down,
         down,
         {down, hoverNormal},
         {hoverNormal, down}},
        {{true, false, false, false, false, true},
         focused,
         focused,
         {focused, focused},
         {focused, focused}},
        // Hover wins over focus; held Down wins over everything.
        {{true, false, false, false, true, true},
         hover,
         hover,
         {hover, hoverNormal},
         {hoverNormal, hover}},
        {{true, true, true, false, true, true}, down, down, {down, down}, {down, down}},
        // Down set by code without HoldDown is not the held look.
        {{true, false, true, false, false, false},
         normal,
         normal,
         {normal, normal},
         {normal, normal}},
        // Leaving: Hover fades out over Normal, shade x 0.1.
        {{true, false, false, false, false, false, true, 4},
         fading,
         fading,
         {fading, fading},
         {fading, fading}},
        {{true, false, false, false, false, false, true, -2},
         {P::Normal, P::Hover, 0},
         {P::Normal, P::Hover, 0},
         {{P::Normal, P::Hover, 0}, {P::Normal, P::Hover, 0}},
         {{P::Normal, P::Hover, 0}, {P::Normal, P::Hover, 0}}},
        // Disabled: whatever else holds.
        {{false, true, true, true, true, true},
         disabled,
         none,
         {disabled, disabled},
         {disabled, disabled}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        EXPECT_EQ(ChooseButtonLook(row.State, true), row.Push);
        EXPECT_EQ(ChooseButtonLook(row.State, false), row.Speed);
        EXPECT_EQ(ChooseDropDownLook(row.State, true, false), row.InLeft);
        EXPECT_EQ(ChooseDropDownLook(row.State, false, true), row.InArrow);
    }
}

TEST_F(ButtonTest, EachStateShowsItsPictureAndTheLastFetchWins)
{
    TVTButton button(&host);
    TVTBitBtn bit(&host);
    TVTSpeedButton speed(&host);
    button.move(0, 0);
    bit.move(0, 30);
    speed.move(0, 60);
    // The bit button took the BitBtn pictures over the Button ones; the style
    // has no BitBtn Hover, so its Hover is empty, not the Button one.
    EXPECT_PIXEL(Face(button), 35, 11, KindColor(0, 0));
    EXPECT_PIXEL(Face(bit), 35, 11, KindColor(1, 0));
    EXPECT_PIXEL(Face(speed), 11, 11, KindColor(2, 0));
    EXPECT_EQ(bit.Picture(P::Hover), nullptr);

    Enter(button, {5, 5});
    EXPECT_PIXEL(Face(button), 35, 11, KindColor(0, 1));
    Press(button, {5, 5});
    EXPECT_PIXEL(Face(button), 35, 11, KindColor(0, 2));
    Release(button, {5, 5});
    // Nine-grid: a corner pixel comes from the picture's corner, the
    // stretched middle from its middle (all one colour here, so the edges
    // must be covered too).
    EXPECT_PIXEL(Face(button), 0, 0, KindColor(0, 1));
    EXPECT_PIXEL(Face(button), 69, 21, KindColor(0, 1));

    button.setEnabled(false);
    speed.setEnabled(false);
    EXPECT_PIXEL(Face(button), 35, 11, KindColor(0, 3));
    // A disabled speed button draws no picture: its parent shows through.
    EXPECT_NE(Name(Face(speed).pixelColor(11, 11)), Name(KindColor(2, 3)));
    EXPECT_NE(Name(Face(speed).pixelColor(11, 11)), Name(KindColor(2, 0)));
}

TEST_F(ButtonTest, FocusShowsFocusedAndLeavingFadesHoverOut)
{
    host.activateWindow();
    TVTButton button(&host);
    button.show();
    button.setFocus();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return button.hasFocus(); }));
    EXPECT_PIXEL(Face(button), 35, 11, KindColor(0, 4));
    button.clearFocus();
    Enter(button, {5, 5});
    Leave(button);
    EXPECT_TRUE(button.ShadeTimerActive());
    EXPECT_EQ(button.Look(), (TButtonLook{P::Normal, P::Hover, 1.0}));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return !button.ShadeTimerActive(); }));
    EXPECT_PIXEL(Face(button), 35, 11, KindColor(0, 0));
}

TEST_F(ButtonTest, ClickComesBeforeMouseUpAndNotAfterADoubleClick)
{
    TVTButton button(&host);
    QStringList log;
    button.OnClick = [&](QObject *sender) {
        EXPECT_EQ(sender, &button);
        log << "click";
    };
    button.OnDblClick = [&](QObject *) { log << "dbl"; };
    button.OnMouseDown = [&](QObject *, Qt::MouseButton, const QPoint &) { log << "down"; };
    button.OnMouseUp = [&](QObject *, Qt::MouseButton, const QPoint &) { log << "up"; };

    Click(button, {5, 5});
    EXPECT_EQ(log, QStringList({"down", "click", "up"}));
    log.clear();
    DoubleClick(button, {5, 5});
    EXPECT_EQ(log, QStringList({"down", "click", "up", "dbl", "down", "up"}));
    log.clear();
    // Released outside, or another button: no click.
    Press(button, {5, 5});
    Release(button, {100, 5});
    SendMouse(button, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton, {});
    SendMouse(button, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton, Qt::NoButton, {});
    EXPECT_EQ(log, QStringList({"down", "up", "down", "up"}));
}

// A click that runs a modal loop in which the button's window closes and is
// freed (a file chooser left open while its settings window was closed):
// the release ends there, touching nothing of the freed button.
TEST_F(ButtonTest, AClickWhoseLoopFreesTheWindowEndsTheRelease)
{
    auto *window = new QWidget;
    auto *button = new TVTButton(window);
    bool up = false;
    button->OnMouseUp = [&](QObject *, Qt::MouseButton, const QPoint &) { up = true; };
    button->OnClick = [&](QObject *) {
        QEventLoop loop;
        QTimer::singleShot(0, window, &QObject::deleteLater);
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    };
    const QPointer<QWidget> alive(window);
    Click(*button, {5, 5});
    EXPECT_FALSE(alive);
    EXPECT_FALSE(up);
}

TEST_F(ButtonTest, HoldDownTogglesAndAPlainClickClearsDown)
{
    TVTButton button(&host);
    int clicks = 0;
    button.OnClick = [&](QObject *) { ++clicks; };
    button.SetDown(true);
    Click(button, {5, 5});
    EXPECT_FALSE(button.Down());
    button.SetHoldDown(true);
    Click(button, {5, 5});
    EXPECT_TRUE(button.Down());
    EXPECT_PIXEL(Face(button), 35, 11, KindColor(0, 2));
    Click(button, {5, 5});
    EXPECT_FALSE(button.Down());
    EXPECT_EQ(clicks, 3);

    // The drop-down's arrow part fires OnClick but never toggles.
    TVTDropDownButton split(&host);
    split.SetHoldDown(true);
    split.OnClick = [&](QObject *) { ++clicks; };
    Enter(split, {30, 5});
    EXPECT_TRUE(split.MouseInArrow());
    Click(split, {30, 5});
    EXPECT_FALSE(split.Down());
    Hover(split, {5, 5});
    EXPECT_TRUE(split.MouseInLeft());
    Click(split, {5, 5});
    EXPECT_TRUE(split.Down());
    EXPECT_EQ(clicks, 5);
}

TEST_F(ButtonTest, EnterClicksOnlyAFocusedButton)
{
    host.activateWindow();
    TVTButton first(&host), second(&host);
    second.move(0, 40);
    first.show();
    second.show();
    int clicks = 0;
    first.OnClick = [&](QObject *) { ++clicks; };
    second.setFocus();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return second.hasFocus(); }));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(&first, &enter);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(enter.isAccepted());
    first.setFocus();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return first.hasFocus(); }));
    QKeyEvent keypadEnter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(&first, &keypadEnter);
    EXPECT_EQ(clicks, 1);
    // A speed button takes no focus.
    EXPECT_EQ(TVTSpeedButton().focusPolicy(), Qt::NoFocus);
}

TEST_F(ButtonTest, StyleNameChangeReloadsAtOnce)
{
    TVTButton button(&host);
    button.SetStyleName(QStringLiteral("1"));
    EXPECT_PIXEL(Face(button), 35, 11, StyleOneNormal);
    EXPECT_EQ(button.Picture(P::Hover), nullptr);
    button.SetStyleName(QStringLiteral("0"));
    EXPECT_PIXEL(Face(button), 35, 11, KindColor(0, 0));
}

TEST_F(ButtonTest, IconAndCaptionPlaces)
{
    const QColor icon(250, 120, 0);
    TVTBitBtn bit(&host);
    bit.SetIcon(SolidIcon(icon));
    // No caption: the icon at (70 - 16 - 2) div 2 = 26, (22 - 16) div 2 = 3.
    QImage face = Face(bit);
    EXPECT_PIXEL(face, 26, 3, icon);
    EXPECT_PIXEL(face, 41, 18, icon);
    EXPECT_NE(Name(face.pixelColor(25, 3)), Name(icon));
    EXPECT_NE(Name(face.pixelColor(42, 3)), Name(icon));
    // Pressed: one pixel right and down.
    Press(bit, {5, 5});
    face = Face(bit);
    EXPECT_PIXEL(face, 27, 4, icon);
    EXPECT_NE(Name(face.pixelColor(26, 3)), Name(icon));
    Release(bit, {100, 100});

    // A disabled speed button shows its DisabledIcon only.
    const QColor grey(128, 128, 128);
    TVTSpeedButton speed(&host);
    speed.SetIcon(SolidIcon(icon));
    speed.SetDisabledIcon(SolidIcon(grey));
    speed.setEnabled(false);
    EXPECT_PIXEL(Face(speed), 3, 3, grey);
    speed.SetDisabledIcon(QIcon());
    EXPECT_NE(Name(Face(speed).pixelColor(3, 3)), Name(icon));
}

TEST_F(ButtonTest, TheCaptionTakesTheFontColourAndStaysGreyWhenDisabled)
{
    // Pixels of the face within a small distance of a colour (the caption is
    // smoothed, its stems are not).
    const auto count = [](const QImage &face, QColor color) {
        int found = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                const QColor c = face.pixelColor(x, y);
                found += std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                             std::abs(c.blue() - color.blue()) <
                         40;
            }
        return found;
    };
    TVTBitBtn button(&host);
    button.resize(120, 22);
    button.SetCaption(QStringLiteral("MWMW"));
    EXPECT_GT(count(Face(button), Qt::black), 0);
    button.SetFontColor(clWhite);
    EXPECT_EQ(button.FontColor(), clWhite);
    QImage face = Face(button);
    EXPECT_GT(count(face, Qt::white), 0);
    EXPECT_EQ(count(face, Qt::black), 0);
    button.setEnabled(false);
    face = Face(button);
    EXPECT_EQ(count(face, Qt::white), 0);
    EXPECT_GT(count(face, QColor(0x80, 0x80, 0x80)), 0);
}

TEST_F(ButtonTest, DropDownPartsHaveTheirOwnLooksAndDisabledKeepsTheArrow)
{
    TVTDropDownButton split(&host);
    split.resize(60, 22);
    // Arrow part: columns 47..59. The arrow 5 x 3 at (13 - 5) div 2 + 47 - 1
    // = 50, (22 - 3) div 2 = 9.
    QImage face = Face(split);
    EXPECT_PIXEL(face, 20, 11, DdNormal);
    EXPECT_PIXEL(face, 58, 15, DdNormal);
    EXPECT_PIXEL(face, 50, 9, DdArrow);
    EXPECT_PIXEL(face, 54, 11, DdArrow);

    Enter(split, {10, 10});
    face = Face(split);
    EXPECT_PIXEL(face, 20, 11, DdHover);
    EXPECT_PIXEL(face, 58, 15, DdHoverNormal);
    Hover(split, {50, 10});
    Press(split, {50, 10});
    face = Face(split);
    EXPECT_PIXEL(face, 20, 11, DdHoverNormal);
    EXPECT_PIXEL(face, 58, 15, DdDown);
    EXPECT_PIXEL(face, 50, 10, DdArrow); // one lower while pressed there
    EXPECT_PIXEL(face, 50, 9, DdDown);
    Release(split, {50, 10});

    split.setEnabled(false);
    face = Face(split);
    EXPECT_PIXEL(face, 20, 11, DdDisabled);
    EXPECT_PIXEL(face, 58, 15, DdDisabled);
    EXPECT_PIXEL(face, 50, 9, DdArrow);
}

TEST_F(ButtonTest, DropDownWithoutArrowIsOneButton)
{
    TVTDropDownButton whole(&host);
    whole.resize(60, 22);
    whole.SetShowArrow(false);
    EXPECT_EQ(whole.ArrowWidth(), 0);
    QImage face = Face(whole);
    EXPECT_PIXEL(face, 50, 9, DdNormal);
    EXPECT_PIXEL(face, 54, 11, DdNormal);

    // The right end is the main part: it hovers and toggles as the rest.
    whole.SetHoldDown(true);
    Enter(whole, {56, 10});
    EXPECT_TRUE(whole.MouseInLeft());
    EXPECT_FALSE(whole.MouseInArrow());
    face = Face(whole);
    EXPECT_PIXEL(face, 20, 11, DdHover);
    EXPECT_PIXEL(face, 58, 15, DdHover);
    Click(whole, {56, 10});
    EXPECT_TRUE(whole.Down());
}
