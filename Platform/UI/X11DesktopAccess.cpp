#include "X11DesktopAccess.h"

#include "VTBugReport.h"

#include <QImage>

// After Qt: the X headers define names (Status, None, ...) Qt's headers use.
#include "X11ErrorTrap.h"
#include "X11KeyMap.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <bit>
#include <cstring>
#include <mutex>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, "X11DesktopAccess", method};
}

// Largest screen read, in pixels: no larger picture is shown by a viewer.
constexpr qint64 MaxScreenPixels = 8192LL * 8192;

// The X libraries, bound at run time: the core needs none of them to build
// or to run without a desktop.
struct TXlib {
    Display *(*OpenDisplay)(const char *) = nullptr;
    int (*CloseDisplay)(Display *) = nullptr;
    Window (*RootWindowOf)(Display *) = nullptr;
    int (*ScreenOf)(Display *) = nullptr;
    Status (*GetGeometry)(Display *, Drawable, Window *, int *, int *, unsigned *, unsigned *,
                          unsigned *, unsigned *) = nullptr;
    XImage *(*GetImage)(Display *, Drawable, int, int, unsigned, unsigned, unsigned long,
                        int) = nullptr;
    KeyCode (*KeysymToKeycode)(Display *, KeySym) = nullptr;
    int (*Flush)(Display *) = nullptr;
    TX11ErrorCalls Errors;
    // XTEST, in libXtst.
    Bool (*TestQueryExtension)(Display *, int *, int *, int *, int *) = nullptr;
    int (*TestFakeMotionEvent)(Display *, int, int, int, unsigned long) = nullptr;
    int (*TestFakeButtonEvent)(Display *, unsigned, Bool, unsigned long) = nullptr;
    int (*TestFakeKeyEvent)(Display *, unsigned, Bool, unsigned long) = nullptr;

    bool Bound() const { return Flush != nullptr; }
    bool TestBound() const { return TestFakeKeyEvent != nullptr; }
};

template <class F> bool Bind(void *library, const char *name, F &target)
{
    target = reinterpret_cast<F>(dlsym(library, name));
    return target != nullptr;
}

const TXlib &Xlib()
{
    static const TXlib lib = [] {
        TXlib x;
        void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!x11)
            return TXlib{};
        const bool core = Bind(x11, "XOpenDisplay", x.OpenDisplay) &&
                          Bind(x11, "XCloseDisplay", x.CloseDisplay) &&
                          Bind(x11, "XDefaultRootWindow", x.RootWindowOf) &&
                          Bind(x11, "XDefaultScreen", x.ScreenOf) &&
                          Bind(x11, "XGetGeometry", x.GetGeometry) &&
                          Bind(x11, "XGetImage", x.GetImage) &&
                          Bind(x11, "XKeysymToKeycode", x.KeysymToKeycode) &&
                          Bind(x11, "XSetErrorHandler", x.Errors.SetErrorHandler) &&
                          Bind(x11, "XSync", x.Errors.Sync) && Bind(x11, "XFlush", x.Flush);
        if (!core)
            return TXlib{};
        if (void *xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL)) {
            const bool test = Bind(xtst, "XTestQueryExtension", x.TestQueryExtension) &&
                              Bind(xtst, "XTestFakeMotionEvent", x.TestFakeMotionEvent) &&
                              Bind(xtst, "XTestFakeButtonEvent", x.TestFakeButtonEvent) &&
                              Bind(xtst, "XTestFakeKeyEvent", x.TestFakeKeyEvent);
            if (!test)
                x.TestFakeKeyEvent = nullptr;
        }
        return x;
    }();
    return lib;
}

// One display connection, used by one thread at a time.
class TX11Connection
{
public:
    explicit TX11Connection(const QByteArray &displayName)
    {
        const TXlib &x = Xlib();
        if (x.Bound())
            FDisplay = x.OpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    }
    ~TX11Connection()
    {
        if (FDisplay)
            Xlib().CloseDisplay(FDisplay);
    }
    TX11Connection(const TX11Connection &) = delete;
    TX11Connection &operator=(const TX11Connection &) = delete;

    Display *Get() const { return FDisplay; }
    std::mutex Lock;

private:
    Display *FDisplay = nullptr;
};

// The 8 bits of a colour channel under mask.
uint32_t Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long top = mask >> shift;
    return uint32_t(value * 255 / top);
}

QImage ToQImage(XImage &image)
{
    QImage out(image.width, image.height, QImage::Format_RGB32);
    if (out.isNull())
        return {};
    const bool direct = image.bits_per_pixel == 32 && image.byte_order == LSBFirst &&
                        image.red_mask == 0xff0000 && image.green_mask == 0xff00 &&
                        image.blue_mask == 0xff && image.bytes_per_line >= qint64(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(out.scanLine(y));
        if (direct) {
            std::memcpy(row, image.data + qint64(y) * image.bytes_per_line,
                        size_t(image.width) * 4);
            for (int x = 0; x < image.width; ++x)
                row[x] |= 0xff000000u;
            continue;
        }
        for (int x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(&image, x, y);
            row[x] = 0xff000000u | Channel(pixel, image.red_mask) << 16 |
                     Channel(pixel, image.green_mask) << 8 | Channel(pixel, image.blue_mask);
        }
    }
    return out;
}

class TX11ScreenCapture final : public TScreenCapture
{
public:
    explicit TX11ScreenCapture(const QByteArray &displayName) : FConnection(displayName) {}

    QSize ScreenSize() override
    {
        return Guarded(Site("TX11ScreenCapture.ScreenSize"), [&] {
            std::lock_guard guard(FConnection.Lock);
            return RootSize();
        });
    }

    QImage CaptureScreen() override
    {
        return Guarded(Site("TX11ScreenCapture.CaptureScreen"), [&]() -> QImage {
            std::lock_guard guard(FConnection.Lock);
            const QSize size = RootSize();
            if (size.isEmpty() || qint64(size.width()) * size.height() > MaxScreenPixels)
                return {};
            const TXlib &x = Xlib();
            Display *display = FConnection.Get();
            XImage *image = nullptr;
            const bool read = X11Checked(x.Errors, display, [&] {
                image = x.GetImage(display, x.RootWindowOf(display), 0, 0, unsigned(size.width()),
                                   unsigned(size.height()), AllPlanes, ZPixmap);
                return image != nullptr;
            });
            QImage screen;
            if (read && image->width == size.width() && image->height == size.height())
                screen = ToQImage(*image);
            if (image)
                XDestroyImage(image);
            return screen;
        });
    }

private:
    // Asked of the server each time: a new resolution shows at once.
    QSize RootSize()
    {
        Display *display = FConnection.Get();
        if (!display)
            return {};
        const TXlib &x = Xlib();
        Window root = None;
        int left = 0, top = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        const bool known = X11Checked(x.Errors, display, [&] {
            return x.GetGeometry(display, x.RootWindowOf(display), &root, &left, &top, &width,
                                 &height, &border, &depth) != 0;
        });
        return known ? QSize(int(width), int(height)) : QSize();
    }

    TX11Connection FConnection;
};

class TX11InputInjection final : public TInputInjection
{
public:
    explicit TX11InputInjection(const QByteArray &displayName) : FConnection(displayName)
    {
        const TXlib &x = Xlib();
        int event = 0, error = 0, major = 0, minor = 0;
        FHasTest = FConnection.Get() && x.TestBound() &&
                   x.TestQueryExtension(FConnection.Get(), &event, &error, &major, &minor);
    }

    void KeyEvent(uint8_t virtualKey, bool down) override
    {
        Guarded(Site("TX11InputInjection.KeyEvent"), [&] {
            const unsigned long keysym = KeysymOfVirtualKey(virtualKey);
            if (keysym == NoSymbol)
                return;
            Inject([&](const TXlib &x, Display *display) {
                const KeyCode code = x.KeysymToKeycode(display, keysym);
                if (code != 0)
                    x.TestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
            });
        });
    }

    void MoveCursor(int x, int y) override
    {
        Guarded(Site("TX11InputInjection.MoveCursor"), [&] {
            Inject([&](const TXlib &lib, Display *display) {
                lib.TestFakeMotionEvent(display, lib.ScreenOf(display), x, y, CurrentTime);
            });
        });
    }

    void ButtonEvent(int button, bool down) override
    {
        Guarded(Site("TX11InputInjection.ButtonEvent"), [&] {
            // X numbers the buttons 1 left, 2 middle, 3 right.
            const unsigned xButton = button == 1 ? 3 : 1;
            Inject([&](const TXlib &x, Display *display) {
                x.TestFakeButtonEvent(display, xButton, down ? True : False, CurrentTime);
            });
        });
    }

private:
    template <class F> void Inject(F &&request)
    {
        if (!FHasTest)
            return;
        std::lock_guard guard(FConnection.Lock);
        const TXlib &x = Xlib();
        Display *display = FConnection.Get();
        X11Checked(x.Errors, display, [&] {
            request(x, display);
            return true;
        });
    }

    TX11Connection FConnection;
    bool FHasTest = false;
};

class TX11DesktopAccess final : public TDesktopAccess
{
public:
    explicit TX11DesktopAccess(const QByteArray &displayName)
        : FScreen(CreateX11ScreenCapture(displayName)), FInput(CreateX11InputInjection(displayName))
    {
    }

    QSize ScreenSize() override { return FScreen->ScreenSize(); }
    QImage CaptureScreen() override { return FScreen->CaptureScreen(); }
    void KeyEvent(uint8_t virtualKey, bool down) override { FInput->KeyEvent(virtualKey, down); }
    void MoveCursor(int x, int y) override { FInput->MoveCursor(x, y); }
    void ButtonEvent(int button, bool down) override { FInput->ButtonEvent(button, down); }

private:
    const std::unique_ptr<TScreenCapture> FScreen;
    const std::unique_ptr<TInputInjection> FInput;
};

} // namespace

std::unique_ptr<TScreenCapture> CreateX11ScreenCapture(const QByteArray &displayName)
{
    return std::make_unique<TX11ScreenCapture>(displayName);
}

std::unique_ptr<TInputInjection> CreateX11InputInjection(const QByteArray &displayName)
{
    return std::make_unique<TX11InputInjection>(displayName);
}

std::shared_ptr<TDesktopAccess> CreateX11DesktopAccess(const QByteArray &displayName)
{
    return std::make_shared<TX11DesktopAccess>(displayName);
}
