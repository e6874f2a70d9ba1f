// testpeer_demo [--users N] [--password TEXT] [--seed N] [--still]
//
// The test peer in demo mode, for trying the client by hand (scripts/run):
// an organisation of N users (200 by default) with Chinese names, contact
// groups, groups and rooms, where a few users greet whoever logs in, answer
// his messages, come and go and post in his groups (--seed picks another
// play, --still turns them off). Prints "port <main> <block>" and the demo
// accounts, then serves until it is ended (Ctrl-C, SIGINT or SIGTERM).
#include "PeerDemo.h"

#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>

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
    QStringList people;
    for (const qint32 id : organisation.Actors)
        for (const auto &user : organisation.Roster.DepartmentUsers)
            if (user.UserId == id)
                people.append(QStringLiteral("%1 (%2)").arg(user.ActualName).arg(id));
    std::printf("users who talk: %s\n",
                life.Lively ? people.join(u", ").toUtf8().constData() : "none (--still)");
    std::fflush(stdout);

    int received = 0;
    sigwait(&endSignals, &received);
    peer.Stop();
    return 0;
}
