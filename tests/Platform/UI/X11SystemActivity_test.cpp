// The X11 desktop backend of the automatic status change against a private
// Xvfb server: idle time and screen saver, the active window as a window
// manager announces it, and the desktop window. Without a display every
// answer is "unknown".
#include "X11SystemActivity.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace
{

// The few Xlib calls the test makes itself, playing the window manager.
struct TTestXlib {
    Display *(*OpenDisplay)(const char *);
    int (*CloseDisplay)(Display *);
    Window (*RootWindowOf)(Display *);
    Window (*CreateSimpleWindow)(Display *, Window, int, int, unsigned, unsigned, unsigned,
                                 unsigned long, unsigned long);
    int (*MapWindow)(Display *, Window);
    Atom (*InternAtom)(Display *, const char *, Bool);
    int (*ChangeProperty)(Display *, Window, Atom, Atom, int, int, const unsigned char *, int);
    int (*Sync)(Display *, Bool);

    static const TTestXlib *Load()
    {
        static void *library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        static TTestXlib x{
            reinterpret_cast<decltype(OpenDisplay)>(dlsym(library, "XOpenDisplay")),
            reinterpret_cast<decltype(CloseDisplay)>(dlsym(library, "XCloseDisplay")),
            reinterpret_cast<decltype(RootWindowOf)>(dlsym(library, "XDefaultRootWindow")),
            reinterpret_cast<decltype(CreateSimpleWindow)>(dlsym(library, "XCreateSimpleWindow")),
            reinterpret_cast<decltype(MapWindow)>(dlsym(library, "XMapWindow")),
            reinterpret_cast<decltype(InternAtom)>(dlsym(library, "XInternAtom")),
            reinterpret_cast<decltype(ChangeProperty)>(dlsym(library, "XChangeProperty")),
            reinterpret_cast<decltype(Sync)>(dlsym(library, "XSync")),
        };
        return x.OpenDisplay && x.Sync ? &x : nullptr;
    }
};

class SystemActivityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        X = TTestXlib::Load();
        if (!X)
            GTEST_SKIP() << "no libX11";
        QString why;
        if (!Server.Start(QStringLiteral("640x480x24"), why))
            GTEST_SKIP() << why.toStdString();
        Name = Server.Name;
        Wm = X->OpenDisplay(Name.constData());
        ASSERT_NE(Wm, nullptr);
    }
    void TearDown() override
    {
        if (Wm)
            X->CloseDisplay(Wm);
    }

    // A mapped window at this place, announced as the active one.
    Window Activate(int left, int top, unsigned width, unsigned height, bool desktop = false)
    {
        const Window root = X->RootWindowOf(Wm);
        const Window window = X->CreateSimpleWindow(Wm, root, left, top, width, height, 0, 0, 0);
        if (desktop) {
            const Atom type = X->InternAtom(Wm, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
            X->ChangeProperty(Wm, window, X->InternAtom(Wm, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                              32, PropModeReplace, reinterpret_cast<const unsigned char *>(&type),
                              1);
        }
        X->MapWindow(Wm, window);
        X->ChangeProperty(Wm, root, X->InternAtom(Wm, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                          PropModeReplace, reinterpret_cast<const unsigned char *>(&window), 1);
        X->Sync(Wm, False);
        return window;
    }

    const TTestXlib *X = nullptr;
    TXvfbServer Server;
    QByteArray Name;
    Display *Wm = nullptr;
};

TEST_F(SystemActivityTest, AnswersFromARealDisplay)
{
    const std::unique_ptr<ISystemActivity> desk = CreateX11SystemActivity(Name);
    const std::optional<quint32> idle = desk->IdleMilliseconds();
    ASSERT_TRUE(idle.has_value());
    EXPECT_LT(*idle, 10u * 60 * 1000); // the server has just started
    EXPECT_EQ(desk->ScreenSaverRunning(), std::optional<bool>(false));
    EXPECT_EQ(desk->PrimaryScreenSize(), QSize(640, 480));
    EXPECT_EQ(desk->ForegroundWindow().Kind, TForegroundWindow::NoWindow);

    Activate(0, 0, 640, 480);
    TForegroundWindow front = desk->ForegroundWindow();
    EXPECT_EQ(front.Kind, TForegroundWindow::Ordinary);
    EXPECT_EQ(front.Rect, QRect(0, 0, 640, 480));

    Activate(30, 40, 200, 100);
    front = desk->ForegroundWindow();
    EXPECT_EQ(front.Kind, TForegroundWindow::Ordinary);
    EXPECT_EQ(front.Rect, QRect(30, 40, 200, 100));

    Activate(0, 0, 640, 480, true);
    EXPECT_EQ(desk->ForegroundWindow().Kind, TForegroundWindow::Desktop);
}

TEST_F(SystemActivityTest, AVanishedActiveWindowIsNoError)
{
    const std::unique_ptr<ISystemActivity> desk = CreateX11SystemActivity(Name);
    const Window bogus = 0x7ffff0;
    X->ChangeProperty(Wm, X->RootWindowOf(Wm), X->InternAtom(Wm, "_NET_ACTIVE_WINDOW", False),
                      XA_WINDOW, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(&bogus), 1);
    X->Sync(Wm, False);
    EXPECT_EQ(desk->ForegroundWindow().Kind, TForegroundWindow::Unknown);
    EXPECT_TRUE(desk->IdleMilliseconds().has_value()); // still usable afterwards
}

TEST(SystemActivityWithoutDisplay, EveryAnswerIsUnknown)
{
    const std::unique_ptr<ISystemActivity> desk = CreateX11SystemActivity(":65000");
    EXPECT_FALSE(desk->IdleMilliseconds().has_value());
    EXPECT_FALSE(desk->ScreenSaverRunning().has_value());
    EXPECT_EQ(desk->ForegroundWindow().Kind, TForegroundWindow::Unknown);
    EXPECT_TRUE(desk->PrimaryScreenSize().isEmpty());
}

} // namespace
