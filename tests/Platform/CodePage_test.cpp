#include "CodePage.h"

#include <gtest/gtest.h>

TEST(CodePage, GbkRoundTripAndReplacement)
{
    ASSERT_EQ(CodePage::AnsiCodePageName(), "GBK");
    // 中文 in GBK is D6 D0 CE C4.
    const QByteArray gbk = CodePage::ToAnsi(QStringLiteral(u"a中文"));
    EXPECT_EQ(gbk, QByteArray("a\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(CodePage::FromAnsi(gbk), QStringLiteral(u"a中文"));
    // A character GBK lacks becomes one '?', a supplementary one too.
    EXPECT_EQ(CodePage::ToAnsi(QStringLiteral(u"x\u0E01y")), QByteArray("x?y"));
    EXPECT_EQ(CodePage::ToAnsi(QString::fromUcs4(U"\U0001F600z")), QByteArray("?z"));
    // A lone lead byte decodes to the replacement character, never overruns.
    EXPECT_EQ(CodePage::FromAnsi(QByteArray("ab\xD6")), QStringLiteral(u"ab\uFFFD"));
    EXPECT_TRUE(CodePage::FromAnsi(QByteArray()).isEmpty());
}

TEST(CodePage, SwitchingCodePage)
{
    EXPECT_FALSE(CodePage::SetAnsiCodePage("NO-SUCH-CODEPAGE"));
    ASSERT_TRUE(CodePage::SetAnsiCodePage("UTF-8"));
    EXPECT_EQ(CodePage::ToAnsi(QStringLiteral(u"中")), QByteArray("\xE4\xB8\xAD"));
    ASSERT_TRUE(CodePage::SetAnsiCodePage("GBK"));
    EXPECT_EQ(CodePage::ToAnsi(QStringLiteral(u"中")), QByteArray("\xD6\xD0"));
}
