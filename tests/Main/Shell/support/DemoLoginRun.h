#pragma once
// The program under "-selftest" against a quiet demo peer, logged in as the
// first demo account: what the end-to-end runs of one window start from.

#include "ClientRun.h"
#include "PeerDemo.h"

#include <QTemporaryDir>
#include <memory>

class TDemoLoginRun
{
public:
    TDemoLoginRun() : Peer{30, QStringLiteral("demo123"), {.Lively = false}} {}
    ~TDemoLoginRun()
    {
        Run.reset();
        Peer.Stop();
    }
    TDemoLoginRun(const TDemoLoginRun &) = delete;
    TDemoLoginRun &operator=(const TDemoLoginRun &) = delete;

    // Starts both and logs in; false with Failure saying where it stopped.
    // environment: more variables for the program.
    bool Start(const QHash<QString, QString> &environment = {})
    {
        using namespace ClientRun;
        if (!Peer.Start() || !Root.isValid() || !CopyInstallation(Root.path(), true, true))
            return Fail(QStringLiteral("the peer or the installation"));
        QHash<QString, QString> variables = ServerAt(Peer.Port());
        variables.insert(environment);
        Run = std::make_unique<TClientRun>(Root.path(), QStringList{QStringLiteral("-selftest")},
                                           variables);
        if (!Run->WaitFor(QStringLiteral("selftest: shown frmLogin"), StartPatience))
            return Fail(QStringLiteral("no login window"));
        const TestPeer::TDemoAccount &me = Peer.Organisation().Accounts.at(0);
        if (!LogInThroughWindow(*Run, me.LoginName, Peer.Password()))
            return Fail(QStringLiteral("the login"));
        return true;
    }
    // Quits the program; false when it did not end well.
    bool Finish()
    {
        if (Run->Ask(QStringLiteral("quit")) != Ok || Run->Finish(ClientRun::StartPatience) != 0)
            return Fail(QStringLiteral("the end"));
        return !Run->Output().contains(QStringLiteral("OnApplicationException")) ||
               Fail(QStringLiteral("an exception reached the event loop"));
    }

    static inline const QString Ok = QStringLiteral("selftest: ok");
    TestPeer::TDemoPeer Peer;
    QTemporaryDir Root;
    std::unique_ptr<ClientRun::TClientRun> Run;
    // Where it failed, and what the program wrote.
    QString Failure;

private:
    bool Fail(const QString &step)
    {
        Failure = step + QStringLiteral(": ") + (Run ? Run->Output() : QString());
        return false;
    }
};
