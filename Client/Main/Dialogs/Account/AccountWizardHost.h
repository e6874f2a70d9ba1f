#pragma once
// What the password and protection wizards need of the own account, as one
// set of calls: tests give their own, the program completes the empty ones
// from the session's current user. Passwords reach ChangePassword as
// digests plus the new text the engine keeps for the remembered login.

#include <QString>
#include <functional>
#include <string>

class TClientSession;

// A method name of the error reports made at run time ("TfrmX." + method),
// kept as long as the program.
const char *InternMethodName(const std::string &text);

// A host's member the caller left empty, made by make.
template <typename F, typename Make> void FillMissing(std::function<F> &member, Make make)
{
    if (!member)
        member = make();
}

struct TAccountWizardHost {
    std::function<bool()> HasPwdProtection;
    std::function<QString()> FirstQuestion;
    std::function<void()> GetPwdProtection;
    std::function<void(const QString &answer1, const QString &answer2, const QString &answer3)>
        ValidatePwdProtection;
    std::function<void(const QString &oldDigest, const QString &newDigest,
                       const QString &newPassword)>
        ChangePassword;
    std::function<void(const QString &question1, const QString &answer1, const QString &question2,
                       const QString &answer2, const QString &question3, const QString &answer3)>
        SetPwdProtection;
};

// given with its empty members filled from session (nothing is sent and no
// question is set without an engine).
TAccountWizardHost CompleteAccountWizardHost(TClientSession &session, TAccountWizardHost given);
