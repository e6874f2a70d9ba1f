// The kinds of skinned form: their class values, title band, backgrounds,
// the Help button of the login and main forms and the main form's docking.

#include "FormTestSupport.h"
#include "VTUI_FormFamily.h"
#include "VTUI_MainForm.h"

#include <QIcon>
#include <QPainter>
#include <memory>

using namespace FormTest;

namespace
{

class FamilyTest : public SkinTest
{
protected:
    void SetUp() override
    {
        SkinTest::SetUp();
        UseStyle(FixtureStyle(ThinBorder()));
    }
};

template <class Form> class HelpCounting : public Form
{
public:
    using Form::Form;
    int HelpClicks = 0;

protected:
    void ClickHelpBtn() override { ++HelpClicks; }
};

// The main form with the pointer and desktop of the test.
class DockingForm : public TVTMainForm
{
public:
    QPoint Cursor;

protected:
    bool GetCursorPos(QPoint &pos) const override
    {
        pos = Cursor;
        return true;
    }
    int DesktopWidth() const override { return 1920; }
};

bool HasDarkPixel(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 60)
                return true;
    return false;
}

} // namespace

TEST_F(FamilyTest, ClassValues)
{
    const struct {
        const char *Name;
        std::function<TVTBaseSkinForm *()> Make;
        bool TaskBar;
    } cases[] = {
        {"normal", [] { return new TVTNormalForm; }, true},
        {"tool", [] { return new TVTToolForm; }, true},
        {"hint", [] { return new TVTHintForm; }, false},
        {"login", [] { return new TVTLoginForm; }, true},
        {"main", [] { return new TVTMainForm; }, false},
        {"chat", [] { return new TVTChatForm; }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TVTBaseSkinForm> form(c.Make());
        EXPECT_EQ(form->ShowInTaskBar(), c.TaskBar);
        EXPECT_TRUE(form->FullWndMove());
        EXPECT_FALSE(form->FullScreenWhenMax());
        EXPECT_EQ(form->windowFlags() & Qt::WindowType_Mask, c.TaskBar ? Qt::Window : Qt::Tool);
        EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(form->Frame().ContentOrigin(), QPoint(2, 27));
    }
}

TEST_F(FamilyTest, TitleOffsetsFromTheStyleOrTheirDefaults)
{
    TVTNormalForm plain;
    plain.Buffer();
    EXPECT_EQ(plain.IconOffsetX(), 5);
    EXPECT_EQ(plain.IconOffsetY(), 4);
    EXPECT_EQ(plain.CaptionOffsetX(), 24);
    EXPECT_EQ(plain.CaptionOffsetY(), 2);
    EXPECT_EQ(plain.TitleFontSize(), 13);

    TStyleContent style = FixtureStyle(ThinBorder());
    style.Add("SkinForm\\Title\\IconOffsetX", 7);
    style.Add("SkinForm\\Title\\IconOffsetY", 3);
    style.Add("SkinForm\\Title\\CaptionOffsetX", 30);
    style.Add("SkinForm\\Title\\CaptionOffsetY", 4);
    style.Add("SkinForm\\Title\\FontSize", 15);
    UseStyle(style);
    TVTNormalForm styled;
    styled.Buffer();
    EXPECT_EQ(styled.IconOffsetX(), 7);
    EXPECT_EQ(styled.IconOffsetY(), 3);
    EXPECT_EQ(styled.CaptionOffsetX(), 30);
    EXPECT_EQ(styled.CaptionOffsetY(), 4);
    EXPECT_EQ(styled.TitleFontSize(), 15);
}

TEST_F(FamilyTest, NormalTitleShowsTheApplicationIconAndTheCaption)
{
    SkinManager().NormalBackground = SkinFixture::Solid(1920, 1080, Qt::white);
    const QIcon previous = QApplication::windowIcon();
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(SkinFixture::Solid(16, 16, Qt::red))));
    TVTNormalForm form;
    form.resize(300, 200);
    const QRect text(2 + 24, 2 + 2, 100, 16);
    // Icon at the caption's origin + (5, 4); no caption, no text.
    EXPECT_PIXEL(form.Buffer(), 2 + 5, 2 + 4, QColor(Qt::red));
    EXPECT_PIXEL(form.Buffer(), 2 + 5 + 15, 2 + 4 + 15, QColor(Qt::red));
    EXPECT_PIXEL(form.Buffer(), 2 + 5 + 16, 2 + 4, QColor(Qt::white));
    EXPECT_FALSE(HasDarkPixel(form.Buffer(), text));
    form.setWindowTitle(QStringLiteral(u"会话 Title"));
    EXPECT_TRUE(HasDarkPixel(form.Buffer(), text));
    EXPECT_PIXEL(form.Buffer(), 150, 100, QColor(Qt::white));
    QApplication::setWindowIcon(previous);
}

TEST_F(FamilyTest, ClientBackgroundsOfEachKind)
{
    TSkinManager &skin = SkinManager();
    skin.NormalBackground = SkinFixture::Solid(1920, 1080, Qt::green);
    skin.SubBackground = SkinFixture::Solid(1920, 1080, Qt::magenta);
    skin.MainBackground = SkinFixture::Solid(1920, 1080, QColor(255, 128, 0));
    skin.SrcBackground = SkinFixture::Solid(1920, 1080, Qt::darkBlue);
    TVTToolForm tool;
    TVTChatForm chat;
    TVTMainForm main;
    for (TVTBaseSkinForm *form :
         {static_cast<TVTBaseSkinForm *>(&tool), static_cast<TVTBaseSkinForm *>(&chat),
          static_cast<TVTBaseSkinForm *>(&main)})
        form->resize(300, 400);
    EXPECT_PIXEL(tool.Buffer(), 150, 100, QColor(Qt::green));
    EXPECT_PIXEL(chat.Buffer(), 150, 100, QColor(Qt::magenta));
    // The main background stops at the 66-pixel bottom bar of the source one.
    EXPECT_PIXEL(main.Buffer(), 150, 100, QColor(255, 128, 0));
    EXPECT_PIXEL(main.Buffer(), 150, 400 - 66 - 3, QColor(255, 128, 0));
    EXPECT_PIXEL(main.Buffer(), 150, 400 - 66 - 2, QColor(Qt::darkBlue));
    EXPECT_PIXEL(main.Buffer(), 150, 400 - 5, QColor(Qt::darkBlue));
}

TEST_F(FamilyTest, HintFormTakesItsMask)
{
    TStyleContent style = FixtureStyle(ThinBorder());
    style.Add("SkinForm\\Background\\HintMask.png", SkinFixture::Solid(8, 8, Qt::gray));
    UseStyle(style);
    TVTHintForm hint;
    hint.Buffer();
    ASSERT_TRUE(hint.HintMask());
    EXPECT_EQ(hint.HintMask()->size(), QSize(8, 8));
}

TEST_F(FamilyTest, HelpButtonOfLoginAndMainForms)
{
    HelpCounting<TVTLoginForm> login;
    HelpCounting<TVTMainForm> main;
    const std::pair<TVTBaseSkinForm *, int *> forms[] = {{&login, &login.HelpClicks},
                                                         {&main, &main.HelpClicks}};
    for (const auto &[form, clicks] : forms) {
        SCOPED_TRACE(form == &login ? "login" : "main");
        form->resize(300, 200);
        form->show();
        // The system offers no maximise, the skinned button stays.
        EXPECT_FALSE(form->BorderIcons().testFlag(TBorderIcon::biMaximize));
        const QImage &buffer = form->Buffer();
        EXPECT_PIXEL(buffer, 190, 16, BtnNormal); // Help 186..211
        EXPECT_PIXEL(buffer, 211, 16, Line);
        Hover(*form, {186, 5});
        EXPECT_EQ(form->HotSysBtn(), sbHelp);
        EXPECT_PIXEL(form->Buffer(), 190, 16, BtnHover);
        Hover(*form, {212, 5});
        EXPECT_EQ(form->HotSysBtn(), sbMinimize);
        EXPECT_EQ(form->SysBtnShades().Shade[sbHelp], 10);
        Click(*form, {200, 5});
        EXPECT_EQ(*clicks, 1);
        EXPECT_TRUE(form->isVisible());

        Click(*form, {250, 5});
        EXPECT_TRUE(form->isMaximized());
        form->showNormal();
        form->resize(300, 200);

        // Where it is does not depend on the minimise button.
        form->SetBorderIcons(TBorderIcon::biSystemMenu);
        Hover(*form, {190, 5});
        EXPECT_EQ(form->HotSysBtn(), sbHelp);
        Hover(*form, {250, 5});
        EXPECT_EQ(form->HotSysBtn(), sbNone);
    }
}

TEST_F(FamilyTest, MainFormDocksAtTheTopAndSlides)
{
    DockingForm form;
    form.resize(300, 600);
    form.move(400, 300);
    form.show();
    form.EnableAutoHide();
    ASSERT_TRUE(form.AutoHide());

    // Moves count only after a press on the window.
    form.Cursor = {500, 5};
    form.move(400, 0);
    EXPECT_EQ(form.DockEdge(), deNone);
    Click(form, {150, 100});
    EXPECT_TRUE(form.MouseWasDown());
    form.move(400, 1);
    EXPECT_EQ(form.DockEdge(), deTop);

    form.Cursor = {1000, 900};
    form.CheckAutoHide();
    EXPECT_TRUE(form.DockHidden());
    EXPECT_FALSE(form.MouseWasDown());
    EXPECT_TRUE(form.Sliding());
    form.FinishSlide();
    EXPECT_EQ(form.pos(), QPoint(400, 3 - 600));
    EXPECT_EQ(form.DockEdge(), deTop);

    form.Cursor = {500, 1}; // on the 3 pixels left showing
    form.CheckAutoHide();
    EXPECT_FALSE(form.DockHidden());
    form.FinishSlide();
    EXPECT_EQ(form.pos(), QPoint(400, 0));

    // A maximised or hidden window is never slid.
    form.Cursor = {1000, 900};
    form.showMaximized();
    form.CheckAutoHide();
    EXPECT_FALSE(form.DockHidden());
    form.showNormal();
    form.hide();
    form.CheckAutoHide();
    EXPECT_FALSE(form.DockHidden());

    form.show();
    form.ResetAutoHide();
    EXPECT_EQ(form.DockEdge(), deNone);
    EXPECT_TRUE(form.AutoHide());
    form.DisableAutoHide();
    EXPECT_FALSE(form.AutoHide());
}

TEST_F(FamilyTest, MainFormDocksAtTheSides)
{
    const struct {
        TDockEdge Edge;
        QPoint Cursor;
        QPoint Hidden;
    } cases[] = {{deLeft, {3, 500}, {3 - 300, 200}}, {deRight, {1915, 500}, {1917, 200}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Edge);
        DockingForm form;
        form.resize(300, 600);
        form.move(800, 200);
        form.show();
        form.EnableAutoHide();
        Click(form, {150, 100});
        form.Cursor = c.Cursor;
        form.move(c.Edge == deLeft ? 0 : 1620, 200);
        EXPECT_EQ(form.DockEdge(), c.Edge);
        form.Cursor = {900, 900};
        form.CheckAutoHide();
        form.FinishSlide();
        EXPECT_EQ(form.pos(), c.Hidden);
        form.Cursor = c.Hidden + QPoint(1, 1);
        form.CheckAutoHide();
        form.FinishSlide();
        EXPECT_EQ(form.pos(), QPoint(c.Edge == deLeft ? 0 : 1620, 200));
    }
}
