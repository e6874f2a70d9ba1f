// The organisation tree and the contact list are filled after every login,
// as real windows on a private Xvfb display under openbox (the bare display
// when openbox is missing; skipped without Xvfb). The program is started
// again and again with the account on its command line, so it logs in at
// once; the window manager is held still meanwhile, as a busy one leaves the
// login window unmapped and unpainted, so the login may end before the rest
// of the start is made, which is then made while the session reports the
// login. The first start also logs out and in again through the login
// window, under the running window manager.
#include "../../Platform/UI/XvfbServer.h"
#include "ClientRun.h"
#include "PeerDemo.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace
{

using namespace ClientRun;

const QString Ok = QStringLiteral("selftest: ok");
constexpr int Starts = 5;

// openbox on the display for as long as it lives; none when it is missing.
class TWindowManager
{
public:
    explicit TWindowManager(const QString &display)
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty())
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        FManager.setProcessEnvironment(env);
        FManager.start(openbox, {QStringLiteral("--sm-disable")});
        FManager.waitForStarted();
    }
    ~TWindowManager()
    {
        if (FManager.state() == QProcess::NotRunning)
            return;
        Hold(false);
        FManager.terminate();
        if (!FManager.waitForFinished(5000))
            FManager.kill();
    }
    bool Running() const { return FManager.state() == QProcess::Running; }
    // Stops it answering the display, or lets it go on.
    void Hold(bool still)
    {
        if (Running())
            ::kill(pid_t(FManager.processId()), still ? SIGSTOP : SIGCONT);
    }

private:
    QProcess FManager;
};

// The own user's row in the organisation tab and a contact's in the
// contact tab; otherwise the rows both showed.
::testing::AssertionResult ListsFilled(TClientRun &run, qint32 ownId, qint32 contactId)
{
    const QString ownRow = QStringLiteral("1:%1=").arg(ownId);
    const QString contactRow = QStringLiteral("1:%1=").arg(contactId);
    QString departments, contacts;
    const bool filled = TestWait::WaitUntil(
        [&] {
            departments = run.Ask(QStringLiteral("rows frmMain/zvDepartments"));
            if (run.Ask(QStringLiteral("page pgctrlClient 1")) != Ok)
                return false;
            contacts = run.Ask(QStringLiteral("rows frmMain/zvContacts"));
            run.Ask(QStringLiteral("page pgctrlClient 0"));
            return departments.contains(ownRow) && contacts.contains(contactRow);
        },
        std::chrono::seconds(20));
    if (filled)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "organisation: " << departments.toStdString()
                                         << "\ncontacts: " << contacts.toStdString();
}

TEST(LoginListsEndToEnd, EveryLoginFillsTheOrganisationTreeAndTheContactList)
{
    TXvfbServer screen;
    QString why;
    if (!screen.Start(QStringLiteral("1024x768x24"), why))
        GTEST_SKIP() << why.toStdString();
    const QString display = QString::fromLatin1(screen.Name);
    TWindowManager manager(display);
    TestPeer::TDemoPeer peer{10, QStringLiteral("demo123"), {.Lively = false}};
    ASSERT_TRUE(peer.Start());
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(CopyInstallation(root.path(), true, true));
    const TestPeer::TDemoAccount &me = peer.Organisation().Accounts.at(0);
    qint32 contactId = 0;
    for (const TestPeer::TRosterContactGroup &group : peer.Organisation().Roster.ContactGroups)
        for (const TestPeer::TRosterContact &contact : group.Contacts)
            if (!contactId && contact.User.UserId != me.UserId)
                contactId = contact.User.UserId;
    ASSERT_NE(contactId, 0);

    QHash<QString, QString> environment = ServerAt(peer.Port());
    environment.insert({{QStringLiteral("DISPLAY"), display},
                        {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                        {QStringLiteral("VT_PWD"), peer.Password()}});
    for (int start = 0; start < Starts; ++start) {
        SCOPED_TRACE(QStringLiteral("start %1 of %2, %3")
                         .arg(start + 1)
                         .arg(Starts)
                         .arg(manager.Running() ? u"openbox" : u"no window manager")
                         .toStdString());
        manager.Hold(true);
        TClientRun run(root.path(),
                       {QStringLiteral("-selftest"), QStringLiteral("-user"), me.LoginName},
                       environment);
        const bool shown = run.WaitFor(QStringLiteral("selftest: shown frmMain"), StartPatience);
        manager.Hold(false);
        ASSERT_TRUE(shown) << run.Output().toStdString();
        ASSERT_TRUE(ListsFilled(run, me.UserId, contactId));

        if (start == 0) {
            // Out and in again through the login window, which keeps the
            // account's name.
            ASSERT_EQ(run.Ask(QStringLiteral("click miLogout")), Ok);
            ASSERT_TRUE(TestWait::WaitUntil(
                [&] {
                    return run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmLogin"));
                },
                StartPatience));
            const qsizetype before = run.Output().count(QStringLiteral("selftest: shown frmMain"));
            ASSERT_EQ(run.Ask(QStringLiteral("type-in edtPassword ") + peer.Password()), Ok);
            ASSERT_EQ(run.Ask(QStringLiteral("click btnLogin")), Ok);
            ASSERT_TRUE(TestWait::WaitUntil(
                [&] {
                    return run.Output().count(QStringLiteral("selftest: shown frmMain")) > before;
                },
                StartPatience))
                << run.Output().toStdString();
            ASSERT_TRUE(ListsFilled(run, me.UserId, contactId));
        }

        ASSERT_EQ(run.Ask(QStringLiteral("quit")), Ok);
        ASSERT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    }
    peer.Stop();
}

} // namespace
