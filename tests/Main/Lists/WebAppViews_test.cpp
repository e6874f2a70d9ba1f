// The web-application views and their one opener: login values put into an
// own application's address by login type, the link checks against a fake
// browser, the sign-on running off the main thread, which applications each
// refill lists, the grouping by category and hostile catalogue text.
#include "../Core/Managers/RecordingSession.h"
#include "../support/SignOnParts.h"
#include "BuiltPictures.h"
#include "ClientSession.h"
#include "OpenerRecorder.h"
#include "RecordingWizard.h"
#include "SessionParts.h"
#include "TestWait.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_WebApps.h"
#include "VTUI_WebLink.h"
#include "VTUI_ZoneView.h"
#include "WebAppOpener.h"
#include "ZVS_MyWebApps.h"
#include "ZVS_WebApps.h"

#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using TestWait::WaitUntil;
using WizardFakes::TRecordingWizard;

namespace
{

constexpr qint32 OwnId = 31;

TWebAppItemPtr App(qint32 id, qint32 owner, const QString &category, qint16 shortCut = 0,
                   const QString &url = QStringLiteral("http://apps.example.org/a"))
{
    auto app = std::make_shared<TWebAppItem>();
    app->AppId = id;
    app->ForUserId = owner;
    app->AppName = QStringLiteral("app%1").arg(id);
    app->Category = category;
    app->AppUrl = url;
    app->ShortCut = shortCut;
    return app;
}

class WebAppViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        Page0 = View.Pages().Items(0);
        Page1 = View.Pages().Add();
        View.resize(240, 400);
    }
    TWebAppViewLinks Links()
    {
        TWebAppViewLinks links;
        links.Wizard = &Wizard;
        links.Opener = Recorder.Host();
        return links;
    }
    void Catalogue(std::initializer_list<TWebAppItemPtr> apps)
    {
        Apps.WebApps().Clear();
        for (const TWebAppItemPtr &app : apps)
            Apps.WebApps().Add(app);
    }
    // "Category[ids]" per category zone, in order.
    std::string Shape(TVTZonePage *page)
    {
        QString text;
        TZoneList *zones = View.LockZoneList(page);
        for (int i = 0; i < zones->Count(); ++i) {
            TZone *category = zones->Items(i);
            text += category->ZoneName() + u'[';
            for (int j = 0; j < category->Zones->Count(); ++j)
                text += (j ? QStringLiteral(" ") : QString()) +
                        QString::number(category->Zones->Items(j)->Data.Id);
            text += QStringLiteral("] ");
        }
        View.UnLockZoneList();
        return text.trimmed().toStdString();
    }

    TRecordingSession Engine;
    TWebAppManager Apps{Engine, [](const QString &url) { return url; }};
    TCurrentUser Own;
    // A session over the fixture's catalogue and own user; the tests emit
    // its pushes.
    TClientSession Session{[this] {
        Own.UserId = OwnId;
        TSessionParts parts;
        parts.WebApps = &Apps;
        parts.CurrentUser = &Own;
        return parts;
    }()};
    TRecordingWizard Wizard;
    TOpenerRecorder Recorder{QStringLiteral("apps.example.org")};
    TVTZoneView View;
    TVTZonePage *Page0 = nullptr;
    TVTZonePage *Page1 = nullptr;
};

} // namespace

TEST(WebAppLogin, PlaceholdersByLoginTypeEveryOccurrenceAnyCaseEncoded)
{
    const TWebAppCredentials values{QStringLiteral("zhang san"), QStringLiteral("p&w=1"),
                                    QStringLiteral(u"李"), QStringLiteral("s/3?")};
    const struct {
        int loginType;
        const char *url;
        const char *want;
    } rows[] = {
        {0, "http://x/?u=[%USERNAME%]&p=[%PASSWORD%]", "http://x/?u=zhang+san&p=p%26w%3D1"},
        {7, "http://x/?u=[%username%]&p=[%Password%]", "http://x/?u=zhang+san&p=p%26w%3D1"},
        {1, "http://x/?u=[%USERNAME%]&p=[%PASSWORD%]", "http://x/?u=zhang+san&p=s%2F3%3F"},
        {2, "http://x/?u=[%username%]&p=[%PASSWORD%]", "http://x/?u=%E6%9D%8E&p=s%2F3%3F"},
        {2, "http://x/[%USERNAME%]/[%USERNAME%]", "http://x/%E6%9D%8E/%E6%9D%8E"},
        {0, "http://x/plain", "http://x/plain"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(FillWebAppLogin(QString::fromUtf8(row.url), row.loginType, values).toStdString(),
                  row.want)
            << row.url;
    }
}

TEST(WebAppOpener, MarkedLinksOpenOnlyWebAddressesAndSignOnOnlyAtHome)
{
    TOpenerRecorder recorder{QStringLiteral("apps.example.org")};
    SessionTest::TSignOnParts signOn{QStringLiteral("10.0.0.5"),
                                     {QStringLiteral("http://apps.example.org/")}};
    TClientSession session{[&] {
        TSessionParts parts;
        signOn.AddTo(parts);
        return parts;
    }()};
    const struct {
        const char *link;
        const char *signOn; // what the sign-on was asked for, or ""
        const char *opened; // what the browser opened, or ""
    } rows[] = {
        {"", "", ""},
        {"HTTP://x", "", "http://x"},
        {"httpx://apps.example.org/", "", ""},
        {"javascript:x;opentype=1", "", ""},
        {"file:///etc/passwd", "", ""},
        {"http://apps.example.org/oa;opentype=1", "http://apps.example.org/oa",
         "https://apps.example.org/sso?ticket=1"},
        // Another host opens, without the user's sign-on.
        {"http://evil.example/steal;opentype=1", "", "http://evil.example/steal"},
        {"http://apps.example.org/a%20b;opentype=0", "", "http://apps.example.org/a%20b"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.link);
        recorder.SignOns.clear();
        recorder.Opened.clear();
        const bool started =
            OpenMarkedLink(session, recorder.Host(), QString::fromUtf8(row.link), nullptr);
        EXPECT_EQ(started, *row.opened != 0);
        if (*row.signOn) {
            ASSERT_TRUE(WaitUntil([&] { return !recorder.Opened.isEmpty(); }));
        }
        EXPECT_EQ(recorder.SignOns.join(u' ').toStdString(), row.signOn);
        EXPECT_EQ(recorder.Opened.join(u' ').toStdString(), row.opened);
    }
    // A failed sign-on says so and opens nothing.
    recorder.SignOnAnswer.clear();
    recorder.Opened.clear();
    EXPECT_TRUE(OpenMarkedLink(session, recorder.Host(),
                               QStringLiteral("http://apps.example.org/oa;opentype=1"), nullptr));
    ASSERT_TRUE(WaitUntil([&] { return !recorder.Warnings.isEmpty(); }));
    EXPECT_EQ(recorder.Warnings, QStringList({SignOnFailedText}));
    EXPECT_TRUE(recorder.Opened.isEmpty());
}

TEST(WebAppOpener, TheSignOnRunsOffTheMainThreadWhichKeepsWorking)
{
    TOpenerRecorder recorder{QStringLiteral("apps.example.org")};
    TWebOpenerHost host = recorder.Host();
    // The slow endpoint answers only once the main thread has run a timer:
    // a sign-on on the main thread would wait out its limit and fail.
    QSemaphore mainThreadRan;
    std::atomic<bool> offMain{false};
    const Qt::HANDLE mainThread = QThread::currentThreadId();
    host.AuthAppUrl = [&](const QString &) {
        offMain = QThread::currentThreadId() != mainThread;
        return mainThreadRan.tryAcquire(1, 10000) ? QStringLiteral("https://apps.example.org/ok")
                                                  : QString();
    };
    QTimer::singleShot(50ms, [&] { mainThreadRan.release(); });
    TWebAppOpening opening;
    opening.Address = QStringLiteral("http://apps.example.org/oa");
    opening.SignOn = true;
    EXPECT_TRUE(OpenWebApp(host, opening, nullptr));
    EXPECT_TRUE(recorder.Opened.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return !recorder.Opened.isEmpty(); }));
    EXPECT_TRUE(offMain);
    EXPECT_EQ(recorder.Opened, QStringList({QStringLiteral("https://apps.example.org/ok")}));
    EXPECT_TRUE(recorder.Warnings.isEmpty());
}

TEST_F(WebAppViews, TheLoginRefillLeavesOutQuickLaunchAppsTheTopicRefillListsThem)
{
    Catalogue({App(1, 0, QString()), App(2, 0, QStringLiteral("办公"), 1), App(3, OwnId, "Mine"),
               App(4, 99, "Other")});
    auto *open = new TZVS_WebApps(Session, &View, Links());
    auto *own = new TZVS_MyWebApps(Session, &View, Links());
    open->SetZonePage(Page0);
    own->SetZonePage(Page1);
    EXPECT_TRUE(open->NoData());
    emit Session.LoggedIn();
    EXPECT_EQ(Shape(Page0), "未分类[1]");
    EXPECT_EQ(Shape(Page1), "Mine[3]");
    emit Session.WebAppsLoaded();
    EXPECT_EQ(Shape(Page0), "未分类[1] 办公[2]");
    EXPECT_EQ(Shape(Page1), "Mine[3]");
    // A cleared catalogue empties the page; the no-data mark waits for a
    // refill.
    emit Session.WebAppsCleared();
    EXPECT_EQ(Shape(Page0), "");
    EXPECT_FALSE(open->NoData());
}

TEST_F(WebAppViews, CategoriesDifferingInCaseShareOneNamedAsFirstSeen)
{
    Catalogue({App(1, 0, "Office"), App(2, 0, QString()), App(3, 0, "OFFICE"), App(4, 0, "tools"),
               App(5, 0, "office"), App(6, 0, QString())});
    auto *open = new TZVS_WebApps(Session, &View, Links());
    open->SetZonePage(Page0);
    open->InitWhenLoginSuccess();
    EXPECT_EQ(Shape(Page0), "Office[1 3 5] 未分类[2 6] tools[4]");
    EXPECT_FALSE(open->NoData());
}

TEST_F(WebAppViews, OpeningByViewAddressChecksSignOnAndTheBrowserWindow)
{
    TWebAppItemPtr browser = App(5, 0, "B", 0, QStringLiteral("http://apps.example.org/b"));
    browser->ClientWebBrowser = 1;
    TWebAppItemPtr mine =
        App(6, OwnId, "M", 0, QStringLiteral("HTTP://my.example/?u=[%USERNAME%]"));
    mine->LoginType = 2;
    mine->UserName = QStringLiteral("a b");
    TWebAppItemPtr mineInWindow = App(7, OwnId, "M", 0, QStringLiteral("http://my.example/w"));
    mineInWindow->ClientWebBrowser = 1;
    Catalogue({App(1, 0, "A", 0, QString()), App(2, 0, "A", 0, QStringLiteral("httpx://x/")),
               App(3, 0, "A", 0, QStringLiteral("javascript:x;opentype=1")), browser, mine,
               mineInWindow});
    auto *open = new TZVS_WebApps(Session, &View, Links());
    auto *own = new TZVS_MyWebApps(Session, &View, Links());
    for (const qint32 id : {1, 2, 3})
        EXPECT_FALSE(open->OpenWebApp(id)) << id;
    EXPECT_EQ(Recorder.Warnings, QStringList(3, InvalidAppAddressText));
    EXPECT_TRUE(Recorder.SignOns.isEmpty());

    EXPECT_TRUE(open->OpenWebApp(5));
    ASSERT_TRUE(WaitUntil([&] { return !Wizard.Calls.isEmpty(); }));
    EXPECT_EQ(Recorder.SignOns, QStringList({QStringLiteral("http://apps.example.org/b")}));
    EXPECT_EQ(Wizard.Calls.last().toStdString(),
              "OpenWebAppBrowserForm 5 \"https://apps.example.org/sso?ticket=1\"");

    // Own applications: no sign-on; the window builds its own address.
    Recorder.SignOns.clear();
    EXPECT_TRUE(own->OpenWebApp(6));
    EXPECT_EQ(Recorder.Opened, QStringList({QStringLiteral("http://my.example/?u=a+b")}));
    EXPECT_TRUE(own->OpenWebApp(7));
    EXPECT_EQ(Wizard.Calls.last().toStdString(), "OpenWebAppBrowserForm 7 \"\"");
    EXPECT_TRUE(Recorder.SignOns.isEmpty());
}

TEST_F(WebAppViews, TheHandOffNameSkipsTheSignOnOnlyWhenSet)
{
    Catalogue({App(1, 0, "A")});
    TWebAppViewLinks links = Links();
    links.HandOffAppName = QStringLiteral("APP1");
    auto *open = new TZVS_WebApps(Session, &View, links);
    EXPECT_TRUE(open->OpenWebApp(1));
    // Without an engine the login name is empty.
    EXPECT_EQ(Recorder.Opened, QStringList({QStringLiteral("http://apps.example.org/a?loginid=")}));
    EXPECT_TRUE(Recorder.SignOns.isEmpty());
}

// The browser engine warms up on the list's first show only (the user opened
// the application tab), a moment later and once; never while it stays hidden.
TEST_F(WebAppViews, TheFirstShowWarmsTheBrowserUpOnce)
{
    const auto warmUps = [&] { return Wizard.Calls.count(QStringLiteral("WarmUpWebAppBrowser")); };
    auto *list = new TZVS_WebApps(Session, &View, Links());
    list->SetZonePage(Page0);
    list->InitWhenLoginSuccess();
    TestWait::PumpFor(std::chrono::milliseconds(3 * TZVS_WebApps::WarmUpDelayMs));
    EXPECT_EQ(warmUps(), 0);

    View.show();
    ASSERT_TRUE(WaitUntil([&] { return warmUps() > 0; }));
    for (int i = 0; i < 2; ++i) {
        View.hide();
        View.show();
    }
    TestWait::PumpFor(std::chrono::milliseconds(3 * TZVS_WebApps::WarmUpDelayMs));
    EXPECT_EQ(warmUps(), 1);
}

TEST_F(WebAppViews, SmallRowsGrowWhileSelectedAndRowsActivateByKey)
{
    Catalogue({App(1, 0, "A"), App(2, 0, "A")});
    auto *open = new TZVS_WebApps(Session, &View, Links());
    open->SetZonePage(Page0);
    View.SetActivePageIndex(0);
    open->InitWhenLoginSuccess();
    open->SetLargeShow(false);
    TZoneList *zones = View.LockZoneList(Page0);
    TZone *first = zones->Items(0)->Zones->Items(0);
    TZone *second = zones->Items(0)->Zones->Items(1);
    View.UnLockZoneList();
    EXPECT_EQ(first->Height(), TZVS_WebAppList::SmallHeight);
    first->SetSelected(true);
    EXPECT_EQ(first->Height(), TZVS_WebAppList::LargeHeight);
    second->SetSelected(true);
    EXPECT_EQ(first->Height(), TZVS_WebAppList::SmallHeight);
    EXPECT_EQ(second->Height(), TZVS_WebAppList::LargeHeight);

    ASSERT_EQ(open->ActivationRows().size(), 2u);
    EXPECT_EQ(open->ActivationRows()[1].Key, RowKeyText(TZVS_WebAppList::AppKind, 2));
    EXPECT_TRUE(open->ActivateRow(RowKeyText(TZVS_WebAppList::AppKind, 2)));
    EXPECT_FALSE(open->ActivateRow(QStringLiteral("1:99")));
    ASSERT_TRUE(WaitUntil([&] { return !Recorder.Opened.isEmpty(); }));
}

TEST_F(WebAppViews, HostileTextStaysInsideItsRow)
{
    const QString longText = QStringLiteral("<b>x</b>\n<script>") + QString(2000, u'W');
    TWebAppItemPtr app = App(1, 0, longText, 0, QStringLiteral("http://h/") + longText);
    app->AppName = longText;
    app->Introduction = longText;
    Catalogue({app});
    auto *open = new TZVS_WebApps(Session, &View, Links());
    open->SetZonePage(Page0);
    View.SetActivePageIndex(0);
    open->InitWhenLoginSuccess();
    open->SetShowAppURL(true);
    QImage canvas(240, 400, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        View.render(&painter);
    }
    // The markup is text: the category keeps it whole, and the page drew.
    EXPECT_EQ(Shape(Page0), (longText + QStringLiteral("[1]")).toStdString());
    EXPECT_NE(canvas.pixel(120, 40), QColor(Qt::white).rgb());
}
