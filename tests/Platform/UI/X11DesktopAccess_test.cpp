// The X11 desktop of the remote-desktop channel against a private Xvfb
// server (skipped when none can start): a known drawing reads back, and
// injected moves, clicks and keys reach the server. The key table is checked
// without a display.
#include "X11DesktopAccess.h"
#include "X11KeyMap.h"
#include "XvfbServer.h"

#include <QImage>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>

namespace
{

// The few Xlib calls the test makes itself, drawing and looking.
struct TTestXlib {
    Display *(*OpenDisplay)(const char *);
    int (*CloseDisplay)(Display *);
    Window (*RootWindowOf)(Display *);
    Window (*CreateSimpleWindow)(Display *, Window, int, int, unsigned, unsigned, unsigned,
                                 unsigned long, unsigned long);
    int (*MapWindow)(Display *, Window);
    int (*Sync)(Display *, Bool);
    Bool (*QueryPointer)(Display *, Window, Window *, Window *, int *, int *, int *, int *,
                         unsigned *);
    int (*QueryKeymap)(Display *, char[32]);
    KeyCode (*KeysymToKeycode)(Display *, KeySym);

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
            reinterpret_cast<decltype(Sync)>(dlsym(library, "XSync")),
            reinterpret_cast<decltype(QueryPointer)>(dlsym(library, "XQueryPointer")),
            reinterpret_cast<decltype(QueryKeymap)>(dlsym(library, "XQueryKeymap")),
            reinterpret_cast<decltype(KeysymToKeycode)>(dlsym(library, "XKeysymToKeycode")),
        };
        return x.OpenDisplay && x.QueryKeymap && x.KeysymToKeycode ? &x : nullptr;
    }
};

class X11DesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        X = TTestXlib::Load();
        if (!X)
            GTEST_SKIP() << "no libX11";
        QString why;
        if (!Server.Start(QStringLiteral("320x200x24"), why))
            GTEST_SKIP() << why.toStdString();
        Look = X->OpenDisplay(Server.Name.constData());
        ASSERT_NE(Look, nullptr);
    }
    void TearDown() override
    {
        if (Look)
            X->CloseDisplay(Look);
    }

    void Fill(int left, int top, unsigned width, unsigned height, unsigned long rgb)
    {
        const Window window =
            X->CreateSimpleWindow(Look, X->RootWindowOf(Look), left, top, width, height, 0, 0, rgb);
        X->MapWindow(Look, window);
        X->Sync(Look, False);
    }
    QPoint Pointer(unsigned *buttons = nullptr)
    {
        Window root = None, child = None;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        X->QueryPointer(Look, X->RootWindowOf(Look), &root, &child, &x, &y, &wx, &wy, &mask);
        if (buttons)
            *buttons = mask;
        return {x, y};
    }
    bool KeyDown(KeySym keysym)
    {
        char keys[32] = {};
        X->QueryKeymap(Look, keys);
        const KeyCode code = X->KeysymToKeycode(Look, keysym);
        return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
    }

    const TTestXlib *X = nullptr;
    TXvfbServer Server;
    Display *Look = nullptr;
};

} // namespace

TEST_F(X11DesktopTest, AKnownDrawingReadsBack)
{
    Fill(10, 20, 50, 40, 0xff0000);
    Fill(100, 30, 30, 30, 0x0000ff);
    const std::shared_ptr<TDesktopAccess> desk = CreateX11DesktopAccess(Server.Name);
    EXPECT_EQ(desk->ScreenSize(), QSize(320, 200));
    const QImage screen = desk->CaptureScreen();
    ASSERT_EQ(screen.size(), QSize(320, 200));
    const struct {
        QPoint At;
        QRgb Colour;
    } probes[] = {
        {{10, 20}, qRgb(255, 0, 0)},  {{59, 59}, qRgb(255, 0, 0)}, {{60, 20}, qRgb(0, 0, 0)},
        {{115, 45}, qRgb(0, 0, 255)}, {{5, 5}, qRgb(0, 0, 0)},     {{319, 199}, qRgb(0, 0, 0)},
    };
    for (const auto &probe : probes)
        EXPECT_EQ(screen.pixel(probe.At), probe.Colour) << probe.At.x() << ',' << probe.At.y();
}

TEST_F(X11DesktopTest, InjectedInputReachesTheServer)
{
    const std::shared_ptr<TDesktopAccess> desk = CreateX11DesktopAccess(Server.Name);
    desk->MoveCursor(123, 45);
    EXPECT_EQ(Pointer(), QPoint(123, 45));
    desk->MoveCursor(319, 199);
    EXPECT_EQ(Pointer(), QPoint(319, 199));

    for (const auto &[button, mask] : {std::pair{0, Button1Mask}, std::pair{1, Button3Mask}}) {
        unsigned buttons = 0;
        desk->ButtonEvent(button, true);
        Pointer(&buttons);
        EXPECT_TRUE(buttons & mask) << button;
        desk->ButtonEvent(button, false);
        Pointer(&buttons);
        EXPECT_FALSE(buttons & mask) << button;
    }

    desk->KeyEvent(0x41, true); // A
    EXPECT_TRUE(KeyDown(XK_a));
    desk->KeyEvent(0x41, false);
    EXPECT_FALSE(KeyDown(XK_a));
    desk->KeyEvent(0xA1, true); // right Shift
    EXPECT_TRUE(KeyDown(XK_Shift_R));
    desk->KeyEvent(0xA1, false);
    EXPECT_FALSE(KeyDown(XK_Shift_R));
}

TEST(X11DesktopWithoutDisplay, HasNoScreenAndIgnoresInput)
{
    const std::shared_ptr<TDesktopAccess> desk = CreateX11DesktopAccess(":65000");
    EXPECT_TRUE(desk->ScreenSize().isEmpty());
    EXPECT_TRUE(desk->CaptureScreen().isNull());
    desk->MoveCursor(1, 1);
    desk->ButtonEvent(0, true);
    desk->KeyEvent(0x41, true);
}

TEST(X11KeyMap, WindowsVirtualKeysBecomeKeySymbols)
{
    const struct {
        uint8_t VirtualKey;
        unsigned long Keysym;
    } rows[] = {
        {0x41, XK_a},
        {0x5A, XK_z},
        {0x30, XK_0},
        {0x39, XK_9},
        {0x70, XK_F1},
        {0x87, XK_F24},
        {0x60, XK_KP_0},
        {0x69, XK_KP_9},
        {0x6B, XK_KP_Add},
        {0x6F, XK_KP_Divide},
        {0x25, XK_Left},
        {0x28, XK_Down},
        {0x0D, XK_Return},
        {0x08, XK_BackSpace},
        {0x2E, XK_Delete},
        {0x2D, XK_Insert},
        {0x24, XK_Home},
        {0x22, XK_Next},
        {0x10, XK_Shift_L},
        {0xA1, XK_Shift_R},
        {0x11, XK_Control_L},
        {0xA3, XK_Control_R},
        {0x12, XK_Alt_L},
        {0xA5, XK_Alt_R},
        {0x5B, XK_Super_L},
        {0x14, XK_Caps_Lock},
        {0x90, XK_Num_Lock},
        {0xBA, XK_semicolon},
        {0xBD, XK_minus},
        {0xC0, XK_grave},
        {0xDE, XK_apostrophe},
        {0xDC, XK_backslash},
        {0x20, XK_space},
        {0x1B, XK_Escape},
        // Keys without a symbol here: mouse buttons, undefined codes.
        {0x01, NoSymbol},
        {0x07, NoSymbol},
        {0x88, NoSymbol},
        {0xFF, NoSymbol},
    };
    for (const auto &row : rows)
        EXPECT_EQ(KeysymOfVirtualKey(row.VirtualKey), row.Keysym) << int(row.VirtualKey);
}
