#include "PasswordCheck.h"

#include "ClientSession.h"

TPasswordCheck TPasswordCheck::ForSession(const TClientSession &session)
{
    const QString password = session.LoginParams().Password;
    if (password.isEmpty())
        return TPasswordCheck(TSHA1Digest{}, false);
    return TPasswordCheck(SHA1String(password));
}

TPasswordCheck::TPasswordCheck(const TSHA1Digest &loginDigest, bool known)
    : FLogin(loginDigest), FKnown(known)
{
}

TPasswordVerdict TPasswordCheck::Check(const QString &typed) const
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return TPasswordVerdict::Empty;
    const bool same = SameDigest(SHA1String(trimmed), FLogin);
    return same && FKnown ? TPasswordVerdict::Confirmed : TPasswordVerdict::Wrong;
}

QString TPasswordCheck::VerdictText(TPasswordVerdict verdict)
{
    switch (verdict) {
    case TPasswordVerdict::Empty:
        return QStringLiteral(u"请输入密码！");
    case TPasswordVerdict::Wrong:
        return QStringLiteral(u"输入的密码错误！");
    case TPasswordVerdict::Confirmed:
        break;
    }
    return {};
}

bool SameDigest(const TSHA1Digest &a, const TSHA1Digest &b)
{
    unsigned difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference |= unsigned(a[i] ^ b[i]);
    return difference == 0;
}
