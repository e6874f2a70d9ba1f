#include "X11SystemActivity.h"

#include "VTBugReport.h"
#include "X11ErrorTrap.h"

#include <QByteArray>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <dlfcn.h>

#include <utility>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, "VTCore_VelotalkClient", method};
}

// The X libraries, bound at run time: the core needs none of them to build
// or to run without a desktop.
struct TXlib {
    void *X11 = nullptr;
    void *Xss = nullptr;
    Display *(*OpenDisplay)(const char *) = nullptr;
    int (*CloseDisplay)(Display *) = nullptr;
    Window (*RootWindowOf)(Display *) = nullptr;
    int (*ScreenOf)(Display *) = nullptr;
    int (*WidthOf)(Display *, int) = nullptr;
    int (*HeightOf)(Display *, int) = nullptr;
    Atom (*InternAtom)(Display *, const char *, Bool) = nullptr;
    int (*GetWindowProperty)(Display *, Window, Atom, long, long, Bool, Atom, Atom *, int *,
                             unsigned long *, unsigned long *, unsigned char **) = nullptr;
    int (*Free)(void *) = nullptr;
    Status (*GetGeometry)(Display *, Drawable, Window *, int *, int *, unsigned *, unsigned *,
                          unsigned *, unsigned *) = nullptr;
    Bool (*TranslateCoordinates)(Display *, Window, Window, int, int, int *, int *,
                                 Window *) = nullptr;
    XErrorHandler (*SetErrorHandler)(XErrorHandler) = nullptr;
    int (*Sync)(Display *, Bool) = nullptr;
    Bool (*SsQueryExtension)(Display *, int *, int *) = nullptr;
    XScreenSaverInfo *(*SsAllocInfo)() = nullptr;
    Status (*SsQueryInfo)(Display *, Drawable, XScreenSaverInfo *) = nullptr;

    bool Bound() const { return SsQueryInfo != nullptr; }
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
        x.X11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        x.Xss = x.X11 ? dlopen("libXss.so.1", RTLD_NOW | RTLD_LOCAL) : nullptr;
        if (!x.Xss)
            return TXlib{};
        const bool all =
            Bind(x.X11, "XOpenDisplay", x.OpenDisplay) &&
            Bind(x.X11, "XCloseDisplay", x.CloseDisplay) &&
            Bind(x.X11, "XDefaultRootWindow", x.RootWindowOf) &&
            Bind(x.X11, "XDefaultScreen", x.ScreenOf) && Bind(x.X11, "XDisplayWidth", x.WidthOf) &&
            Bind(x.X11, "XDisplayHeight", x.HeightOf) && Bind(x.X11, "XInternAtom", x.InternAtom) &&
            Bind(x.X11, "XGetWindowProperty", x.GetWindowProperty) &&
            Bind(x.X11, "XFree", x.Free) && Bind(x.X11, "XGetGeometry", x.GetGeometry) &&
            Bind(x.X11, "XTranslateCoordinates", x.TranslateCoordinates) &&
            Bind(x.X11, "XSetErrorHandler", x.SetErrorHandler) && Bind(x.X11, "XSync", x.Sync) &&
            Bind(x.Xss, "XScreenSaverQueryExtension", x.SsQueryExtension) &&
            Bind(x.Xss, "XScreenSaverAllocInfo", x.SsAllocInfo) &&
            Bind(x.Xss, "XScreenSaverQueryInfo", x.SsQueryInfo);
        return all ? x : TXlib{};
    }();
    return lib;
}

// Runs requests through the process's one X error trap.
template <class F> bool Checked(const TXlib &x, Display *display, F &&requests)
{
    return X11Checked({x.SetErrorHandler, x.Sync}, display, std::forward<F>(requests));
}

class TX11SystemActivity final : public ISystemActivity
{
public:
    explicit TX11SystemActivity(const QByteArray &displayName)
    {
        const TXlib &x = Xlib();
        if (!x.Bound())
            return;
        FDisplay = x.OpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
        if (!FDisplay)
            return;
        int event = 0;
        int error = 0;
        FHasScreenSaver = x.SsQueryExtension(FDisplay, &event, &error);
        if (FHasScreenSaver)
            FInfo = x.SsAllocInfo();
    }
    ~TX11SystemActivity() override
    {
        const TXlib &x = Xlib();
        if (FInfo)
            x.Free(FInfo);
        if (FDisplay)
            x.CloseDisplay(FDisplay);
    }

    std::optional<quint32> IdleMilliseconds() override
    {
        return Guarded(Site("TX11SystemActivity.IdleMilliseconds"), [&] {
            return QueryInfo() ? std::optional<quint32>(quint32(FInfo->idle)) : std::nullopt;
        });
    }

    std::optional<bool> ScreenSaverRunning() override
    {
        return Guarded(Site("TX11SystemActivity.ScreenSaverRunning"), [&] {
            return QueryInfo() ? std::optional<bool>(FInfo->state == ScreenSaverOn) : std::nullopt;
        });
    }

    TForegroundWindow ForegroundWindow() override
    {
        return Guarded(Site("TX11SystemActivity.ForegroundWindow"),
                       [&] { return QueryForeground(); });
    }

    QSize PrimaryScreenSize() override
    {
        return Guarded(Site("TX11SystemActivity.PrimaryScreenSize"), [&] {
            if (!FDisplay)
                return QSize();
            const TXlib &x = Xlib();
            const int screen = x.ScreenOf(FDisplay);
            return QSize(x.WidthOf(FDisplay, screen), x.HeightOf(FDisplay, screen));
        });
    }

private:
    bool QueryInfo()
    {
        if (!FDisplay || !FInfo)
            return false;
        const TXlib &x = Xlib();
        return Checked(x, FDisplay, [&] {
            return x.SsQueryInfo(FDisplay, x.RootWindowOf(FDisplay), FInfo) != 0;
        });
    }

    // The first item of a 32-bit property of window, in atomType.
    std::optional<unsigned long> CardinalProperty(Window window, const char *name, Atom atomType,
                                                  bool *containsValue = nullptr,
                                                  unsigned long wanted = 0)
    {
        const TXlib &x = Xlib();
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        const Atom property = x.InternAtom(FDisplay, name, False);
        const bool read = Checked(x, FDisplay, [&] {
            return x.GetWindowProperty(FDisplay, window, property, 0, 64, False, atomType,
                                       &actualType, &format, &count, &after, &data) == Success;
        });
        std::optional<unsigned long> first;
        if (read && data && format == 32 && count > 0) {
            const auto *items = reinterpret_cast<const unsigned long *>(data);
            first = items[0];
            if (containsValue)
                for (unsigned long i = 0; i < count; ++i)
                    *containsValue = *containsValue || items[i] == wanted;
        }
        if (data)
            x.Free(data);
        return first;
    }

    TForegroundWindow QueryForeground()
    {
        if (!FDisplay)
            return {};
        const TXlib &x = Xlib();
        const Window root = x.RootWindowOf(FDisplay);
        const std::optional<unsigned long> active =
            CardinalProperty(root, "_NET_ACTIVE_WINDOW", XA_WINDOW);
        if (!active || *active == None)
            return {TForegroundWindow::NoWindow, {}};
        const Window window = Window(*active);

        bool desktop = false;
        CardinalProperty(window, "_NET_WM_WINDOW_TYPE", XA_ATOM, &desktop,
                         x.InternAtom(FDisplay, "_NET_WM_WINDOW_TYPE_DESKTOP", False));
        if (desktop)
            return {TForegroundWindow::Desktop, {}};

        Window rootOfWindow = None;
        Window child = None;
        int left = 0;
        int top = 0;
        unsigned width = 0;
        unsigned height = 0;
        unsigned border = 0;
        unsigned depth = 0;
        int screenLeft = 0;
        int screenTop = 0;
        const bool placed = Checked(x, FDisplay, [&] {
            return x.GetGeometry(FDisplay, window, &rootOfWindow, &left, &top, &width, &height,
                                 &border, &depth) != 0 &&
                   x.TranslateCoordinates(FDisplay, window, rootOfWindow, 0, 0, &screenLeft,
                                          &screenTop, &child) != 0;
        });
        if (!placed)
            return {};
        return {TForegroundWindow::Ordinary, QRect(screenLeft, screenTop, int(width), int(height))};
    }

    Display *FDisplay = nullptr;
    bool FHasScreenSaver = false;
    XScreenSaverInfo *FInfo = nullptr;
};

} // namespace

std::unique_ptr<ISystemActivity> CreateX11SystemActivity(const QByteArray &displayName)
{
    return std::make_unique<TX11SystemActivity>(displayName);
}
