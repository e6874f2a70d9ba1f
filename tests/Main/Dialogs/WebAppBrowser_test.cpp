// The web-application browser windows on the browser engine against a
// loopback server: the POST body and its header as the server receives
// them, the filled GET address, one window per application reused without
// a reload, the size rules, the session cookies each new window ends,
// pop-ups in a window of ours, in the desktop's browser, or refused when
// endless, and the picture links and addresses a hostile page tries. Every
// wait is on a condition with a generous limit: the engine starts slowly on
// a loaded machine.
#include "WebAppDialogsFixture.h"

#include "EchoHttpServer.h"
#include "ProcessMemory.h"
#include "TestWait.h"
#include "VTUI_Images.h"
#include "VTUI_WebBrowser.h"
#include "VTUI_WebEngine.h"
#include "WebAppBrowserFrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkCookie>
#include <QScreen>
#include <QSet>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace std::chrono_literals;
using TestWait::PumpFor;
using TestWait::WaitUntil;

namespace
{

constexpr auto EngineLimit = 90s;

class WebAppBrowser : public WebAppFixture
{
protected:
    void SetUp() override
    {
        WebAppFixture::SetUp();
        ASSERT_TRUE(Server.Start());
    }
    void TearDown() override
    {
        CloseAllWebAppBrowserForms();
        for (QWidget *window : QApplication::topLevelWidgets())
            if (dynamic_cast<TfrmWebAppNewWindow *>(window))
                delete window;
        Server.Stop();
        WebAppFixture::TearDown();
    }
    TWebAppBrowserLinks BrowserLinks()
    {
        TWebAppBrowserLinks links;
        links.ViewPicture = [this](const QString &file) { Viewed.append(file); };
        links.OpenOutside = [this](const QUrl &url) { Outside.append(url); };
        links.MaxPopups = 3;
        links.MaxPictureBytes = 1024 * 1024;
        return links;
    }
    TWebAppItemPtr WebApp(qint32 id, int method, const QString &target, int mode = 1)
    {
        auto app = App(id);
        app->Method = qint16(method);
        app->AppUrl = Server.Url(target);
        app->ClientWebBrowser = qint16(mode);
        app->WebBrowserWidth = 0;
        app->WebBrowserHeight = 0;
        Catalogue({app});
        return app;
    }
    TfrmWebAppBrowser *Open(qint32 id, const QString &url = {})
    {
        OpenWebAppBrowserForm(Session, id, url, Links(), BrowserLinks());
        return FindWebAppBrowserForm(id);
    }
    bool WaitTitle(QWidget *window, const QString &prefix)
    {
        return WaitUntil([&] { return window->windowTitle().startsWith(prefix); }, EngineLimit);
    }
    QVariant Eval(TVTWebBrowser *browser, const QString &script)
    {
        bool done = false;
        QVariant answer;
        browser->RunScript(script, [&](const QVariant &result) {
            answer = result;
            done = true;
        });
        EXPECT_TRUE(WaitUntil([&] { return done; }));
        return answer;
    }
    void Click(TVTWebBrowser *browser, const char *id)
    {
        Eval(browser,
             QStringLiteral("document.getElementById('%1').click();true").arg(QLatin1String(id)));
    }

    TEchoHttpServer Server;
    QStringList Viewed;
    QList<QUrl> Outside;
};

} // namespace

// First, while no browser exists: what the first window costs (start to
// its page shown, the process tree's memory) and what a second one adds.
TEST_F(WebAppBrowser, FirstWindowStartAndASecondWindowsCost)
{
    if (VTWebEngineStarted())
        GTEST_SKIP() << "another test started the engine first (filtered or shuffled run)";
    const qint64 before = ProcessMemory::TreePssKiB(getpid());
    WebApp(5, 0, QStringLiteral("/echo?first"));
    QElapsedTimer clock;
    clock.start();
    TfrmWebAppBrowser *first = Open(5);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(WaitTitle(first, QStringLiteral("echo:")));
    const qint64 startMs = clock.elapsed();
    PumpFor(1s);
    const qint64 one = ProcessMemory::TreePssKiB(getpid());

    WebApp(6, 0, QStringLiteral("/echo?second"));
    clock.restart();
    TfrmWebAppBrowser *second = Open(6);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(WaitTitle(second, QStringLiteral("echo:")));
    const qint64 secondMs = clock.elapsed();
    PumpFor(1s);
    const qint64 two = ProcessMemory::TreePssKiB(getpid());
    RecordProperty("first_window_ms", static_cast<int>(startMs));
    RecordProperty("first_window_tree_pss_kib", static_cast<int>(one - before));
    RecordProperty("second_window_pss_kib", static_cast<int>(two - one));
    std::printf("first web-application window shown in %lld ms, process tree PSS %lld KiB "
                "(+%lld KiB); a second window in %lld ms, +%lld KiB\n",
                static_cast<long long>(startMs), static_cast<long long>(one),
                static_cast<long long>(one - before), static_cast<long long>(secondMs),
                static_cast<long long>(two - one));
}

TEST_F(WebAppBrowser, PostSendsTheEncodedBodyOnceAndAReopenDoesNotReload)
{
    auto app = WebApp(5, 1, QStringLiteral("/post"));
    app->LoginType = 1;
    app->Password = QStringLiteral(u"a&b c中");
    TfrmWebAppBrowser *form = Open(5, Server.Url(QStringLiteral("/echo?ignored")));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), QStringLiteral("frmWebAppBrowser_5"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral(u"邮件"));
    ASSERT_TRUE(WaitTitle(form, QStringLiteral("post:")));
    const QList<TEchoHttpServer::TRequest> posts = Server.RequestsTo("/post");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].Method, "POST");
    EXPECT_EQ(posts[0].ContentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(posts[0].Body, "u=alice&p=a%26b+c%D6%D0");
    EXPECT_TRUE(Server.RequestsTo("/echo").isEmpty());
    EXPECT_TRUE(WaitUntil([&] { return form->imgboxLoading->isHidden(); }));

    // Another open with another address: the same window, nothing loads.
    EXPECT_EQ(Open(5, Server.Url(QStringLiteral("/echo?other"))), form);
    PumpFor(300ms);
    EXPECT_EQ(Server.RequestsTo("/post").size(), 1);
    EXPECT_TRUE(Server.RequestsTo("/echo").isEmpty());
}

// A page without a title reports its address as the title: the window
// keeps the application's name.
TEST_F(WebAppBrowser, APageWithoutATitleKeepsTheApplicationsName)
{
    Server.SetPage("/plain", "<html><body>plain</body></html>");
    WebApp(8, 0, QStringLiteral("/plain"));
    TfrmWebAppBrowser *form = Open(8);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return form->imgboxLoading->isHidden(); }, EngineLimit));
    PumpFor(300ms);
    EXPECT_EQ(form->windowTitle(), QStringLiteral(u"邮件"));
}

TEST_F(WebAppBrowser, GetLoadsTheFilledAddressOrTheSignOnAddress)
{
    auto own = WebApp(5, 0, QStringLiteral("/echo?u=[%USERNAME%]&p=[%PASSWORD%]"));
    TfrmWebAppBrowser *form = Open(5);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(WaitTitle(form, QStringLiteral("echo:")));
    ASSERT_EQ(Server.RequestsTo("/echo").size(), 1);
    EXPECT_EQ(Server.RequestsTo("/echo")[0].Target, "/echo?u=alice&p=pw+%26x");

    WebApp(6, 0, QStringLiteral("/echo?own"));
    TfrmWebAppBrowser *signOn = Open(6, Server.Url(QStringLiteral("/echo?ticket=7")));
    ASSERT_NE(signOn, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Server.RequestsTo("/echo").size() == 2; }, EngineLimit));
    EXPECT_EQ(Server.RequestsTo("/echo")[1].Target, "/echo?ticket=7");

    // Not a web address: no window.
    auto script = App(7);
    script->AppUrl = QStringLiteral("javascript:alert(1)");
    script->Method = 0;
    Catalogue({script});
    EXPECT_EQ(Open(7), nullptr);
    EXPECT_EQ(Open(8), nullptr); // not in the catalogue
}

TEST_F(WebAppBrowser, SizeRulesAndSessionCookies)
{
    auto free = WebApp(5, 0, QStringLiteral("/echo?free"));
    free->WebBrowserWidth = 0;
    free->WebBrowserHeight = 500;
    TfrmWebAppBrowser *sizeable = Open(5);
    ASSERT_NE(sizeable, nullptr);
    EXPECT_EQ(sizeable->BorderStyle(), TFormBorderStyle::bsSizeable);
    EXPECT_TRUE(sizeable->ShowMaxButton());
    const QSize before = sizeable->size();
    ASSERT_TRUE(WaitTitle(sizeable, QStringLiteral("echo:")));
    PumpFor(300ms);
    EXPECT_EQ(sizeable->size(), before); // not fitted to the page

    // A session cookie of the first window goes when the next one opens.
    QWebEngineCookieStore *cookies = VTWebEngineProfile()->cookieStore();
    QStringList removed;
    QObject::connect(cookies, &QWebEngineCookieStore::cookieRemoved, sizeable,
                     [&](const QNetworkCookie &cookie) { removed.append(cookie.name()); });
    QNetworkCookie session("sid", "1");
    session.setDomain(QStringLiteral("127.0.0.1"));
    session.setPath(QStringLiteral("/"));
    bool added = false;
    QObject::connect(cookies, &QWebEngineCookieStore::cookieAdded, sizeable,
                     [&](const QNetworkCookie &cookie) { added |= cookie.name() == "sid"; });
    cookies->setCookie(session, QUrl(Server.Url(QStringLiteral("/"))));
    ASSERT_TRUE(WaitUntil([&] { return added; }));

    auto fixed = WebApp(6, 0, QStringLiteral("/echo?fixed"));
    fixed->WebBrowserWidth = 800;
    fixed->WebBrowserHeight = 600;
    TfrmWebAppBrowser *single = Open(6);
    ASSERT_NE(single, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return removed.contains(QStringLiteral("sid")); }));
    EXPECT_EQ(single->BorderStyle(), TFormBorderStyle::bsSingle);
    EXPECT_FALSE(single->ShowMaxButton());
    const QRect free_ = single->screen()->availableGeometry();
    const QRect expected = FitToContentGeometry({800, 600}, single->Frame(), free_);
    EXPECT_EQ(single->geometry(), expected);
    ASSERT_TRUE(WaitTitle(single, QStringLiteral("echo:")));
    PumpFor(300ms);
    EXPECT_EQ(single->geometry(), expected); // the page does not resize it
}

TEST_F(WebAppBrowser, PopupsOpenInOurWindowOrOutsideAndEndlessOnesAreCut)
{
    WebApp(5, 0, QStringLiteral("/popup"), 1);
    TfrmWebAppBrowser *form = Open(5);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(WaitTitle(form, QStringLiteral("popup")));
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (TfrmWebAppNewWindow::OpenCount() == 0)
                Click(form->WebBrowser, "open");
            return TfrmWebAppNewWindow::OpenCount() == 1 && !Server.RequestsTo("/child").isEmpty();
        },
        EngineLimit));
    TfrmWebAppNewWindow *popup = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *found = dynamic_cast<TfrmWebAppNewWindow *>(window))
            popup = found;
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(WaitTitle(popup, QStringLiteral("child")));
    // The pop-up fits itself to its page.
    const QRect fitted =
        FitToContentGeometry({640, 400}, popup->Frame(), popup->screen()->availableGeometry());
    ASSERT_TRUE(WaitUntil([&] { return popup->geometry() == fitted; }));
    EXPECT_TRUE(Outside.isEmpty());

    // Endless pop-ups: no more than the limit open.
    Eval(form->WebBrowser,
         QStringLiteral("for(var i=0;i<30;i++)document.getElementById('open').click();true"));
    ASSERT_TRUE(WaitUntil([&] { return TfrmWebAppNewWindow::OpenCount() == 3; }));
    PumpFor(500ms);
    EXPECT_EQ(TfrmWebAppNewWindow::OpenCount(), 3);

    // Mode 2: the desktop's browser gets the pop-up's address (the limit
    // counts those waiting too, so the open ones go first).
    for (QWidget *window : QApplication::topLevelWidgets())
        if (dynamic_cast<TfrmWebAppNewWindow *>(window))
            delete window;
    ASSERT_EQ(TfrmWebAppNewWindow::OpenCount(), 0);
    WebApp(6, 0, QStringLiteral("/popup"), 2);
    TfrmWebAppBrowser *outside = Open(6);
    ASSERT_NE(outside, nullptr);
    ASSERT_TRUE(WaitTitle(outside, QStringLiteral("popup")));
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (Outside.isEmpty())
                Click(outside->WebBrowser, "open");
            return !Outside.isEmpty();
        },
        EngineLimit));
    EXPECT_EQ(Outside.first(), QUrl(Server.Url(QStringLiteral("/child"))));
    EXPECT_EQ(TfrmWebAppNewWindow::OpenCount(), 0); // no window of ours
}

TEST_F(WebAppBrowser, HostilePagesOpenNoLocalFileAndGoNowhereButTheWeb)
{
    const QString picture = Picture(QStringLiteral("Temp/shown.png"));
    Server.SetPage("/hostile", "<html><head><title>hostile</title></head><body>"
                               "<a id=\"passwd\" href=\"about:imageviewer_/etc/passwd\">p</a>"
                               "<a id=\"local\" href=\"about:imageviewer_" +
                                   picture.toUtf8() +
                                   "\">l</a>"
                                   "<a id=\"web\" href=\"about:imageviewer_" +
                                   Server.Url(QStringLiteral("/pic.png")).toUtf8() +
                                   "\">w</a>"
                                   "<a id=\"big\" href=\"about:imageviewer_" +
                                   Server.Url(QStringLiteral("/big.png")).toUtf8() +
                                   "\">b</a>"
                                   "<a id=\"file\" href=\"file:///etc/passwd\">f</a>"
                                   "<iframe src=\"file:///etc/passwd\"></iframe>"
                                   "</body></html>");
    WebApp(5, 0, QStringLiteral("/hostile"));
    TfrmWebAppBrowser *form = Open(5);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(WaitTitle(form, QStringLiteral("hostile")));
    // Loaded, so the bridge's listeners are in (the title comes earlier).
    ASSERT_TRUE(WaitUntil([&] { return form->imgboxLoading->isHidden(); }, EngineLimit));
    const QUrl page = form->WebBrowser->url();

    // The bridge comes up after the page: click until the local one shows.
    ASSERT_TRUE(WaitUntil([&] {
        Click(form->WebBrowser, "local");
        return !Viewed.isEmpty();
    }));
    // Clicks made while the bridge came up may be reported once more.
    PumpFor(300ms);
    EXPECT_EQ(QSet<QString>(Viewed.begin(), Viewed.end()), QSet<QString>{picture});
    Viewed.clear();
    Click(form->WebBrowser, "passwd");
    Click(form->WebBrowser, "file");
    Click(form->WebBrowser, "big");
    Click(form->WebBrowser, "web");
    ASSERT_TRUE(WaitUntil([&] { return !Viewed.isEmpty(); }, EngineLimit));
    PumpFor(500ms);
    // Only the downloaded picture, stored in the installation's own folder.
    ASSERT_EQ(Viewed.size(), 1);
    EXPECT_TRUE(Viewed[0].startsWith(Root() + QStringLiteral("Temp/WebAppPictures/")));
    QFile stored(Viewed[0]);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), TEchoHttpServer::Picture());
    EXPECT_EQ(Server.RequestsTo("/big.png").size(), 1);
    EXPECT_EQ(form->WebBrowser->url(), page);
}
