// The to-do list view and the system-messages window: a sid above 2^31 added
// and removed live, the grouped order and its pruning, a right click without
// a menu, the empty list's line, the first line's cuts, the link checks
// against a fake browser, the paged load of the notices, the notice box's
// sanitised HTML and links, the frames, deletions (a stored sid of 0 or
// below removing its own row only), the wheel, and a push that arrives while
// the first load is pending.
#include "../Core/Managers/RecordingSession.h"
#include "../support/SignOnParts.h"
#include "BuiltPictures.h"
#include "ClientSession.h"
#include "ListFakes.h"
#include "OpenerRecorder.h"
#include "ScriptedPrompts.h"
#include "SessionParts.h"
#include "SysMsgHtml.h"
#include "SysMsgMngFrm.h"
#include "SysMsgNotices.h"
#include "TestWait.h"
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_USERDB.h"
#include "VTUI_Edits.h"
#include "VTUI_PageControl.h"
#include "VTUI_WebLink.h"
#include "VTUI_WindowPlace.h"
#include "VTUI_ZoneView.h"
#include "ZVS_ToDoLists.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QWheelEvent>
#include <algorithm>
#include <gtest/gtest.h>

using TestWait::WaitUntil;

namespace
{

constexpr qint64 WideSid = 0x100000005LL;

// The history database's threads must end before the process does.
class FirebirdEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { FirebirdEmbedded::Shutdown(); }
};
const auto *const Registered = ::testing::AddGlobalTestEnvironment(new FirebirdEnvironment);

class SysMsgs : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(UseBuiltPictures()); }

    TToDoViewLinks Links()
    {
        TToDoViewLinks links;
        links.Opener = Recorder.Host();
        return links;
    }
    // days: the send time, later is newer.
    void Add(qint64 sid, const QString &category, double days, const QString &content = {},
             const QString &link = {})
    {
        ToDo.AddItem(QStringLiteral("m"), category, sid, QStringLiteral("t"),
                     content.isEmpty() ? QStringLiteral("item %1").arg(sid) : content, link, 0, 1,
                     45000 + days);
    }
    // The rows top to bottom: "sid" flat, "Category[sid sid]" grouped.
    std::string Shape(TVTZoneView &view)
    {
        QStringList rows;
        TZoneList *zones = view.LockZoneList();
        for (int i = 0; i < zones->Count(); ++i) {
            const TZone *zone = zones->Items(i);
            if (zone->Data.Kind == TZVS_ToDoLists::ItemKind) {
                rows << QString::number(zone->Data.Id);
                continue;
            }
            QStringList children;
            for (int j = 0; zone->Zones && j < zone->Zones->Count(); ++j)
                children << QString::number(zone->Zones->Items(j)->Data.Id);
            rows << zone->ZoneName() + u'[' + children.join(u' ') + u']';
        }
        view.UnLockZoneList();
        return rows.join(u' ').toStdString();
    }

    TRecordingSession Engine;
    TToDoItemManager ToDo{Engine};
    // The notices' store; opened only by the tests of the window.
    TUSERDBManager History;
    // The sign-on goes to the server's host and the catalogue's.
    SessionTest::TSignOnParts SignOn{QStringLiteral("10.0.0.5"),
                                     {QStringLiteral("http://oa.example.org/")}};
    // A session over the fixture's items.
    TClientSession Session{[this] {
        TSessionParts parts;
        parts.ToDoItems = &ToDo;
        parts.History = &History;
        SignOn.AddTo(parts);
        return parts;
    }()};
    TOpenerRecorder Recorder{QStringLiteral("oa.example.org")};
    TVTZoneView View;
};

TEST_F(SysMsgs, AWideSidIsAddedAndRemovedLiveWithoutTouchingItsLowBitsTwin)
{
    auto *view = new TZVS_ToDoLists(Session, &View, false, Links());
    view->SetZoneView(&View);
    view->InitWhenLoginSuccess();
    EXPECT_TRUE(view->NoData());
    Add(5, QString(), 1);
    Add(WideSid, QString(), 2);
    Add(7, QString(), 0.5);
    EXPECT_EQ(Shape(View), "4294967301 5 7");
    EXPECT_FALSE(view->NoData());
    ToDo.RemoveItem(WideSid);
    EXPECT_EQ(Shape(View), "5 7");
    ToDo.RemoveItem(5);
    ToDo.RemoveItem(7);
    EXPECT_EQ(Shape(View), "");
    EXPECT_TRUE(view->NoData());
}

TEST_F(SysMsgs, GroupedRowsPutUncategorisedFirstNewestFirstAndPruneEmptyCategories)
{
    Add(1, QStringLiteral("Office"), 1);
    Add(2, QString(), 2);
    Add(3, QStringLiteral("office"), 3);
    auto *view = new TZVS_ToDoLists(Session, &View, true, Links());
    view->SetZoneView(&View);
    view->InitWhenLoginSuccess();
    EXPECT_EQ(Shape(View), QStringLiteral(u"未分类[2] Office[3 1]").toStdString());
    Add(4, QStringLiteral("Finance"), 0);
    Add(5, QStringLiteral("Office"), 4);
    EXPECT_EQ(Shape(View), QStringLiteral(u"未分类[2] Finance[4] Office[5 3 1]").toStdString());
    ToDo.RemoveItem(4);
    ToDo.RemoveItem(2);
    EXPECT_EQ(Shape(View), "Office[5 3 1]");
    // A selected row grows to the full layout.
    TZoneList *zones = View.LockZoneList();
    TZone *row = zones->Items(0)->Zones->Items(1);
    View.UnLockZoneList();
    row->SetSelected(true);
    EXPECT_EQ(row->Height(), TZVS_ToDoLists::FlatHeight);
}

TEST_F(SysMsgs, ARightClickSelectsTheRowAndPopsNoMenu)
{
    Add(WideSid, QStringLiteral("Office"), 1);
    auto *view = new TZVS_ToDoLists(Session, &View, true, Links());
    view->SetZoneView(&View);
    view->InitWhenLoginSuccess();
    TZoneList *zones = View.LockZoneList();
    TZone *category = zones->Items(0);
    TZone *item = category->Zones->Items(0);
    View.UnLockZoneList();
    FireZoneEvent(&View, *View.ActivePage(), &TZoneEvents::OnZonePopup, TZoneSender{}, item,
                  item->ClientRect(), 5, 5);
    ASSERT_TRUE(view->PopupZone().has_value());
    EXPECT_TRUE(*view->PopupZone() == (TMenuTarget{TTargetKind::ToDoItem, WideSid}));
    EXPECT_TRUE(item->Selected());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The category's click leaves no target behind.
    FireZoneEvent(&View, *View.ActivePage(), &TZoneEvents::OnZonePopup, TZoneSender{}, category,
                  category->ClientRect(), 5, 5);
    EXPECT_FALSE(view->PopupZone().has_value());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Grey text pixels in the middle of the list: the empty-list line.
static bool SaysEmpty(TVTZoneView &view)
{
    const QImage shown = view.grab().toImage();
    const QRect middle(shown.width() / 4, shown.height() / 2 - 10, shown.width() / 2, 20);
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (c.red() < 200 && qAbs(c.red() - c.blue()) < 16 && qAbs(c.red() - c.green()) < 16)
                return true;
        }
    return false;
}

TEST_F(SysMsgs, AnEmptyToDoListSaysSoUntilAnItemArrives)
{
    View.resize(680, 451);
    View.SetColor(clWhite);
    View.SetTransparent(false);
    auto *view = new TZVS_ToDoLists(Session, &View, false, Links());
    view->SetZoneView(&View);
    view->InitWhenLoginSuccess();
    EXPECT_TRUE(SaysEmpty(View));
    Add(5, QString(), 1);
    EXPECT_FALSE(SaysEmpty(View));
    ToDo.RemoveItem(5);
    EXPECT_TRUE(SaysEmpty(View));
}

TEST(ToDoShownContent, CutsAfterTheLimit)
{
    const QString fifty(50, u'字');
    EXPECT_EQ(ToDoShownContent(fifty, 50), fifty);
    EXPECT_EQ(ToDoShownContent(fifty + u'x', 50), fifty + QStringLiteral("..."));
    EXPECT_EQ(ToDoShownContent(fifty, 35), fifty.left(35) + QStringLiteral("..."));
    EXPECT_EQ(ToDoShownContent(QString(), 35), QString());
}

TEST_F(SysMsgs, LinksOpenOnlyAsWebAddressesAndSignOnOnlyAtHome)
{
    auto *view = new TZVS_ToDoLists(Session, &View, false, Links());
    struct Case {
        const char *Link;
        const char *Opened; // "" when nothing opens
        bool Warned;
    };
    const Case cases[] = {
        {"", "", true},
        {";opentype=1", "", true},
        {"javascript:x;opentype=1", "", true},
        {"file:///etc/passwd", "", true},
        {"http://oa.example.org/a%20b;opentype=1", "https://oa.example.org/sso?ticket=1", false},
        {"HTTPS://other.example.com/x;opentype=1", "https://other.example.com/x", false},
        {"https://other.example.com/y;opentype=0", "https://other.example.com/y", false},
    };
    for (const Case &c : cases) {
        Recorder.Opened.clear();
        Recorder.Warnings.clear();
        view->OpenLink(QLatin1String(c.Link));
        if (*c.Opened) {
            ASSERT_TRUE(WaitUntil([&] { return !Recorder.Opened.isEmpty(); })) << c.Link;
        }
        EXPECT_EQ(Recorder.Opened.join(u' '), QLatin1String(c.Opened)) << c.Link;
        EXPECT_EQ(Recorder.Warnings, c.Warned ? QStringList{InvalidLinkText} : QStringList())
            << c.Link;
    }
    EXPECT_EQ(Recorder.SignOns, QStringList{QStringLiteral("http://oa.example.org/a b")});
    Recorder.SignOnAnswer.clear();
    view->OpenLink(QStringLiteral("http://oa.example.org/c;opentype=1"));
    ASSERT_TRUE(WaitUntil([&] { return !Recorder.Warnings.isEmpty(); }));
    EXPECT_EQ(Recorder.Warnings, QStringList{SignOnFailedText});
}

// ---- The window.

TDB_SysMsg Notice(qint64 sid, const QString &title, const QString &content = {},
                  const QString &link = {})
{
    TDB_SysMsg notice;
    notice.SID = sid;
    notice.CATEGORYID = 2;
    notice.TITLE = title;
    notice.CONTENT = content;
    notice.LINK = link;
    notice.SENDTIME = 45000 + double(sid) / 1000;
    return notice;
}

class SysMsgWindow : public SysMsgs
{
protected:
    void SetUp() override
    {
        SysMsgs::SetUp();
        ASSERT_TRUE(Dir.isValid());
        USERDBSettings.TemplateFolder = Dir.path() + QStringLiteral("/template/");
        History.InitWhenLoginSuccess(Dir.path() + u'/');
    }
    void TearDown() override { USERDBSettings.TemplateFolder.clear(); }

    void Store(int count)
    {
        ASSERT_TRUE(History.ClearSysMsgs());
        for (int i = 1; i <= count; ++i)
            ASSERT_TRUE(History.AddSysMsg(Notice(i, QStringLiteral("notice %1").arg(i))));
    }
    // The sids the history keeps, ascending.
    QList<qint64> StoredSids()
    {
        std::vector<TDB_SysMsg> rows;
        int pages = 0;
        History.GetSysMsgs(-1, 500, 1, rows, pages);
        QList<qint64> sids;
        for (const TDB_SysMsg &row : rows)
            sids.append(row.SID);
        std::sort(sids.begin(), sids.end());
        return sids;
    }
    TSysMsgMngSeams Seams()
    {
        TSysMsgMngSeams seams;
        seams.ToDo = Links();
        return seams;
    }
    std::unique_ptr<TfrmSysMsgMng> Loaded()
    {
        auto form = std::make_unique<TfrmSysMsgMng>(Session, Seams());
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        EXPECT_TRUE(WaitUntil([&] { return form->LoadState() == TfrmSysMsgMng::Loaded; }));
        return form;
    }
    static QString Shown(const TfrmSysMsgMng &form) { return form.WebBrowserBox->toPlainText(); }

    QTemporaryDir Dir;
    TScriptedPrompts Prompts;
};

TEST_F(SysMsgWindow, FourHundredFiftyNoticesLoadInThreePagesNewestSelectedAndShown)
{
    Store(450);
    const auto form = Loaded();
    EXPECT_EQ(form->PagesRead(), 4);
    const std::vector<TVTActivationRow> rows = form->Notices().ActivationRows();
    ASSERT_EQ(rows.size(), 450u);
    EXPECT_EQ(rows.front().Text, QStringLiteral("notice 450"));
    EXPECT_EQ(rows.back().Text, QStringLiteral("notice 1"));
    EXPECT_EQ(form->Notices().SelectedSid(), 450);
    EXPECT_TRUE(Shown(*form).startsWith(QStringLiteral("notice 450"))) << qPrintable(Shown(*form));
    // A filter shows the first match; no match empties the box.
    form->pgctrlClient->SetActivePage(form->tbNotices);
    form->edtLookup->SetText(QStringLiteral("notice 12"));
    EXPECT_EQ(form->Notices().SelectedSid(), 129);
    form->edtLookup->SetText(QStringLiteral("nothing"));
    EXPECT_TRUE(Shown(*form).isEmpty());
}

TEST_F(SysMsgWindow, ListsAndPanelsAreWhiteInThemeFramesTheToDoListShowingOnlyItsTopLine)
{
    const auto form = Loaded();
    EXPECT_EQ(form->WebBrowserBox->parentWidget(), form->pnlContent);
    EXPECT_EQ(form->WebBrowserBox->geometry(), QRect(1, 1, 496, 451));
    EXPECT_EQ(form->zvToDoItems->parentWidget(), form->pnlToDoItems);
    EXPECT_EQ(form->zvToDoItems->geometry(), QRect(1, 1, 680, 451));
    const auto framed = [](QWidget *widget, QPoint at) {
        const QImage shown = widget->grab().toImage();
        if (at.x() < 0)
            at.rx() += shown.width();
        if (at.y() < 0)
            at.ry() += shown.height();
        return shown.pixelColor(at) != QColor(Qt::white);
    };
    const struct {
        const char *Name;
        QWidget *Widget;
        QPoint At;
        bool Framed;
    } cases[] = {
        {"to-do top", form->zvToDoItems, {40, 0}, true},
        {"to-do left", form->zvToDoItems, {0, 40}, false},
        {"to-do right", form->zvToDoItems, {-1, 40}, false},
        {"to-do bottom", form->zvToDoItems, {40, -1}, false},
        {"to-do panel left", form->pnlToDoItems, {0, 40}, true},
        {"to-do panel bottom", form->pnlToDoItems, {40, -1}, true},
        {"notices left", form->zvItems, {0, 40}, true},
        {"notices inside", form->zvItems, {40, 300}, false},
        {"text panel right", form->pnlContent, {-1, 40}, true},
    };
    for (const auto &c : cases) {
        if (c.Widget == form->zvItems)
            form->pgctrlClient->SetActivePage(form->tbNotices);
        EXPECT_EQ(framed(c.Widget, c.At), c.Framed) << c.Name;
    }
}

TEST_F(SysMsgWindow, ThePushWhileTheLoadIsPendingDoesNotReloadLaterOnesDo)
{
    Store(3);
    TfrmSysMsgMng form(Session, Seams());
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.show();
    EXPECT_EQ(form.LoadState(), TfrmSysMsgMng::LoadScheduled);
    ASSERT_TRUE(History.AddSysMsg(Notice(4, QStringLiteral("pushed"))));
    emit Session.SystemMessagesReceived(0);
    EXPECT_EQ(form.PagesRead(), 0);
    ASSERT_TRUE(WaitUntil([&] { return form.LoadState() == TfrmSysMsgMng::Loaded; }));
    EXPECT_EQ(form.PagesRead(), 2);
    EXPECT_EQ(form.Notices().SelectedSid(), 4);
    emit Session.SystemMessagesReceived(0);
    EXPECT_EQ(form.PagesRead(), 4);
}

TEST_F(SysMsgWindow, DeletingTheLastSelectsTheNewLastAndTheOnlyEmptiesTheBox)
{
    Store(3);
    const auto form = Loaded();
    // Rows: 3 2 1; the last row is the oldest notice.
    ASSERT_TRUE(form->Notices().ActivateRow(RowKeyText(TSysMsgNotices::NoticeKind, 1)));
    form->miRemoveSysMsgClick();
    EXPECT_EQ(Prompts.Shown, QStringList{QStringLiteral(u"box 是否删除\"notice 1\"？")});
    EXPECT_EQ(StoredSids(), (QList<qint64>{2, 3}));
    EXPECT_EQ(form->Notices().SelectedSid(), 2);
    EXPECT_TRUE(Shown(*form).startsWith(QStringLiteral("notice 2")));
    Prompts.BoxAnswer = mrNo;
    form->miRemoveSysMsgClick();
    EXPECT_EQ(StoredSids(), (QList<qint64>{2, 3}));
    Prompts.BoxAnswer = mrYes;
    form->Notices().Remove(3);
    form->miRemoveSysMsgClick();
    EXPECT_TRUE(form->Notices().Notices().empty());
    EXPECT_FALSE(form->Notices().SelectedSid().has_value());
    EXPECT_TRUE(Shown(*form).isEmpty());
}

TEST_F(SysMsgWindow, HostileNoticesShowAsTextAndOnlyWebLinksOpen)
{
    ASSERT_TRUE(History.AddSysMsg(
        Notice(1, QStringLiteral("<b>title</b>"),
               QStringLiteral("<script>alert(1)</script><b onclick=\"x()\">bold</b>"
                              "<a href=\"file:///etc/passwd\">f</a>"
                              "<img src=\"file:///etc/passwd\">"),
               QStringLiteral("http://oa.example.org/n;opentype=0"))));
    const auto form = Loaded();
    const QString html = form->WebBrowserBox->toHtml();
    EXPECT_FALSE(html.contains(u"href=\"file")) << qPrintable(html);
    EXPECT_FALSE(html.contains(u"<img")) << qPrintable(html);
    EXPECT_FALSE(html.contains(u"<script")) << qPrintable(html);
    EXPECT_TRUE(Shown(*form).contains(QStringLiteral("<b>title</b>")));
    EXPECT_TRUE(Shown(*form).contains(QStringLiteral("<script>alert(1)</script>")));
    EXPECT_TRUE(Shown(*form).contains(QStringLiteral(u"点击查看")));
    form->WebBrowserBoxLinkClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    form->WebBrowserBoxLinkClicked(QUrl(QStringLiteral("javascript:alert(1)")));
    EXPECT_TRUE(Recorder.Opened.isEmpty());
    form->WebBrowserBoxLinkClicked(QUrl(QStringLiteral("http://oa.example.org/n;opentype=0")));
    EXPECT_EQ(Recorder.Opened, QStringList{QStringLiteral("http://oa.example.org/n")});
    // The notice's markup as the box gets it.
    EXPECT_EQ(SysMsgNoticeHtml(QStringLiteral("T"), QStringLiteral("c"), QStringLiteral("now"),
                               QStringLiteral("javascript:x")),
              SysMsgNoticeHtml(QStringLiteral("T"), QStringLiteral("c"), QStringLiteral("now"),
                               QString()));
    EXPECT_TRUE(
        SysMsgNoticeHtml(QString(), QStringLiteral("c"), QStringLiteral("now"), {}).isEmpty());
}

TEST_F(SysMsgWindow, TheWheelScrollsTheNoticeListUnderThePointerAndTheToDoListBelowTheTabs)
{
    Store(60);
    for (int sid = 1; sid <= 40; ++sid)
        Add(sid, QString(), sid);
    const auto form = Loaded();
    const auto turn = [&](QWidget *target, QPoint at, int notches) {
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, notches * 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    };
    const auto pos = [](TVTZoneView *list) { return list->ActivePage()->VertPos; };
    form->pgctrlClient->SetActivePage(form->tbNotices);
    form->zvItems->EnsureBuilt();
    turn(form->zvItems, QPoint(20, 20), -3);
    EXPECT_EQ(pos(form->zvItems), 3 * TfrmSysMsgMng::WheelStep);
    turn(form->zvItems, QPoint(20, 20), 1);
    EXPECT_EQ(pos(form->zvItems), 2 * TfrmSysMsgMng::WheelStep);
    // Over the notice box the list stays put.
    turn(form->WebBrowserBox, QPoint(20, 20), -1);
    EXPECT_EQ(pos(form->zvItems), 2 * TfrmSysMsgMng::WheelStep);

    form->pgctrlClient->SetActivePage(form->tbToDoItem);
    form->zvToDoItems->EnsureBuilt();
    turn(form->zvToDoItems, QPoint(20, 20), -1);
    EXPECT_EQ(pos(form->zvToDoItems), TfrmSysMsgMng::WheelStep);
    // Below the tab row, even off the list, the to-do list scrolls; on the
    // tab row nothing does.
    const QRect pages = form->pgctrlClient->geometry();
    EXPECT_EQ(form->WheelTarget(pages.bottomLeft() + QPoint(1, -1)), form->zvToDoItems);
    EXPECT_EQ(form->WheelTarget(pages.topLeft() + QPoint(20, 10)), nullptr);
    turn(form.get(), pages.bottomLeft() + QPoint(1, -1), -2);
    EXPECT_EQ(pos(form->zvToDoItems), 3 * TfrmSysMsgMng::WheelStep);
    EXPECT_EQ(pos(form->zvItems), 2 * TfrmSysMsgMng::WheelStep);
}

// Pushed sids keep their low 32 bits, and every pushed notice is stored in
// category 0: a notice whose sid is 0 or negative must still be deleted
// alone, not with its whole category.
TEST_F(SysMsgWindow, ANoticeWithASidOfZeroOrBelowIsDeletedAloneFromTheHistory)
{
    for (const qint64 sid : {qint64(qint32(0x80000007LL)), qint64(0), qint64(5), qint64(6)}) {
        TDB_SysMsg stored = Notice(sid, QStringLiteral("notice %1").arg(sid));
        stored.CATEGORYID = 0;
        stored.SENDTIME = 45000 + double(sid + 10) / 1000;
        ASSERT_TRUE(History.AddSysMsg(stored));
    }
    const auto form = Loaded();
    const qint64 negative = qint32(0x80000007LL);
    for (const qint64 sid : {negative, qint64(0)}) {
        ASSERT_TRUE(form->Notices().ActivateRow(RowKeyText(TSysMsgNotices::NoticeKind, sid)));
        form->miRemoveSysMsgClick();
    }
    EXPECT_EQ(StoredSids(), (QList<qint64>{5, 6}));
    EXPECT_EQ(form->Notices().Notices().size(), 2u);
}

TEST_F(SysMsgWindow, OpeningWithToDoItemsShowsTheirPageAndCount)
{
    Store(0);
    Add(1, QString(), 1);
    Add(2, QString(), 2);
    Add(WideSid, QString(), 3);
    OpenSysMsgMngForm(Session, Seams());
    TfrmSysMsgMng *form = SysMsgMngForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), QStringLiteral("frmSysMsgMng"));
    EXPECT_EQ(form->pgctrlClient->ActivePage(), form->tbToDoItem);
    EXPECT_EQ(form->tbToDoItem->Caption(), QStringLiteral(u"待办事宜(3)"));
    EXPECT_EQ(form->ToDoView().ActivationRows().size(), 3u);
    ToDo.RemoveItem(WideSid);
    EXPECT_EQ(form->tbToDoItem->Caption(), QStringLiteral(u"待办事宜(2)"));
    CloseSysMsgMngForm();
    EXPECT_EQ(SysMsgMngForm(), nullptr);
}

TEST_F(SysMsgWindow, OpensCentredOnTheMainWindowsScreenNotAtItsCorner)
{
    Store(0);
    OpenSysMsgMngForm(Session, Seams());
    TfrmSysMsgMng *form = SysMsgMngForm();
    ASSERT_NE(form, nullptr);
    const QRect area = MainScreenArea();
    const QRect frame = form->frameGeometry();
    ASSERT_TRUE(area.contains(frame)) << frame.width() << "x" << frame.height();
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1);
    CloseSysMsgMngForm();
}

} // namespace
