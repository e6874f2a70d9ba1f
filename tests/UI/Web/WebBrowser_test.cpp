// The HTML box on the browser engine: the page it writes, the blocks it
// adds, the about: gestures reaching its dispatcher with the page intact,
// web links handed to the opener, hostile markup staying inert, the own
// scroll bar, and the engine starting only with the first box. Every wait
// is on a condition with a generous limit: the engine's start is slow on a
// loaded machine.

#include "ProcessMemory.h"
#include "TestWait.h"
#include "VTUI_ScrollBar.h"
#include "VTUI_WebBrowser.h"
#include "VTUI_WebEngine.h"
#include "VTUI_WebLink.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace std::chrono_literals;
using ProcessMemory::Descendants;
using ProcessMemory::PssKiB;
using TestWait::PumpFor;
using TestWait::WaitUntil;

namespace
{
// The engine's first start can take many seconds on a busy two-core machine.
constexpr auto EngineLimit = 90s;

// A shown box whose page has loaded; blocks added in OnInitWebBrowser.
struct TLoadedBox {
    std::unique_ptr<TVTWebBrowserBox> Box = std::make_unique<TVTWebBrowserBox>();
    bool Inited = false;

    explicit TLoadedBox(const QStringList &blocks = {}, bool autoScroll = false)
    {
        Box->AutoScrollToEnd = autoScroll;
        Box->OnInitWebBrowser = [this, blocks](QObject *) {
            Inited = true;
            for (const QString &block : blocks)
                Box->AddHtml(block);
        };
        Box->show();
        Box->InitWebBrowser();
    }
    bool WaitLoaded()
    {
        return WaitUntil([&] { return Inited; }, EngineLimit);
    }

    // Runs script in the toolkit's world and waits for its answer.
    QVariant Eval(const QString &script)
    {
        bool done = false;
        QVariant answer;
        Box->WebBrowser()->RunScript(script, [&](const QVariant &result) {
            answer = result;
            done = true;
        });
        EXPECT_TRUE(WaitUntil([&] { return done; }));
        return answer;
    }
    int BlockCount()
    {
        return Eval(QStringLiteral("document.getElementById('id_body').children.length")).toInt();
    }
    // A synthetic event of kind on the element with the id, as a user's
    // gesture reaches the page's listeners.
    void Fire(const QString &id, const QString &kind)
    {
        Eval(QStringLiteral("document.getElementById('%1').dispatchEvent(new MouseEvent('%2',"
                            "{bubbles:true,cancelable:true,view:window}));true")
                 .arg(id, kind));
    }
};
} // namespace

// First, while no box exists: the engine must not have started.
TEST(WebBrowserBox, EngineStartsOnlyWithTheFirstBoxAndReportsItsCost)
{
    if (VTWebEngineStarted())
        GTEST_SKIP() << "another test started the engine first (filtered or shuffled run)";
    ASSERT_TRUE(Descendants(getpid()).isEmpty());

    QElapsedTimer clock;
    clock.start();
    TLoadedBox box;
    ASSERT_TRUE(box.WaitLoaded());
    const qint64 startMs = clock.elapsed();

    EXPECT_TRUE(VTWebEngineStarted());
    const QList<qint64> children = Descendants(getpid());
    EXPECT_FALSE(children.isEmpty());
    const qint64 own = PssKiB(getpid());
    qint64 browser = 0;
    for (const qint64 child : children)
        browser += PssKiB(child);
    RecordProperty("first_box_ms", static_cast<int>(startMs));
    RecordProperty("process_tree_pss_kib", static_cast<int>(own + browser));
    // The program's own share is larger in sanitizer builds; the browser
    // processes are not instrumented.
    std::printf("first box loaded in %lld ms; process tree PSS %lld KiB: this process %lld, "
                "%lld browser processes %lld\n",
                static_cast<long long>(startMs), static_cast<long long>(own + browser),
                static_cast<long long>(own), static_cast<long long>(children.size()),
                static_cast<long long>(browser));
}

TEST(WebBrowserBox, BasePageHoldsTheBlocksInOrderAndDropsEarlyOnes)
{
    TLoadedBox box({QStringLiteral("<b>one</b>"), QStringLiteral("二"), QStringLiteral("three")});
    // Before the page has loaded there is no body: dropped.
    box.Box->AddHtml(QStringLiteral("early"));
    ASSERT_TRUE(box.WaitLoaded());
    ASSERT_TRUE(WaitUntil([&] { return box.BlockCount() == 3; }));

    const QVariantList blocks =
        box.Eval(QStringLiteral("Array.prototype.map.call(document.getElementById('id_body')"
                                ".children,function(d){return d.innerHTML+'|'+d.style.cssText;})"))
            .toList();
    ASSERT_EQ(blocks.size(), 3);
    const QString css =
        QStringLiteral("|margin: 0px; padding: 0px; width: 100%; text-align: left;");
    EXPECT_EQ(blocks[0].toString(), QStringLiteral("<b>one</b>") + css);
    EXPECT_EQ(blocks[1].toString(), QStringLiteral("二") + css);
    EXPECT_EQ(blocks[2].toString(), QStringLiteral("three") + css);

    // The page text as written, UTF-8 throughout: the font list arrives intact.
    const QString font =
        box.Eval(QStringLiteral("getComputedStyle(document.body).fontFamily")).toString();
    EXPECT_TRUE(font.startsWith(QStringLiteral("微软雅黑, 宋体"))) << font.toStdString();
    EXPECT_EQ(
        box.Eval(QStringLiteral("getComputedStyle(document.body).backgroundColor")).toString(),
        QStringLiteral("rgb(255, 255, 255)"));
}

TEST(WebBrowserBox, AboutGesturesReachTheDispatcherWithThePageIntact)
{
    TLoadedBox box(
        {QStringLiteral("<a id=\"sel\" href=\"about:onselectstart\">s</a>"
                        "<span id=\"menu\" onclick=\"location.href='about:popmenu'\">m</span>"
                        "<a id=\"other\" href=\"about:user%20card\">o</a>"
                        "<span id=\"dbl\" ondblclick=\"location.href='about:dbl'\">d</span>"
                        "<img id=\"pic\" src=\"file:///nowhere/a.png\" width=\"20\" "
                        "height=\"20\">")},
        true);
    QStringList seen;
    box.Box->OnWebBrowserBeforeNavigate2 = [&](QObject *, const QString &url, bool &cancel) {
        seen << url;
        cancel = true;
    };
    ASSERT_TRUE(box.WaitLoaded());
    ASSERT_TRUE(WaitUntil([&] { return box.BlockCount() == 1; }));
    const QUrl page = box.Box->WebBrowser()->url();

    ASSERT_TRUE(box.Box->FInternalAutoScrollToEnd);
    box.Fire(QStringLiteral("sel"), QStringLiteral("click"));
    ASSERT_TRUE(WaitUntil([&] { return !box.Box->FInternalAutoScrollToEnd; }));

    box.Fire(QStringLiteral("menu"), QStringLiteral("click"));
    box.Fire(QStringLiteral("pic"), QStringLiteral("contextmenu"));
    ASSERT_TRUE(WaitUntil([&] {
        return box.Box->WebBrowser()->LastContextSrc() == QStringLiteral("file:///nowhere/a.png");
    }));
    box.Fire(QStringLiteral("other"), QStringLiteral("click"));
    box.Fire(QStringLiteral("dbl"), QStringLiteral("dblclick"));
    ASSERT_TRUE(WaitUntil([&] { return seen.size() == 2; }));
    // The swallowed ones never reached the owner; "%20" reads as a space.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("about:user card"), QStringLiteral("about:dbl")}));

    EXPECT_EQ(box.Box->WebBrowser()->url(), page);
    EXPECT_EQ(box.BlockCount(), 1);
}

TEST(WebBrowserBox, WebLinksGoToTheOpenerAndNothingNavigates)
{
    QList<QUrl> opened;
    SetUrlOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    TLoadedBox box({QStringLiteral("<a id=\"web\" href=\"http://127.0.0.1:9/x;opentype=0\">w</a>"
                                   "<a id=\"file\" href=\"file:///etc/passwd\">f</a>"
                                   "<a id=\"js\" href=\"javascript:void(0)\">j</a>")});
    int loads = 0;
    QObject::connect(box.Box->WebBrowser(), &QWebEngineView::loadStarted, [&] { ++loads; });
    ASSERT_TRUE(box.WaitLoaded());
    ASSERT_TRUE(WaitUntil([&] { return box.BlockCount() == 1; }));
    loads = 0;

    box.Fire(QStringLiteral("file"), QStringLiteral("click"));
    box.Fire(QStringLiteral("js"), QStringLiteral("click"));
    box.Fire(QStringLiteral("web"), QStringLiteral("click"));
    ASSERT_TRUE(WaitUntil([&] { return !opened.isEmpty(); }));
    PumpFor(300ms);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:9/x;opentype=0"))}));
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(box.BlockCount(), 1);
    SetUrlOpener(nullptr);
}

TEST(WebBrowserBox, HostileMarkupStaysInert)
{
    TLoadedBox box({QStringLiteral(
        "<img id=\"a\" src=\"x\" onerror=\"document.body.setAttribute('data-owned','1')\">"
        "<img id=\"b\" src=\"y\" onerror=\"location='http://127.0.0.1:9/x'\">"
        "<script>document.body.setAttribute('data-owned','2')</script>"
        "<iframe src=\"http://127.0.0.1:9/frame\"></iframe>")});
    int asked = 0;
    box.Box->OnWebBrowserBeforeNavigate2 = [&](QObject *, const QString &, bool &) { ++asked; };
    ASSERT_TRUE(box.WaitLoaded());
    const QUrl page = box.Box->WebBrowser()->url();
    // Both pictures have failed to load, so their error handlers had their chance.
    ASSERT_TRUE(WaitUntil([&] {
        return box
            .Eval(QStringLiteral("(function(){var a=document.getElementById('a'),"
                                 "b=document.getElementById('b');"
                                 "return !!a&&!!b&&a.complete&&b.complete;})()"))
            .toBool();
    }));
    PumpFor(300ms);
    EXPECT_FALSE(box.Eval(QStringLiteral("document.body.hasAttribute('data-owned')")).toBool());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(box.Box->WebBrowser()->url(), page);
}

TEST(WebBrowserBox, ImageSrcFromPoint)
{
    TLoadedBox box({QStringLiteral("<img src=\"file:///nowhere/p.png\" width=\"50\" height=\"50\" "
                                   "style=\"display:block\">"),
                    QStringLiteral("<div style=\"height:50px\">text</div>")});
    ASSERT_TRUE(box.WaitLoaded());
    ASSERT_TRUE(WaitUntil([&] { return box.BlockCount() == 2; }));
    struct {
        int X, Y;
        QString Src;
    } const rows[] = {{10, 10, QStringLiteral("file:///nowhere/p.png")},
                      {10, 75, QString()},
                      {100, 180, QString()}};
    for (const auto &row : rows) {
        bool done = false;
        QString src = QStringLiteral("unset");
        GetImageSrcFromPoint(box.Box->WebBrowser(), row.X, row.Y, [&](const QString &answer) {
            src = answer;
            done = true;
        });
        ASSERT_TRUE(WaitUntil([&] { return done; }));
        EXPECT_EQ(src, row.Src) << row.X << "," << row.Y;
    }
}

TEST(WebBrowserBox, OwnScrollBarFollowsTheEndUntilTheWheelTurns)
{
    QStringList blocks;
    for (int i = 0; i < 20; ++i)
        blocks << QStringLiteral("<div style=\"height:40px\">%1</div>").arg(i);
    TLoadedBox box(blocks, true);
    ASSERT_TRUE(box.WaitLoaded());
    TVTVertScrollBar *bar = box.Box->VertScrollBar();
    const auto bodyNumbers = [&] {
        return box
            .Eval(QStringLiteral("(function(){var b=document.getElementById('id_body');"
                                 "return [b.scrollHeight,b.clientHeight,b.scrollTop];})()"))
            .toList();
    };
    // Shown, Max = H - C, kept at the end.
    ASSERT_TRUE(WaitUntil([&] {
        const QVariantList n = bodyNumbers();
        return !bar->isHidden() && n.size() == 3 && n[0].toInt() == 800 &&
               bar->Max() == n[0].toInt() - n[1].toInt() && bar->Position() == bar->Max() &&
               n[2].toInt() == bar->Max();
    }));
    EXPECT_EQ(box.Box->WebBrowser()->width(), box.Box->width() - 15);

    // The wheel arrives at the view's render widget.
    QWidget *proxy = box.Box->WebBrowser()->focusProxy();
    ASSERT_NE(proxy, nullptr);
    const int end = bar->Max();
    QWheelEvent up(QPointF(20, 20), proxy->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(proxy, &up);
    EXPECT_FALSE(box.Box->FInternalAutoScrollToEnd);
    ASSERT_TRUE(WaitUntil([&] {
        const QVariantList n = bodyNumbers();
        return n.size() == 3 && n[2].toInt() == end - 10 && bar->Position() == end - 10;
    }));

    // Auto scroll stays off: a new block no longer pulls the view down.
    box.Box->AutoScrollToEnd = false;
    box.Box->AddHtml(QStringLiteral("<div style=\"height:40px\">more</div>"));
    ASSERT_TRUE(WaitUntil([&] { return bar->Max() == end + 40; }));
    PumpFor(300ms);
    EXPECT_EQ(bar->Position(), end - 10);
}

TEST(WebBrowserFunctions, PathFromUrl)
{
    struct {
        const char *Url;
        bool Backslashes;
        const char *Path;
    } const rows[] = {
        {"file:///a%20b/c.png", false, "/a b/c.png"},
        {"file:///a%20b/c.png", true, "/a b/c.png"},
        {"file:///home/u/images/x.gif", false, "/home/u/images/x.gif"},
        {"http://x/y", false, ""},
        {"https://x/y.png", true, ""},
        {"about:blank", false, ""},
        {"", false, ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(PathFromUrl(QString::fromUtf8(row.Url), row.Backslashes),
                  QString::fromUtf8(row.Path))
            << row.Url;
    // No fixed buffer: a path far beyond 260 characters survives.
    const QString longPath = QStringLiteral("/d/") + QString(600, QLatin1Char('n'));
    EXPECT_EQ(PathFromUrl(QUrl::fromLocalFile(longPath).toString(), false), longPath);
}

TEST(WebBrowserFunctions, ColorToHtmlStringAndScrollRange)
{
    EXPECT_EQ(ColorToHtmlString(0xFFFFFF), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(ColorToHtmlString(0x0000FF), QStringLiteral("#FF0000"));
    EXPECT_EQ(ColorToHtmlString(0x563412), QStringLiteral("#123456"));
    // A system colour resolves to its plain colour (window: white).
    EXPECT_EQ(ColorToHtmlString(clWindow), ColorToHtmlString(ColorToRGB(clWindow)));

    struct {
        int H, C;
        bool Visible;
        int Max, PageSize;
    } const rows[] = {{1000, 300, true, 700, 210},
                      {300, 300, false, 0, 0},
                      {200, 300, false, 0, 0},
                      {301, 300, true, 1, 0},
                      {0, 0, false, 0, 0}};
    for (const auto &row : rows) {
        const TWebScrollRange range = WebScrollRange(row.H, row.C);
        EXPECT_EQ(range.Visible, row.Visible) << row.H << "/" << row.C;
        EXPECT_EQ(range.Max, row.Max) << row.H << "/" << row.C;
        EXPECT_EQ(range.PageSize, row.PageSize) << row.H << "/" << row.C;
    }
}

TEST(WebBrowserBox, NewWindowsAreRefusedUnlessTheOwnerAllows)
{
    TLoadedBox box;
    ASSERT_TRUE(box.WaitLoaded());
    TVTWebPage *page = box.Box->WebBrowser()->Page();
    // What the page answers the engine's request for a window.
    ASSERT_TRUE(page->OnNewWindow);
    EXPECT_EQ(page->OnNewWindow(), nullptr);
    TVTWebPage other;
    box.Box->OnWebBrowserNewWindow2 = [&](QObject *, bool &cancel) -> QWebEnginePage * {
        cancel = false;
        return &other;
    };
    EXPECT_EQ(page->OnNewWindow(), &other);
}

// The page-script switch (the service's own pages): the page's script runs,
// and the bridge reports clicks on "about:" links only, leaving the page's
// other links to the page.
TEST(WebBrowser, PageScriptSwitchRunsThePageAndCatchesOnlyAboutLinks)
{
    TVTWebBrowser browser;
    browser.resize(300, 200);
    browser.SetPageScriptEnabled(true);
    EXPECT_TRUE(browser.PageScriptEnabled());
    QStringList reported;
    browser.OnReport = [&](const QString &kind, const QString &url, const QString &) {
        reported.append(kind + u' ' + url);
    };
    bool loaded = false;
    QObject::connect(&browser, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
    browser.LoadFormString(QStringLiteral(
        "<html><body><a id=\"plain\" href=\"#next\">next</a>"
        "<a id=\"end\" href=\"about:success_7\">end</a>"
        "<script>document.body.setAttribute('data-ran','1')</script></body></html>"));
    browser.show();
    ASSERT_TRUE(WaitUntil([&] { return loaded; }, EngineLimit));
    const auto eval = [&](const QString &script) {
        bool done = false;
        QVariant answer;
        browser.RunScript(script, [&](const QVariant &result) {
            answer = result;
            done = true;
        });
        EXPECT_TRUE(WaitUntil([&] { return done; }));
        return answer;
    };
    const auto click = [&](const char *id) {
        eval(QStringLiteral("document.getElementById('%1').click();true").arg(QLatin1String(id)));
    };
    EXPECT_EQ(eval(QStringLiteral("document.body.getAttribute('data-ran')")).toString(),
              QStringLiteral("1"));
    // The bridge's channel comes up after the page: click until it reports.
    ASSERT_TRUE(WaitUntil([&] {
        click("end");
        return !reported.isEmpty();
    }));
    reported.clear();
    click("plain");
    click("end");
    ASSERT_TRUE(WaitUntil([&] { return !reported.isEmpty(); }));
    PumpFor(300ms);
    EXPECT_EQ(reported, QStringList{QStringLiteral("click about:success_7")});
    // The page's own link went on.
    EXPECT_EQ(eval(QStringLiteral("location.hash")).toString(), QStringLiteral("#next"));

    browser.SetPageScriptEnabled(false);
    EXPECT_FALSE(browser.PageScriptEnabled());
}

// Real web pages may have frames and open windows when their owner says so:
// each frame's address and each window the page asks for reach the owner,
// who decides; without the switches the page gets neither.
TEST(WebBrowser, FramesAndNewWindowsReachTheOwnerOnlyWhenAllowed)
{
    for (const bool allowed : {false, true}) {
        TVTWebBrowser browser;
        browser.resize(300, 200);
        browser.SetPageScriptEnabled(true);
        browser.SetPopupsEnabled(allowed);
        browser.Page()->AllowSubFrames = allowed;
        QStringList asked;
        int windows = 0;
        browser.Page()->OnNavigationRequest = [&](const QUrl &url) {
            asked.append(url.toString());
            return false;
        };
        browser.Page()->OnNewWindow = [&]() -> QWebEnginePage * {
            ++windows;
            return nullptr;
        };
        bool loaded = false;
        QObject::connect(&browser, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
        browser.LoadFormString(
            QStringLiteral("<html><body><iframe src=\"http://127.0.0.1:9/frame\"></iframe>"
                           "<script>window.open('http://127.0.0.1:9/popup');</script>"
                           "</body></html>"));
        browser.show();
        ASSERT_TRUE(WaitUntil([&] { return loaded; }, EngineLimit));
        if (allowed) {
            ASSERT_TRUE(WaitUntil([&] { return windows == 1 && !asked.isEmpty(); }));
        }
        PumpFor(300ms);
        EXPECT_EQ(asked,
                  allowed ? QStringList{QStringLiteral("http://127.0.0.1:9/frame")} : QStringList())
            << allowed;
        EXPECT_EQ(windows, allowed ? 1 : 0);
    }
}
