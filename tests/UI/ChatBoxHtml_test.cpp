// The transcript's message HTML as text: escaping and links, object
// elements, notices, emotions, the header and body, and the mapping of that
// HTML onto the rich-text document.

#include "VTCore_MessageBound.h"
#include "VTUI_ChatBoxAdapter.h"
#include "VTUI_ChatBoxHtml.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <ostream>

// Failures show the text, not its code units.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}

namespace
{

const QString Md5 = QStringLiteral("0123456789abcdef0123456789abcdef");

struct FilterCase {
    const char *Name;
    QString Text;
    QString Html;
};

TEST(ChatBoxHtml, FilterHTMLCodeEscapesBreaksAndLinks)
{
    const std::vector<TChatEmotion> faces{
        {QStringLiteral("[EM]smile[/EM]"), QStringLiteral("/e/smile.gif")}};
    const QString smile = QStringLiteral("<img border=\"0\" src=\"file:///e/smile.gif\" />");
    const FilterCase cases[] = {
        {"escapes", QStringLiteral("a<b & c"), QStringLiteral("a&lt;b&nbsp;&amp;&nbsp;c")},
        {"crlf", QStringLiteral("x\r\ny"), QStringLiteral("x&nbsp;<br>y")},
        {"cr", QStringLiteral("x\ry"), QStringLiteral("x&nbsp;<br>y")},
        {"lf", QStringLiteral("x\ny"), QStringLiteral("x&nbsp;<br>y")},
        {"two lf", QStringLiteral("x\n\ny"), QStringLiteral("x&nbsp;<br>&nbsp;<br>y")},
        {"quotes", QStringLiteral("\"q\" 'a'"), QStringLiteral("&quot;q&quot;&nbsp;&#39;a&#39;")},
        {"http and www", QStringLiteral("http://a.cn/p www.b.cn"),
         QStringLiteral("<a href=\"http://a.cn/p\" target=\"_self\"><font "
                        "color=\"#0000ff\">http://a.cn/p</font></a>"
                        "&nbsp;<a href=\"http://www.b.cn\" target=\"_self\"><font "
                        "color=\"#0000ff\">www.b.cn</font></a>")},
        {"https", QStringLiteral("go https://h.cn/x?a=1&b=2"),
         QStringLiteral("go&nbsp;<a href=\"https://h.cn/x?a=1&amp;b=2\" target=\"_self\"><font "
                        "color=\"#0000ff\">"
                        "https://h.cn/x?a=1&amp;b=2</font></a>")},
        {"not a scheme", QStringLiteral("httpfoo://x http:// wwwx"),
         QStringLiteral("httpfoo://x&nbsp;http://&nbsp;wwwx")},
        {"emotion", QStringLiteral("hi[em]SMILE[/em]!"),
         QStringLiteral("hi") + smile + QStringLiteral("!")},
        {"emotion not in a link", QStringLiteral("http://a.cn/[EM]smile[/EM]"),
         QStringLiteral("<a href=\"http://a.cn/[EM]smile[/EM]\" target=\"_self\"><font "
                        "color=\"#0000ff\">"
                        "http://a.cn/[EM]smile[/EM]</font></a>")},
    };
    for (const FilterCase &c : cases)
        EXPECT_EQ(FilterHTMLCode(c.Text, true, faces), c.Html) << c.Name;
    EXPECT_EQ(FilterHTMLCode(QStringLiteral("http://a.cn"), false), QStringLiteral("http://a.cn"));
}

TEST(ChatBoxHtml, AnAddressCannotLeaveItsAttribute)
{
    // A quote is no part of a strict address: the text stays text.
    const QString html =
        FilterHTMLCode(QStringLiteral("http://x.cn/\"onmouseover=\"alert(1)"), true);
    EXPECT_EQ(html, QStringLiteral("http://x.cn/&quot;onmouseover=&quot;alert(1)"));
    // An address the link rule accepts is written encoded.
    EXPECT_EQ(FilterHTMLCode(QStringLiteral("www.x.cn/a%22b"), true),
              QStringLiteral("<a href=\"http://www.x.cn/a%22b\" target=\"_self\"><font "
                             "color=\"#0000ff\">www.x.cn/a%22b</font></a>"));
}

TEST(ChatBoxHtml, ElementNamesAndDigests)
{
    struct Case {
        QString Element, Md5, Short;
    } cases[] = {
        {QStringLiteral("[Msg_Image]photo-%1.png[/Msg_Image]").arg(Md5), Md5,
         QStringLiteral("photo.png")},
        {QStringLiteral("[Msg_File]a-b.c-%1.tar.gz[/Msg_File]").arg(Md5),
         Md5 + QStringLiteral(".tar"), QStringLiteral("a-b.c.gz")},
        {QStringLiteral("[Msg_File]nodash.txt[/Msg_File]"), QString(),
         QStringLiteral("[Msg_File]nodash.txt[/Msg_File]")},
        {QStringLiteral("[Msg_Image]x-nodot[/Msg_Image]"), QString(),
         QStringLiteral("[Msg_Image]x-nodot[/Msg_Image]")},
        {QStringLiteral("plain"), QString(), QStringLiteral("plain")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetSuperObjectMD5(c.Element), c.Md5) << c.Element.toStdString();
        EXPECT_EQ(GetSuperObjectShortFileName(c.Element), c.Short) << c.Element.toStdString();
    }
}

class ObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Folder = QDir(Dir.path()).filePath(QStringLiteral("objects"));
        ASSERT_TRUE(QDir().mkpath(Folder));
        Env.WaitingImagePath = Dir.filePath(QStringLiteral("wait.gif"));
        Env.WaitingFilePath = Dir.filePath(QStringLiteral("waitfile.gif"));
        Env.ObjectFolder = Folder;
        Env.Vouched = &Vouched;
        Env.IconFile = [](const QString &) { return QStringLiteral("/icons/doc.ico"); };
    }
    QString Picture(const QString &name, int width, int height)
    {
        const QString path = QDir(Folder).filePath(name);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QTemporaryDir Dir;
    QString Folder;
    QSet<QString> Vouched;
    TChatRenderEnv Env;
};

TEST_F(ObjectsTest, BestShowSize)
{
    int w = 0, h = 0;
    ASSERT_TRUE(GetBestImgShowSize(Picture(QStringLiteral("big.png"), 800, 600), w, h));
    EXPECT_EQ(QSize(w, h), QSize(340, 255));
    ASSERT_TRUE(GetBestImgShowSize(Picture(QStringLiteral("small.png"), 200, 100), w, h));
    EXPECT_EQ(QSize(w, h), QSize(200, 100));
    EXPECT_FALSE(GetBestImgShowSize(QDir(Folder).filePath(QStringLiteral("none.png")), w, h));
    QFile text(QDir(Folder).filePath(QStringLiteral("t.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    text.close();
    EXPECT_FALSE(GetBestImgShowSize(text.fileName(), w, h));
}

TEST_F(ObjectsTest, PicturesOnDiskWaitingAndTwice)
{
    const QString onDisk = QStringLiteral("[Msg_Image]a-%1.png[/Msg_Image]").arg(Md5);
    const QString path = Picture(QStringLiteral("a-%1.png").arg(Md5), 800, 600);
    const QString missing =
        QStringLiteral("[Msg_Image]b-%1.png[/Msg_Image]").arg(QString(32, u'f'));
    const QString missingPath =
        QDir(Folder).filePath(QStringLiteral("b-%1.png").arg(QString(32, u'f')));
    const QString html =
        GetSuperObjects(QStringLiteral("x") + onDisk + missing + onDisk,
                        onDisk + u'|' + path + u'\n' + missing + u'|' + missingPath, Env);
    const QString shown =
        QStringLiteral("<img id=\"img_%1\" src=\"%2\" width=\"340px\" height=\"255px\"  "
                       "ondblclick=\"location.href='about:OpenImage%3'\" title=\"双击查看原图\" />")
            .arg(Md5, QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded), path);
    const QString waiting =
        QStringLiteral(
            "<img id=\"img_%1\" src=\"%2\" ondblclick=\"location.href='about:OpenImage%3'\" "
            "title=\"正在加载图片...\" />")
            .arg(QString(32, u'f'), QUrl::fromLocalFile(Env.WaitingImagePath).toString(),
                 missingPath);
    EXPECT_EQ(html, QStringLiteral("x") + shown + waiting + shown);
    EXPECT_TRUE(Vouched.contains(path));
}

TEST_F(ObjectsTest, HostileNamesGetNoActionAndStayInTheirAttributes)
{
    const QString names[] = {QStringLiteral("..\\..\\x-%1.png").arg(Md5),
                             QStringLiteral("../x-%1.png").arg(Md5)};
    for (const QString &name : names) {
        const QString element = QStringLiteral("[Msg_Image]%1[/Msg_Image]").arg(name);
        const QString html = GetSuperObjects(element, element + u'|' + Folder + u'/' + name, Env);
        EXPECT_FALSE(html.contains(QLatin1String("about:OpenImage"))) << html.toStdString();
        const QString file = QStringLiteral("[Msg_File]%1[/Msg_File]").arg(name);
        EXPECT_FALSE(GetSuperObjects(file, file + u'|' + Folder + u'/' + name, Env)
                         .contains(QLatin1String("about:OpenFile")));
    }
    EXPECT_TRUE(Vouched.isEmpty());
    // A quote and markup in a file name stay text.
    const QString name = QStringLiteral("a\"'<img src=x onerror=alert(1)>-%1.doc").arg(Md5);
    const QString element = QStringLiteral("[Msg_File]%1[/Msg_File]").arg(name);
    const QString html =
        GetSuperObjects(element, element + u'|' + QDir(Folder).filePath(name), Env);
    EXPECT_TRUE(
        html.contains(QLatin1String("a&quot;&#39;&lt;img src=x onerror=alert(1)&gt;.doc</a>")))
        << html.toStdString();
    const TAdaptedChatHtml adapted = AdaptChatHtml(html, [](const QString &a) { return a; });
    ASSERT_EQ(adapted.Images.size(), 1u); // the icon only
}

TEST_F(ObjectsTest, NoticesShowLinksOnlyForTheReceiverOfACompletedTransfer)
{
    struct Case {
        const char *Name;
        QString Params;
        bool Links;
    } cases[] = {
        {"receiver", QStringLiteral("7,False,20,10,20,1,99,f.txt"), true},
        {"nothing moved", QStringLiteral("7,False,20,10,20,1,0,f.txt"), false},
        {"sender", QStringLiteral("7,False,10,10,20,1,99,f.txt"), false},
        {"no number", QStringLiteral("x,False,20,10,20,1,99,f.txt"), false},
        {"short", QStringLiteral("7,False"), false},
    };
    for (const Case &c : cases) {
        const QString element =
            QStringLiteral("[Msg_FileTrans]FileTransNotify_Receiver_7.txt[/Msg_FileTrans]");
        const QString content = QStringLiteral("收到文件 ") + element + c.Params;
        const QString html = GetSuperObjects(
            content, element + u'|' + QDir(Folder).filePath(QStringLiteral("none.txt")), Env);
        EXPECT_EQ(html.contains(QStringLiteral("about:OpenTransFile_File_7\">打开文件</a>")),
                  c.Links)
            << c.Name;
        EXPECT_FALSE(html.contains(QLatin1String("f.txt"))) << c.Name;
        EXPECT_TRUE(html.startsWith(QStringLiteral("收到文件"))) << c.Name;
    }
    // The parameter file wins over the comma text, under its own name only.
    const QString name = QStringLiteral("FileTransNotify_Receiver_8.txt");
    QFile file(QDir(Folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("8\nFalse\n20\n10\n20\n1\n5\nf.txt\n");
    file.close();
    const QString element = QStringLiteral("[Msg_FileTrans]%1[/Msg_FileTrans]").arg(name);
    EXPECT_TRUE(GetSuperObjects(element + QStringLiteral("0,0,0,0,0,0,0"),
                                element + u'|' + file.fileName(), Env)
                    .contains(QLatin1String("OpenTransFile_Dir_8")));
    const QString share = QStringLiteral("[Msg_ShareFile]../../etc/passwd[/Msg_ShareFile]");
    EXPECT_EQ(GetSuperObjects(share + QStringLiteral("33,x"),
                              share + QStringLiteral("|/etc/passwd"), Env),
              QStringLiteral("&nbsp;&nbsp;<a href=\"about:DownloadShareFile_33\">下载</a>"
                             "&nbsp;&nbsp;<a href=\"about:SaveAsShareFile_33\">另存为</a>"));
}

// Emotions replaced as the list orders them: one emotion after the other,
// every occurrence, case ignored, never inside markup an earlier one made.
QString FacesOneByOne(const QString &text, const std::vector<TChatEmotion> &emotions)
{
    QString out = text;
    for (const TChatEmotion &emotion : emotions) {
        const QString code = FilterHTMLCode(emotion.Code, false);
        const QString html =
            QStringLiteral("<img border=\"0\" src=\"%1\" />")
                .arg(
                    EscapeHtml(QUrl::fromLocalFile(emotion.FileName).toString(QUrl::FullyEncoded)));
        QString next;
        for (qsizetype i = 0; i < out.size();) {
            if (out[i] == u'<') {
                const qsizetype end = out.indexOf(u'>', i);
                const qsizetype stop = end < 0 ? out.size() : end + 1;
                next += out.mid(i, stop - i);
                i = stop;
            } else if (!code.isEmpty() &&
                       QStringView(out).mid(i).startsWith(code, Qt::CaseInsensitive)) {
                next += html;
                i += code.size();
            } else {
                next += out[i++];
            }
        }
        out = next;
    }
    return out;
}

TEST(ChatBoxHtml, EmotionsInOnePassAsTheListOrdersThem)
{
    // Codes that overlap, share starts, differ in case, repeat and hold a
    // line break (markup once escaped).
    const std::vector<TChatEmotion> faces{
        {QStringLiteral("bc"), QStringLiteral("/e/1.gif")},
        {QStringLiteral("ab"), QStringLiteral("/e/2.gif")},
        {QStringLiteral("abc"), QStringLiteral("/e/3.gif")},
        {QStringLiteral("Ca"), QStringLiteral("/e/4.gif")},
        {QStringLiteral("bc"), QStringLiteral("/e/5.gif")},
        {QStringLiteral("a\nb"), QStringLiteral("/e/6.gif")},
        {QStringLiteral("\u00c9"), QStringLiteral("/e/7.gif")},
        {QString(), QStringLiteral("/e/8.gif")},
    };
    const QString table[] = {QStringLiteral("abc"),          QStringLiteral("abcabca"),
                             QStringLiteral("ABCa bc"),      QStringLiteral("a\nbc"),
                             QStringLiteral("x<y>bc\u00e9"), QString()};
    for (const QString &text : table)
        EXPECT_EQ(GetFaces(FilterHTMLCode(text, false), faces),
                  FacesOneByOne(FilterHTMLCode(text, false), faces))
            << text.toStdString();
    // And for texts of those letters at random.
    const QString letters = QStringLiteral("abcABC \n<>\u00e9");
    quint32 seed = 52;
    for (int round = 0; round < 1500; ++round) {
        QString text;
        for (int n = int((seed = seed * 1664525u + 1013904223u) >> 28); n > 0; --n)
            text += letters[qsizetype(((seed = seed * 1664525u + 1013904223u) >> 24) %
                                      quint32(letters.size()))];
        const QString escaped = FilterHTMLCode(text, false);
        ASSERT_EQ(GetFaces(escaped, faces), FacesOneByOne(escaped, faces)) << text.toStdString();
    }
}

TEST_F(ObjectsTest, AMessageShowsItsFirstPicturesAndItsStartOnly)
{
    Env.Emotions = {{QStringLiteral("[EM]smile[/EM]"), QStringLiteral("/e/smile.gif")}};
    const QString code = QStringLiteral("[EM]smile[/EM]");
    // More codes than pictures, in two text runs around a link: the first
    // pictures show, the codes past them stay text.
    const QString content = code.repeated(ChatBoxMaxEmotions - 10) +
                            QStringLiteral(" http://a.cn ") + code.repeated(60);
    const QString html = GetSuperObjects(content, QString(), Env);
    EXPECT_EQ(html.count(QStringLiteral("<img")), ChatBoxMaxEmotions);
    EXPECT_EQ(html.count(code), 50);
    EXPECT_TRUE(html.endsWith(code.repeated(50)));

    // A long message is cut, never in a character, with a line saying so.
    const QString mark = QStringLiteral("[消息过长，其后 %1 个字符未显示]");
    const QString whole(ChatBoxMaxShownChars, u'x');
    EXPECT_FALSE(GetSuperObjects(whole, QString(), Env).contains(QStringLiteral("消息过长")));
    EXPECT_TRUE(GetSuperObjects(whole + QStringLiteral("abc"), QString(), Env)
                    .endsWith(mark.arg(3) + QStringLiteral("</span>")));
    const QString pair = QStringLiteral("\U0001F600");
    const QString straddling = QString(ChatBoxMaxShownChars - 1, u'x') + pair;
    const QString cut = GetSuperObjects(straddling, QString(), Env);
    EXPECT_TRUE(cut.startsWith(QString(ChatBoxMaxShownChars - 1, u'x') + QStringLiteral("<br>")));
    EXPECT_TRUE(cut.contains(mark.arg(2)));

    // A message cut where it came in shows all it kept and its own line,
    // grey; the transcript's line is not added for it.
    const QString kept = BoundMessage(QString(MaxMessageChars + 7, u'x'));
    const QString shown = GetSuperObjects(kept, QString(), Env);
    EXPECT_TRUE(shown.startsWith(QString(MaxMessageChars, u'x') + QStringLiteral("<br>")));
    EXPECT_TRUE(shown.endsWith(
        QStringLiteral("<span style=\"color:#808080\">[消息过长，其后 7 个字符未保存]</span>")));
    EXPECT_FALSE(shown.contains(QStringLiteral("未显示")));
}

TEST_F(ObjectsTest, PicturesPastTheCapAreLeftOutAndCounted)
{
    // Elements as the client writes them are split out in one pass; any
    // other form of a line takes the general way. Either way no element
    // shows as text, and the pictures past the cap only as their count.
    const auto element = [](int n) {
        return QStringLiteral("[Msg_Image]p%1-%2.png[/Msg_Image]")
            .arg(n)
            .arg(n, 32, 10, QLatin1Char('0'));
    };
    const struct {
        const char *Name;
        int Pictures;
        bool Upper;  // the content spells the tags in capitals
        bool Prefix; // one line's element begins with text of its own
    } cases[] = {
        {"under the cap", ChatBoxMaxPictures, false, false},
        {"past the cap", ChatBoxMaxPictures + 7, false, false},
        {"capitals in the content", ChatBoxMaxPictures + 2, true, false},
        {"a line of another form", ChatBoxMaxPictures + 3, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QString content = QStringLiteral("look");
        QStringList lines;
        for (int n = 0; n < c.Pictures; ++n) {
            const QString prefix = c.Prefix && n == 1 ? QStringLiteral("@") : QString();
            content += prefix + (c.Upper ? element(n).toUpper() : element(n)) + u' ';
            lines << prefix + element(n) + u'|' + QDir(Folder).filePath(QStringLiteral("x.png"));
        }
        const QString html = GetSuperObjects(content, lines.join(u'\n'), Env);
        EXPECT_EQ(html.count(QStringLiteral("<img")), std::min(c.Pictures, ChatBoxMaxPictures));
        EXPECT_FALSE(html.contains(QStringLiteral("[Msg_Image]"), Qt::CaseInsensitive));
        const QString mark = QStringLiteral("[图片过多，其后 %1 张图片未显示]");
        EXPECT_EQ(html.contains(mark.arg(c.Pictures - ChatBoxMaxPictures)),
                  c.Pictures > ChatBoxMaxPictures);
        EXPECT_TRUE(html.startsWith(QStringLiteral("look<img")));
    }
}

TEST(ChatBoxHtml, HeaderAndBody)
{
    TChatMessageParts parts;
    parts.Received = true;
    parts.SenderName = QStringLiteral("<img src=x onerror=alert(1)>");
    parts.UserId = 42;
    parts.TimeText = QStringLiteral("12:00:00");
    parts.MsgId = QStringLiteral("m1");
    parts.FontText = QStringLiteral("\"宋体\", 12, [Bold|Underline|Strikeout], [0000FF]");
    const QString html = BuildMessageHtml(parts, QStringLiteral("hi"));
    EXPECT_TRUE(html.contains(QLatin1String("&lt;img src=x onerror=alert(1)&gt;(<span")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(
        QLatin1String("about:useridpopmenu42'\">42</span>)&nbsp;12:00:00<br></div>")));
    EXPECT_TRUE(html.contains(
        QStringLiteral("font-family:'宋体','Noto Sans CJK SC';font-size:12pt;color:#ff0000;"
                       "font-weight:bold;text-decoration:underline line-through;\">hi<br></div>")))
        << html.toStdString();
    parts.AutoReply = true;
    parts.Bubble = true;
    parts.Grey = true;
    const QString reply = BuildMessageHtml(parts, QStringLiteral("hi"));
    EXPECT_TRUE(reply.startsWith(QLatin1String("<b class=\"b1\"></b>")));
    EXPECT_TRUE(
        reply.contains(QStringLiteral("[自动回复]hi&nbsp;<span id=\"NoHintAutoWriteBack\"")));
    EXPECT_TRUE(reply.contains(QLatin1String("color:#808080\">")));
    parts.Received = false;
    parts.ResendLink = true;
    EXPECT_TRUE(BuildMessageHtml(parts, QString())
                    .contains(QStringLiteral(
                        "<span id=\"ResendMessagem1\" "
                        "style=\"color:#28a9ff;text-decoration:underline;cursor:pointer;\" "
                        "onclick=\"location.href='about:ResendMessagem1'\">["
                        "消息可能未送达，请点击重发]</span>")));
}

TEST(ChatBoxAdapter, MapsTheMarkupOntoTheDocument)
{
    QStringList links;
    const auto token = [&](const QString &address) {
        links << address;
        return QStringLiteral("about:vt%1").arg(links.size());
    };
    struct Case {
        const char *Name;
        QString Html, Adapted;
    } cases[] = {
        {"clickable span",
         QStringLiteral("<span id=\"R1\" style=\"color:#28a9ff;cursor:pointer;\" "
                        "onclick=\"location.href='about:ResendMessage1'\">x</span>"),
         QStringLiteral("<a href=\"about:vt1\" style=\"color:#28a9ff\">x</a>")},
        {"padding and em",
         QStringLiteral(
             "<div onselectstart=\"x\" style=\"clear:both;margin:0;padding:2px 0px 0px 16px;"
             "line-height:1.5em;font-size:10pt\">t<br></div>"),
         QStringLiteral(
             "<div style=\"line-height:150%;font-size:10pt;margin-top:2px;margin-right:0px;"
             "margin-bottom:0px;margin-left:16px\">t</div>")},
        {"floating div", QStringLiteral("<div style=\"float:left;color:red\">a</div>b"),
         QStringLiteral("<span style=\"color:red\">a</span>b")},
        {"bubble",
         QStringLiteral(
             "<b class=\"b1\"></b><div class=\"b d1\"><div style=\"margin:0\">a</div></div>"
             "<b class=\"b1b\"></b><b>bold</b>"),
         QStringLiteral(
             "<div style=\"margin-top:0px;margin-right:0px;margin-bottom:0px;margin-left:0px;"
             "background-color:#fceaa5\">a</div><b>bold</b>")},
        {"web link",
         QStringLiteral("<a href=\"http://a.cn/?a=1&amp;b\" target=\"_self\"><font "
                        "color=\"#0000ff\">a</font></a>"),
         QStringLiteral("<a href=\"about:vt2\"><font color=\"#0000ff\">a</font></a>")},
        {"picture",
         QStringLiteral(
             "a\uE000<img id=\"img_1\" src=\"file:///p/a%20b.png\" width=\"340px\" "
             "height=\"255px\" ondblclick=\"location.href='about:OpenImage/p/a b.png'\" />"),
         QStringLiteral("a\uFFFD\uE000")},
        {"unknown element", QStringLiteral("<script>x</script><iframe src=\"y\">z</iframe>"),
         QStringLiteral("xz")},
    };
    for (const Case &c : cases) {
        const TAdaptedChatHtml adapted = AdaptChatHtml(c.Html, token);
        EXPECT_EQ(adapted.Html, c.Adapted) << c.Name;
    }
    EXPECT_EQ(links, (QStringList{QStringLiteral("about:ResendMessage1"),
                                  QStringLiteral("http://a.cn/?a=1&b")}));
    // The clickable span's id names its link apart from the document.
    const TAdaptedChatHtml span = AdaptChatHtml(cases[0].Html, token);
    EXPECT_EQ(span.LinkIds, (std::vector<std::pair<QString, QString>>{
                                {QStringLiteral("R1"), QStringLiteral("about:vt3")}}));
    const TAdaptedChatHtml picture = AdaptChatHtml(cases[5].Html, token);
    ASSERT_EQ(picture.Images.size(), 1u);
    EXPECT_EQ(picture.Images[0].File, QStringLiteral("/p/a b.png"));
    EXPECT_EQ(QSize(picture.Images[0].Width, picture.Images[0].Height), QSize(340, 255));
    EXPECT_EQ(picture.Images[0].OpenPath, QStringLiteral("/p/a b.png"));
    EXPECT_EQ(picture.Ids, QStringList{QStringLiteral("img_1")});
}

} // namespace

namespace
{

struct SanitiseCase {
    const char *Name;
    QString Html;
    QString Shown;
};

TEST(ChatBoxHtml, SanitiseHtmlKeepsFormattingAndEscapesTheRest)
{
    const SanitiseCase cases[] = {
        {"formatting kept", QStringLiteral("<B>bold</B><br/>x<p align=center>p</p>"),
         QStringLiteral("<b>bold</b><br>x<p align=\"center\">p</p>")},
        {"text and entities", QStringLiteral("a &amp; b &lt;c&gt; & d > e"),
         QStringLiteral("a &amp; b &lt;c&gt; &amp; d &gt; e")},
        {"script shows as text", QStringLiteral("<script>alert(1)</script>"),
         QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")},
        {"handlers dropped", QStringLiteral("<b onclick=\"evil()\" style='color:red'>x</b>"),
         QStringLiteral("<b style=\"color:red;\">x</b>")},
        {"web link kept",
         QStringLiteral("<a href=\"https://x.test/a?b=1&amp;c=2\" target=_blank>"
                        "go</a>"),
         QStringLiteral("<a href=\"https://x.test/a?b=1&amp;c=2\">go</a>")},
        {"marked link kept", QStringLiteral("<a href='http://oa.test/t;opentype=1'>t</a>"),
         QStringLiteral("<a href=\"http://oa.test/t;opentype=1\">t</a>")},
        {"javascript link", QStringLiteral("<a href=\"javascript:alert(1)\">x</a>"),
         QStringLiteral("<a>x</a>")},
        {"encoded javascript", QStringLiteral("<a href=\"javascript&#58;alert(1)\">x</a>"),
         QStringLiteral("<a>x</a>")},
        {"file link", QStringLiteral("<a href=file:///etc/passwd>x</a>"),
         QStringLiteral("<a>x</a>")},
        {"href on a span", QStringLiteral("<span href=\"http://x.test/\">x</span>"),
         QStringLiteral("<span>x</span>")},
        {"picture is text", QStringLiteral("<img src=\"file:///etc/passwd\">"),
         QStringLiteral("&lt;img src=&quot;file:///etc/passwd&quot;&gt;")},
        {"style loading a file", QStringLiteral("<div style=\"background:URL(file:///x)\">d</div>"),
         QStringLiteral("<div>d</div>")},
        {"quote cannot leave", QStringLiteral("<font face='red\" onclick=\"x'>f</font>"),
         QStringLiteral("<font face=\"red&quot; onclick=&quot;x\">f</font>")},
        {"title dropped, its markup too",
         QStringLiteral("<span title=\"<img src='file:///etc/x.png'>\" style=\"color:red\">t</span>"
                        "<a title='<b>x</b>' href=\"http://x.test/\">y</a>"),
         QStringLiteral("<span style=\"color:red;\">t</span><a href=\"http://x.test/\">y</a>")},
        {"iframe and comment", QStringLiteral("<iframe src=x></iframe><!-- c -->"),
         QStringLiteral("&lt;iframe src=x&gt;&lt;/iframe&gt;&lt;!-- c --&gt;")},
        {"stray and unterminated", QStringLiteral("1 < 2 <b title=\"open"),
         QStringLiteral("1 &lt; 2 &lt;b title=&quot;open")},
        {"notice text", QStringLiteral(u"停电通知<br>明天 <b>9:00</b> 起"),
         QStringLiteral(u"停电通知<br>明天 <b>9:00</b> 起")},
    };
    for (const SanitiseCase &c : cases)
        EXPECT_EQ(SanitiseHtml(c.Html), c.Shown) << c.Name;
}

QString Repeat(const QString &unit, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

TEST(ChatBoxHtml, SanitiseHtmlBoundsAndBalancesTheNesting)
{
    static_assert(SanitiseMaxNesting == 12 && SanitiseMaxTableNesting == 2);
    const int deep = int(SanitiseMaxNesting);
    const SanitiseCase cases[] = {
        {"open elements closed", QStringLiteral("<b><i>x"), QStringLiteral("<b><i>x</i></b>")},
        {"crossed tags", QStringLiteral("<b><i>x</b>y</i>"), QStringLiteral("<b><i>x</i></b>y")},
        {"stray closing tags dropped", QStringLiteral("</td></table>x</b>"), QStringLiteral("x")},
        {"divs past the bound keep their text",
         Repeat(QStringLiteral("<div>"), deep + 3) + QStringLiteral("x") +
             Repeat(QStringLiteral("</div>"), deep + 3) + QStringLiteral("<b>y</b>"),
         Repeat(QStringLiteral("<div>"), deep) + QStringLiteral("x") +
             Repeat(QStringLiteral("</div>"), deep) + QStringLiteral("<b>y</b>")},
        // Two tables deep at most; the rows and cells of the dropped
        // tables stay, within the depth of twelve.
        {"tables past their bound",
         Repeat(QStringLiteral("<table><tr><td>"), 4) + QStringLiteral("x") +
             Repeat(QStringLiteral("</td></tr></table>"), 4),
         Repeat(QStringLiteral("<table><tr><td>"), 2) + Repeat(QStringLiteral("<tr><td>"), 2) +
             QStringLiteral("x") + Repeat(QStringLiteral("</td></tr>"), 2) +
             Repeat(QStringLiteral("</td></tr></table>"), 2)},
        {"unclosed tables closed", Repeat(QStringLiteral("<table><tr><td>"), 20),
         Repeat(QStringLiteral("<table><tr><td>"), 2) + Repeat(QStringLiteral("<tr><td>"), 3) +
             Repeat(QStringLiteral("</td></tr>"), 3) +
             Repeat(QStringLiteral("</td></tr></table>"), 2)},
        {"cut at the cap", QString(SanitiseMaxChars, u'a') + QStringLiteral("<b>b</b>"),
         QString(SanitiseMaxChars, u'a')},
    };
    for (const SanitiseCase &c : cases)
        EXPECT_EQ(SanitiseHtml(c.Html), c.Shown) << c.Name;
}

TEST(ChatBoxHtml, SanitiseHtmlDropsStylesThatHideOrOverlay)
{
    const SanitiseCase cases[] = {
        {"transparent text", QStringLiteral("<span style=\"color:transparent\">x</span>"),
         QStringLiteral("<span>x</span>")},
        {"tiny text",
         QStringLiteral("<span style=\"font-size:1px\">x</span><p style='font-size:"
                        "6pt'>y</p>"),
         QStringLiteral("<span>x</span><p>y</p>")},
        {"white on white",
         QStringLiteral("<font color=#ffffff>x</font><span style=\"color:#fefefe;"
                        "background-color:white\">y</span>"),
         QStringLiteral("<font>x</font><span style=\"background-color:white;\">y</span>")},
        {"a colour name with more behind a NUL",
         QStringLiteral("<span style=\"color:red") + QChar(0) +
             QStringLiteral("transparent;font-weight:bold\">x</span><font color=\"red") + QChar(0) +
             QStringLiteral("x\">y</font>"),
         QStringLiteral("<span style=\"font-weight:bold;\">x</span><font>y</font>")},
        {"dark background",
         QStringLiteral("<table bgcolor=black><tr><td style=\"background-color:#000\">x</td>"
                        "</tr></table>"),
         QStringLiteral("<table><tr><td>x</td></tr></table>")},
        {"negative margin over the title",
         QStringLiteral("<table style=\"margin-top:-40px\"><tr><td>x</td></tr></table>"),
         QStringLiteral("<table><tr><td>x</td></tr></table>")},
        {"negative line height", QStringLiteral("<p style=\"line-height:-5px\">x</p>"),
         QStringLiteral("<p>x</p>")},
        {"placed or hidden",
         QStringLiteral("<div style=\"position:absolute;top:0;display:none;"
                        "visibility:hidden\">x</div>"),
         QStringLiteral("<div>x</div>")},
        {"smallest font size", QStringLiteral("<font size=1>x</font><font size=\"+2\">y</font>"),
         QStringLiteral("<font>x</font><font size=\"+2\">y</font>")},
        {"a span of thousands",
         QStringLiteral("<table><tr><td colspan=100000 rowspan=2>x</td></tr>"
                        "</table>"),
         QStringLiteral("<table><tr><td rowspan=\"2\">x</td></tr></table>")},
        {"readable styles kept",
         QStringLiteral("<span style=\"color:red; font-weight:bold;font-size:12pt;"
                        "margin:0 4px\">x</span>"),
         QStringLiteral("<span style=\"color:red;font-weight:bold;font-size:12pt;margin:0 4px;\">"
                        "x</span>")},
    };
    for (const SanitiseCase &c : cases)
        EXPECT_EQ(SanitiseHtml(c.Html), c.Shown) << c.Name;
}

TEST(ChatBoxHtml, SanitiseHtmlStaysLinearOnHostileMarkup)
{
    // Unclosed quotes and tags repeated over a megabyte: one pass, and
    // nothing of it becomes markup.
    QString html;
    while (html.size() < 1024 * 1024)
        html += QStringLiteral("<b title=\"<a href='javascript:x'>");
    const QString shown = SanitiseHtml(html);
    EXPECT_FALSE(shown.contains(u"<a")) << qPrintable(shown.left(200));
    EXPECT_FALSE(shown.contains(u"href=\"")) << qPrintable(shown.left(200));
    QString many;
    while (many.size() < 1024 * 1024)
        many += QStringLiteral("<script><i>x</i>");
    const QString text = SanitiseHtml(many);
    EXPECT_FALSE(text.contains(u"<script"));
    EXPECT_TRUE(text.startsWith(u"&lt;script&gt;<i>x</i>"));
}

} // namespace
