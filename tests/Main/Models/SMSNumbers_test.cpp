// The rules every SMS passes: typed receiver numbers (one bad piece sends
// nothing), the one-line text, the byte counter, and the send that reports
// whether the chat manager queued it.
#include "../../Core/Managers/ChatTestHost.h"

#include "CodePage.h"
#include "SMSNumbers.h"

#include <gtest/gtest.h>

namespace
{

TEST(TypedNumbers, SeparatorsBlanksAndFaults)
{
    const auto None = TTypedNumbersFault::None;
    const auto Extra = TTypedNumbersFault::ExtraSeparator;
    const auto Bad = TTypedNumbersFault::BadNumber;
    struct Row {
        const char16_t *Typed;
        QStringList Numbers;
        TTypedNumbersFault Fault;
        QString BadPiece;
    };
    const Row rows[] = {
        {u"", {}, None, {}},
        {u"   ", {}, None, {}},
        {u"13800000000", {"13800000000"}, None, {}},
        {u"13800000000，13900000000", {"13800000000", "13900000000"}, None, {}},
        {u"13800000000; 13900000000", {"13800000000", "13900000000"}, None, {}},
        {u" 138 0000 0000 ；17700000000 ", {"13800000000", "17700000000"}, None, {}},
        // Duplicates are the user's choice: both get the message.
        {u"13800000000,13800000000", {"13800000000", "13800000000"}, None, {}},
        {u",,", {}, Extra, {}},
        {u"13800000000,", {}, Extra, {}},
        {u",13800000000", {}, Extra, {}},
        {u"13800000000,,13900000000", {}, Extra, {}},
        {u"13800000000,138000000001", {}, Bad, "138000000001"},
        {u"16800000000,13800000000", {}, Bad, "16800000000"},
        {u"13800000000,<b>x</b>", {}, Bad, "<b>x</b>"},
        // The first fault wins, whichever kind it is.
        {u"1,,", {}, Bad, "1"},
    };
    for (const Row &row : rows) {
        const QString typed = QString::fromUtf16(row.Typed);
        const TTypedNumbers parsed = ParseTypedNumbers(typed);
        EXPECT_EQ(parsed.Numbers, row.Numbers) << typed.toStdString();
        EXPECT_EQ(parsed.Fault, row.Fault) << typed.toStdString();
        EXPECT_EQ(parsed.BadPiece, row.BadPiece) << typed.toStdString();
    }
}

TEST(TypedNumbers, FaultTexts)
{
    EXPECT_EQ(TypedNumbersFaultText(ParseTypedNumbers("13800000000")), QString());
    EXPECT_EQ(TypedNumbersFaultText(ParseTypedNumbers("13800000000,")),
              QStringLiteral(u"您输入的手机号码存在多余的分隔符！"));
    EXPECT_EQ(TypedNumbersFaultText(ParseTypedNumbers("1380000000%1")),
              QStringLiteral(u"您输入的手机号码 \"1380000000%1\" 有误！"));
}

TEST(SMSText, OneLineAndByteCount)
{
    EXPECT_EQ(OneLineSMS(QStringLiteral("a\r\nb\rc\nd\n\r")), QStringLiteral("abcd"));
    EXPECT_EQ(OneLineSMS(QStringLiteral("a b")), QStringLiteral("a b"));

    ASSERT_TRUE(CodePage::SetAnsiCodePage("GBK"));
    EXPECT_EQ(SMSByteCount(QStringLiteral(u"短信短信短信短信短信")), 20);
    EXPECT_EQ(SMSByteCount(QStringLiteral(u"ab\n中")), 5);
    EXPECT_EQ(SMSCounterText(20), QStringLiteral(u"已输入20字符"));
}

TEST(SendOneSMS, ReportsWhetherItWasQueued)
{
    ChatTest::TChatTestHost host;
    ASSERT_TRUE(host.Folder.isValid());
    host.MakeManagers();

    QString first, second;
    EXPECT_TRUE(SendOneSMS(host.Chat.get(), 0, "13800000000", "a\r\nb", 45000.5, &first));
    EXPECT_TRUE(SendOneSMS(host.Chat.get(), 7, "13900000000", "c", 45000.5, &second));
    EXPECT_NE(first, second);
    ASSERT_EQ(host.Sent.size(), 2u);
    EXPECT_EQ(host.Sent[0]->ReadString("content"), QStringLiteral("ab"));
    EXPECT_EQ(host.Sent[0]->ReadString("msgid"), first);

    host.IsLogined = false;
    EXPECT_FALSE(SendOneSMS(host.Chat.get(), 0, "13800000000", "x", 45000.5));
    EXPECT_FALSE(SendOneSMS(nullptr, 0, "13800000000", "x", 45000.5));
    EXPECT_EQ(host.Sent.size(), 2u);
}

} // namespace
