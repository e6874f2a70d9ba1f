// testpeer_demo [--users N] [--password TEXT] [--seed N] [--still]
//
// The test peer in demo mode, for trying the client by hand (scripts/run):
// an organisation of N users (200 by default) with Chinese names, contact
// groups, groups and rooms, where a few users greet whoever logs in, answer
// his messages, come and go and post in his groups (--seed picks another
// play, --still turns them off), and the clients of the colleagues online
// acknowledge his lines, but for one. Prints "port <main> <block>", the demo
// accounts, the users who talk and the one who never acknowledges, then
// serves until it is ended (Ctrl-C, SIGINT or SIGTERM).
//
// For trying the roads that end a login by hand: SIGUSR1 forces the user
// logged in last off ("Server:ForceOffline", as a login elsewhere does) and
// SIGUSR2 drops his connection (the client reconnects by itself).
#include "PeerDemo.h"
#include "PeerLogin.h"

#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <unistd.h>

namespace
{
int Usage()
{
    std::fprintf(stderr,
                 "usage: testpeer_demo [--users N] [--password TEXT] [--seed N] [--still]\n");
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    // The peer's own threads serve; this one only waits for the end. The
    // signals are blocked before any thread starts, so every thread inherits
    // the mask and only the wait below takes them.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGUSR1);
    sigaddset(&endSignals, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int users = 200;
    QString password = QStringLiteral("demo123");
    TestPeer::TDemoLifeOptions life;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--users" && i + 1 < args.size()) {
            bool ok = false;
            users = args[++i].toInt(&ok);
            if (!ok || users < 1 || users > 1000000)
                return Usage();
        } else if (args[i] == u"--password" && i + 1 < args.size()) {
            password = args[++i];
        } else if (args[i] == u"--seed" && i + 1 < args.size()) {
            bool ok = false;
            life.Seed = args[++i].toUInt(&ok);
            if (!ok)
                return Usage();
        } else if (args[i] == u"--still") {
            life.Lively = false;
        } else {
            return Usage();
        }
    }

    TestPeer::TDemoPeer peer(users, password, life);
    if (!peer.Start()) {
        std::fprintf(stderr, "testpeer_demo: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("port %u %u\n", peer.Port(), peer.BlockPort());
    const auto &organisation = peer.Organisation();
    std::printf("%lld users in %lld departments; demo accounts (password %s):\n",
                static_cast<long long>(organisation.Roster.DepartmentUsers.size()),
                static_cast<long long>(organisation.Roster.Departments.size()),
                qPrintable(password));
    for (const auto &account : organisation.Accounts)
        std::printf("  %s (%d) %s\n", qPrintable(account.LoginName), account.UserId,
                    account.ActualName.toUtf8().constData());
    const auto named = [&](const QList<qint32> &ids) {
        QStringList people;
        for (const qint32 id : ids)
            for (const auto &user : organisation.Roster.DepartmentUsers)
                if (user.UserId == id)
                    people.append(QStringLiteral("%1 (%2)").arg(user.ActualName).arg(id));
        return people.isEmpty() ? QStringLiteral("none") : people.join(u", ");
    };
    std::printf("users who talk: %s\n",
                life.Lively ? named(organisation.Actors).toUtf8().constData() : "none (--still)");
    std::printf("online, never acknowledges a line: %s\n",
                named({organisation.Silent}).toUtf8().constData());
    std::printf("kill -USR1 %d forces the user off, kill -USR2 %d drops his connection\n",
                int(getpid()), int(getpid()));
    std::fflush(stdout);

    for (;;) {
        int received = 0;
        if (sigwait(&endSignals, &received) != 0)
            break;
        if (received == SIGUSR1) {
            const bool sent = peer.Server().Send(TestPeer::MakeForceOffline(
                QStringLiteral(u"您的帐号已在其他地方登录，您被迫下线。")));
            std::printf(sent ? "forced the user off\n" : "nobody to force off\n");
        } else if (received == SIGUSR2) {
            peer.Server().DropClient();
            std::printf("dropped the connection\n");
        } else {
            break;
        }
        std::fflush(stdout);
    }
    peer.Stop();
    return 0;
}
