// The engine's warm-up, in a process of its own (the engine starts once per
// process): one call starts the profile and a blank page with its renderer,
// further calls change nothing, and the first browser to ask takes that page
// over, renderer and all, and loads a real page in it with page script on.
#include "EchoHttpServer.h"
#include "ProcessMemory.h"
#include "TestWait.h"
#include "VTUI_WebBrowser.h"
#include "VTUI_WebEngine.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace std::chrono_literals;
using ProcessMemory::Descendants;
using TestWait::WaitUntil;

TEST(WebEngineWarmUp, OneCallStartsARendererTheFirstBrowserTakesOver)
{
    ASSERT_FALSE(VTWebEngineStarted());
    EXPECT_EQ(VTTakeWarmWebPage(), nullptr);
    VTWarmUpWebEngine();
    EXPECT_TRUE(VTWebEngineStarted());
    // The blank page loads; a renderer runs beside the browser's processes.
    TVTWebPage *warm = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (warm = VTTakeWarmWebPage()) != nullptr; }, 90s));
    EXPECT_EQ(VTTakeWarmWebPage(), nullptr);
    VTWarmUpWebEngine();
    TestWait::PumpFor(300ms);
    EXPECT_EQ(VTTakeWarmWebPage(), nullptr);
    const qint64 processes = Descendants(getpid()).size();
    ASSERT_GT(processes, 0);

    TEchoHttpServer server;
    ASSERT_TRUE(server.Start());
    {
        TVTWebBrowser browser(nullptr, warm);
        EXPECT_EQ(browser.Page(), warm);
        EXPECT_EQ(warm->parent(), &browser);
        browser.SetPageScriptEnabled(true);
        browser.NavigateTo(QUrl(server.Url(QStringLiteral("/echo?warm"))));
        ASSERT_TRUE(WaitUntil([&] { return browser.title() == QStringLiteral("echo:warm"); }, 90s));
        bool done = false;
        QVariant answer;
        warm->runJavaScript(QStringLiteral("1+1"), [&](const QVariant &v) {
            answer = v;
            done = true;
        });
        ASSERT_TRUE(WaitUntil([&] { return done; }));
        EXPECT_EQ(answer.toInt(), 2);
        // The page went on in the renderer the warm-up started.
        EXPECT_EQ(Descendants(getpid()).size(), processes);
    }
    server.Stop();
}
