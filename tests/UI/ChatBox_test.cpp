// The transcript box on a live document: adds queued until it is ready, each
// link action by a real click, pictures swapped when their download ends,
// lines removed by id, following the end, animated emotions, copy, and what
// hostile names and addresses can (not) do.

#include "GifWriter.h"
#include "TestWait.h"
#include "VTUI_ChatBox.h"
#include "VTUI_ChatBoxMovies.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_ImageViewerFrm.h"
#include "VTUI_Resource.h"
#include "VTUI_ScrollBar.h"
#include "VTUI_WebLink.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QMovie>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QThreadPool>
#include <QToolTip>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>

using TestWait::WaitUntil;

namespace
{

const QString Md5 = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString Font = QStringLiteral("\"宋体\", 9, [], [000000]");

class ChatBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Folder = Dir.filePath(QStringLiteral("objects"));
        ASSERT_TRUE(QDir().mkpath(Folder));
        WaitGif = WriteGif(QStringLiteral("wait.gif"), {{1, 5}, {2, 5}});
        PreviousUrlOpener = SetUrlOpener([this](const QUrl &url) {
            Log << QStringLiteral("url:") + url.toString();
            return true;
        });
        PreviousFileOpener = TVTChatBox::SetFileOpener([this](const QString &path) {
            Log << QStringLiteral("file:") + path;
            return true;
        });
    }
    void TearDown() override
    {
        SetUrlOpener(PreviousUrlOpener);
        TVTChatBox::SetFileOpener(PreviousFileOpener);
        CloseAllImageViewerForms();
    }
    QString WriteGif(const QString &name, const QList<GifFrame> &frames)
    {
        const QString path = Dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MakeGif(16, 16, frames));
        return path;
    }
    QString Picture(const QString &name, int width, int height)
    {
        const QString path = QDir(Folder).filePath(name);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // A shown, ready box that logs its events.
    std::unique_ptr<TVTChatBox> MakeBox()
    {
        auto box = std::make_unique<TVTChatBox>();
        box->resize(420, 300);
        box->WaitingImagePath = WaitGif;
        box->ObjectFolder = Folder;
        box->OnPopupMenu = [this](QObject *) { Log << QStringLiteral("popup"); };
        box->OnUserIdPopMenu = [this](QObject *, int id) {
            Log << QStringLiteral("user:%1").arg(id);
        };
        box->OnResendMessage = [this](QObject *, const QString &id) {
            Log << QStringLiteral("resend:") + id;
        };
        box->OnNoHintAutoWriteBack = [this](QObject *) { Log << QStringLiteral("nohint"); };
        box->OnCustomBeforeNavigate2 = [this](QObject *, const QString &url) {
            Log << QStringLiteral("custom:") + url;
        };
        box->show();
        box->InitWebBrowser();
        return box;
    }
    static QString Text(TVTChatBox &box) { return box.WebBrowser()->document()->toPlainText(); }
    // Where the first character of text (its occurrence-th, from 0) is
    // drawn, in the view.
    static QPoint PointOf(TVTChatBox &box, const QString &text, int occurrence = 0)
    {
        QTextDocument *document = box.WebBrowser()->document();
        QTextCursor found = document->find(text);
        for (int n = 0; n < occurrence && !found.isNull(); ++n)
            found = document->find(text, found);
        EXPECT_FALSE(found.isNull()) << text.toStdString();
        QTextCursor before(document), after(document);
        before.setPosition(found.selectionStart());
        after.setPosition(found.selectionStart() + 1);
        const QRect a = box.WebBrowser()->cursorRect(before),
                    b = box.WebBrowser()->cursorRect(after);
        return QPoint((a.left() + b.left()) / 2, a.center().y());
    }
    static void Click(TVTChatBox &box, const QPoint &at, bool twice = false)
    {
        QWidget *view = box.WebBrowser()->viewport();
        const QPoint global = view->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QApplication::sendEvent(view, &release);
        if (twice) {
            QMouseEvent dbl(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
            QApplication::sendEvent(view, &dbl);
            QApplication::sendEvent(view, &release);
        }
    }
    // Every picture of the document: (element id, file shown).
    static QList<QPair<QString, QString>> Images(TVTChatBox &box)
    {
        QList<QPair<QString, QString>> images;
        for (QTextBlock b = box.WebBrowser()->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (f.isImageFormat())
                    for (int i = 0; i < it.fragment().length(); ++i)
                        images.append({box.PictureIdAt(it.fragment().position() + i),
                                       f.property(TVTChatBox::FileProperty).toString()});
            }
        return images;
    }
    // A cursor just after the document's first picture.
    static QTextCursor AfterFirstPicture(TVTChatBox &box)
    {
        QTextCursor cursor(box.WebBrowser()->document());
        cursor.setPosition(box.WebBrowser()
                               ->document()
                               ->find(QString(QChar::ObjectReplacementCharacter))
                               .selectionEnd());
        return cursor;
    }

    QTemporaryDir Dir;
    QString Folder;
    QString WaitGif;
    QStringList Log;
    TUrlOpener PreviousUrlOpener;
    TChatBoxFileOpener PreviousFileOpener;
};

TEST_F(ChatBoxTest, AddsBeforeTheBoxIsReadyAppearInOrder)
{
    TVTChatBox box;
    box.AddRecvMessage(QStringLiteral("Ann"), 7, QString(), QStringLiteral("10:00:00"),
                       QStringLiteral("1"), QStringLiteral("first"), Font, false, QString(), false,
                       false);
    box.AddHtmlLine(QStringLiteral("<span id=\"w\">line</span>"));
    box.AddSendMessage(QStringLiteral("Bob"), 0, QString(), QStringLiteral("10:00:01"),
                       QStringLiteral("2"), QStringLiteral("second"), Font, false, QString(), false,
                       false);
    EXPECT_EQ(box.ItemCount(), 0);
    EXPECT_FALSE(box.FindHtmlObj(QStringLiteral("msg_1")));
    // What the window adds when told the box is ready comes after them.
    box.OnInitWebBrowser = [&](QObject *) { box.AddHtmlLine(QStringLiteral("third")); };
    // The delay timer makes the box ready by itself.
    ASSERT_TRUE(WaitUntil([&] { return box.ItemCount() == 4; }));
    const QString text = Text(box);
    const qsizetype first = text.indexOf(QLatin1String("first")),
                    line = text.indexOf(QLatin1String("line")),
                    second = text.indexOf(QLatin1String("second")),
                    third = text.indexOf(QLatin1String("third"));
    EXPECT_TRUE(first >= 0 && first < line && line < second && second < third)
        << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Ann(7)")));
    EXPECT_TRUE(box.FindHtmlObj(QStringLiteral("msg_2")));
    EXPECT_TRUE(box.FindHtmlObj(QStringLiteral("w")));
    EXPECT_EQ(box.QueuedCount(), 0);
}

TEST_F(ChatBoxTest, EachLinkActsOnARealClick)
{
    auto box = MakeBox();
    const QString docName = QStringLiteral("report-%1.doc").arg(Md5);
    const QString docPath = QDir(Folder).filePath(docName);
    QFile doc(docPath);
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("x");
    doc.close();
    const QString docElement = QStringLiteral("[Msg_File]%1[/Msg_File]").arg(docName);
    box->AddRecvMessage(QStringLiteral("Ann"), 123, QString(), QStringLiteral("t"),
                        QStringLiteral("1"), QStringLiteral("see http://a.cn/p now ") + docElement,
                        Font, false, docElement + u'|' + docPath, true, false);
    box->AddSendMessage(QStringLiteral("Me"), 0, QString(), QStringLiteral("t"),
                        QStringLiteral("m5"), QStringLiteral("lost"), Font, false, QString(), true,
                        false);
    box->AddHtmlLine(
        QStringLiteral("<a href=\"about:OpenTransFile_File_7\">打开文件</a> "
                       "<span onclick=\"location.href='about:useridpopmenuabc'\">badid</span> "
                       "<a href=\"httpx://evil.cn\">httpx</a> "
                       "<a href=\"about:OpenFile/etc/passwd\">passwd</a> "
                       "<a href=\"http://b.cn/about:popmenu\">webmenu</a>"));
    struct Case {
        QString Click;
        QString Logged; // empty: nothing happens
    } cases[] = {
        {QStringLiteral("123"), QStringLiteral("user:123")},
        {QStringLiteral("http://a.cn/p"), QStringLiteral("url:http://a.cn/p")},
        {QStringLiteral("report.doc"), QStringLiteral("file:") + docPath},
        {QStringLiteral("不再提醒"), QStringLiteral("nohint")},
        {QStringLiteral("[消息可能未送达"), QStringLiteral("resend:m5")},
        {QStringLiteral("打开文件"), QStringLiteral("custom:about:OpenTransFile_File_7")},
        {QStringLiteral("badid"), QStringLiteral("user:0")},
        {QStringLiteral("httpx"), QString()},
        {QStringLiteral("passwd"), QString()},
        {QStringLiteral("webmenu"), QStringLiteral("url:http://b.cn/about:popmenu")},
        // Greyed: a second click does nothing.
        {QStringLiteral("[消息可能未送达"), QString()},
        {QStringLiteral("不再提醒"), QString()},
    };
    for (const Case &c : cases) {
        Log.clear();
        Click(*box, PointOf(*box, c.Click));
        EXPECT_EQ(Log, c.Logged.isEmpty() ? QStringList() : QStringList{c.Logged})
            << c.Click.toStdString();
    }
    const QTextCursor resend =
        box->WebBrowser()->document()->find(QStringLiteral("[消息可能未送达"));
    QTextCursor inside(box->WebBrowser()->document());
    inside.setPosition(resend.selectionStart() + 1);
    EXPECT_EQ(inside.charFormat().foreground().color(), QColor(0x7f, 0x7f, 0x7f));
    EXPECT_FALSE(inside.charFormat().fontUnderline());
    EXPECT_TRUE(box->FindHtmlObj(QStringLiteral("ResendMessagem5")));
    // A right click asks the window for its menu.
    Log.clear();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5),
                           box->WebBrowser()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box->WebBrowser()->viewport(), &menu);
    EXPECT_EQ(Log, QStringList{QStringLiteral("popup")});
}

TEST_F(ChatBoxTest, MessagesLinkingTheSameAddressesAddNoFormats)
{
    // A long transcript's formats stay few: links to one address share one.
    auto box = MakeBox();
    const auto add = [&](const QString &id) {
        box->AddRecvMessage(QStringLiteral("Ann"), 123, QString(), QStringLiteral("t"), id,
                            QStringLiteral("see http://a.cn/p"), Font, false, QString(), false,
                            false);
    };
    add(QStringLiteral("1"));
    const auto formats = box->WebBrowser()->document()->allFormats().size();
    add(QStringLiteral("2"));
    EXPECT_EQ(box->WebBrowser()->document()->allFormats().size(), formats);
    Click(*box, PointOf(*box, QStringLiteral("http://a.cn/p")));
    EXPECT_EQ(Log, QStringList{QStringLiteral("url:http://a.cn/p")});
}

TEST_F(ChatBoxTest, LinksToOtherAddressesAddNoFormatsAndEachLeadsToItsOwn)
{
    // Each message's user, web and resend links lead somewhere else, yet
    // the transcript keeps the formats its first messages made.
    auto box = MakeBox();
    const auto add = [&](int n) {
        box->AddRecvMessage(QStringLiteral("Ann"), 100 + n, QString(), QStringLiteral("t"),
                            QString::number(n), QStringLiteral("see http://a.cn/%1").arg(n), Font,
                            false, QString(), false, false);
        box->AddSendMessage(QStringLiteral("Me"), 0, QString(), QStringLiteral("t"),
                            QStringLiteral("m%1").arg(n), QStringLiteral("lost"), Font, false,
                            QString(), true, false);
    };
    add(1);
    const auto formats = box->WebBrowser()->document()->allFormats().size();
    add(2);
    add(3);
    EXPECT_EQ(box->WebBrowser()->document()->allFormats().size(), formats);
    struct Case {
        QString Click;
        int Occurrence;
        QString Logged;
    } cases[] = {
        {QStringLiteral("103"), 0, QStringLiteral("user:103")},
        {QStringLiteral("101"), 0, QStringLiteral("user:101")},
        {QStringLiteral("http://a.cn/2"), 0, QStringLiteral("url:http://a.cn/2")},
        {QStringLiteral("[消息可能未送达"), 1, QStringLiteral("resend:m2")},
        // The whole of the resend text is its link, not only its first mark.
        {QStringLiteral("请点击重发"), 2, QStringLiteral("resend:m3")},
    };
    for (const Case &c : cases) {
        Log.clear();
        Click(*box, PointOf(*box, c.Click, c.Occurrence));
        EXPECT_EQ(Log, QStringList{c.Logged}) << c.Click.toStdString();
    }
}

TEST_F(ChatBoxTest, APictureOpensOnDoubleClickAndIsSwappedWhenDownloaded)
{
    auto box = MakeBox();
    const QString name = QStringLiteral("photo-%1.png").arg(Md5);
    const QString element = QStringLiteral("[Msg_Image]%1[/Msg_Image]").arg(name);
    const QString path = QDir(Folder).filePath(name);
    box->AddRecvMessage(QStringLiteral("Ann"), 0, QString(), QStringLiteral("t"),
                        QStringLiteral("1"), element + QStringLiteral(" and again ") + element,
                        Font, false, element + u'|' + path, false, false);
    box->AddRecvMessage(QStringLiteral("Ann"), 0, QString(), QStringLiteral("t"),
                        QStringLiteral("2"), element, Font, false, element + u'|' + path, false,
                        false);
    QList<QPair<QString, QString>> images = Images(*box);
    ASSERT_EQ(images.size(), 3);
    for (const auto &image : images)
        EXPECT_EQ(image, qMakePair(QStringLiteral("img_") + Md5, WaitGif));
    EXPECT_TRUE(box->FindHtmlObj(QStringLiteral("img_") + Md5));

    Picture(name, 800, 600);
    // Only the message named, then every one; each is read on the worker.
    box->UpdateSuperObjectStatus(QStringLiteral("2"), element, path);
    ASSERT_TRUE(WaitUntil([&] { return box->PendingPictures() == 0; }));
    images = Images(*box);
    EXPECT_EQ(images[0].second, WaitGif);
    EXPECT_EQ(images[2].second, path);
    box->UpdateSuperObjectStatus(element, path);
    ASSERT_TRUE(WaitUntil([&] { return box->PendingPictures() == 0; }));
    for (const auto &image : Images(*box))
        EXPECT_EQ(image.second, path);
    const QTextCursor cursor = AfterFirstPicture(*box);
    EXPECT_EQ(cursor.charFormat().toImageFormat().width(), 340);
    EXPECT_EQ(cursor.charFormat().toolTip(), QStringLiteral("双击查看原图"));

    // Shown scaled down: decoded at that size, and kept as a pixmap, which
    // the view draws without converting it.
    const QVariant resource = box->WebBrowser()->document()->resource(
        QTextDocument::ImageResource, QUrl(cursor.charFormat().toImageFormat().name()));
    EXPECT_EQ(resource.userType(), QMetaType::QPixmap);
    EXPECT_EQ(resource.value<QPixmap>().size(), QSize(340, 255));

    box->WebBrowser()->verticalScrollBar()->setValue(0);
    QTextCursor before(box->WebBrowser()->document());
    before.setPosition(cursor.position() - 1);
    const QRect caret = box->WebBrowser()->cursorRect(before);
    const QPoint onPicture(caret.left() + 100, caret.bottom() - 50);
    EXPECT_EQ(box->ImageFileAt(onPicture), path);
    QHelpEvent tip(QEvent::ToolTip, onPicture,
                   box->WebBrowser()->viewport()->mapToGlobal(onPicture));
    QApplication::sendEvent(box->WebBrowser()->viewport(), &tip);
    // Qt's own tip (no hint window here) gets the text as escaped plain text.
    EXPECT_EQ(QToolTip::text(), Qt::convertFromPlainText(QStringLiteral("双击查看原图")));
    Click(*box, onPicture, true);
    EXPECT_NE(FindImageViewerForm(path), nullptr);
}

TEST_F(ChatBoxTest, WaitingPicturesShareOneFormatAndEachIsSwappedInItsPlace)
{
    // Every picture still downloading looks the same: one format for all,
    // yet each is found by its own id, also after an entry before it went.
    auto box = MakeBox();
    const auto digest = [](int n) { return QStringLiteral("%1").arg(n, 32, 10, QLatin1Char('0')); };
    const auto name = [&](int n) { return QStringLiteral("p%1-%2.png").arg(n).arg(digest(n)); };
    const auto element = [&](int n) {
        return QStringLiteral("[Msg_Image]%1[/Msg_Image]").arg(name(n));
    };
    const auto add = [&](int n) {
        box->AddRecvMessage(QStringLiteral("Ann"), 0, QString(), QStringLiteral("t"),
                            QString::number(n), QStringLiteral("look ") + element(n), Font, false,
                            element(n) + u'|' + QDir(Folder).filePath(name(n)), false, false);
    };
    add(1);
    const auto formats = box->WebBrowser()->document()->allFormats().size();
    for (int n = 2; n <= 4; ++n)
        add(n);
    EXPECT_EQ(box->WebBrowser()->document()->allFormats().size(), formats);
    ASSERT_TRUE(box->RemoveHtmlObjParent(QStringLiteral("msg_1")));
    const QString path = Picture(name(3), 40, 30);
    box->UpdateSuperObjectStatus(element(3), path);
    ASSERT_TRUE(WaitUntil([&] { return box->PendingPictures() == 0; }));
    const QString id = QStringLiteral("img_") + digest(3);
    EXPECT_EQ(Images(*box),
              (QList<QPair<QString, QString>>{{QStringLiteral("img_") + digest(2), WaitGif},
                                              {id, path},
                                              {QStringLiteral("img_") + digest(4), WaitGif}}));
    // The swapped picture opens what was downloaded.
    QTextCursor at(box->WebBrowser()->document());
    for (int n = 0; n < 2; ++n)
        at = box->WebBrowser()->document()->find(QString(QChar::ObjectReplacementCharacter), at);
    ASSERT_FALSE(at.isNull());
    EXPECT_EQ(box->PictureIdAt(at.selectionStart()), id);
    box->WebBrowser()->verticalScrollBar()->setValue(0);
    QTextCursor before(box->WebBrowser()->document());
    before.setPosition(at.selectionStart());
    const QRect caret = box->WebBrowser()->cursorRect(before);
    Click(*box, QPoint(caret.left() + 20, caret.bottom() - 10), true);
    EXPECT_NE(FindImageViewerForm(path), nullptr);
}

TEST_F(ChatBoxTest, APictureThatCannotBeShownLeavesTheOthersInTheirPlaces)
{
    auto box = MakeBox();
    const QString names[] = {QStringLiteral("a-%1.png").arg(Md5),
                             QStringLiteral("b-%1.png").arg(QString(32, u'b')),
                             QStringLiteral("c-%1.png").arg(QString(32, u'c'))};
    const QString shown[] = {Picture(names[0], 20, 20), Picture(names[2], 30, 30)};
    QFile broken(QDir(Folder).filePath(names[1]));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture");
    broken.close();
    QString content = QStringLiteral("1");
    QStringList objects;
    for (int n = 0; n < 3; ++n) {
        const QString element = QStringLiteral("[Msg_Image]%1[/Msg_Image]").arg(names[n]);
        content += element + QString::number(n + 2);
        objects << element + u'|' + QDir(Folder).filePath(names[n]);
    }
    box->AddRecvMessage(QStringLiteral("Ann"), 0, QString(), QStringLiteral("t"),
                        QStringLiteral("1"), content, Font, false, objects.join(u'\n'), false,
                        false);
    // Each waits in its place until it has been read.
    EXPECT_EQ(Images(*box).size(), 3);
    ASSERT_TRUE(WaitUntil([&] { return box->PendingPictures() == 0; }));
    const QString picture(QChar::ObjectReplacementCharacter);
    EXPECT_TRUE(Text(*box).contains(QStringLiteral("1") + picture + QStringLiteral("23") + picture +
                                    QStringLiteral("4")))
        << Text(*box).toStdString();
    EXPECT_EQ(Images(*box), (QList<QPair<QString, QString>>{
                                {QStringLiteral("img_") + Md5, shown[0]},
                                {QStringLiteral("img_") + QString(32, u'c'), shown[1]}}));
}

TEST_F(ChatBoxTest, LinesAndMessagesAreRemovedByIdWithoutStrayFrames)
{
    auto box = MakeBox();
    box->AddRecvMessage(QStringLiteral("Ann"), 0, QString(), QStringLiteral("t"),
                        QStringLiteral("1"), QStringLiteral("one"), Font, false, QString(), false,
                        true);
    box->AddHtmlLine(
        QStringLiteral("<div style=\"float:left\"><span id=\"warn\">warning</span></div>"
                       "<div style=\"clear:both\"></div>"));
    box->AddSendMessage(QStringLiteral("Me"), 0, QString(), QStringLiteral("t"),
                        QStringLiteral("2"), QStringLiteral("two"), Font, true, QString(), false,
                        true);
    EXPECT_TRUE(box->WebBrowser()->document()->rootFrame()->childFrames().isEmpty());
    ASSERT_TRUE(box->FindHtmlObj(QStringLiteral("warn")));
    EXPECT_TRUE(box->RemoveHtmlObjParent(QStringLiteral("warn")));
    EXPECT_FALSE(box->FindHtmlObj(QStringLiteral("warn")));
    EXPECT_FALSE(Text(*box).contains(QLatin1String("warning")));
    EXPECT_TRUE(Text(*box).contains(QLatin1String("one")));
    EXPECT_TRUE(Text(*box).contains(QLatin1String("two")));
    EXPECT_TRUE(box->RemoveHtmlObjParent(QStringLiteral("msg_1")));
    EXPECT_FALSE(Text(*box).contains(QLatin1String("one")));
    EXPECT_TRUE(Text(*box).contains(QLatin1String("two")));
    EXPECT_FALSE(box->RemoveHtmlObjParent(QStringLiteral("msg_1")));
    box->AddHtmlLine(QStringLiteral("three"));
    EXPECT_TRUE(Text(*box).endsWith(QLatin1String("three")));
    box->ClearChatItems();
    EXPECT_FALSE(box->FindHtmlObj(QStringLiteral("msg_2")));
    EXPECT_EQ(box->ItemCount(), 0);
}

TEST_F(ChatBoxTest, FollowsTheEndUntilTheUserScrolls)
{
    auto box = MakeBox();
    const auto add = [&](int n) {
        box->AddRecvMessage(QStringLiteral("Ann"), 0, QString(), QStringLiteral("t"),
                            QString::number(n), QStringLiteral("message %1").arg(n), Font, false,
                            QString(), false, false);
    };
    for (int n = 0; n < 40; ++n)
        add(n);
    QScrollBar *bar = box->WebBrowser()->verticalScrollBar();
    ASSERT_TRUE(WaitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
    EXPECT_TRUE(box->VertScrollBar()->isVisible());
    EXPECT_EQ(box->VertScrollBar()->Position(), bar->maximum());
    // One turn of the wheel: five pixels up, and the end is no longer kept.
    const QPoint at(10, 10);
    QWheelEvent wheel(at, box->WebBrowser()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box->WebBrowser()->viewport(), &wheel);
    EXPECT_EQ(bar->value(), bar->maximum() - TVTChatBox::WheelStep);
    EXPECT_FALSE(box->InternalAutoScrollToEnd());
    add(40);
    EXPECT_TRUE(WaitUntil([&] { return bar->value() == bar->maximum(); }));
    // A press on the skinned bar stops following too.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 40),
                      box->VertScrollBar()->mapToGlobal(QPoint(5, 40)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->VertScrollBar(), &press);
    EXPECT_FALSE(box->InternalAutoScrollToEnd());
}

// A page shown in a batch (cleared, then its rows added, as the history
// pages do) ends as the same rows added one by one: text, entries, layout
// and the followed end. A clear in the middle of a batch drops what came
// before it.
TEST_F(ChatBoxTest, ABatchShowsWhatAddsOneByOneShow)
{
    const auto page = [](TVTChatBox &box, int first) {
        for (int n = first; n < first + 40; ++n)
            box.AddRecvMessage(QStringLiteral("Ann"), 0, QString(), QStringLiteral("t"),
                               QString::number(n), QStringLiteral("message %1").arg(n), Font, false,
                               QString(), false, false);
    };
    auto plain = MakeBox();
    auto batched = MakeBox();
    page(*plain, 0);
    page(*batched, 0);
    plain->ClearChatItems();
    page(*plain, 100);
    {
        const TVTChatBox::TBatch batch(*batched);
        batched->ClearChatItems();
        page(*batched, 50);
        const TVTChatBox::TBatch inner(*batched);
        batched->ClearChatItems();
        page(*batched, 100);
    }
    EXPECT_EQ(Text(*batched), Text(*plain));
    EXPECT_EQ(batched->ItemCount(), 40);
    EXPECT_TRUE(batched->FindHtmlObj(QStringLiteral("msg_139")));
    EXPECT_FALSE(batched->FindHtmlObj(QStringLiteral("msg_50")));
    EXPECT_EQ(batched->WebBrowser()->document()->size(), plain->WebBrowser()->document()->size());
    for (TVTChatBox *box : {plain.get(), batched.get()}) {
        QScrollBar *bar = box->WebBrowser()->verticalScrollBar();
        ASSERT_TRUE(
            WaitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
        EXPECT_TRUE(box->VertScrollBar()->isVisible());
        EXPECT_EQ(box->VertScrollBar()->Position(), bar->maximum());
    }
}

TEST_F(ChatBoxTest, AnimatedEmotionsShareOneMovieAndChangeFrames)
{
    const QString smile = WriteGif(QStringLiteral("smile.gif"), {{1, 2}, {3, 2}});
    std::vector<TEmotionItem> &emotions = ResourceManager().Emotions;
    const auto saved = emotions;
    TEmotionItem item;
    item.Code = QStringLiteral("[EM]smile[/EM]");
    item.FileName = smile;
    emotions = {item};
    auto first = MakeBox(), second = MakeBox();
    for (TVTChatBox *box : {first.get(), second.get()})
        box->AddRecvMessage(QStringLiteral("Ann"), 0, QString(), QStringLiteral("t"),
                            QStringLiteral("1"), QStringLiteral("hi [em]smile[/em]"), Font, false,
                            QString(), false, false);
    emotions = saved;
    QTextCursor cursor(first->WebBrowser()->document());
    cursor.setPosition(first->WebBrowser()
                           ->document()
                           ->find(QString(QChar::ObjectReplacementCharacter))
                           .selectionEnd());
    const QTextImageFormat shown = cursor.charFormat().toImageFormat();
    const QUrl name(shown.name());
    // An emotion taller than its text line is shown at the line's height.
    const QSize size(int(shown.width()), int(shown.height()));
    QMovie *movie = ChatBoxMovies().Movie(smile, size == QSize(16, 16) ? QSize() : size);
    ASSERT_NE(movie, nullptr);
    const auto pixel = [&](TVTChatBox &box) {
        return box.WebBrowser()
            ->document()
            ->resource(QTextDocument::ImageResource, name)
            .value<QPixmap>()
            .toImage()
            .pixel(4, 4);
    };
    const QRgb start = pixel(*first);
    EXPECT_TRUE(
        WaitUntil([&] { return pixel(*first) != start && pixel(*second) == pixel(*first); }));
    second.reset();
    first->ClearChatItems();
    EXPECT_TRUE(WaitUntil([&] { return movie->state() != QMovie::Running; }));
}

TEST_F(ChatBoxTest, SelectAllAndCopyTakeTheTranscript)
{
    auto box = MakeBox();
    box->AddRecvMessage(QStringLiteral("Ann"), 0, QString(), QStringLiteral("10:00:00"),
                        QStringLiteral("1"), QStringLiteral("line one\nline two"), Font, false,
                        QString(), false, false);
    box->AddHtmlLine(QStringLiteral("notice"));
    box->SelectAll();
    box->Copy();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QLatin1String("Ann")));
    EXPECT_TRUE(copied.contains(QLatin1String("line two")));
    EXPECT_TRUE(copied.contains(QLatin1String("notice")));
    EXPECT_FALSE(copied.contains(QChar(0xE000)));
}

TEST_F(ChatBoxTest, HostileNamesAndAddressesStayText)
{
    auto box = MakeBox();
    const QString name =
        QStringLiteral("<img src=x onerror=alert(1)><a href=\"about:OpenFile/bin/sh\">x</a>");
    const QString content =
        QStringLiteral("<b>bold</b> http://x.cn/\"onmouseover=\"alert(1) \uE000 "
                       "<a href=\"about:vt1\">t</a>");
    box->AddRecvMessage(
        name, 0, QStringLiteral("<i>"), QStringLiteral("<br>"), QStringLiteral("9\"x"), content,
        QStringLiteral("\"x;}</style><script>\", 9, [], [0000FF]"), false, QString(), false, false);
    const QString text = Text(*box);
    EXPECT_TRUE(text.contains(name + QStringLiteral("<i>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("<b>bold</b>")));
    EXPECT_TRUE(text.contains(QLatin1String("<a href=\"about:vt1\">t</a>")));
    EXPECT_TRUE(Images(*box).isEmpty());
    // Nothing of it is a link: an address with a quote is no address.
    Log.clear();
    Click(*box, PointOf(*box, QStringLiteral("http://x.cn")));
    Click(*box, PointOf(*box, QStringLiteral("t</a>")));
    Click(*box, PointOf(*box, QStringLiteral("x</a>")));
    EXPECT_TRUE(Log.isEmpty());
    EXPECT_TRUE(box->FindHtmlObj(QStringLiteral("msg_9\"x")));
}

} // namespace

namespace
{

// The lines of the block holding text, as (top, height) in the document.
std::vector<std::pair<qreal, qreal>> LinesOf(QTextDocument &document, const QString &text)
{
    document.documentLayout()->documentSize();
    const QTextBlock block = document.find(text).block();
    EXPECT_TRUE(block.isValid()) << text.toStdString();
    std::vector<std::pair<qreal, qreal>> lines;
    const QTextLayout *layout = block.layout();
    for (int i = 0; layout && i < layout->lineCount(); ++i)
        lines.emplace_back(layout->lineAt(i).y(), layout->lineAt(i).height());
    return lines;
}

// A notice line as the windows write it: icon and text in the cells of a row.
QString NoticeLine(const QString &icon, const QString &text)
{
    return QStringLiteral("<div style=\"clear:both;margin:0;padding:2px 2px 2px 12px;\"><table "
                          "cellspacing=\"0\" cellpadding=\"0\"><tr><td><img border=\"0\" "
                          "width=\"16\" height=\"16\" src=\"%1\"/></td><td style=\"padding:2px 0 "
                          "0 10px;font-size:9pt;color:#454545;\">%2</td></tr></table></div>")
        .arg(QUrl::fromLocalFile(icon).toString(), text);
}

} // namespace

TEST_F(ChatBoxTest, WrappedLinesKeepOneHeightWithEmotionsAndNoticesTakeTheMessagesSize)
{
    QFile big(Dir.filePath(QStringLiteral("big.gif")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(MakeGif(24, 24, {{1, 5}, {2, 5}}));
    big.close();
    std::vector<TEmotionItem> &emotions = ResourceManager().Emotions;
    const auto saved = emotions;
    TEmotionItem item;
    item.Code = QStringLiteral("[EM]big[/EM]");
    item.FileName = big.fileName();
    emotions = {item};
    const QString words = QStringLiteral(u"好的，收到！「你好，老刘！Hello from the new client.");
    for (const int points : {9, 10, 12}) {
        SCOPED_TRACE(points);
        auto box = MakeBox();
        box->resize(260, 600);
        const QString font = QStringLiteral("\"宋体\", %1, [], [000000]").arg(points);
        box->AddRecvMessage(QStringLiteral("Ann"), 0, QString(), QStringLiteral("t"),
                            QStringLiteral("1"), words + QStringLiteral("[EM]big[/EM] 祝") + words,
                            font, false, QString(), false, false);
        box->AddRecvMessage(QStringLiteral("Ann"), 0, QString(), QStringLiteral("t"),
                            QStringLiteral("2"), QStringLiteral("plain ") + words + words, font,
                            false, QString(), false, false);
        box->AddHtmlLine(NoticeLine(WaitGif, QStringLiteral(u"成功发送文件 \"a.txt\" (47B)")));
        QTextDocument &document = *box->WebBrowser()->document();
        const auto withEmotion = LinesOf(document, QStringLiteral(u"祝"));
        const auto plain = LinesOf(document, QStringLiteral("plain"));
        ASSERT_GE(withEmotion.size(), 2u);
        ASSERT_GE(plain.size(), 2u);
        // Every line as high as a line of plain text, at the same pitch.
        const qreal height = plain.front().second;
        const qreal pitch = plain[1].first - plain[0].first;
        for (const auto *lines : {&withEmotion, &plain})
            for (size_t i = 0; i < lines->size(); ++i) {
                EXPECT_EQ((*lines)[i].second, height) << i;
                if (i > 0) {
                    EXPECT_EQ((*lines)[i].first - (*lines)[i - 1].first, pitch) << i;
                }
            }
        // The notice in the size the messages have by default.
        const QTextCursor notice = document.find(QStringLiteral(u"成功发送文件"));
        ASSERT_FALSE(notice.isNull());
        EXPECT_EQ(notice.charFormat().font().pointSizeF(), 9);
        EXPECT_EQ(notice.charFormat().foreground().color(), QColor(0x454545));
    }
    emotions = saved;
}

TEST_F(ChatBoxTest, TextBreaksBetweenCharactersButNeverInsideANumberOrAName)
{
    const QString text = QStringLiteral(u"成功发送文件 \"测试报告.txt\" (4096B)，服务器暂存7天。"
                                        u"http://intranet.example.cn/a/very/long/address/x.pdf");
    // Between two CJK characters a line may break; never before or inside
    // an extension, nor inside a number with its unit.
    const QStringList whole = {QStringLiteral(u"告.txt"), QStringLiteral("4096B")};
    auto box = MakeBox();
    box->AddHtmlLine(NoticeLine(WaitGif, text.toHtmlEscaped()));
    QTextDocument &document = *box->WebBrowser()->document();
    for (int width = 90; width <= 400; width += 11) {
        box->resize(width, 400);
        document.documentLayout()->documentSize();
        const QTextBlock block = document.find(QStringLiteral(u"成功")).block();
        const QTextLayout *layout = block.layout();
        ASSERT_NE(layout, nullptr);
        const int offset = int(block.text().indexOf(QStringLiteral(u"成功")));
        for (int i = 1; i < layout->lineCount(); ++i) {
            const int at = layout->lineAt(i).textStart() - offset;
            for (const QString &part : whole) {
                const int start = int(text.indexOf(part));
                EXPECT_FALSE(at > start && at < start + part.size())
                    << width << " breaks " << part.toStdString();
            }
        }
        // Nothing runs past the view's edge.
        EXPECT_LE(document.idealWidth(), box->WebBrowser()->viewport()->width() + 1) << width;
    }
}

namespace
{

// The processor time this thread has used, in milliseconds: what the add
// costs the window, whatever else the machine runs.
double ThreadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The add's limit: 50 ms (the release benchmark holds it); the sanitisers
// make every step several times slower. gcc (the tsan preset's compiler)
// has no __has_feature: it tells by macros of its own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VT_SANITISED_BUILD
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VT_SANITISED_BUILD
#endif
#endif
#ifdef VT_SANITISED_BUILD
constexpr double AddLimitMs = 50 * 4;
#else
constexpr double AddLimitMs = 50;
#endif

// What reading a picture file this many times costs this thread, now.
double ReadingMs(const QString &file, int times)
{
    const double before = ThreadMs();
    for (int n = 0; n < times; ++n)
        EXPECT_FALSE(QImage(file).isNull());
    return ThreadMs() - before;
}

// The names of the files of a folder that were opened while it watched.
class TOpenedFiles
{
public:
    explicit TOpenedFiles(const QString &folder) : FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(FFd, 0);
        EXPECT_GE(inotify_add_watch(FFd, QFile::encodeName(folder).constData(), IN_OPEN), 0);
    }
    ~TOpenedFiles() { close(FFd); }
    TOpenedFiles(const TOpenedFiles &) = delete;
    TOpenedFiles &operator=(const TOpenedFiles &) = delete;

    QSet<QString> Names()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t got; (got = read(FFd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0)
                    FNames.insert(QFile::decodeName(event->name));
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        return FNames;
    }

private:
    int FFd;
    QSet<QString> FNames;
};

// Waits until the box's pictures have landed; the most processor time the
// main thread spent in one pass of the event loop meanwhile.
double LongestPassUntilLanded(TVTChatBox &box)
{
    double longest = 0;
    double last = ThreadMs();
    EXPECT_TRUE(WaitUntil([&] {
        const double now = ThreadMs();
        longest = std::max(longest, now - last);
        last = now;
        return box.PendingPictures() == 0;
    }));
    return longest;
}

// The reports of the toolkit's error hook, while one lives.
class TUIReports
{
public:
    TUIReports() : FPrevious(UIErrorHook.exchange(&Hook)) { Messages().clear(); }
    ~TUIReports() { UIErrorHook.store(FPrevious); }
    TUIReports(const TUIReports &) = delete;
    TUIReports &operator=(const TUIReports &) = delete;
    static QStringList &Messages()
    {
        static QStringList messages;
        return messages;
    }

private:
    static void Hook(const QString &message, const QString &, const QString &, const QString &,
                     const QString &method)
    {
        Messages() << method + QStringLiteral(": ") + message;
    }
    TUIErrorHook FPrevious;
};

} // namespace

TEST_F(ChatBoxTest, AMessageOfManyPicturesIsShownAtOnceAndItsPicturesLandOneByOne)
{
    // A picture on disk when its message comes, or downloaded after it (the
    // window tells the box of each object of the message): one road, read on
    // the worker, the pictures past the cap never read.
    struct Case {
        const char *Name;
        int Pictures;    // elements in the message
        int Files;       // distinct files among them
        bool Downloaded; // the files come after the message
    } cases[] = {
        {"a few", 3, 3, false},
        {"a flood", 500, 500, false},
        {"one picture over and over", 500, 1, false},
        {"a few downloaded", 3, 3, true},
        {"a flood downloaded together", 500, 500, true},
        {"one picture over and over downloaded", 500, 1, true},
    };
    const auto name = [](int n) {
        return QStringLiteral("p%1-%2.png").arg(n).arg(n, 32, 10, QLatin1Char('0'));
    };
    const auto element = [&](int n) {
        return QStringLiteral("[Msg_Image]%1[/Msg_Image]").arg(name(n));
    };
    // The files, made once: links of one picture in a folder of their own,
    // which is moved in as the row's object folder when they are to be there.
    const QString ready = Dir.filePath(QStringLiteral("ready"));
    const QString folder = Dir.filePath(QStringLiteral("row"));
    ASSERT_TRUE(QDir().mkpath(ready));
    const QString model = Dir.filePath(QStringLiteral("model.png"));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(model, "PNG"));
    int files = 0;
    for (const Case &c : cases)
        files = std::max(files, c.Files);
    for (int n = 0; n < files; ++n)
        ASSERT_EQ(link(QFile::encodeName(model).constData(),
                       QFile::encodeName(QDir(ready).filePath(name(n))).constData()),
                  0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        auto box = MakeBox();
        box->ObjectFolder = folder;
        // The fonts are loaded by a first message, not by the one timed.
        box->AddRecvMessage(QStringLiteral("Ann"), 0, QString(), QStringLiteral("t"),
                            QStringLiteral("0"), QStringLiteral("hello"), Font, false, QString(),
                            false, false);
        const int shown = std::min(c.Pictures, ChatBoxMaxPictures);
        QSet<QString> shownFiles;
        for (int n = 0; n < shown; ++n)
            shownFiles.insert(name(n % c.Files));
        QString content;
        QStringList objects;
        for (int n = 0; n < c.Pictures; ++n) {
            content += element(n % c.Files);
            if (n < c.Files)
                objects << element(n) + u'|' + QDir(folder).filePath(name(n));
        }
        std::optional<TOpenedFiles> opened;
        if (!c.Downloaded) {
            ASSERT_TRUE(QDir().rename(ready, folder));
            opened.emplace(folder);
        }
        int landings = 0;
        QObject::connect(box->WebBrowser()->document(), &QTextDocument::contentsChange, box.get(),
                         [&] { ++landings; });
        // A loaded machine slows this thread's every step too: past the fixed
        // limit, the add may cost up to half of reading the shown pictures
        // here, measured now, which a box that read them here still exceeds.
        const double limit = std::max(AddLimitMs, ReadingMs(model, ChatBoxMaxPictures) / 2);
        double before = ThreadMs();
        box->AddRecvMessage(QStringLiteral("Ann"), 0, QString(), QStringLiteral("t"),
                            QStringLiteral("1"), content, Font, false, objects.join(u'\n'), false,
                            false);
        EXPECT_LT(ThreadMs() - before, limit);
        // Every picture waits in its place; those past the cap are counted.
        QList<QPair<QString, QString>> images = Images(*box);
        ASSERT_EQ(images.size(), shown);
        for (const auto &image : images)
            EXPECT_EQ(image.second, WaitGif);
        EXPECT_EQ(Text(*box).contains(
                      QStringLiteral("[图片过多，其后 %1 张图片未显示]").arg(c.Pictures - shown)),
                  c.Pictures > shown);
        if (c.Downloaded) {
            EXPECT_EQ(box->PendingPictures(), 0); // nothing to read yet
            ASSERT_TRUE(QDir().rename(ready, folder));
            opened.emplace(folder);
            // Every object's download finishing in one go, told as the
            // windows tell it.
            before = ThreadMs();
            for (int n = 0; n < c.Files; ++n)
                box->UpdateSuperObjectStatus(QStringLiteral("1"), element(n),
                                             QDir(folder).filePath(name(n)));
            EXPECT_LT(ThreadMs() - before, limit);
        }
        landings = 0;
        EXPECT_LT(LongestPassUntilLanded(*box), limit);
        // Those that arrived together land together, in every place that
        // shows them.
        EXPECT_GE(landings, 1);
        EXPECT_LE(landings, shownFiles.size());
        images = Images(*box);
        ASSERT_EQ(images.size(), shown);
        for (int n = 0; n < shown; ++n)
            EXPECT_EQ(images[n].second, QDir(folder).filePath(name(n % c.Files))) << n;
        const QTextImageFormat first = AfterFirstPicture(*box).charFormat().toImageFormat();
        EXPECT_EQ(first.width(), 340);
        EXPECT_EQ(first.height(), 255);
        // Only the files of the pictures shown were read.
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_EQ(opened->Names(), shownFiles);
        opened.reset();
        box.reset();
        ASSERT_TRUE(QDir().rename(folder, ready));
    }
}

TEST_F(ChatBoxTest, APictureOverTheBudgetIsRefusedAlikeWhetherOnDiskOrDownloaded)
{
    const TUIReports reports;
    auto box = MakeBox();
    const QString name = QStringLiteral("huge-%1.gif").arg(Md5);
    const QString element = QStringLiteral("[Msg_Image]%1[/Msg_Image]").arg(name);
    const QString path = QDir(Folder).filePath(name);
    const auto add = [&](const char *id) {
        box->AddRecvMessage(QStringLiteral("Ann"), 0, QString(), QStringLiteral("t"),
                            QString::fromLatin1(id), QStringLiteral("a") + element + u'b', Font,
                            false, element + u'|' + path, false, false);
    };
    add("1"); // its picture is downloaded later
    // A few bytes that ask for 64 million pixels.
    QFile huge(path);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(MakeGif(16, 16, {{1, 0}}, QSize(8000, 8000)));
    huge.close();
    add("2"); // on disk at once
    ASSERT_TRUE(WaitUntil([&] { return box->PendingPictures() == 0; }));
    ASSERT_EQ(TUIReports::Messages().size(), 1);
    const QString onDisk = TUIReports::Messages().front();
    EXPECT_TRUE(onDisk.contains(QStringLiteral("too large (8000 x 8000 pixels)")))
        << onDisk.toStdString();
    EXPECT_EQ(Images(*box).size(), 1); // the one still downloading

    box->UpdateSuperObjectStatus(QStringLiteral("1"), element, path);
    ASSERT_TRUE(WaitUntil([&] { return box->PendingPictures() == 0; }));
    EXPECT_EQ(TUIReports::Messages(), QStringList({onDisk, onDisk}));
    // Neither shows: each renders as nothing between its text.
    EXPECT_TRUE(Images(*box).isEmpty());
    EXPECT_EQ(Text(*box).count(QStringLiteral("ab")), 2) << Text(*box).toStdString();
}

TEST_F(ChatBoxTest, ABoxThatGoesWhileItsPicturesAreReadGetsNothingMore)
{
    QStringList objects;
    QString content;
    for (int n = 0; n < ChatBoxMaxPictures; ++n) {
        const QString name = QStringLiteral("g%1-%2.png").arg(n).arg(Md5);
        Picture(name, 600, 400);
        content += QStringLiteral("[Msg_Image]%1[/Msg_Image]").arg(name);
        objects << QStringLiteral("[Msg_Image]%1[/Msg_Image]|%2")
                       .arg(name, QDir(Folder).filePath(name));
    }
    auto kept = MakeBox();
    for (int round = 0; round < 3; ++round) {
        auto gone = MakeBox();
        gone->AddRecvMessage(QStringLiteral("Ann"), 0, QString(), QStringLiteral("t"),
                             QStringLiteral("1"), content, Font, false, objects.join(u'\n'), false,
                             false);
        ASSERT_GT(gone->PendingPictures(), 0);
        if (round == 1) { // part of them handed over, the rest on their way
            ASSERT_TRUE(WaitUntil([&] { return gone->PendingPictures() < ChatBoxMaxPictures; }));
        }
        if (round == 2) // a clear forgets them as well
            gone->ClearChatItems();
        gone.reset();
    }
    kept->AddRecvMessage(QStringLiteral("Ann"), 0, QString(), QStringLiteral("t"),
                         QStringLiteral("1"), content, Font, false, objects.join(u'\n'), false,
                         false);
    ASSERT_TRUE(WaitUntil([&] { return kept->PendingPictures() == 0; }));
    QThreadPool::globalInstance()->waitForDone();
    TestWait::PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(Images(*kept).size(), ChatBoxMaxPictures);
}

TEST_F(ChatBoxTest, AReplyQuotingALatinLineFillsItsLinesBeforeBreaking)
{
    // Blanks come as no-break spaces: the quoted sentence must still break
    // between its words, not push the line's break back into the Chinese.
    const QString reply = QStringLiteral(
        u"没问题，我下班前给你答复。「Line 3 of a longer talk to fill the transcript so it "
        u"scrolls.」");
    auto box = MakeBox();
    box->AddRecvMessage(QStringLiteral("Ann"), 0, QString(), QStringLiteral("t"),
                        QStringLiteral("1"), reply, Font, false, QString(), false, false);
    QTextDocument &document = *box->WebBrowser()->document();
    for (int width = 260; width <= 440; width += 20) {
        SCOPED_TRACE(width);
        box->resize(width, 300);
        document.documentLayout()->documentSize();
        const QTextBlock block = document.find(QStringLiteral(u"没问题")).block();
        const QTextLayout *layout = block.layout();
        ASSERT_NE(layout, nullptr);
        const int answer = int(block.text().indexOf(QStringLiteral(u"答复")));
        // A line full but for less than a word ("transcript") of room.
        const qreal word = QFontMetricsF(block.charFormat().font())
                               .horizontalAdvance(QStringLiteral("transcript "));
        for (int i = 0; i + 1 < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            EXPECT_NE(line.textStart() + line.textLength(), answer + 1);
            EXPECT_GT(line.naturalTextWidth(), line.width() - 2 * word) << i;
        }
    }
}
