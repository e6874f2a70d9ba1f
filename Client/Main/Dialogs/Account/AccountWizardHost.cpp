#include "AccountWizardHost.h"

#include "ClientSession.h"
#include "VTCore_CurrentUser.h"

#include <QMutex>
#include <set>

const char *InternMethodName(const std::string &text)
{
    static QMutex lock;
    static auto *names = new std::set<std::string>;
    QMutexLocker locker(&lock);
    return names->insert(text).first->c_str();
}

TAccountWizardHost CompleteAccountWizardHost(TClientSession &session, TAccountWizardHost given)
{
    TClientSession *s = &session;
    const auto user = [s] { return s->CurrentUser(); };
    FillMissing(given.HasPwdProtection,
                [user] { return [user] { return user() && user()->HasPwdProtection; }; });
    FillMissing(given.FirstQuestion,
                [user] { return [user] { return user() ? user()->PwdQuestion1 : QString(); }; });
    FillMissing(given.GetPwdProtection, [user] {
        return [user] {
            if (TCurrentUser *u = user())
                u->GetPwdProtection();
        };
    });
    FillMissing(given.ValidatePwdProtection, [user] {
        return [user](const QString &a1, const QString &a2, const QString &a3) {
            if (TCurrentUser *u = user())
                u->ValidatePwdProtection(a1, a2, a3);
        };
    });
    FillMissing(given.ChangePassword, [user] {
        return [user](const QString &oldDigest, const QString &newDigest, const QString &clear) {
            if (TCurrentUser *u = user())
                u->ChangePassword(oldDigest, newDigest, clear);
        };
    });
    FillMissing(given.SetPwdProtection, [user] {
        return [user](const QString &q1, const QString &a1, const QString &q2, const QString &a2,
                      const QString &q3, const QString &a3) {
            if (TCurrentUser *u = user())
                u->SetPwdProtection(q1, a1, q2, a2, q3, a3);
        };
    });
    return given;
}
