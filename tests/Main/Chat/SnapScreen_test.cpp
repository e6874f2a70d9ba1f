// The screen-capture tool driven by synthetic input: the first selection,
// the handles and the move, zoom and panning, the annotations, the written
// picture and the ways out.
#include "DesktopAccess.h"
#include "RecordingPrompts.h"
#include "ScreenToolsTestInput.h"
#include "SnapScreenFrm.h"
#include "VTUI_Btns.h"
#include "VTUI_NestedLoops.h"
#include "VTUI_Panels.h"
#include "VTUI_RichEditClipboard.h"

#include "TestWait.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ScreenToolsTestInput;

namespace
{

constexpr int Square = 8;
const QColor Blue(0, 0, 255);
const QColor Yellow(255, 255, 0);

// 800 x 600 of 8-px squares, blue at the top-left.
QImage Checkerboard()
{
    QImage image(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, ((x / Square + y / Square) % 2) ? Yellow : Blue);
    return image;
}

bool Near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 48 && std::abs(a.green() - b.green()) < 48 &&
           std::abs(a.blue() - b.blue()) < 48;
}

class SnapScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetPastedImageFolder(Folder.filePath(QStringLiteral("pictures")));
        QObject::connect(&Form, &QDialog::finished, [this](int result) { Results.append(result); });
        Form.show();
    }
    void TearDown() override { SetPastedImageFolder(QString()); }

    void Select(const QRect &area)
    {
        Drag(Form, {area.topLeft(), area.topLeft() + QPoint(area.width(), area.height())});
    }
    template <typename Button> Button *Find(const char *name)
    {
        return Form.findChild<Button *>(QLatin1String(name));
    }
    void Choose(const char *button) { Find<TVTBaseButton>(button)->Click(); }

    QTemporaryDir Folder;
    QImage Screen = Checkerboard();
    TfrmSnapScreen Form{Screen};
    QList<int> Results;
};

TEST_F(SnapScreenTest, TheFirstDragSelectsOnlyBeyondFivePixelsEachWay)
{
    struct TCase {
        QPoint To;
        bool Selected;
    } cases[] = {{{105, 105}, false}, {{106, 105}, false}, {{105, 160}, false}, {{106, 106}, true}};
    for (const TCase &c : cases) {
        TfrmSnapScreen form(Screen);
        Drag(form, {{100, 100}, c.To});
        EXPECT_EQ(form.HasSelection(), c.Selected) << c.To.x() << "," << c.To.y();
        EXPECT_EQ(form.ToolPanel()->isVisibleTo(&form), c.Selected);
    }
    // A drag too small leaves the next press to start anew; a selection,
    // once there, stays however small the same drag makes it.
    Drag(Form, {{100, 100}, {104, 104}});
    Drag(Form, {{200, 200}, {260, 250}, {202, 201}});
    EXPECT_TRUE(Form.HasSelection());
    EXPECT_EQ(Form.Selection(), QRect(200, 200, 2, 1));
}

TEST_F(SnapScreenTest, HandlesResizeDownToSixPixelsAndTheMoveIsNotHeldOnTheScreen)
{
    // Area (100, 100, 100 x 80): handle centres MX = 147, MY = 137.
    struct TCase {
        const char *What;
        QPoint Press;
        QPoint To;
        QRect Expected;
    } cases[] = {
        {"top-left", {97, 97}, {90, 80}, {93, 83, 107, 97}},
        {"right", {202, 139}, {150, 139}, {100, 100, 48, 80}},
        {"left to six", {97, 139}, {191, 139}, {194, 100, 6, 80}},
        {"left past six", {97, 139}, {195, 139}, {100, 100, 100, 80}},
        {"bottom past six", {149, 182}, {149, 100}, {100, 100, 100, 80}},
        {"bottom-right to six", {202, 182}, {108, 108}, {100, 100, 6, 6}},
        {"move off the screen", {150, 140}, {-50, -60}, {-100, -100, 100, 80}},
    };
    for (const TCase &c : cases) {
        TfrmSnapScreen form(Screen);
        form.show();
        Drag(form, {{100, 100}, {200, 180}});
        ASSERT_EQ(form.Selection(), QRect(100, 100, 100, 80));
        Drag(form, {c.Press, c.To});
        EXPECT_EQ(form.Selection(), c.Expected) << c.What;
    }
}

TEST_F(SnapScreenTest, TheWheelZoomsInStepsBetweenTenAndThreeHundredAndCentresAgain)
{
    Select({100, 100, 100, 80});
    // A drag outside the area pans the picture.
    Drag(Form, {{400, 400}, {430, 420}});
    EXPECT_EQ(Form.ImageRect(), QRect(30, 20, 800, 600));
    Wheel(Form, true);
    EXPECT_EQ(Form.Zoom(), 110);
    EXPECT_EQ(Form.ImageRect(), QRect(-40, -30, 880, 660));
    for (int i = 0; i < 30; ++i)
        Wheel(Form, true);
    EXPECT_EQ(Form.Zoom(), 300);
    for (int i = 0; i < 40; ++i)
        Wheel(Form, false);
    EXPECT_EQ(Form.Zoom(), 10);
    EXPECT_EQ(Form.ImageRect(), QRect(360, 270, 80, 60));
    EXPECT_EQ(Form.Selection(), QRect(100, 100, 100, 80));
}

TEST_F(SnapScreenTest, ThePictureAtTwiceTheSizeIsTheAreaOfTheZoomedScreen)
{
    for (int i = 0; i < 10; ++i)
        Wheel(Form, true);
    ASSERT_EQ(Form.ImageRect(), QRect(-400, -300, 1600, 1200));
    // Window (304, 212) shows screen pixel (352, 256), a square's corner.
    Select({304, 212, 64, 48});
    const QString name = Form.CreateImageFile(QString());
    ASSERT_FALSE(name.isEmpty());
    const QFileInfo file(name);
    EXPECT_EQ(file.suffix(), QStringLiteral("jpg"));
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(
        QFileInfo(file.path()).permissions() & (QFileDevice::ExeGroup | QFileDevice::ExeOther), 0);
    QImageReader reader(name);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage written = reader.read();
    ASSERT_EQ(written.size(), QSize(64, 48));
    // Each screen square is 16 px wide now: the centres of the blocks.
    for (int y = 8; y < 48; y += 16)
        for (int x = 8; x < 64; x += 16) {
            const QColor expected = Screen.pixelColor(352 + x / 2, 256 + y / 2);
            EXPECT_TRUE(Near(written.pixelColor(x, y), expected)) << x << "," << y;
        }
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              Form.SelectionPicture());
}

TEST(SnapScreenArrow, BarbsGoTenBackAndFiveToEachSide)
{
    EXPECT_EQ(ArrowBarbs({0, 0}, {100, 0}), std::pair(QPoint(90, 5), QPoint(90, -5)));
    EXPECT_EQ(ArrowBarbs({0, 0}, {30, 40}), std::pair(QPoint(20, 35), QPoint(28, 29)));
    EXPECT_FALSE(ArrowBarbs({7, 7}, {7, 7}));
}

TEST_F(SnapScreenTest, ShapesAreDrawnInRedInsideTheAreaAndNotDarkened)
{
    Select({100, 100, 300, 200});
    Choose("btnRectangle");
    Drag(Form, {{150, 150}, {250, 220}});
    Choose("btnArrow");
    Drag(Form, {{300, 150}, {380, 150}});
    Choose("btnArrow"); // a second click goes back to the default tool
    EXPECT_EQ(Form.Tool(), TSnapTool::Default);
    ASSERT_EQ(Form.Items().size(), 2u);
    EXPECT_EQ(Form.Items()[0]->Bounds(), QRect(150, 150, 100, 70));
    const QImage picture = Form.SelectionPicture();
    EXPECT_EQ(picture.size(), QSize(300, 200));
    for (const QPoint &at :
         {QPoint(150, 185), QPoint(250, 185), QPoint(340, 150), QPoint(375, 147)})
        EXPECT_TRUE(Near(picture.pixelColor(at - QPoint(100, 100)), Qt::red))
            << at.x() << "," << at.y();
}

TEST_F(SnapScreenTest, ATextBoxTakesTypingKeepsEscAndGoesWithItsUndo)
{
    Select({100, 100, 300, 200});
    Choose("btnText");
    Click(Form, {150, 150});
    ASSERT_EQ(Form.Items().size(), 1u);
    EXPECT_EQ(Form.Tool(), TSnapTool::Default);
    QPointer<QLineEdit> edit = Form.Items()[0]->Edit();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->geometry(), QRect(150, 150, 200, 24));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return edit->hasFocus(); }));
    edit->setText(QStringLiteral("  note "));
    Key(*edit, QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_TRUE(Results.isEmpty());
    EXPECT_TRUE(Form.isVisible());
    Key(*edit, QEvent::KeyPress, Qt::Key_Return);
    EXPECT_TRUE(Form.Items()[0]->EditClosed());
    EXPECT_EQ(Form.Items()[0]->Shape().Text, QStringLiteral("note"));
    EXPECT_FALSE(edit->isVisible());
    Choose("btnUndo");
    EXPECT_TRUE(Form.Items().empty());
    EXPECT_FALSE(edit);
    Choose("btnUndo"); // nothing left: nothing happens
    EXPECT_TRUE(Results.isEmpty());
}

TEST_F(SnapScreenTest, TheToolBarGoesBelowTheAreaOrAboveItNearTheBottom)
{
    struct TCase {
        QRect Area;
        QPoint Bar;
    } cases[] = {
        {{700, 100, 60, 40}, {468, 146}},
        {{10, 500, 50, 65}, {10, 571}},
        {{10, 500, 50, 66}, {10, 466}},
        {{10, 20, 50, 560}, {10, -14}},
    };
    for (const TCase &c : cases) {
        TfrmSnapScreen form(Screen);
        form.show();
        Drag(form, {c.Area.topLeft(), c.Area.topLeft() + QPoint(c.Area.width(), c.Area.height())});
        EXPECT_EQ(form.ToolPanel()->pos(), c.Bar) << c.Area.y() << "+" << c.Area.height();
    }
}

TEST(SnapScreenExit, CancelEscAndAnyRightReleaseGiveNoPicture)
{
    const QImage screen = Checkerboard();
    const auto out = [&](const std::function<void(TfrmSnapScreen &)> &action) {
        TfrmSnapScreen form(screen);
        int rejected = 0;
        QObject::connect(&form, &QDialog::rejected, [&] { ++rejected; });
        form.show();
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        action(form);
        EXPECT_EQ(rejected, 1);
        EXPECT_TRUE(form.ResultFileName().isEmpty());
    };
    out([](TfrmSnapScreen &form) { Key(form, QEvent::KeyPress, Qt::Key_Escape); });
    out([](TfrmSnapScreen &form) { Click(form, {50, 50}, Qt::RightButton); });
    out([](TfrmSnapScreen &form) {
        Drag(form, {{100, 100}, {300, 300}});
        form.ChangeToolButtonState(TSnapTool::Brush);
        Drag(form, {{150, 150}, {160, 170}, {180, 175}});
        ASSERT_EQ(form.Items().size(), 1u);
        Click(form, {150, 150}, Qt::RightButton);
    });
    out([](TfrmSnapScreen &form) {
        Drag(form, {{100, 100}, {300, 300}});
        form.findChild<TVTBaseButton *>(QStringLiteral("btnCancel"))->Click();
    });
    // The cursor of the program is back once the tool is gone.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SnapScreenTest, FinishingWritesThePictureAndAFailedSaveGivesNoName)
{
    Select({100, 100, 40, 30});
    TRecordingPrompts prompts;
    // Where nothing can be written: an older file of that name must not
    // stand in for the picture.
    prompts.FileAnswer = Folder.filePath(QStringLiteral("no-such-folder/shot"));
    Choose("btnSaveAs");
    EXPECT_EQ(prompts.Calls, QStringList{QStringLiteral(u"file 另存为")});
    EXPECT_EQ(Results, QList<int>{QDialog::Rejected});
    EXPECT_TRUE(Form.ResultFileName().isEmpty());

    TfrmSnapScreen form(Screen);
    form.show();
    Drag(form, {{100, 100}, {140, 130}});
    prompts.FileAnswer = Folder.filePath(QStringLiteral("shot"));
    form.findChild<TVTBaseButton *>(QStringLiteral("btnSaveAs"))->Click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.ResultFileName(), Folder.filePath(QStringLiteral("shot.jpg")));
    EXPECT_EQ(QImage(form.ResultFileName()).size(), QSize(40, 30));

    TfrmSnapScreen ok(Screen);
    ok.show();
    Drag(ok, {{10, 10}, {40, 40}});
    Mouse(ok, QEvent::MouseButtonDblClick, {20, 20});
    EXPECT_EQ(ok.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo::exists(ok.ResultFileName()));
}

// A desktop whose screen is the checkerboard; no input.
class TCheckerboardDesktop : public TDesktopAccess
{
public:
    QSize ScreenSize() override { return Checkerboard().size(); }
    QImage CaptureScreen() override { return Checkerboard(); }
    void KeyEvent(uint8_t, bool) override {}
    void MoveCursor(int, int) override {}
    void ButtonEvent(int, bool) override {}
};

QWidget *ShownTool()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == QStringLiteral("frmSnapScreen") && window->isVisible())
            return window;
    return nullptr;
}

// The tool covers the screen for whoever asked, the global hot key too: a
// window that merely had the keyboard when it opened (the login window,
// freed just after the main window shows) does not take it along.
TEST(SnapScreenShow, TheToolStaysWhenTheWindowActiveAtItsOpeningIsFreed)
{
    SetDesktopAccess(std::make_shared<TCheckerboardDesktop>());
    auto *login = new QWidget;
    login->setGeometry(100, 100, 300, 200);
    login->show();
    login->activateWindow();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return QApplication::activeWindow() == login; }));
    bool stayed = false;
    QTimer::singleShot(0, [&] {
        if (!TestWait::WaitUntil([] { return ShownTool() != nullptr; }))
            return;
        FreeWindow(login);
        TestWait::PumpFor(std::chrono::milliseconds(100));
        QWidget *tool = ShownTool();
        stayed = tool != nullptr;
        if (tool)
            Key(*tool, QEvent::KeyPress, Qt::Key_Escape);
    });
    EXPECT_EQ(ShowSnapScreen(), QString());
    EXPECT_TRUE(stayed);
    SetDesktopAccess(nullptr);
}

} // namespace

TEST(SnapScreenPrimary, TheGrabIsCroppedToThePrimaryScreen)
{
    struct TCase {
        const char *Name;
        QSize Grab;
        QRect Desktop, Primary;
        qreal Ratio;
        QRect Part;
    };
    const TCase cases[] = {
        {"one screen", {1280, 800}, {0, 0, 1280, 800}, {0, 0, 1280, 800}, 1, {0, 0, 1280, 800}},
        {"primary on the left",
         {3200, 1080},
         {0, 0, 3200, 1080},
         {0, 0, 1920, 1080},
         1,
         {0, 0, 1920, 1080}},
        {"primary on the right, lower",
         {3200, 1200},
         {0, 0, 3200, 1200},
         {1280, 120, 1920, 1080},
         1,
         {1280, 120, 1920, 1080}},
        {"desktop starting left of zero",
         {3200, 1080},
         {-1280, 0, 3200, 1080},
         {0, 0, 1920, 1080},
         1,
         {1280, 0, 1920, 1080}},
        {"twice the density",
         {5120, 1600},
         {0, 0, 2560, 800},
         {1280, 0, 1280, 800},
         2,
         {2560, 0, 2560, 1600}},
        {"a grab smaller than the desktop is cut at its edge",
         {2000, 800},
         {0, 0, 2560, 800},
         {1280, 0, 1280, 800},
         1,
         {1280, 0, 720, 800}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(PrimaryScreenPart(c.Grab, c.Desktop, c.Primary, c.Ratio), c.Part) << c.Name;
}
