// The login password typed again: blanks around it are dropped, the digest
// of the rest must be the login's, and a session without a login confirms
// nothing.
#include "ClientSession.h"
#include "PasswordCheck.h"

#include <gtest/gtest.h>

namespace
{

TEST(PasswordCheck, TheTrimmedTextMustDigestAsTheLoginsPassword)
{
    const TPasswordCheck check(SHA1String(QStringLiteral(u"秘密 pass")));
    const struct {
        QString Typed;
        TPasswordVerdict Verdict;
    } rows[] = {
        {QString(), TPasswordVerdict::Empty},
        {QStringLiteral(" \t "), TPasswordVerdict::Empty},
        {QStringLiteral(u"秘密 pass"), TPasswordVerdict::Confirmed},
        {QStringLiteral(u"  秘密 pass\t"), TPasswordVerdict::Confirmed},
        {QStringLiteral(u"秘密 Pass"), TPasswordVerdict::Wrong},
        {QStringLiteral(u"秘密pass"), TPasswordVerdict::Wrong},
        {QString(10000, u'x'), TPasswordVerdict::Wrong},
    };
    for (const auto &row : rows)
        EXPECT_EQ(check.Check(row.Typed), row.Verdict) << row.Typed.left(20).toStdString();
    EXPECT_EQ(TPasswordCheck::VerdictText(TPasswordVerdict::Empty),
              QStringLiteral(u"请输入密码！"));
    EXPECT_EQ(TPasswordCheck::VerdictText(TPasswordVerdict::Wrong),
              QStringLiteral(u"输入的密码错误！"));
}

TEST(PasswordCheck, WithoutALoginNothingIsConfirmed)
{
    // A session without a login is the case under test.
    const TClientSession session;
    const TPasswordCheck check = TPasswordCheck::ForSession(session);
    EXPECT_EQ(check.Check(QString()), TPasswordVerdict::Empty);
    // Not even the digest of nothing, which an unknown login would match.
    EXPECT_EQ(check.Check(QStringLiteral("x")), TPasswordVerdict::Wrong);
}

TEST(PasswordCheck, DigestsDifferingAnywhereAreNotTheSame)
{
    const TSHA1Digest base = SHA1String(QStringLiteral("a"));
    EXPECT_TRUE(SameDigest(base, base));
    for (size_t i : {size_t(0), size_t(9), size_t(19)}) {
        TSHA1Digest other = base;
        other[i] ^= 0x01;
        EXPECT_FALSE(SameDigest(base, other)) << i;
    }
}

} // namespace
