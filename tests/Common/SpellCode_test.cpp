#include "CodePage.h"
#include "uSpellCode.h"
#include "uSpellCodeTable.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <random>

namespace
{

// The match as first written: every run of two or more neighbouring
// characters spelled on its own. Cubic, kept here to pin the linear form.
bool CubicMatch(const QString &keyword, const QString &text)
{
    auto upper = [](QString s) {
        for (QChar &c : s)
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - 32);
        return s;
    };
    const QString k = upper(keyword), t = upper(text);
    if (t.contains(k) || GetSpellCode(t, 4, 255).contains(k))
        return true;
    QString blanked;
    for (QChar c : t)
        blanked += u' ' + GetSpellCode(QString(c), 5, 255);
    if (blanked.contains(u' ' + k))
        return true;
    if (t.size() <= 1)
        return false;
    for (qsizetype length = 2; length <= t.size(); ++length)
        for (qsizetype start = 0; start + length <= t.size(); ++start)
            if (GetSpellCode(t.mid(start, length), 5, 255).contains(k))
                return true;
    return false;
}

QString Spell(const char *utf8, int flags = 1)
{
    return GetSpellCode(QString::fromUtf8(utf8), flags, 255);
}

} // namespace

TEST(SpellCode, SpellsByFlagsAndLength)
{
    const struct {
        QByteArray gbk;
        int flags, maxLength;
        const char *expected;
    } cases[] = {
        {"\xD5\xC5\xC8\xFD", 0, 255, "ZS"}, // 张三
        {"\xD5\xC5\xC8\xFD", 1, 255, "ZHANGSAN"},
        {"\xD5\xC5\xC8\xFD", 1, 3, "ZHA"},
        {"\xD5\xC5\xC8\xFD", 1, -1, ""},
        {"\xD5\xC5\xC8\xFD", -1, 255, ""},
        {"a-b", 0, 255, "AB"},
        {"a-b", 4, 255, "A-B"},
        {"x9 ", 4, 255, "X9 "},
        {"\xA1\xF9", 0, 255, ""}, // a symbol: no reading
        {"\xA1\xF9", 2, 255, "?"},
        {"\xA2\xD9\xA2\xA4\xA2\xC4", 0, 255, "1420"}, // circled 1, small Roman 4, 20.
        {"\xA2\x50", 2, 255, "?"},
        {"\xA2\xFE", 2, 255, ""},
        {"\xA3\xC1\xA3\xE1\xA3\xA1", 0, 255, "Aa"}, // full-width A, a, !
        {"\xA3\xC1\xA3\xE1\xA3\xA1", 4, 255, "Aa!"},
        {"\xA6\xC1\xA6\xA8\xA6\xB8", 0, 255, "ATHO"}, // alpha, theta, omega
        {"\xD5\xC5\xA6\xB9", 2, 255, "Z"},            // outside the Greek rows: nothing
        {"\xFE\xFF", 2, 255, "?"},                    // trail byte past the row
        {"\xD5", 6, 255, "\xEF\xBF\xBD"},             // a lone lead byte at the end
        {"?", 0, 255, ""},                            // what the codec makes of a foreign character
        {"?", 4, 255, "?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gbk.toHex().toStdString() + " flags " + std::to_string(c.flags));
        EXPECT_EQ(GetSpellCode(c.gbk, c.flags, c.maxLength), QString::fromUtf8(c.expected));
    }
    // Through the codec: a character outside GBK arrives as '?'.
    EXPECT_EQ(GetSpellCode(QString::fromUtf8("한张"), 4, 255), "?Z");
}

TEST(SpellCode, TableReadings)
{
    const struct {
        const char *character, *reading;
    } cases[] = {
        {"啊", "A"},     {"张", "ZHANG"},  {"三", "SAN"},    {"王", "WANG"}, {"李", "LI"},
        {"的", "DE"},    {"女", "NV"},     {"绿", "LV"},     {"行", "HANG"}, {"长", "ZHANG"},
        {"重", "ZHONG"}, {"乐", "LE"},     {"略", "LUE"},    {"虐", "NUE"},  {"学", "XUE"},
        {"居", "JU"},    {"庄", "ZHUANG"}, {"双", "SHUANG"}, {"〇", ""},     {"、", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Spell(c.character), c.reading) << c.character;

    ASSERT_GT(SpellCodeTable::SyllableCount, 390);
    for (int i = 1; i < SpellCodeTable::SyllableCount; ++i) {
        const QByteArray s = SpellCodeTable::Syllables[i];
        EXPECT_TRUE(s.size() >= 1 && s.size() <= 6 && s == s.toLower()) << s.constData();
    }
    int withReading = 0;
    for (int i = 0; i < SpellCodeTable::ReadingCount; ++i) {
        ASSERT_LT(SpellCodeTable::Readings[i], SpellCodeTable::SyllableCount);
        const int lead = 0x81 + i / SpellCodeTable::RowLength;
        const int trail = 0x40 + i % SpellCodeTable::RowLength;
        if ((lead >= 0xA1 && lead <= 0xA9) || (lead >= 0xF8 && trail >= 0xA1)) {
            EXPECT_EQ(SpellCodeTable::Readings[i], 0) << std::hex << lead << trail;
        }
        withReading += SpellCodeTable::Readings[i] != 0;
    }
    EXPECT_GT(withReading, 20000); // GBK's ideographs, a few without a reading
}

TEST(SpellCode, MatchCases)
{
    const struct {
        const char *keyword, *text;
        bool expected;
    } cases[] = {
        {"zs", "张三", true},
        {"zhang", "张三", true},
        {"san", "张三", true},
        {"zhangsan", "张三", true},
        {"ngs", "张三", true},
        {"hang", "张三", true},
        {"sa", "张三", true},
        {"张", "张三", true},
        {"ZHANGS", "张三", true},
        {"hang", "张", false},
        {"zhang", "张", true},
        {"", "张三", false},
        {"", "", false},
        {"zx", "张三", false},
        {"ans", "张三", false},
        {"abc", "XABCX", true},
        {"ABC", "xabcx", true},
        {"a", "ａ", false},
        {"A", "Ａ", true},
        {"a b", "xa b", true},
        {"1", "①", true},
        {"a", "α", true},
        {"138", "13800138000", true},
        {"s z", "三 张", true}, // the blank of the text, then the next syllable
    };
    // Prepared texts give the same answers.
    TSpellCodeTexts texts;
    for (const auto &c : cases) {
        const QString keyword = QString::fromUtf8(c.keyword), text = QString::fromUtf8(c.text);
        EXPECT_EQ(MatchSpellCode(keyword, text), c.expected) << c.keyword << " / " << c.text;
        texts.Add(text);
        EXPECT_EQ(TSpellCodeMatcher(keyword).Matches(texts, texts.Count() - 1), c.expected)
            << c.keyword << " / " << c.text;
    }
}

// The linear match gives what spelling every run of characters gives, on
// short random names over an alphabet that has every kind of character.
TEST(SpellCode, LinearMatchEqualsRunByRun)
{
    const QString alphabet = QString::fromUtf8("张三李四王行长重乐女绿ａＡα①、한ab 9-");
    std::mt19937 random(36);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    int matched = 0;
    TSpellCodeTexts texts, copies;
    for (int round = 0; round < 3000; ++round) {
        QString text;
        for (int n = pick(9); n > 0; --n)
            text += alphabet[pick(int(alphabet.size()))];
        // Keywords from the text's own spellings find matches; random ones
        // mostly do not.
        const QString pool = GetSpellCode(text, 5, 255) + " " + text + "zhngsaixvu";
        QString keyword;
        if (!pool.isEmpty()) {
            const int start = pick(int(pool.size()));
            keyword = pool.mid(start, 1 + pick(5));
            if (pick(2) == 0)
                keyword = keyword.toLower();
        }
        const bool expected = CubicMatch(keyword, text);
        matched += expected;
        ASSERT_EQ(MatchSpellCode(keyword, text), expected)
            << keyword.toStdString() << " / " << text.toStdString();
        texts.Add(text);
        const quint32 index = texts.Count() - 1;
        ASSERT_EQ(TSpellCodeMatcher(keyword).Matches(texts, index), expected)
            << keyword.toStdString() << " / " << text.toStdString() << " prepared";
        copies.AddCopy(texts, index);
        ASSERT_EQ(TSpellCodeMatcher(keyword).Matches(copies, copies.Count() - 1), expected)
            << keyword.toStdString() << " / " << text.toStdString() << " copied";
        // The case of ASCII letters does not change what is prepared; any
        // other difference does.
        QString asciiLower = text;
        for (QChar &c : asciiLower)
            if (c >= u'A' && c <= u'Z')
                c = c.toLower();
        ASSERT_TRUE(texts.Holds(index, asciiLower)) << text.toStdString();
        ASSERT_FALSE(texts.Holds(index, text + u'ａ')) << text.toStdString();
    }
    EXPECT_GT(matched, 500);
    EXPECT_LT(matched, 2500);
}
