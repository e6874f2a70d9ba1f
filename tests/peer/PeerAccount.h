#pragma once
// The own account's requests as the server answers them: the profile and
// join-setting changes (echoed back as stored), the password-protection
// question, its check and its setting, and the password change, whose
// answer a test chooses (0, 10 for a wrong old password, another code, or
// none at all for a time-out).

#include "TestPeerServer.h"

#include <QString>
#include <mutex>
#include <optional>

namespace TestPeer
{

struct TAccountState {
    // The protection question and answer; no question: "Users.GetPwdProtection"
    // answers 5 (none set).
    QString Question;
    QString Answer;
    // The digest (40 hex digits) the old password must have; empty: any.
    QString PasswordDigest;
    // The answer to a password change with the right old password; none:
    // the server stays silent.
    std::optional<qint32> PasswordCode = 0;
};

class TPeerAccount
{
public:
    explicit TPeerAccount(TAccountState state = {}) : FState(std::move(state)) {}

    // Answers the account's requests on script; this object must outlive
    // the server's serving.
    void Install(TPeerScript &script);

    void SetPasswordCode(std::optional<qint32> code);
    TAccountState State() const;

private:
    QList<TPeerMessage> ChangePassword(const TBTDOC20 &request);
    QList<TPeerMessage> GetPwdProtection();
    QList<TPeerMessage> ValidatePwdProtection(const TBTDOC20 &request);
    QList<TPeerMessage> SetPwdProtection(const TBTDOC20 &request);

    mutable std::mutex FLock;
    TAccountState FState;
};

} // namespace TestPeer
