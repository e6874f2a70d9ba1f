#pragma once
// The client run against the demo peer on a copy of the build's
// installation and logged in as the peer's first account through the
// self-test script, as the end-to-end tests of the demo start.

#include "ClientRun.h"
#include "PeerDemo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace ClientRun
{

class TDemoRun
{
public:
    explicit TDemoRun(const TestPeer::TDemoPeer &peer) : FPeer(peer) {}

    // Starts the program on the peer (with the extra environment) and logs
    // in until the main window shows; otherwise what went wrong, with the
    // program's output. Called again once the run has ended, it starts the
    // program again on the same installation (the user's folders kept).
    ::testing::AssertionResult LogIn(const QHash<QString, QString> &extra = {})
    {
        if (!FRun && (!FRoot.isValid() || !CopyInstallation(FRoot.path(), true, true)))
            return ::testing::AssertionFailure() << "no copy of the installation";
        QHash<QString, QString> env = ServerAt(FPeer.Port());
        env.insert(extra);
        FRun = std::make_unique<TClientRun>(FRoot.path(), QStringList{QStringLiteral("-selftest")},
                                            env, FInChild);
        if (!FRun->WaitFor(QStringLiteral("selftest: shown frmLogin"), StartPatience))
            return ::testing::AssertionFailure() << FRun->Output().toStdString();
        const TestPeer::TDemoAccount &me = FPeer.Organisation().Accounts.at(0);
        if (!LogInThroughWindow(*FRun, me.LoginName, FPeer.Password()))
            return ::testing::AssertionFailure() << FRun->Output().toStdString();
        return ::testing::AssertionSuccess();
    }

    // What runs in the program's process before it starts, from the next
    // LogIn on (TClientRun).
    void SetInChild(std::function<void()> inChild) { FInChild = std::move(inChild); }

    // The program's installation root (its users' folders are below it).
    QString Root() const { return FRoot.path(); }

    // Waits until the list shows the row of key; otherwise the rows it showed.
    ::testing::AssertionResult WaitForRow(const QString &list, const QString &key)
    {
        QString rows;
        if (TestWait::WaitUntil(
                [&] {
                    rows = FRun->Ask(QStringLiteral("rows ") + list);
                    return rows.contains(key + u'=');
                },
                StartPatience))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << rows.toStdString();
    }

    // Opens the window of a group (a double click on its row in the group
    // tab) and waits until it shows; otherwise what the program wrote.
    ::testing::AssertionResult OpenGroupWindow(qint32 groupId)
    {
        return OpenFromRow(2, QStringLiteral("zvGroups"), QStringLiteral("2:%1").arg(groupId),
                           QStringLiteral("frmGroupChat_%1").arg(groupId));
    }

    // Opens a contact's chat window (a double click on his row in the
    // contact tab) and waits until it shows.
    ::testing::AssertionResult OpenChatWindow(qint32 userId)
    {
        return OpenFromRow(1, QStringLiteral("zvContacts"), QStringLiteral("1:%1").arg(userId),
                           QStringLiteral("frmChat_%1").arg(userId));
    }

    TClientRun &Run() { return *FRun; }

private:
    ::testing::AssertionResult OpenFromRow(int tab, const QString &list, const QString &key,
                                           const QString &window)
    {
        const QString ok = QStringLiteral("selftest: ok");
        if (FRun->Ask(QStringLiteral("page pgctrlClient %1").arg(tab)) != ok)
            return ::testing::AssertionFailure() << "no tab " << tab;
        if (::testing::AssertionResult row = WaitForRow(list, key); !row)
            return row;
        if (FRun->Ask(QStringLiteral("activate-row ") + list + u' ' + key) == ok &&
            TestWait::WaitUntil(
                [&] { return FRun->Ask(QStringLiteral("windows")).contains(window); },
                StartPatience))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << FRun->Output().toStdString();
    }

    const TestPeer::TDemoPeer &FPeer;
    QTemporaryDir FRoot;
    std::function<void()> FInChild;
    std::unique_ptr<TClientRun> FRun;
};

} // namespace ClientRun
