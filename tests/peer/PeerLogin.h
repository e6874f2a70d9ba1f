#pragma once
// The login script of the test peer: the safe session, "Users.Login" with a
// complete login answer, and the logout answer, plus the faults a client
// must survive (no answer, an empty session key, a refused login). The
// login answer comes from one builder, to which later sections (contacts,
// groups, ...) are added by the code that needs them.

#include "PeerFrames.h"
#include "TestPeerServer.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace TestPeer
{

// The user the peer logs in.
struct TPeerUser {
    qint32 UserId = 10001;
    QString UserName = QStringLiteral("li01");
    QString NickName = QStringLiteral("Li");
    QString ActualName = QStringLiteral(u"李雷");
    QString Signature = QStringLiteral("hello");
    qint16 Sex = 1;
    QString FaceFile;
    QString PhotoFile;
    qint16 LoginStatus = 1;
    QString Token = QStringLiteral("T0KEN");
    qint32 DepartId = 7;
    QString DepartName = QStringLiteral("R&D");
};

// Builds "Users.Login[ACK]": "errorcode", the "ServerInfo" directory and
// every "userdata_*" node, then the added sections.
class TLoginAnswerBuilder
{
public:
    using TSection = std::function<void(TBTNode20 &top)>;

    TLoginAnswerBuilder &ErrorCode(qint32 code);
    TLoginAnswerBuilder &User(const TPeerUser &user);
    // Ports of the peer's own block-transfer and peer-to-peer servers.
    TLoginAnswerBuilder &Ports(int subCmd, int p2pService, int httpPort = 5880);
    // The server's clock (UTC); now when not set.
    TLoginAnswerBuilder &ServerTime(const QDateTime &utc);
    TLoginAnswerBuilder &ChatFilterKeyWords(const QString &words);
    // The token sign-on's address (the application's address is appended).
    TLoginAnswerBuilder &SignOnPage(const QString &url);
    // Leaves out one top-level node or "ServerInfo\\<name>".
    TLoginAnswerBuilder &Without(const QString &nodePath);
    // More top-level content (the managers' lists).
    TLoginAnswerBuilder &AddSection(TSection section);

    const TPeerUser &UserData() const { return FUser; }
    std::unique_ptr<TBTDOC20> Build() const;
    TPeerMessage Message() const;

private:
    qint32 FErrorCode = 0;
    TPeerUser FUser;
    int FSubCmd = 5802;
    int FP2PService = 5803;
    int FHttpPort = 5880;
    QDateTime FServerTime;
    QString FChatFilterKeyWords;
    QString FSignOnPage = QStringLiteral("http://127.0.0.1/auth");
    QSet<QString> FWithout;
    QList<TSection> FSections;
};

// How the peer plays the login.
struct TLoginScript {
    enum TSafeSession {
        AnswerKeys,      // both keys
        Silent,          // never answers
        EmptySessionKey, // code 0 with an empty "sessionkey"
    };
    TSafeSession SafeSession = AnswerKeys;
    bool AnswerLogin = true;
    TLoginAnswerBuilder Answer; // the login answer (its code included)
    bool AnswerLogout = true;
};

// Installs the rules for "Users.CreateSafeSession", "Users.Login" and
// "Users.Logout" on the server; the other requests after login go
// unanswered, as the server does.
void InstallLoginScript(TTestPeerServer &server, const TLoginScript &script);

// "Server:ForceOffline" with its "description".
TPeerMessage MakeForceOffline(const QString &description);

// The documents of the data frames the server received, in arrival order.
QList<std::shared_ptr<TBTDOC20>> ReceivedDocuments(const TTestPeerServer &server);
// Those of one command name, oldest first.
QList<std::shared_ptr<TBTDOC20>> ReceivedDocuments(const TTestPeerServer &server,
                                                   const QString &name);
// Their names only.
QStringList ReceivedNames(const TTestPeerServer &server);

} // namespace TestPeer
