// The chat input: pictures with ids among the text, the code text sent,
// the context request, the Alt-key event, and copy and paste between
// inputs, of HTML, of screenshots and of file lists.

#include "ClipboardHtmlFixture.h"
#include "GifWriter.h"
#include "PackageFixture.h"
#include "VTUI_ChatBoxHtml.h"
#include "VTUI_Prompts.h"
#include "VTUI_RichEdit.h"
#include "VTUI_RichEditClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <variant>

namespace
{

// Plays a conversation window: emotions by index, other pictures from its
// items, a new item (id from 10000 on) for a file it does not know.
struct WindowHost {
    std::vector<TVTRichEditImageItem> Items;
    quint32 LastId = 10100;
    struct Check {
        quint32 Id;
        QString Code, File;
        friend bool operator==(const Check &, const Check &) = default;
    };
    QList<Check> Checks;

    const TVTRichEditImageItem *Find(quint32 id) const
    {
        for (const auto &item : Items)
            if (item.ImageId == id)
                return &item;
        return nullptr;
    }
    void Bind(TVTRichEdit &edit)
    {
        edit.OnGetImageCode = [this](QObject *, quint32 id, QString &code) {
            if (id <= 9999)
                code = QStringLiteral("[EM]e%1[/EM]").arg(id);
            else if (const auto *item = Find(id))
                code = item->ImageCode;
        };
        edit.OnGetImageFile = [this](QObject *, quint32 id, QString &file) {
            if (const auto *item = Find(id))
                file = item->ImageFile;
        };
        edit.OnCheckImageFile = [this](QObject *, quint32 &id, QString &code, const QString &file) {
            Checks.append({id, code, file});
            for (const auto &item : Items)
                if (item.ImageFile == file) {
                    id = item.ImageId;
                    code = item.ImageCode;
                    return;
                }
            id = ++LastId;
            code = QStringLiteral("[Msg_Image]%1[/Msg_Image]").arg(QFileInfo(file).fileName());
            Items.push_back({id, code, file});
        };
    }
};

QString Glyph(QChar c)
{
    return QString(c);
}

class RichEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        picture = Png(QStringLiteral("pic.png"), Qt::red);
        host.Items = {{10001, QStringLiteral("<c1>"), picture},
                      {10002, QStringLiteral("<c2>"), Png(QStringLiteral("two.png"), Qt::blue)}};
        host.Bind(edit);
        // Never the user's own cache folder.
        SetPastedImageFolder(dir.filePath(QStringLiteral("Pasted")));
    }
    void TearDown() override { SetPastedImageFolder({}); }

    QString Png(const QString &name, QColor color)
    {
        QImage image(16, 12, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = dir.filePath(name);
        image.save(path);
        return path;
    }

    // Text (a "\n" makes a paragraph) and pictures by id, typed in order.
    using Token = std::variant<const char16_t *, quint32>;
    void Fill(TVTRichEdit &target, const std::vector<Token> &content)
    {
        for (const Token &token : content) {
            if (const auto *text = std::get_if<const char16_t *>(&token)) {
                target.insertPlainText(QString::fromUtf16(*text));
            } else {
                const quint32 id = std::get<quint32>(token);
                const auto *item = host.Find(id);
                ASSERT_TRUE(target.InsertImage(item ? item->ImageFile : picture, id));
            }
        }
    }
    std::vector<int> Positions(const TVTRichEdit &target)
    {
        std::vector<int> positions;
        for (const TRichEditImageInfo &image : target.GetImageList())
            positions.push_back(image.Position);
        return positions;
    }
    void Select(int start, int end)
    {
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
    }

    QTemporaryDir dir;
    QString picture;
    WindowHost host;
    TVTRichEdit edit;
};

struct CodeRow {
    const char *Name;
    std::vector<std::variant<const char16_t *, quint32>> Content;
    const char16_t *Code;
    std::vector<int> Positions;
};

} // namespace

TEST_F(RichEditTest, CodeTextPutsEachPictureWhereItStands)
{
    const CodeRow rows[] = {
        {"TwoPicturesBetweenLetters", {u"a", 10001u, 10002u, u"b"}, u"a<c1><c2>b", {1, 2}},
        {"SamePictureTwice", {10001u, 10001u}, u"<c1><c1>", {0, 1}},
        {"EmptyCodeVanishes", {u"a", 20000u, u"b"}, u"ab", {1}},
        {"OnlyBlanksAndEmptyCodes", {u"  ", 20000u, u" \t", 20000u}, u"", {2, 5}},
        {"EndsTrimmedInsideKept", {u" \n a  b \n "}, u"a  b", {}},
        {"AfterOneBreak", {u"x\n", 10001u}, u"x\r\n<c1>", {2}},
        {"AfterTwoBreaks", {u"x\n\n", 10001u, u"y\n", 10002u}, u"x\r\n\r\n<c1>y\r\n<c2>", {3, 6}},
        {"LineSeparator", {u"a\u2028b", 10001u}, u"a\r\nb<c1>", {3}},
        {"Emotion", {u"hi ", 3u}, u"hi [EM]e3[/EM]", {3}},
    };
    for (const CodeRow &row : rows) {
        SCOPED_TRACE(row.Name);
        edit.clear();
        Fill(edit, row.Content);
        EXPECT_EQ(edit.GetCodeText(), QString::fromUtf16(row.Code));
        EXPECT_EQ(Positions(edit), row.Positions);
    }
    // Without a code handler the pictures simply vanish.
    edit.clear();
    Fill(edit, {u"a", 10001u, u"b"});
    edit.OnGetImageCode = nullptr;
    EXPECT_EQ(edit.GetCodeText(), "ab");
}

TEST_F(RichEditTest, InsertImageTakesOnlyExistingPictures)
{
    QFile text(dir.filePath(QStringLiteral("note.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    edit.setPlainText(QStringLiteral("ab"));
    edit.moveCursor(QTextCursor::End);
    for (const QString &file : {QString(), QStringLiteral("   "),
                                dir.filePath(QStringLiteral("none.png")), text.fileName()}) {
        EXPECT_FALSE(edit.InsertImage(file, 10001)) << file.toStdString();
        EXPECT_EQ(edit.document()->characterCount(), 3);
    }
    ASSERT_TRUE(edit.InsertImage(picture, 10001));
    EXPECT_EQ(edit.toPlainText(), "ab" + Glyph(QChar::ObjectReplacementCharacter));
    EXPECT_EQ(edit.GetImageList(), (std::vector<TRichEditImageInfo>{{10001, 2}}));

    // An animated emotion shows its first frame.
    const QString gif = dir.filePath(QStringLiteral("e.gif"));
    QFile file(gif);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(MakeGif(6, 5, {{1, 10}, {3, 10}}));
    file.close();
    ASSERT_TRUE(edit.InsertImage(gif, 0));
    const QImage shown = edit.document()
                             ->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(gif))
                             .value<QImage>();
    ASSERT_EQ(shown.size(), QSize(6, 5));
    EXPECT_EQ(shown.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(edit.GetImageList().back(), (TRichEditImageInfo{0, 3}));
}

TEST_F(RichEditTest, ContextRequestRecordsTheSelectionKind)
{
    Fill(edit, {u"ab", 10001u, 10002u, u"c"});
    int raised = 0;
    edit.OnPopupContextMenu = [&](QObject *sender) {
        EXPECT_EQ(sender, &edit);
        ++raised;
    };
    const struct {
        int Start, End;
        quint16 Kind;
        bool Selected, Single, Multi;
        std::optional<quint32> Object;
    } rows[] = {
        {1, 1, SEL_EMPTY, false, false, false, std::nullopt},
        {0, 2, SEL_TEXT | SEL_MULTICHAR, true, false, false, std::nullopt},
        {2, 3, SEL_OBJECT, true, true, false, 10001u},
        {2, 4, SEL_OBJECT | SEL_MULTIOBJECT, true, false, true, std::nullopt},
        {1, 4, SEL_TEXT | SEL_OBJECT | SEL_MULTIOBJECT, true, false, true, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.Start << ".." << row.End);
        Select(row.Start, row.End);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(400, 400), QPoint(400, 400));
        QApplication::sendEvent(edit.viewport(), &event);
        EXPECT_EQ(edit.ContextSelType(), row.Kind);
        EXPECT_EQ(edit.ContextSelStart(), row.Start);
        EXPECT_EQ(edit.ContextSelEnd(), row.End);
        EXPECT_EQ(edit.ContentSelected(), row.Selected);
        EXPECT_EQ(edit.ObjectInSelection(), bool(row.Kind & SEL_OBJECT));
        EXPECT_EQ(edit.SingleObject(), row.Single);
        EXPECT_EQ(edit.MultiObject(), row.Multi);
        EXPECT_EQ(edit.ContextObject() ? std::optional(edit.ContextObject()->ImageId)
                                       : std::nullopt,
                  row.Object);
    }
    EXPECT_EQ(raised, 5);

    // Nothing selected: the picture under the pointer, on either half of it.
    edit.resize(300, 100);
    edit.show(); // the document is laid out at the viewport's width
    Select(0, 0);
    QTextCursor at(edit.document());
    at.setPosition(3);
    const QRect caret = edit.cursorRect(at); // the left edge of the second picture
    for (const int dx : {3, 12}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, caret.bottomLeft() + QPoint(dx, -3),
                                QPoint());
        QApplication::sendEvent(edit.viewport(), &event);
        ASSERT_TRUE(edit.ContextObject()) << dx;
        EXPECT_EQ(*edit.ContextObject(), (TRichEditImageInfo{10002, 3})) << dx;
        EXPECT_FALSE(edit.ContentSelected());
    }
}

TEST_F(RichEditTest, WindowShowsThroughTheInput)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, QColor(200, 30, 40));
    window.setPalette(colours);
    window.resize(200, 100);
    auto *input = new TVTRichEdit(&window);
    input->setFrameShape(QFrame::NoFrame);
    input->setGeometry(10, 10, 180, 80);
    input->setPlainText(QStringLiteral("x"));
    EXPECT_EQ(window.grab().toImage().pixelColor(150, 70), QColor(200, 30, 40));
}

TEST_F(RichEditTest, EveryAltKeyReachesTheHandlerAfterTheControl)
{
    QList<TSysKeyMessage> seen;
    edit.OnHandleSysKeyDown = [&](QObject *sender, TSysKeyMessage &message) {
        EXPECT_EQ(sender, &edit);
        seen << message;
        message.Handled = true;
    };
    const auto press = [&](int key, Qt::KeyboardModifiers mods, const QString &text) {
        QKeyEvent event(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(&edit, &event);
    };
    press(Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    press(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    press(Qt::Key_S, Qt::AltModifier | Qt::ControlModifier, QString());
    press(Qt::Key_F10, Qt::NoModifier, QString());
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].Key, Qt::Key_S);
    EXPECT_EQ(seen[0].Modifiers, Qt::AltModifier);
    EXPECT_EQ(seen[1].Key, Qt::Key_F10);
    EXPECT_EQ(edit.toPlainText(), "x");

    // A window's shortcut must not take an Alt key first, unless nobody listens.
    for (const bool listening : {true, false}) {
        if (!listening)
            edit.OnHandleSysKeyDown = nullptr;
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_S, Qt::AltModifier);
        override.ignore();
        QApplication::sendEvent(&edit, &override);
        EXPECT_EQ(override.isAccepted(), listening);
    }
}

// ---- Copy and paste.

namespace
{

struct ClipObj {
    QString Type, Text, Id, Code, File;
    friend bool operator==(const ClipObj &, const ClipObj &) = default;
};

std::vector<ClipObj> ReadObjects(const QByteArray &xml, QStringList &rootAttributes)
{
    std::vector<ClipObj> objs;
    QXmlStreamReader reader(xml);
    EXPECT_TRUE(reader.readNextStartElement());
    for (const auto &a : reader.attributes())
        rootAttributes << a.name().toString() + u'=' + a.value().toString();
    while (reader.readNextStartElement()) {
        const auto a = reader.attributes();
        ClipObj obj{a.value(QLatin1StringView("Type")).toString(),
                    {},
                    a.value(QLatin1StringView("ImageId")).toString(),
                    a.value(QLatin1StringView("ImageCode")).toString(),
                    a.value(QLatin1StringView("ImageFile")).toString()};
        obj.Text = reader.readElementText();
        objs.push_back(obj);
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return objs;
}

ClipObj Char(const char16_t *c)
{
    return {QStringLiteral("Char"), QString::fromUtf16(c)};
}

} // namespace

TEST_F(RichEditTest, CopyAndPasteBetweenInputsKeepPicturesAndLineBreaks)
{
    Fill(edit, {u"a", 10001u, u"b\n\tc 😀"});
    edit.selectAll();
    edit.copy();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat(QString::fromLatin1(RichEditClipboardFormat)));
    EXPECT_EQ(data->text(), "a" + picture + QString::fromUtf16(u"b\n\tc 😀"));
    QStringList root;
    const auto objs = ReadObjects(data->data(QString::fromLatin1(RichEditClipboardFormat)), root);
    EXPECT_EQ(root, (QStringList{"cpMin=0", "cpMax=9", "RichEditHandle=0", "RichEditPointer=0"}));
    const std::vector<ClipObj> expected = {Char(u"a"),  {"Image", {}, "10001", "<c1>", picture},
                                           Char(u"b"),  Char(u"\u2029"),
                                           Char(u"\t"), Char(u"c"),
                                           Char(u" "),  Char(u"😀")};
    EXPECT_EQ(objs, expected);

    for (const bool fileThere : {true, false}) {
        SCOPED_TRACE(fileThere ? "file there" : "file missing");
        if (!fileThere)
            QFile::remove(picture);
        WindowHost other;
        TVTRichEdit target;
        other.Bind(target);
        target.insertPlainText(QStringLiteral("[selected]"));
        target.selectAll();
        target.paste();
        EXPECT_EQ(other.Checks, (QList<WindowHost::Check>{{10001, "<c1>", picture}}));
        const QString code = fileThere ? other.Items.at(0).ImageCode : QString();
        EXPECT_EQ(target.GetCodeText(), "a" + code + QString::fromUtf16(u"b\r\n\tc 😀"));
        EXPECT_EQ(target.GetImageList().size(), fileThere ? 1u : 0u);
    }
}

TEST_F(RichEditTest, TextWithoutPicturesIsTheControlsOwnCopy)
{
    edit.setPlainText(QStringLiteral("ab"));
    edit.selectAll();
    edit.copy();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->hasFormat(QString::fromLatin1(RichEditClipboardFormat)));
    EXPECT_EQ(data->text(), "ab");
    // The control's own copy carries lines as HTML, which another input reads.
    edit.setPlainText(QStringLiteral("ab\n  cd"));
    edit.selectAll();
    edit.copy();
    TVTRichEdit target;
    target.paste();
    EXPECT_EQ(target.GetCodeText(), "ab\r\n  cd");
}

TEST_F(RichEditTest, DamagedOwnDataGivesWayToText)
{
    UIReportRecorder reports;
    auto *data = new QMimeData; // the clipboard's from here on
    data->setData(QString::fromLatin1(RichEditClipboardFormat), "<other/>");
    data->setText(QStringLiteral("plain"));
    QApplication::clipboard()->setMimeData(data);
    edit.paste();
    EXPECT_EQ(edit.GetCodeText(), "plain");
    ASSERT_EQ(UIReportRecorder::Reports().size(), 1);
    EXPECT_EQ(UIReportRecorder::Reports()[0].Method, "TRichEditOleCallback.QueryAcceptData");
}

TEST_F(RichEditTest, PastedHtmlGivesTextAndLocalPictures)
{
    const QString spaced = Png(QStringLiteral("x y.png"), Qt::green);
    const QString fragment =
        QStringLiteral(
            "<b>x</b> &quot;y&quot;&nbsp;<br/><img src=\"%1\">"
            "<img src=\"http://example.com/z.png\"><img src=\"file:///nonexistent/m.png\">"
            "<p>z</p><style>p{}</style>w")
            .arg(QUrl::fromLocalFile(spaced).toString(QUrl::FullyEncoded));
    for (const bool header : {false, true}) {
        SCOPED_TRACE(header ? "with header" : "bare");
        WindowHost other;
        TVTRichEdit target;
        other.Bind(target);
        QMimeData data;
        data.setData(QStringLiteral("text/html"),
                     header ? WithHeader(fragment) : "<meta charset='utf-8'>" + fragment.toUtf8());
        data.setText(QStringLiteral("plain text is not taken"));
        ASSERT_TRUE(PasteRichEditData(target, data));
        EXPECT_EQ(other.Checks, (QList<WindowHost::Check>{{0, "", spaced}}));
        EXPECT_EQ(target.GetCodeText(), "x \"y\" \r\n[Msg_Image]x y.png[/Msg_Image]z\r\nw");
    }
}

TEST_F(RichEditTest, PastedScreenshotsLandInAPrivateFolder)
{
    const QString folder = PastedImageFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                 QFileDevice::ExeOther);
    QImage shot(40, 30, QImage::Format_RGB32);
    shot.fill(Qt::darkCyan);
    // A web picture alone in the HTML gives way to the picture itself.
    QMimeData data;
    data.setHtml(QStringLiteral("<img src=\"https://example.com/shot.png\">"));
    data.setImageData(shot);
    ASSERT_TRUE(PasteRichEditData(edit, data));
    ASSERT_TRUE(PasteRichEditData(edit, data));

    const QStringList files = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    ASSERT_EQ(files.size(), 2);
    struct stat st {
    };
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const QString &name : files) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9a-f-]{36}\\}\\.jpg$"))
                        .match(name)
                        .hasMatch())
            << name.toStdString();
        ASSERT_EQ(::stat(QFile::encodeName(QDir(folder).filePath(name)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        const QImage saved(QDir(folder).filePath(name));
        EXPECT_EQ(saved.size(), shot.size());
    }
    ASSERT_EQ(host.Checks.size(), 2);
    EXPECT_EQ(host.Checks[0].Id, 0u);
    for (const TRichEditImageInfo &image : edit.GetImageList())
        EXPECT_GE(image.ImageId, 10000u);
    EXPECT_EQ(edit.GetImageList().size(), 2u);

    // At start, what an earlier run left goes; this run's pictures stay.
    const QString old = QDir(folder).filePath(QStringLiteral("{old}.jpg"));
    QFile oldFile(old);
    ASSERT_TRUE(oldFile.open(QIODevice::WriteOnly));
    ASSERT_TRUE(
        oldFile.setFileTime(ProgramStartTime().addSecs(-60), QFileDevice::FileModificationTime));
    oldFile.close();
    EXPECT_EQ(CleanPastedImageFolder(), 1);
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST_F(RichEditTest, PastedFileListNeverBecomesAnEmotion)
{
    const QString note = dir.filePath(QStringLiteral("note.txt"));
    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text");
    file.close();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(note), QUrl::fromLocalFile(picture)});
    ASSERT_TRUE(PasteRichEditData(edit, data));
    EXPECT_EQ(host.Checks, (QList<WindowHost::Check>{{0, "", picture}}));
    EXPECT_EQ(edit.GetCodeText(), "<c1>");

    // Without a window to give an id, nothing is inserted.
    TVTRichEdit bare;
    ASSERT_TRUE(PasteRichEditData(bare, data));
    EXPECT_TRUE(bare.GetImageList().empty());
    EXPECT_EQ(bare.document()->characterCount(), 1);
}

namespace
{
// Answers every question with Answer and keeps its text.
class TAnsweringPrompts : public IPrompts
{
public:
    TAnsweringPrompts() : FPrevious(SetPrompts(this)) {}
    ~TAnsweringPrompts() override { SetPrompts(FPrevious); }
    TAnsweringPrompts(const TAnsweringPrompts &) = delete;
    TAnsweringPrompts &operator=(const TAnsweringPrompts &) = delete;
    int VTMessageBox(const QString &text, int buttons, int icon) override
    {
        Asked << QStringLiteral("%1 %2 %3").arg(text).arg(buttons).arg(icon);
        return Answer;
    }
    int VTMessageBox(const QString &text, TColor, int buttons, int icon) override
    {
        return VTMessageBox(text, buttons, icon);
    }
    bool ShowInputBox(const QString &, const QString &, const QString &, QString &, int) override
    {
        return false;
    }
    int Answer = mrNo;
    QStringList Asked;

private:
    IPrompts *FPrevious;
};
} // namespace

TEST(RichEditSend, AMessageOfMorePicturesThanAMessageShowsGoesOnlyWhenTheUserSaysSo)
{
    const QString question =
        QStringLiteral(u"消息中的图片超过50张，只显示前50张，是否继续发送？ %1 %2")
            .arg(mbYesNo)
            .arg(miWarning);
    struct Case {
        const char *Name;
        int Pictures;
        const char *Tag;
        int Answer;
        bool Asked;
        bool Goes;
    } cases[] = {
        {"text only", 0, "[Msg_Image]", mrNo, false, true},
        {"as many as a message shows", ChatBoxMaxPictures, "[Msg_Image]", mrNo, false, true},
        {"one more, sent all the same", ChatBoxMaxPictures + 1, "[Msg_Image]", mrYes, true, true},
        {"five more, kept", ChatBoxMaxPictures + 5, "[Msg_Image]", mrNo, true, false},
        {"tags in another case", ChatBoxMaxPictures + 1, "[msg_image]", mrNo, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnsweringPrompts prompts;
        prompts.Answer = c.Answer;
        QString text = QStringLiteral("look [Msg_File]a-0.txt[/Msg_File]");
        for (int n = 0; n < c.Pictures; ++n)
            text += QStringLiteral("%1p%2-0.png[/Msg_Image]").arg(QLatin1String(c.Tag)).arg(n);
        EXPECT_EQ(ConfirmMessagePictures(text), c.Goes);
        EXPECT_EQ(prompts.Asked, c.Asked ? QStringList{question} : QStringList());
    }
}
