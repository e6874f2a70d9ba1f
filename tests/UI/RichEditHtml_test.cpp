// The clipboard HTML reader: the Windows form with its header and the bare
// HTML of Linux programs, split into text and picture items; the plain text
// of a text item.

#include "ClipboardHtmlFixture.h"
#include "PackageFixture.h"
#include "VTUI_RichEditHtml.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace
{

using Kind = THTMLContentKind;
const THTMLContentItem Br{Kind::Text, QStringLiteral("\r\n")};
THTMLContentItem T(const char16_t *text)
{
    return {Kind::Text, QString::fromUtf16(text)};
}
THTMLContentItem P(const char16_t *source)
{
    return {Kind::Picture, QString::fromUtf16(source)};
}

struct HtmlCase {
    const char *Name;
    QByteArray Data;
    std::vector<THTMLContentItem> Items;
};

const QString Words = QStringLiteral("<b>bold</b> second<br>last");
const std::vector<THTMLContentItem> WordItems = {T(u"bold"), T(u" second"), Br, T(u"last")};

class HtmlTable : public ::testing::TestWithParam<HtmlCase>
{
};

} // namespace

TEST_P(HtmlTable, GivesTheItemsInOrder)
{
    THTMLClipBoardFormat html;
    ASSERT_TRUE(html.ParseData(GetParam().Data));
    EXPECT_EQ(html.Items, GetParam().Items);
}

INSTANTIATE_TEST_SUITE_P(
    Fragments, HtmlTable,
    ::testing::Values(
        HtmlCase{"Header", WithHeader(Words), WordItems},
        HtmlCase{"HeaderMarkerWithSpace", WithHeader(Words, "<!--StartFragment -->"), WordItems},
        HtmlCase{"ChromiumBare", "<meta charset='utf-8'>" + Words.toUtf8(), WordItems},
        HtmlCase{"QtMarkersBare",
                 "<html><head><meta name=\"qrichtext\" content=\"1\" /></head><body><p><!--"
                 "StartFragment-->" +
                     Words.toUtf8() + "<!--EndFragment--></p></body></html>",
                 WordItems},
        HtmlCase{"FullDocumentBody",
                 "<!DOCTYPE html>\n<html><head><title>Page</title><style>b{color:red}</style>"
                 "</head>\n<body class=\"x\">" +
                     Words.toUtf8() + "</body></html>",
                 WordItems},
        HtmlCase{"TwoParagraphs", "<p>one</p>\r\n<p>two</p>", {T(u"one"), Br, T(u"two"), Br}},
        HtmlCase{"EveryBreakForm",
                 "a<br/>b<br />c<BR>d<br clear=all>e",
                 {T(u"a"), Br, T(u"b"), Br, T(u"c"), Br, T(u"d"), Br, T(u"e")}},
        HtmlCase{"BlockEnds",
                 "<div>a</div><ul><li>b</li></ul><h3>c</h3>",
                 {T(u"a"), Br, T(u"b"), Br, T(u"c"), Br}},
        HtmlCase{"LocalPicture",
                 "<p>see <img alt=\"a>b\" src=\"file:///tmp/a%20b/c.png\"></p>",
                 {T(u"see "), P(u"file:///tmp/a%20b/c.png"), Br}},
        HtmlCase{"PictureSourceEntities", "<IMG SRC='/tmp/x&amp;y.png'/>", {P(u"/tmp/x&y.png")}},
        HtmlCase{"NoTags", "plain text", {T(u"plain text")}}, HtmlCase{"Empty", "", {T(u"")}},
        HtmlCase{
            "ChineseAndEmoji", QString::fromUtf16(u"<p>你好 😀</p>").toUtf8(), {T(u"你好 😀"), Br}},
        HtmlCase{"ChineseWithHeader",
                 WithHeader(QString::fromUtf16(u"<b>张三</b>：早")),
                 {T(u"张三"), T(u"：早")}},
        HtmlCase{"EntitiesStay", "a &amp; &quot;b&quot;", {T(u"a &amp; &quot;b&quot;")}},
        HtmlCase{"StyleAndScriptSkipped",
                 "<style>p{}</style>x<script>if (a<b) alert(1)</script>y<!-- c > d -->z",
                 {T(u"x"), T(u"y"), T(u"z")}},
        HtmlCase{"LessThanInText", "a < b <i>c</i>", {T(u"a < b "), T(u"c")}},
        HtmlCase{"WrappedSource",
                 "<p>some long\r\n   text</p>\r\n  <p>next</p>",
                 {T(u"some long text"), Br, T(u"next"), Br}},
        HtmlCase{"UnfinishedTagAtEnd", "a<b", {T(u"a")}},
        HtmlCase{"Utf16WithBom",
                 QByteArray("\xFF\xFE", 2) +
                     QStringEncoder(QStringEncoder::Utf16LE)(QStringLiteral("<b>x</b>y")),
                 {T(u"x"), T(u"y")}}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(HtmlClipboard, HeaderFieldsComeFromTheBytes)
{
    const QString fragment = QString::fromUtf16(u"<b>张三</b>");
    const QByteArray data = WithHeader(fragment);
    THTMLClipBoardFormat html;
    ASSERT_TRUE(html.ParseData(data));
    EXPECT_EQ(html.Version, "0.9");
    EXPECT_EQ(html.SourceURL, "https://example.com/a:b");
    EXPECT_EQ(data.mid(html.StartFragment, html.EndFragment - html.StartFragment),
              fragment.toUtf8());
    EXPECT_TRUE(html.HTML.startsWith("<html><body>"));
    EXPECT_TRUE(html.HTML.endsWith("</html>"));
    EXPECT_EQ(html.Fragment, fragment);
}

TEST(HtmlClipboard, FragmentOffsetsServeWithoutMarkers)
{
    QByteArray data = WithHeader(QStringLiteral("<i>x</i>"));
    data.replace("<!--StartFragment-->", "<!--StartFragmenX-->");
    THTMLClipBoardFormat html;
    ASSERT_TRUE(html.ParseData(data));
    EXPECT_EQ(html.Items, (std::vector<THTMLContentItem>{T(u"x")}));
}

TEST(HtmlClipboard, BadHeadersAndOversizedDataGiveNoItems)
{
    UIReportRecorder reports;
    const QByteArray cases[] = {
        "Version:0.9\r\nStartHTML:abc\r\nEndHTML:10\r\n<html>x</html>",
        "Version:0.9\r\nEndHTML:10\r\n<html>x</html>",
        QByteArray(THTMLClipBoardFormat::MaxDataSize + 1, 'a'),
    };
    for (const QByteArray &data : cases) {
        THTMLClipBoardFormat html;
        EXPECT_FALSE(html.ParseData(data)) << data.left(40).constData();
        EXPECT_TRUE(html.Items.empty());
    }
    ASSERT_EQ(UIReportRecorder::Reports().size(), 3);
    EXPECT_EQ(UIReportRecorder::Reports()[0].Unit, "VTUI_RichEdit");
    EXPECT_EQ(UIReportRecorder::Reports()[0].Method, "THTMLClipBoardFormat.ParseData");
}

TEST(HtmlClipboard, PlainTextDecodesEveryEntityAndBreak)
{
    const struct {
        const char16_t *In, *Out;
    } rows[] = {
        {u"a&nbsp;b\u00A0c", u"a b c"},
        {u"&lt;b&gt; &AMP; &amp;lt;", u"<b> &AMP; &lt;"}, // names are case-sensitive
        {u"&quot;&apos;&#39;&#8217;&#x1F600;&eacute;&euro;", u"\"''’😀é€"},
        {u"a<br>b<BR/>c<br />d", u"a\r\nb\r\nc\r\nd"},
        {u"&unknown; &amp &#; &#xZZ; & end", u"&unknown; &amp &#; &#xZZ; & end"},
        {u"&#0;&#xD800;&#x110000;", u"\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(HTMLToPlainText(QString::fromUtf16(row.In)), QString::fromUtf16(row.Out))
            << QString::fromUtf16(row.In).toStdString();
}
