#include "AccountWizardHost.h"

#include "ClientSession.h"
#include "VTCore_CurrentUser.h"

namespace
{

template <typename F, typename Make> void Fill(std::function<F> &member, Make make)
{
    if (!member)
        member = make();
}

} // namespace

TAccountWizardHost CompleteAccountWizardHost(TClientSession &session, TAccountWizardHost given)
{
    TClientSession *s = &session;
    const auto user = [s] { return s->CurrentUser(); };
    Fill(given.HasPwdProtection,
         [user] { return [user] { return user() && user()->HasPwdProtection; }; });
    Fill(given.FirstQuestion,
         [user] { return [user] { return user() ? user()->PwdQuestion1 : QString(); }; });
    Fill(given.GetPwdProtection, [user] {
        return [user] {
            if (TCurrentUser *u = user())
                u->GetPwdProtection();
        };
    });
    Fill(given.ValidatePwdProtection, [user] {
        return [user](const QString &a1, const QString &a2, const QString &a3) {
            if (TCurrentUser *u = user())
                u->ValidatePwdProtection(a1, a2, a3);
        };
    });
    Fill(given.ChangePassword, [user] {
        return [user](const QString &oldDigest, const QString &newDigest, const QString &clear) {
            if (TCurrentUser *u = user())
                u->ChangePassword(oldDigest, newDigest, clear);
        };
    });
    Fill(given.SetPwdProtection, [user] {
        return [user](const QString &q1, const QString &a1, const QString &q2, const QString &a2,
                      const QString &q3, const QString &a3) {
            if (TCurrentUser *u = user())
                u->SetPwdProtection(q1, a1, q2, a2, q3, a3);
        };
    });
    return given;
}
