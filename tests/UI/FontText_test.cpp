// The font text: the writer's form reads back exactly, and the reader follows
// the grammar (commas in a family, optional blanks, three fields, bad texts
// leave the font as it was, system colours).

#include "VTUI_Utils.h"

#include <gtest/gtest.h>

namespace
{

FontSpec Spec(const QString &family, int size, const QString &styles, TColor color)
{
    FontSpec fontSpec;
    fontSpec.Family = family;
    fontSpec.Size = size;
    fontSpec.Bold = styles.contains('B');
    fontSpec.Italic = styles.contains('I');
    fontSpec.Underline = styles.contains('U');
    fontSpec.Strikeout = styles.contains('S');
    fontSpec.Color = color;
    return fontSpec;
}

} // namespace

TEST(FontText, WriterTextsReadBackExactly)
{
    const struct {
        FontSpec Font;
        QString Text;
    } cases[] = {
        {Spec("Tahoma", 10, "BU", clRed), "\"Tahoma\", 10, [Bold|Underline], [0000FF]"},
        {Spec(QStringLiteral(u"微软雅黑"), 9, "", clBlack),
         QStringLiteral(u"\"微软雅黑\", 9, [], [000000]")},
        {Spec("A, B", 12, "BIUS", 0xABCDEF),
         "\"A, B\", 12, [Bold|Italic|Underline|Strikeout], [ABCDEF]"},
        {Spec("Tahoma", 9, "", clWindowText), "\"Tahoma\", 9, [], [FF000008]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        EXPECT_EQ(FontToString(c.Font, true), c.Text);
        FontSpec read;
        ASSERT_TRUE(StringToFont(c.Text, read, true));
        FontSpec expected = c.Font;
        expected.Color = ColorToRGB(c.Font.Color); // a system colour arrives as a plain one
        EXPECT_EQ(read, expected);
    }
}

TEST(FontText, ReaderFollowsTheGrammar)
{
    const FontSpec start = Spec("Start", 7, "I", 0x123456);
    const struct {
        QString Text;
        bool WithColor;
        bool Read;
        FontSpec Expected;
    } cases[] = {
        {"\"Tahoma\", 10, [Bold|Italic]", true, true, Spec("Tahoma", 10, "BI", 0x123456)},
        {"\"Tahoma\", 10, [Italic|Bold], [FF0000]", true, true, Spec("Tahoma", 10, "BI", clBlue)},
        {"\"Noto Sans, CJK\", 11, [Bold], [00FF00]", true, true,
         Spec("Noto Sans, CJK", 11, "B", 0x00FF00)},
        {"\"Say \"hi\", 3\", 8, [], [0]", true, true, Spec("Say \"hi\", 3", 8, "", clBlack)},
        {"\"Tahoma\",12,[Underline],[000000]", true, true, Spec("Tahoma", 12, "U", clBlack)},
        {"\"Tahoma\", 10, [], [FF000005]", true, true, Spec("Tahoma", 10, "", clWhite)},
        {"\"Tahoma\", 10, [Bold], [GG0000]", false, true, Spec("Tahoma", 10, "B", 0x123456)},
        {"\"Tahoma\", 10, [Bold], [0000000FF]", true, false, start},
        {"\"Tahoma\", 10, [Bold], [00GG00]", true, false, start},
        {"\"Tahoma\", 10, [Bold], []", true, false, start},
        {"\"Tahoma\", x, [Bold], [000000]", true, false, start},
        {"Tahoma, 10, [Bold], [000000]", true, false, start},
        {"\"Tahoma\", 10", true, false, start},
        {"", true, false, start},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        FontSpec font = start;
        EXPECT_EQ(StringToFont(c.Text, font, c.WithColor), c.Read);
        EXPECT_EQ(font, c.Expected);
    }
}

TEST(FontText, SizeIsPointsForControlsAndPixelsForSkinText)
{
    const FontSpec fontSpec = Spec("Tahoma", 9, "BS", clBlack);
    EXPECT_EQ(fontSpec.ToPointFont().pointSize(), 9);
    EXPECT_EQ(fontSpec.ToPixelFont().pixelSize(), 9);
    EXPECT_TRUE(fontSpec.ToPixelFont().bold());
    EXPECT_TRUE(fontSpec.ToPointFont().strikeOut());
    EXPECT_EQ(FontSpec::FromQFont(fontSpec.ToPointFont(), clBlack), fontSpec);
}
