// Feeds server documents to the dispatcher's handlers of a logged-in engine:
// the first two bytes pick the command (a row of the route table), the rest
// is the document, fired under that command's name as the main connection
// fires what arrives. The engine is logged in once, to the test peer on
// loopback, and again whenever a document has ended the session.
//
// The login, logout and safe-session answers and the forced logout are left
// out: they belong to the login's own waits (the login answer has its own
// target) and each would end the session the other commands need.
#include "BTDOC20.h"
#include "FuzzSupport.h"
#include "PeerLogin.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_Login.h"
#include "VTCore_LoginParams.h"
#include "VTCore_NetworkOptions.h"
#include "VTCore_NotifyFromServer.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_USERDB.h"
#include "VTCore_VelotalkClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

using namespace std::chrono_literals;

bool LeftOut(QStringView name)
{
    return name == u"Users.Login[ACK]" || name == u"Users.Logout[ACK]" ||
           name == u"Users.CreateSafeSession[ACK]" || name == u"Server:ForceOffline";
}

class Session
{
public:
    Session()
    {
        if (!FRoot.isValid() || !FServer.Start())
            Fail("cannot set up the test peer");
        qputenv("VT_APP_ROOT", FRoot.path().toUtf8());
        TestPeer::InstallLoginScript(FServer, {});
        Client = std::make_unique<TVelotalkClient>();
        TNetworkItem item;
        item.NetworkName = QStringLiteral("peer");
        item.SetAddress(QStringLiteral("127.0.0.1"));
        item.Port = FServer.Port();
        Client->SystemConfig().NetworkOptions.SetItems({item});
        Client->SystemConfig().NetworkOptions.SaveData();
        TLoginParams &params = Client->LoginParams();
        params.LoginName = QStringLiteral("li01");
        params.Password = QStringLiteral("secret");
        params.LoginStatus = 1;
        LogIn();
        // The history file opens on its own thread and loads the database
        // library there, which registers the library's exit-time teardown.
        // Waited for, so that teardown comes before this session's exit
        // handler and so runs after the session is gone.
        Client->USERDBManager()->Connected();
    }

    void LogIn()
    {
        bool succeeded = false;
        TBindingEvent success(
            QStringLiteral("Client:OnLoginSuccess"), [&](TBindingEvent *) { succeeded = true; },
            true);
        Client->Login();
        const QDeadlineTimer deadline(60s);
        while (!succeeded && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!succeeded)
            Fail("the engine did not log in to the test peer");
    }

    // Keeps the peer's record of received frames from growing without end.
    void Trim()
    {
        if (++FRuns % 1000 == 0)
            FServer.ClearFrames();
    }

    std::unique_ptr<TVelotalkClient> Client;

private:
    [[noreturn]] static void Fail(const char *what)
    {
        std::fprintf(stderr, "Dispatcher fuzz: %s\n", what);
        std::abort();
    }

    QTemporaryDir FRoot;
    TestPeer::TTestPeerServer FServer;
    long FRuns = 0;
};

} // namespace

// The per-input leak check is off: blocks that only the engine threads'
// thread-local storage holds look leaked to it, since that storage cannot be
// scanned on these threads. The check at exit still runs. (A later
// -detect_leaks on the command line wins.)
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static std::vector<char *> args(*argv, *argv + *argc);
    static char noLeakCheck[] = "-detect_leaks=0";
    args.insert(args.begin() + 1, noLeakCheck);
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    FuzzSupport::Quiet();
    FuzzSupport::EnsureApp();
    static Session *session = nullptr;
    if (!session) {
        session = new Session;
        // Logged out and gone at exit, before the statics its start made: the
        // engine's threads end and nothing of theirs is left behind.
        std::atexit([] { delete session; });
    }

    const auto &routes = TNotifyFromServer::Routes();
    const TServerCommandRoute &route = routes[(data[0] | data[1] << 8) % routes.size()];
    if (LeftOut(route.Name))
        return 0;
    TBTDOC20 doc;
    try {
        doc.Load(reinterpret_cast<const char *>(data + 2), qint64(size - 2));
    } catch (const Exception &) {
        return 0;
    }
    doc.SetName(route.Name.toString());
    BindingEventManager().Fire(0, doc.Name(), &doc, 1);
    QCoreApplication::processEvents();
    if (!session->Client->Logined())
        session->LogIn();
    session->Trim();
    return 0;
}
