// Every road by which the user asks for a window brings it forward through
// the keyboard rules (VTUI_Keyboard.h): the window is the one worked in from
// then on, and keeps the keyboard even when it comes just after another
// window with the keyboard closed (the hand-back pending from that close
// must not take it back).
#include "ClientSession.h"
#include "MainFrm.h"
#include "MultiSendFrm.h"
#include "SnapScreenFrm.h"
#include "TestWait.h"
#include "TrayIcon.h"
#include "VTUI_ImageViewerFrm.h"
#include "VTUI_Keyboard.h"
#include "VTUI_WindowShow.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

bool HasKeyboard(const QWidget *window)
{
    return window && QGuiApplication::focusWindow() == window->windowHandle();
}

// What the roads open over: a session nobody is logged in to, a picture.
struct TRoads {
    TRoads()
    {
        Session.SetUserRoot(Dir.path());
        Seams.CreateTrayIcon = [] { return std::make_unique<TFakeTrayIcon>(); };
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::green);
        image.save(Picture);
        QImage screen(320, 240, QImage::Format_RGB32);
        screen.fill(Qt::gray);
        Screen = screen;
    }
    ~TRoads()
    {
        CloseAllMultiSendForms();
        CloseAllImageViewerForms();
    }
    QTemporaryDir Dir;
    QString Picture = Dir.filePath(QStringLiteral("a.png"));
    QImage Screen;
    TClientSession Session;
    TListPages Pages;
    TMainFormSeams Seams;
    std::unique_ptr<TfrmMain> Main;
    std::unique_ptr<TfrmSnapScreen> Snap;
};

struct TRoad {
    const char *Name;
    std::function<QWidget *(TRoads &)> Open;
};

const TRoad Roads[] = {
    {"the main window from the tray, minimised",
     [](TRoads &r) -> QWidget * {
         r.Main = std::make_unique<TfrmMain>(r.Session, r.Pages, r.Seams);
         r.Main->showMinimized();
         ShowMainForm();
         return r.Main.get();
     }},
    {"a new group send",
     [](TRoads &r) -> QWidget * {
         TMultiSendLinks links;
         links.Form.IsForeground = [](const QWidget &) { return true; };
         links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 1280, 1000); };
         return OpenMultiSendForm(r.Session, links, QStringLiteral("群发"), QString(), QString(),
                                  QString(), QStringLiteral("SendMessage"));
     }},
    {"a picture", [](TRoads &r) -> QWidget * { return OpenImageViewerForm(r.Picture); }},
    {"the capture tool",
     [](TRoads &r) -> QWidget * {
         // Its road runs it modal; the showing is the same.
         r.Snap = std::make_unique<TfrmSnapScreen>(r.Screen);
         r.Snap->show();
         return r.Snap.get();
     }},
};

TEST(AskedRoads, TheWindowAskedForIsWorkedInAndKeepsTheKeyboardAfterAClose)
{
    for (const TRoad &road : Roads) {
        SCOPED_TRACE(road.Name);
        TRoads roads;
        QWidget before, closing;
        before.setGeometry(40, 40, 200, 100);
        closing.setGeometry(300, 40, 200, 100);
        ShowAsked(before);
        ShowAsked(closing);
        ASSERT_TRUE(TestWait::WaitUntil([&] { return HasKeyboard(&closing); }));
        // Its close hands the keyboard back to the window worked in before.
        closing.close();
        const QPointer<QWidget> window = road.Open(roads);
        ASSERT_TRUE(window);
        EXPECT_EQ(UserWindow(), window.data());
        EXPECT_TRUE(TestWait::WaitUntil([&] { return HasKeyboard(window); }));
        QApplication::processEvents();
        EXPECT_TRUE(HasKeyboard(window)) << "the hand-back took the keyboard away again";
        EXPECT_FALSE(window->isMinimized());
    }
}

} // namespace
