#pragma once
// The test peer's demo mode: an organisation of departments, users with
// Chinese names, contact groups, groups and rooms, with a few accounts that
// log in with their name (or user id) and the demo password, and a few users
// who live in it (TDemoLife). What a person trying the client sees, and what
// benchmarks load (--users N).

#include "PeerAccount.h"
#include "PeerBlockFiles.h"
#include "PeerDemoLife.h"
#include "PeerDemoVisitors.h"
#include "PeerPictures.h"
#include "PeerRoamingHistory.h"
#include "PeerRoster.h"
#include "PeerShareShelves.h"
#include "PeerWebAppEdits.h"
#include "PeerWebPages.h"
#include "TestBlockServer.h"
#include "TestPeerServer.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <memory>

namespace TestPeer
{

struct TDemoAccount {
    qint32 UserId = 0;
    QString LoginName;
    QString ActualName;
};

struct TDemoOrganisation {
    TPeerRoster Roster;
    QList<TDemoAccount> Accounts;
    // The users who greet, answer, come and go (online at the start): contacts
    // of the accounts in ordinary contact groups, none an account.
    QList<qint32> Actors;
    // The contact after them, always online, whose client never acknowledges
    // a line: what the user sends him is reported lost (0: none).
    qint32 Silent = 0;
};

// users department users (at least 10) in users / 10 departments (at least
// 3); the first five users are the demo accounts. A group message brings a
// notice (message box and blinking) rather than opening its window.
TDemoOrganisation MakeDemoOrganisation(int users);

// The first id of the groups that no demo account belongs to.
inline constexpr qint32 DemoOpenGroupIds = 880001;
// Groups the search finds but no demo account belongs to, one of each join
// setting (0 anyone, 1 verification, 2 nobody), in that order.
QList<TRosterGroup> DemoOpenGroups(const TDemoOrganisation &organisation);

// The organisation served on loopback. The client of every user shown online
// but the silent one acknowledges the lines the user sends him.
class TDemoPeer
{
public:
    // Error codes of a refused login: an unknown account, a wrong password.
    static constexpr qint32 UnknownAccountCode = 9;
    static constexpr qint32 WrongPasswordCode = 10;

    TDemoPeer(int users, QString password, TDemoLifeOptions life = {});
    ~TDemoPeer();
    TDemoPeer(const TDemoPeer &) = delete;
    TDemoPeer &operator=(const TDemoPeer &) = delete;

    // Listens on loopback (ephemeral ports); false when it cannot.
    bool Start();
    void Stop();
    uint16_t Port() const { return FServer.Port(); }
    uint16_t BlockPort() const { return FBlock.Port(); }
    const TDemoOrganisation &Organisation() const { return FOrganisation; }
    const QString &Password() const { return FPassword; }
    TTestPeerServer &Server() { return FServer; }
    TPeerBlockFiles &ShareFiles() { return FShareFiles; }
    const TDemoLife &Life() const { return *FLife; }
    // The web-site visitors, to make one arrive or write on demand.
    TDemoVisitors &Visitors() { return *FVisitors; }
    // The loopback web server of the demo's web applications and sign-on.
    TPeerWebPages &WebPages() { return FWebPages; }
    // The groups' and rooms' history the roaming requests read.
    TPeerRoamingHistory &RoamingHistory() { return FRoaming; }
    // The groups and rooms as the server holds them now (after Start).
    TPeerRosterService &RosterService() { return *FRosterService; }

private:
    QList<TPeerMessage> AnswerLogin(const TBTDOC20 &request);
    // The login answer's roster lists, encoded: a big organisation's make
    // tens of megabytes, and a server keeps its tree rather than building
    // it anew for each login.
    TEncodedNodes EncodedRoster(const TPeerRoster &roster);
    struct TEncodedRoster {
        TPeerRoster Roster; // what Nodes were made from
        TEncodedNodes Nodes;
    };

    TDemoOrganisation FOrganisation;
    QString FPassword;
    TTestPeerServer FServer;
    TTestBlockServer FBlock;
    TPeerPictures FPictures;
    // The shelves' transfers: the demo's files and what the user uploads.
    TPeerBlockFiles FShareFiles;
    TPeerAccount FAccount;
    std::unique_ptr<TPeerRosterService> FRosterService;
    std::unique_ptr<TDemoLife> FLife;
    std::unique_ptr<TDemoVisitors> FVisitors;
    TPeerWebPages FWebPages;
    std::unique_ptr<TPeerShareShelves> FShelves;
    std::unique_ptr<TPeerWebAppStore> FWebApps;
    TPeerRoamingHistory FRoaming;
    QMutex FEncodedRosterLock;
    std::unique_ptr<TEncodedRoster> FEncodedRoster;
};

} // namespace TestPeer
