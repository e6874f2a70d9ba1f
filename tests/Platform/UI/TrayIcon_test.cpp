// The desktop tray icon under a private X server with a real tray host
// (trayer): the icon is embedded in the host's panel. Skips without Xvfb,
// trayer or libX11.
#include "XvfbServer.h"

#include "TestWait.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace
{

using TestWait::WaitUntil;

// The few Xlib calls that walk the window tree.
struct TTreeXlib {
    Display *(*OpenDisplay)(const char *);
    int (*CloseDisplay)(Display *);
    Window (*RootWindowOf)(Display *);
    Status (*QueryTree)(Display *, Window, Window *, Window *, Window **, unsigned *);
    Status (*FetchName)(Display *, Window, char **);
    int (*Free)(void *);

    static const TTreeXlib *Load()
    {
        static void *library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        static TTreeXlib x{
            reinterpret_cast<decltype(OpenDisplay)>(dlsym(library, "XOpenDisplay")),
            reinterpret_cast<decltype(CloseDisplay)>(dlsym(library, "XCloseDisplay")),
            reinterpret_cast<decltype(RootWindowOf)>(dlsym(library, "XDefaultRootWindow")),
            reinterpret_cast<decltype(QueryTree)>(dlsym(library, "XQueryTree")),
            reinterpret_cast<decltype(FetchName)>(dlsym(library, "XFetchName")),
            reinterpret_cast<decltype(Free)>(dlsym(library, "XFree")),
        };
        return x.OpenDisplay && x.QueryTree && x.FetchName ? &x : nullptr;
    }

    std::vector<Window> Children(Display *display, Window window) const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        std::vector<Window> found;
        if (QueryTree(display, window, &root, &parent, &children, &count)) {
            found.assign(children, children + count);
            if (children)
                Free(children);
        }
        return found;
    }
    int Descendants(Display *display, Window window) const
    {
        int count = 0;
        for (Window child : Children(display, window))
            count += 1 + Descendants(display, child);
        return count;
    }
    // The top-level window of that name; 0 when none.
    Window TopLevel(Display *display, const char *wanted) const
    {
        for (Window child : Children(display, RootWindowOf(display))) {
            char *name = nullptr;
            const bool match =
                FetchName(display, child, &name) && name && qstrcmp(name, wanted) == 0;
            if (name)
                Free(name);
            if (match)
                return child;
        }
        return 0;
    }
};

class Process
{
public:
    ~Process()
    {
        if (P.state() != QProcess::NotRunning) {
            P.terminate();
            if (!P.waitForFinished(5000))
                P.kill();
            P.waitForFinished(5000);
        }
    }
    QProcess P;
};

TEST(DesktopTrayIcon, ShowsInsideARealTrayHost)
{
    const TTreeXlib *x = TTreeXlib::Load();
    if (!x)
        GTEST_SKIP() << "no libX11";
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    if (trayer.isEmpty())
        GTEST_SKIP() << "no trayer";
    TXvfbServer server;
    QString why;
    if (!server.Start(QStringLiteral("640x480x24"), why))
        GTEST_SKIP() << why.toStdString();
    Display *display = x->OpenDisplay(server.Name.constData());
    ASSERT_NE(display, nullptr);
    const auto close = qScopeGuard([&] { x->CloseDisplay(display); });

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.Name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // No session bus: the X11 embedding is what is tested.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    Process host;
    host.P.setProcessEnvironment(environment);
    host.P.start(trayer,
                 {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                  QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                  QStringLiteral("--width"), QStringLiteral("120"), QStringLiteral("--height"),
                  QStringLiteral("24")});
    ASSERT_TRUE(host.P.waitForStarted());
    Window panel = 0;
    ASSERT_TRUE(WaitUntil([&] { return (panel = x->TopLevel(display, "panel")) != 0; }));
    const int empty = x->Descendants(display, panel);

    Process probe;
    probe.P.setProcessEnvironment(environment);
    probe.P.start(QStringLiteral(VT_TRAY_PROBE), {});
    ASSERT_TRUE(probe.P.waitForStarted());
    ASSERT_TRUE(WaitUntil([&] { return probe.P.canReadLine(); })) << "the probe said nothing";
    EXPECT_EQ(probe.P.readLine().trimmed(), QByteArray("tray available"));
    EXPECT_TRUE(WaitUntil([&] { return x->Descendants(display, panel) > empty; }))
        << "the icon never entered the panel";
}

} // namespace
