// Wall time from Login to "Client:OnLoginSuccess" against the loopback test
// peer (one server entry, so no probing): connect, safe session, login answer
// with its initialisation on the main thread. Each iteration logs out again
// untimed; the median of the repetitions is the figure to quote.
// Three cases: a later login of the same user; the first login of a user on
// an installation that has logged in before (the user's history file removed
// before each login, untimed); and the first login of a new installation
// (the history template removed too).
#include "PeerLogin.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_Login.h"
#include "VTCore_LoginParams.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_USERDB.h"
#include "VTCore_VelotalkClient.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace
{

using Clock = std::chrono::steady_clock;

bool PumpUntil(const std::function<bool()> &pred)
{
    const QDeadlineTimer deadline(10000);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

enum TLoginCase { lcLater, lcNewUser, lcNewInstallation };

void LoginToSuccess(benchmark::State &state)
{
    const auto loginCase = static_cast<TLoginCase>(state.range(0));
    QTemporaryDir root;
    qputenv("VT_APP_ROOT", root.path().toUtf8());
    TestPeer::TTestPeerServer server;
    if (!server.Start()) {
        state.SkipWithError("the test peer cannot listen");
        return;
    }
    TestPeer::InstallLoginScript(server, {});
    auto client = std::make_unique<TVelotalkClient>();
    TNetworkItem item;
    item.SetAddress(QStringLiteral("127.0.0.1"));
    item.Port = server.Port();
    client->SystemConfig().NetworkOptions.SetItems({item});
    client->SystemConfig().NetworkOptions.SaveData(); // each login reads it again
    client->SystemConfig().LoginStatusOptions.AutoLoginStatus = false;
    client->LoginParams().LoginName = QStringLiteral("li01");
    client->LoginParams().Password = QStringLiteral("secret");

    bool succeeded = false;
    TBindingEvent success(
        QStringLiteral("Client:OnLoginSuccess"), [&](TBindingEvent *) { succeeded = true; }, true);
    QString userFile;
    // The installation's first login, untimed, unless it is the case measured.
    if (loginCase != lcNewInstallation) {
        client->Login();
        if (!PumpUntil([&] { return succeeded; })) {
            state.SkipWithError("no login success");
            client.reset();
            qunsetenv("VT_APP_ROOT");
            return;
        }
        userFile = client->USERDBManager()->DBFileName();
        client->Logout();
    }
    for (auto _ : state) {
        // Untimed: the time is the manual one below.
        if (!userFile.isEmpty() && loginCase != lcLater)
            QFile::remove(userFile);
        if (loginCase == lcNewInstallation)
            QFile::remove(TUSERDBManager::TemplateFile());
        succeeded = false;
        const auto start = Clock::now();
        client->Login();
        if (!PumpUntil([&] { return succeeded; })) {
            state.SkipWithError("no login success");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        userFile = client->USERDBManager()->DBFileName();
        client->Logout();
    }
    client.reset();
    qunsetenv("VT_APP_ROOT");
}

} // namespace

BENCHMARK(LoginToSuccess)
    ->ArgName("case")
    ->Arg(lcLater)
    ->Arg(lcNewUser)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LoginToSuccess)
    ->ArgName("case")
    ->Arg(lcNewInstallation)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
