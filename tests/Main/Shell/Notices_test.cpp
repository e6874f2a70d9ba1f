// The corner notices and the toasts: data placed in their HTML stays text,
// the sign-on goes only to the organisation's hosts, every corner window
// sits inside the work area, the close ticks, and the clicks of the group,
// room and online-reminder toasts.
#include "../support/SignOnParts.h"
#include "../support/TestSession.h"
#include "ClientSession.h"
#include "GroupHintFrm.h"
#include "HintFrm.h"
#include "RemindMeWhenLoginFrm.h"
#include "RoomHintFrm.h"
#include "TestWait.h"
#include "TestsOnX.h"

#include "VTCore_Contacts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Images.h"
#include "VTUI_Prompts.h"
#include "VTUI_WebLink.h"
#include "uDialogWizard.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>
#include <cstdlib>
#include <gtest/gtest.h>

using TestWait::WaitUntil;

namespace
{

const QDateTime FixedTime(QDate(2026, 3, 4), QTime(5, 6, 59));

class TRecordingToolkitPrompts : public IPrompts
{
public:
    QStringList Boxes;
    int VTMessageBox(const QString &text, int, int icon) override
    {
        Boxes.append(QStringLiteral("%1 icon %2").arg(text).arg(icon));
        return 1;
    }
    int VTMessageBox(const QString &text, TColor, int buttons, int icon) override
    {
        return VTMessageBox(text, buttons, icon);
    }
    bool ShowInputBox(const QString &, const QString &, const QString &, QString &, int) override
    {
        return false;
    }
};

// Recording stand-ins for the session's answers, the browser, the message
// box and the facade; frees every notice at the end.
class Notices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Own.UserId = 10000;
        Built.Host.AddContactGroups();
        THintHost &host = HintSeam;
        host.AuthAppUrl = [this](const QString &url) {
            SignOns.append(url);
            return SignOnAnswer;
        };
        FPreviousOpener = SetUrlOpener([this](const QUrl &url) {
            Opened.append(url);
            return true;
        });
        FPreviousPrompts = SetPrompts(&Prompts);
        Wizard.Slots.OpenChatForm = [this](qint32 id, bool shake) {
            Calls.append(QStringLiteral("chat %1 %2").arg(id).arg(shake));
        };
        Wizard.Slots.OpenGroupChatForm = [this](qint32 id) {
            Calls.append(QStringLiteral("group %1").arg(id));
        };
        Wizard.Slots.OpenRoomChatForm = [this](qint32 id) {
            Calls.append(QStringLiteral("room %1").arg(id));
        };
        Wizard.Slots.OpenViewContactForm = [this](qint32 id, const QString &) {
            Calls.append(QStringLiteral("contact %1").arg(id));
        };
        SetDialogWizard(&Wizard);
    }

    void TearDown() override
    {
        CloseAllHintForms();
        CloseAllGroupHintForms();
        CloseAllRoomHintForms();
        CloseAllRemindMeWhenLoginForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetDialogWizard(nullptr);
        SetPrompts(FPreviousPrompts);
        SetUrlOpener(FPreviousOpener);
    }

    void OpenNotice(const QString &caption, const QString &html, bool autoClose, qint32 delay,
                    quintptr owner, const QString &key)
    {
        OpenHintForm(Session, caption, html, autoClose, delay, owner, key, HintSeam);
    }
    void Remind(qint32 userId) { OpenRemindMeWhenLoginForm(Session, userId); }

    static void DeleteClosed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::shared_ptr<TContact> AddContact(qint32 userId, const QString &name)
    {
        TContactPtr contact = Built.Host.AddContact(userId, name);
        contact->LoginStatus = 1;
        return contact;
    }

    TCurrentUser Own;
    // The sign-on goes to the server's host and the catalogue's.
    SessionTest::TSignOnParts SignOn{QStringLiteral("10.0.0.5"),
                                     {QStringLiteral("http://apps.example.org/oa")}};
    // A session over the test host's contacts that knows the own user and
    // where the sign-on goes; the notices show the machine's time.
    SessionTest::TTestSession Built{[this](TSessionParts &parts) {
        parts.CurrentUser = &Own;
        parts.ServerInfo = nullptr;
        SignOn.AddTo(parts);
    }};
    TClientSession &Session = *Built;
    THintHost HintSeam;
    QString SignOnAnswer = QStringLiteral("https://apps.example.org/sso?ticket=1");
    QStringList SignOns;
    QList<QUrl> Opened;
    QStringList Calls;
    TRecordingToolkitPrompts Prompts;
    TDialogWizard Wizard;

private:
    TUrlOpener FPreviousOpener;
    IPrompts *FPreviousPrompts = nullptr;
};

TEST(NoticeHtml, DataValuesBecomeText)
{
    const struct {
        const char *value;
        const char *html;
    } rows[] = {
        {"plain 名字", "plain 名字"},
        {"<a href=\"http://evil/\">x</a>", "&lt;a href=&quot;http://evil/&quot;&gt;x&lt;/a&gt;"},
        {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
        {"a & b", "a &amp; b"},
        {"one\ntwo\r\nthree\rfour", "one<br>two<br>three<br>four"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(HintHtmlText(QString::fromUtf8(row.value)), QString::fromUtf8(row.html))
            << row.value;
}

TEST_F(Notices, TheNoticeBodyKeepsItsTemplateAndShowsHostileNamesAsText)
{
    QString html = HintHtml(QStringLiteral("<b>Title</b>"), QStringLiteral("Body"), FixedTime);
    EXPECT_EQ(html,
              QStringLiteral(
                  "<div style=\"clear:both;margin:0;padding:15px 15px 0 15px;\"><table "
                  "cellspacing=\"0\" cellpadding=\"0\" style=\"margin:0;\"><tr><td "
                  "style=\"vertical-align:middle;padding:0;\"><img border=\"0\" width=\"21\" "
                  "height=\"21\" src=\"\"/></td><td style=\"vertical-align:middle;padding:0 0 0 "
                  "10px;font-size:10pt;font-weight:bold;color:#000000;\"><b>Title</b></td></tr></"
                  "table></div><div style=\"clear:both;margin:0;padding:15px 15px 0 "
                  "15px;height:90px;font-size:9pt;color:#000000;white-space:normal;word-break:"
                  "break-all;\">Body</div><div style=\"clear:both;margin:0;padding:0 15px 0 "
                  "15px;height:20px;font-size:9pt;font-weight:bold;color:#3399ff;text-align:"
                  "right;\">") +
                  QStringLiteral(u"服务器时间:&nbsp;2026-03-04 05:06</div>"));

    // A peer's name with a link in it, as a caller passes it.
    const QString name = QStringLiteral("<a href=\"http://evil.example/;opentype=1\">Boss</a>");
    html = HintHtml(HintHtmlText(name), HintHtmlText(QStringLiteral("hi\n<script>x</script>")),
                    FixedTime);
    OpenNotice(QStringLiteral("Notice"), html, false, 0, 0, QString());
    ASSERT_EQ(HintForms().size(), 1);
    const QTextBrowser *box = HintForms().first()->WebBrowserBox;
    EXPECT_TRUE(box->toPlainText().contains(name));
    EXPECT_TRUE(box->toPlainText().contains(QStringLiteral("<script>x</script>")));
    EXPECT_FALSE(box->toHtml().contains(QStringLiteral("href=\"http://evil")));
}

TEST_F(Notices, TheTitleStandsBesideTheIconNotOverIt)
{
    const QString html = HintHtml(QStringLiteral("Title"), QStringLiteral("Body"), FixedTime);
    OpenNotice(QStringLiteral("Notice"), html, false, 0, 0, QString());
    ASSERT_EQ(HintForms().size(), 1);
    const QTextBrowser *box = HintForms().first()->WebBrowserBox;
    const QTextCursor icon = box->document()->find(QString(QChar::ObjectReplacementCharacter));
    const QTextCursor title = box->document()->find(QStringLiteral("Title"));
    ASSERT_FALSE(icon.isNull());
    ASSERT_FALSE(title.isNull());
    QTextCursor at(box->document());
    at.setPosition(icon.selectionEnd());
    const QRect iconEnd = box->cursorRect(at);
    at.setPosition(title.selectionStart());
    const QRect titleStart = box->cursorRect(at);
    EXPECT_GE(titleStart.left(), iconEnd.left() + 10);
    EXPECT_LT(titleStart.top(), iconEnd.bottom()); // one row
}

TEST(NoticeSignOn, OnlyTheOrganisationsHostsGetTheSignOn)
{
    const QStringList hosts{QStringLiteral("apps.example.org"), QStringLiteral("10.0.0.5")};
    const struct {
        const char *url;
        bool allowed;
    } rows[] = {
        {"http://apps.example.org/oa", true},      // a catalogue application
        {"https://APPS.example.org:8443/x", true}, // any case, any port
        {"http://10.0.0.5/portal", true},          // the messaging server
        {"http://evil.example/apps.example.org", false},
        {"http://apps.example.org.evil.example/", false},
        {"httpx://apps.example.org/", false},
        {"javascript:alert(1)//apps.example.org", false},
        {"file://apps.example.org/etc/passwd", false},
        {"ftp://10.0.0.5/", false},
        {"", false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(SignOnAllowed(QUrl(QString::fromUtf8(row.url)), hosts), row.allowed) << row.url;
    EXPECT_FALSE(SignOnAllowed(QUrl(QStringLiteral("http://x/")), {QString()}));
}

TEST_F(Notices, LinkClicksOpenOnlyWebAddressesAndSignOnOnlyAtHome)
{
    const struct {
        const char *link;
        const char *signOn; // what the sign-on was asked for, or ""
        const char *opened; // what the browser opened, or ""
        bool closes;
    } rows[] = {
        {"http://apps.example.org/oa;opentype=1", "http://apps.example.org/oa",
         "https://apps.example.org/sso?ticket=1", true},
        {"http://10.0.0.5/portal;opentype=1", "http://10.0.0.5/portal",
         "https://apps.example.org/sso?ticket=1", true},
        // Another host is opened, but without the user's sign-on.
        {"http://evil.example/steal;opentype=1", "", "http://evil.example/steal", true},
        {"http://apps.example.org/oa;opentype=0", "", "http://apps.example.org/oa", true},
        {"http://apps.example.org/a%20b;opentype=x", "", "http://apps.example.org/a%20b", true},
        // Unmarked web links open in the browser; the notice stays.
        {"https://apps.example.org/news", "", "https://apps.example.org/news", false},
        // Never opened: not a web address.
        {"httpx://apps.example.org/oa;opentype=1", "", "", false},
        {"javascript:alert(1);opentype=1", "", "", false},
        {"file:///etc/passwd", "", "", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.link);
        SignOns.clear();
        Opened.clear();
        OpenNotice(QStringLiteral("Notice"), QString(), false, 0, 0, QString());
        // A notice that closes may be freed while the wait runs the event loop.
        const QPointer<TfrmHint> form = HintForms().last();
        form->WebBrowserBoxWebBrowserBeforeNavigate2(QUrl(QString::fromUtf8(row.link)));
        // The sign-on runs on a worker; the address opens when it is back.
        if (*row.opened) {
            ASSERT_TRUE(WaitUntil([&] { return !Opened.isEmpty(); }));
        }
        EXPECT_EQ(SignOns.join(u' '), QString::fromUtf8(row.signOn));
        EXPECT_EQ(Opened.isEmpty() ? QString() : Opened.first().toString(QUrl::FullyEncoded),
                  QString::fromUtf8(row.opened));
        EXPECT_EQ(form && form->isVisible(), !row.closes);
        CloseAllHintForms();
        DeleteClosed();
    }
    EXPECT_TRUE(Prompts.Boxes.isEmpty());
}

TEST_F(Notices, AFailedSignOnSaysSoAndTheNoticeStays)
{
    SignOnAnswer.clear();
    OpenNotice(QStringLiteral("Notice"), QString(), false, 0, 0, QString());
    TfrmHint *form = HintForms().last();
    form->WebBrowserBoxWebBrowserBeforeNavigate2(
        QUrl(QStringLiteral("http://apps.example.org/oa;opentype=1")));
    ASSERT_TRUE(WaitUntil([&] { return !Prompts.Boxes.isEmpty(); }));
    EXPECT_EQ(Prompts.Boxes, QStringList({SignOnFailedText + QStringLiteral(" icon 1")}));
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_TRUE(form->isVisible());
}

TEST(CornerPlacement, EveryCornerWindowSitsInsideTheWorkArea)
{
    const QSize notice(240, 180);
    const struct {
        QRect available;
        QPoint expected;
    } rows[] = {
        {{0, 0, 1920, 1040}, {1665, 855}},   // panel at the bottom
        {{0, 30, 1920, 1050}, {1665, 895}},  // panel at the top
        {{0, 0, 1860, 1080}, {1605, 895}},   // panel at the right
        {{60, 0, 1860, 1080}, {1665, 895}},  // panel at the left
        {{1920, 0, 1280, 984}, {2945, 799}}, // second screen, right of the first
        {{0, -768, 1024, 740}, {769, -213}}, // a screen above the first
    };
    for (const auto &row : rows) {
        const QPoint p = CornerWindowPosition(row.available, notice);
        EXPECT_EQ(p, row.expected) << row.available.x() << "," << row.available.y();
        EXPECT_TRUE(row.available.contains(QRect(p, notice)));
    }
    EXPECT_EQ(CornerWindowPosition(QRect(0, 0, 1024, 728), QSize(238, 163), 15, 5),
              QPoint(771, 560));
}

// A corner window moves clear of the windows kept on top, which a window
// manager keeps over it: beside them, else above, inside the work area.
TEST(CornerPlacement, ACornerWindowLiesClearOfTheWindowsKeptOnTop)
{
    const QRect screen(0, 0, 1024, 740);
    const QRect corner(QPoint(750, 572), QSize(261, 163));
    const struct {
        const char *Name;
        QList<QRect> Kept;
        QPoint Expected;
    } rows[] = {
        {"nothing kept on top", {}, {750, 572}},
        {"kept window elsewhere", {{0, 0, 300, 600}}, {750, 572}},
        // The main window along the right edge, down to the bottom.
        {"main window over the corner", {{744, 20, 280, 720}}, {478, 572}},
        // Too wide to pass beside: above it.
        {"wide window along the bottom", {{0, 600, 1024, 140}}, {750, 432}},
        // Nowhere clear: it stays.
        {"the whole screen kept", {{0, 0, 1024, 740}}, {750, 572}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        const QPoint p = CornerClearOfKeptOnTop(corner, screen, row.Kept);
        EXPECT_EQ(p, row.Expected) << p.x() << "," << p.y();
        if (p != corner.topLeft()) {
            EXPECT_TRUE(screen.contains(QRect(p, corner.size())));
            for (const QRect &kept : row.Kept)
                EXPECT_FALSE(kept.intersects(QRect(p, corner.size())));
        }
    }
}

TEST_F(Notices, ANoticeClosesOnTickDelayPlusOneOnlyWhenAutoClosing)
{
    for (const int delay : {0, 3, 10}) {
        SCOPED_TRACE(delay);
        OpenNotice(QStringLiteral("Notice"), QString(), true, delay, 0, QString());
        TfrmHint *form = HintForms().last();
        EXPECT_TRUE(form->tmCloseSelf.isActive());
        for (int tick = 1; tick <= delay; ++tick)
            form->tmCloseSelfTimer();
        EXPECT_TRUE(form->isVisible());
        form->tmCloseSelfTimer();
        EXPECT_FALSE(form->isVisible());
        DeleteClosed();
        EXPECT_TRUE(HintForms().isEmpty());
    }
    OpenNotice(QStringLiteral("Notice"), QString(), false, 3, 0, QString());
    EXPECT_FALSE(HintForms().last()->tmCloseSelf.isActive());
}

TEST_F(Notices, NoticesStackAndCloseByOwner)
{
    OpenNotice(QStringLiteral("a"), QString(), false, 0, 0, QStringLiteral("first"));
    OpenNotice(QStringLiteral("b"), QString(), false, 0, 7, QStringLiteral("second"));
    OpenNotice(QStringLiteral("c"), QString(), false, 0, 0, QStringLiteral("third"));
    const QList<TfrmHint *> forms = HintForms();
    ASSERT_EQ(forms.size(), 3);
    EXPECT_EQ(forms[0]->pos(), forms[2]->pos());
    EXPECT_EQ(forms[0]->size(), QSize(TfrmHint::FormWidth, TfrmHint::FormHeight));
    EXPECT_EQ(forms[2]->windowTitle(), QStringLiteral("c"));

    CloseHintForm(0); // the first without an owner
    QStringList keys;
    for (const TfrmHint *form : HintForms())
        keys.append(form->Key);
    EXPECT_EQ(keys, QStringList({"second", "third"}));
    CloseHintForm(99);
    EXPECT_EQ(HintForms().size(), 2);
    CloseAllHintForms();
    EXPECT_TRUE(HintForms().isEmpty());
}

TEST_F(Notices, TheSameNoticeAgainIsNotStacked)
{
    // A system message sent once more (after a dropped connection) is the
    // one on the screen; another key or owner, or no key, is another notice.
    for (int login = 0; login < 3; ++login) {
        OpenNotice(QStringLiteral("a"), QString(), false, 0, 9001, QStringLiteral("m9001"));
        OpenNotice(QStringLiteral("b"), QString(), false, 0, 9002, QStringLiteral("m9002"));
    }
    EXPECT_EQ(HintForms().size(), 2);
    OpenNotice(QStringLiteral("a"), QString(), false, 0, 9003, QStringLiteral("m9001"));
    OpenNotice(QStringLiteral(u"提示"), QString(), true, 3, 0, QString());
    OpenNotice(QStringLiteral(u"提示"), QString(), true, 3, 0, QString());
    EXPECT_EQ(HintForms().size(), 5);
    // Once closed, it shows again.
    CloseHintForm(9001);
    DeleteClosed();
    OpenNotice(QStringLiteral("a"), QString(), false, 0, 9001, QStringLiteral("m9001"));
    EXPECT_EQ(HintForms().size(), 5);
}

// ---- Group and room toasts.

struct TToastKind {
    const char *name;
    std::function<void(TClientSession &session, qint32 id, const QString &name, const QString &text,
                       bool clickable)>
        open;
    std::function<QList<TGroupRoomHintForm *>()> forms;
    std::function<void()> closeAll;
    const char *caption;
    const char *opens;
};

const TToastKind ToastKinds[] = {
    {"group",
     [](TClientSession &session, qint32 id, const QString &name, const QString &text,
        bool clickable) {
         auto group = std::make_shared<TGroup>();
         group->GroupId = id;
         group->GroupName = name;
         OpenGroupHintForm(session, group, text, clickable, false, 10);
     },
     [] {
         QList<TGroupRoomHintForm *> forms;
         for (auto *form : GroupHintForms())
             forms.append(form);
         return forms;
     },
     CloseAllGroupHintForms, "群提示", "group"},
    {"room",
     [](TClientSession &session, qint32 id, const QString &name, const QString &text,
        bool clickable) {
         auto room = std::make_shared<TRoom>();
         room->RoomId = id;
         room->RoomName = name;
         OpenRoomHintForm(session, room, text, clickable, false, 10);
     },
     [] {
         QList<TGroupRoomHintForm *> forms;
         for (auto *form : RoomHintForms())
             forms.append(form);
         return forms;
     },
     CloseAllRoomHintForms, "讨论组提示", "room"},
};

TEST(GroupToast, TheBodyTemplateHoldsTextAndTime)
{
    EXPECT_EQ(TGroupRoomHintForm::BodyHtml(QStringLiteral("T"), FixedTime),
              QStringLiteral("<div style=\"clear:both;margin:0;padding:15px 15px 0 "
                             "15px;height:65px;font-size:9pt;color:#000000;\">T</div><div "
                             "style=\"clear:both;margin:0;padding:0 15px 0 "
                             "15px;height:20px;font-size:9pt;font-weight:bold;color:#3399ff;text-"
                             "align:right;\">") +
                  QStringLiteral(u"时间:&nbsp;2026-03-04 05:06</div>"));
}

TEST_F(Notices, ToastsOpenTheirConversationOnlyWhenClickable)
{
    for (const TToastKind &kind : ToastKinds) {
        SCOPED_TRACE(kind.name);
        Calls.clear();
        const QString name = QStringLiteral("<b>Team</b>");
        kind.open(Session, 7, name, HintHtmlText(name) + QStringLiteral(" was dismissed"), false);
        kind.open(Session, 8, name, HintHtmlText(QStringLiteral("you joined")), true);
        const QList<TGroupRoomHintForm *> forms = kind.forms();
        ASSERT_EQ(forms.size(), 2);
        TGroupRoomHintForm &dismissed = *forms[0];
        TGroupRoomHintForm &joined = *forms[1];
        EXPECT_EQ(dismissed.windowTitle(), QString::fromUtf8(kind.caption));
        EXPECT_EQ(dismissed.lblTitle->Caption(), name); // a plain-text label
        EXPECT_TRUE(dismissed.WebBrowserBox->toPlainText().contains(name));
        EXPECT_EQ(dismissed.pos(), joined.pos());

        EXPECT_FALSE(dismissed.lblTitle->ShowUnderLine());
        EXPECT_FALSE(dismissed.imgboxPicture->ShowActiveFrame());
        EXPECT_EQ(dismissed.imgboxPicture->cursor().shape(), Qt::ArrowCursor);
        dismissed.lblTitle->Click();
        dismissed.PictureOrTitleClick();
        EXPECT_TRUE(Calls.isEmpty());

        EXPECT_TRUE(joined.lblTitle->ShowUnderLine());
        EXPECT_EQ(joined.imgboxPicture->cursor().shape(), Qt::PointingHandCursor);
        joined.lblTitle->Click();
        EXPECT_EQ(Calls, QStringList({QStringLiteral("%1 8").arg(kind.opens)}));
        EXPECT_TRUE(joined.isVisible());
        EXPECT_FALSE(joined.tmCloseSelf.isActive()); // the list views' notices stay

        kind.open(Session, 9, name, QString(), true);
        EXPECT_EQ(kind.forms().size(), 3);
        kind.closeAll();
        EXPECT_TRUE(kind.forms().isEmpty());
    }
}

TEST_F(Notices, AnAutoClosingToastClosesOnTickDelayPlusOne)
{
    auto group = std::make_shared<TGroup>();
    OpenGroupHintForm(Session, group, QString(), true, true, 2);
    TfrmGroupHint *form = GroupHintForms().last();
    form->tmCloseSelfTimer();
    form->tmCloseSelfTimer();
    EXPECT_TRUE(form->isVisible());
    form->tmCloseSelfTimer();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Notices, NoticesAndToastsOfferOnlyTheirCloseButton)
{
    OpenNotice(QStringLiteral("Notice"), QString(), false, 0, 0, QString());
    OpenGroupHintForm(Session, std::make_shared<TGroup>(), QString(), true, false, 0);
    AddContact(10001, QStringLiteral("Ann"));
    Remind(10001);
    const QList<TVTBaseSkinForm *> forms{HintForms().last(), GroupHintForms().last(),
                                         FindRemindMeWhenLoginForm(10001)};
    for (TVTBaseSkinForm *form : forms) {
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->BorderIcons(), TBorderIcons(TBorderIcon::biSystemMenu));
        EXPECT_FALSE(form->ShowMaxButton());
    }
}

// ---- The online reminder.

TEST_F(Notices, OneReminderPerContactAndNoneForSelfOrStrangers)
{
    AddContact(10001, QStringLiteral("<i>Ann</i>"));
    Remind(10000); // the user's own id
    Remind(20002); // not a contact
    EXPECT_EQ(FindRemindMeWhenLoginForm(10000), nullptr);
    EXPECT_EQ(FindRemindMeWhenLoginForm(20002), nullptr);

    Remind(10001);
    TfrmRemindMeWhenLogin *form = FindRemindMeWhenLoginForm(10001);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->lblShowName->Caption(), QStringLiteral("<i>Ann</i>"));
    EXPECT_TRUE(form->tmCloseSelf.isActive());
    for (int tick = 1; tick <= 4; ++tick)
        form->tmCloseSelfTimer();
    // A second login of the same contact: the same window, the count goes on.
    Remind(10001);
    EXPECT_EQ(FindRemindMeWhenLoginForm(10001), form);
    EXPECT_EQ(form->Ticks(), 4);
    for (int tick = 5; tick <= 9; ++tick)
        form->tmCloseSelfTimer();
    EXPECT_TRUE(form->isVisible());
    form->tmCloseSelfTimer();
    EXPECT_FALSE(form->isVisible());
    DeleteClosed();
    EXPECT_EQ(FindRemindMeWhenLoginForm(10001), nullptr);
}

TEST_F(Notices, TheReminderOpensTheChatOrTheContactsCard)
{
    AddContact(10001, QStringLiteral("Ann"));
    AddContact(10002, QStringLiteral("Bob"));
    Remind(10001);
    Remind(10002);
    TfrmRemindMeWhenLogin *ann = FindRemindMeWhenLoginForm(10001);
    ann->lblShowName->Click();
    ann->imgboxFaceClick();
    EXPECT_TRUE(ann->isVisible());
    ann->btnStartChat->Click();
    EXPECT_FALSE(ann->isVisible());
    EXPECT_EQ(Calls, QStringList({"contact 10001", "contact 10001", "chat 10001 0"}));
    FindRemindMeWhenLoginForm(10002)->btnClose->Click();
    EXPECT_FALSE(FindRemindMeWhenLoginForm(10002)->isVisible());

    Remind(10002);
    CloseAllRemindMeWhenLoginForms();
    EXPECT_EQ(FindRemindMeWhenLoginForm(10001), nullptr);
    EXPECT_EQ(FindRemindMeWhenLoginForm(10002), nullptr);
}

TEST(ReminderFace, TheFaceFileOrTheDefaultBySexAndState)
{
    QTemporaryDir folder;
    const QString faceFile = QDir(folder.path()).filePath(QStringLiteral("face.png"));
    ASSERT_TRUE(QImage(4, 4, QImage::Format_ARGB32).save(faceFile));
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("missing.png"));
    const struct {
        QString file;
        quint8 status;
        quint8 sex;
        bool gray;
        const char *defaultName; // "" when the face file shows
        int defaultFace;
    } rows[] = {
        {faceFile, 1, 1, false, "", 0},
        {faceFile, 0, 2, true, "", 0},
        {faceFile, 5, 1, true, "", 0},
        {QString(), 1, 2, false, "DefaultFaces\\women_super.png", 10},
        {QString(), 0, 2, false, "DefaultFaces\\women_super_gray.png", 11},
        {QString(), 5, 1, false, "DefaultFaces\\man_super_gray.png", 5},
        {missing, 1, 1, false, "DefaultFaces\\man_super.png", 4},
        {QString(), 1, 0, false, "DefaultFaces\\man_super.png", 4},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.file.toStdString() << " status " << int(row.status)
                                        << " sex " << int(row.sex));
        const TReminderFace face = ReminderFace(row.file, row.status, row.sex);
        EXPECT_EQ(face.FaceFile, row.defaultName[0] ? QString() : row.file);
        EXPECT_EQ(face.Gray, row.gray);
        EXPECT_EQ(face.DefaultName, QString::fromUtf8(row.defaultName));
        if (row.defaultName[0]) {
            EXPECT_EQ(face.DefaultFace, row.defaultFace);
        }
    }
}

// ---- On a real X server: what the screen shows.

constexpr const char *OnXVariable = "VT_NOTICES_ON_X";

// The screen where a window is, read from the root window as any screen
// reader (a screenshot, a remote desktop) reads it.
QImage ScreenUnder(const QWidget &window)
{
    const QRect area = window.geometry();
    return window.screen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage Picture(QWidget &window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) <=
           48;
}

// Whether the screen comes to show a window's own picture where the window
// is: nearly all of it, and nearly all of the part where it differs from
// another window's picture at the same place.
bool ShowsPicture(const QWidget &window, const QImage &own, const QImage &other)
{
    return WaitUntil([&] {
        const QImage screen = ScreenUnder(window);
        if (screen.size() != own.size() || other.size() != own.size())
            return false;
        qint64 shown = 0, differing = 0, shownDiffering = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x) {
                const bool here = Near(screen.pixel(x, y), own.pixel(x, y));
                shown += here;
                if (!Near(own.pixel(x, y), other.pixel(x, y))) {
                    ++differing;
                    shownDiffering += here;
                }
            }
        const qint64 all = qint64(own.width()) * own.height();
        return shown * 100 >= all * 95 && differing > 0 && shownDiffering * 100 >= differing * 95;
    });
}

class NoticesOnX : public Notices
{
};

TEST_F(NoticesOnX, TwoNoticesAtOneCornerShowTheNewerThenTheOlder)
{
    if (qEnvironmentVariableIsEmpty(OnXVariable) ||
        QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "run by NoticesXvfb";
    // As at a login: the main window, under the corner, has the keyboard;
    // two server messages open one right after the other.
    QWidget main;
    main.setGeometry(700, 20, 300, 640);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return main.windowHandle()->isExposed(); }));
    OpenNotice(
        QStringLiteral(u"系统维护"),
        HintHtml(QStringLiteral(u"系统维护通知"), QStringLiteral(u"本周六晚系统维护"), FixedTime),
        false, 0, 1, QStringLiteral("m1"));
    OpenNotice(QStringLiteral(u"请假审批"),
               HintHtml(QStringLiteral(u"请假审批"),
                        QStringLiteral(u"张三的请假申请等待您审批，请尽快处理。"), FixedTime),
               false, 0, 2, QStringLiteral("m2"));
    const QList<TfrmHint *> forms = HintForms();
    ASSERT_EQ(forms.size(), 2);
    QPointer<TfrmHint> older = forms[0], newer = forms[1];
    ASSERT_EQ(older->geometry(), newer->geometry());
    ASSERT_TRUE(WaitUntil([&] { return older->AlphaShowDone() && newer->AlphaShowDone(); }));
    const QImage olderPicture = Picture(*older), newerPicture = Picture(*newer);

    // The newer on top, painted, title band and all; closing it shows the
    // older beneath.
    EXPECT_TRUE(ShowsPicture(*newer, newerPicture, olderPicture));
    newer->close();
    DeleteClosed();
    ASSERT_TRUE(newer.isNull());
    EXPECT_TRUE(ShowsPicture(*older, olderPicture, newerPicture));
}

TEST(NoticesXvfb, RealWindowsWithoutAWindowManager)
{
    ExpectPassOnX("NoticesOnX.*", OnXVariable, 1);
}

TEST(NoticesXvfb, RealWindowsUnderOpenbox)
{
    ExpectPassOnX("NoticesOnX.*", OnXVariable, 1, TWindowManager::Openbox);
}

} // namespace
