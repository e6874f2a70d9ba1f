// The contact dialogs over a test session: the profile window, the
// add-contact wizard, the join windows and the search request builder.
#include "../support/TestSession.h"
#include "AddContactFrm.h"
#include "ClientSession.h"
#include "ContactSideColumn.h"
#include "JoinWindows.h"
#include "ProfilePictures.h"
#include "RecordingPrompts.h"
#include "RecordingWizard.h"
#include "SearchFrm.h"
#include "SearchResultView.h"
#include "UserSearchRequest.h"
#include "VTCore_Contacts.h"
#include "VTCore_Groups.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_Edits.h"
#include "VTUI_PageControl.h"
#include "ViewContactFrm.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

constexpr qint32 Me = 1;

std::shared_ptr<TContact> User(qint32 id, const QString &nick, quint8 sex = 1)
{
    auto user = std::make_shared<TContact>();
    user->UserId = id;
    user->UserName = QStringLiteral("user%1").arg(id);
    user->NickName = nick;
    user->Sex = sex;
    user->LoginStatus = 1;
    return user;
}

// A session whose search, contacts and message box are the test's: every
// request is read back from the recording connection as one line.
class ContactDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Session.Own.UserId = Me;
        Session.Own.NickName = QStringLiteral("Me");
        Session.Engine->Users = &Known;
        Known.insert(7, User(7, QStringLiteral("Ann"), 2));
        Known.insert(Me, User(Me, QStringLiteral("Me")));
        TContactManager &contacts = *Session.Host.Contacts;
        const std::pair<qint32, const char *> groups[] = {
            {0, "Friends"}, {1, "Strangers"}, {2, "Blacklist"}, {5, "Work"}};
        for (const auto &group : groups)
            contacts.PutContactGroup(group.first, [&](TContactGroup &g) {
                g.ContactGroupName = QLatin1String(group.second);
            });
        Session.Host.AddGroup(40, QStringLiteral("Mine"), 0);
    }
    void TearDown() override
    {
        CloseAllViewContactForms();
        CloseAllAddContactForms();
        CloseAllJoinRequestForms();
        CloseAllJoinResponseForms();
        CloseSearchForm();
    }

    TfrmAddContact *OpenWizard(qint32 id = 7)
    {
        OpenAddContactForm(*Session, id);
        return FindAddContactForm(id);
    }
    // A known user made a contact (in group 0), or no contact any more.
    void SetContact(qint32 id, bool contact)
    {
        TContactManager &contacts = *Session.Host.Contacts;
        if (!contact) {
            contacts.TakeOutContact(id);
            return;
        }
        const TOtherUserPtr known = Known.value(id);
        contacts.PutContact(id, 0, [&](TContact &c) {
            c.UserId = id;
            c.NickName = known ? known->NickName : QString();
        });
    }
    void SetLoggedIn(bool loggedIn) { Session.Host.IsLogined = loggedIn; }

    // The requests sent so far, one line each.
    QStringList Sent() const
    {
        QStringList lines;
        for (const auto &doc : Session.Host.Sent)
            lines << RequestLine(*doc);
        return lines;
    }
    static QString RequestLine(const TBTDOC20 &doc)
    {
        const QString name = doc.Name();
        const auto text = [&](const char *field) { return doc.ReadString(QLatin1String(field)); };
        const auto number = [&](const char *field) {
            return QString::number(doc.ReadInt32(QLatin1String(field)));
        };
        if (name == "Search.SearchUsers")
            return QStringLiteral("users %1 %2").arg(text("param_username"), number("pageindex"));
        if (name == "Search.SearchGroups")
            return QStringLiteral("groups %1 %2").arg(number("searchtype"), number("pageindex"));
        if (name == "Search.GetUserJoinSetting")
            return "setting " + number("userid");
        if (name == "Search.ValidateUserJoinQuestion")
            return QStringLiteral("validate %1 %2 %3 %4")
                .arg(number("userid"), number("joinsetting"), text("joinquestion"),
                     text("joinanswer"));
        if (name == "Search.SendJoinRequest")
            return QStringLiteral("request %1 [%2]").arg(number("userid"), text("content"));
        if (name == "Search.SendJoinResponse")
            return QStringLiteral("response %1 [%2] %3")
                .arg(number("userid"), text("content"), number("agree"));
        if (name == "Contacts.AddContact")
            return QStringLiteral("add %1 %2 [%3]")
                .arg(number("contactgroupid"), number("contactid"), text("remarkname"));
        return name;
    }

    QHash<qint32, TOtherUserPtr> Known;
    SessionTest::TTestSession Session;
    WizardFakes::TRecordingDialogWizard Wizard;
    TRecordingPrompts Prompts;
};

// ---- Profile window.

TEST_F(ContactDialogs, ProfileOpensOncePerUserNeverForOwnIdOrStrangers)
{
    OpenViewContactForm(*Session, Me, QString());
    OpenViewContactForm(*Session, 99, QString());
    EXPECT_EQ(FindViewContactForm(Me), nullptr);
    EXPECT_EQ(FindViewContactForm(99), nullptr);

    OpenViewContactForm(*Session, 7, QStringLiteral("general"));
    TfrmViewContact *form = FindViewContactForm(7);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), QStringLiteral("frmViewContact_7"));
    EXPECT_EQ(form->pgctrlClient->GetActivePageIndex(), 0);
    EXPECT_EQ(form->edtSex->Text(), QStringLiteral(u"女"));
    // A reopen switches the page of the same window ("Photo" in any case).
    OpenViewContactForm(*Session, 7, QStringLiteral("PHOTO"));
    EXPECT_EQ(FindViewContactForm(7), form);
    EXPECT_EQ(form->pgctrlClient->GetActivePageIndex(), 1);
}

TEST_F(ContactDialogs, ProfileKeepsAUserWhoLeftTheLastSearch)
{
    Known.insert(30, User(30, QStringLiteral("Found")));
    OpenViewContactForm(*Session, 30, QString());
    TfrmViewContact *form = FindViewContactForm(30);
    ASSERT_NE(form, nullptr);
    Known.remove(30); // a new search
    emit Session->PresenceChanged({30});
    EXPECT_EQ(form->edtNickName->Text(), QStringLiteral("Found"));
    // A known user's change is shown.
    Known.insert(30, User(30, QStringLiteral("Renamed")));
    emit Session->OtherUsersChanged({30});
    EXPECT_EQ(form->edtNickName->Text(), QStringLiteral("Renamed"));
}

TEST_F(ContactDialogs, AddButtonFollowsTheContactList)
{
    OpenViewContactForm(*Session, 7, QString());
    TfrmViewContact *form = FindViewContactForm(7);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->btnAddContact->isHidden());
    // An add names the group (data) and the user (value); a removal the user.
    SetContact(7, true);
    emit Session->ContactsChanged({7}); // group 7 of another user: rechecked, still right
    emit Session->ContactsChanged({5, 7});
    EXPECT_TRUE(form->btnAddContact->isHidden());
    SetContact(7, false);
    emit Session->ContactsChanged({8});
    EXPECT_TRUE(form->btnAddContact->isHidden()); // another user: untouched
    emit Session->ContactsChanged({7});
    EXPECT_FALSE(form->btnAddContact->isHidden());
    form->btnAddContact->Click();
    EXPECT_EQ(Wizard.Calls, QStringList{"OpenAddContactForm 7"});
}

TEST(ProfilePictures, FaceByFileOnlineAndSex)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("face.png"));
    QFile(file).open(QIODevice::WriteOnly);
    struct TCase {
        QString File;
        quint8 Status, Sex;
        TProfilePicture Expected;
    };
    const TCase cases[] = {
        {file, 1, 1, {file, {}, false}},
        {file, 0, 1, {file, {}, true}},
        {{}, 1, 2, {{}, "DefaultFaces\\women_super.png", false}},
        {{}, 5, 2, {{}, "DefaultFaces\\women_super_gray.png", false}},
        {{}, 2, 1, {{}, "DefaultFaces\\man_super.png", false}},
        {dir.filePath("missing.png"), 0, 3, {{}, "DefaultFaces\\man_super_gray.png", false}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ProfileFace(c.File, c.Status, c.Sex, true), c.Expected)
            << c.Expected.DefaultName.toStdString();
    // Windows that do not follow presence never grey the face.
    EXPECT_EQ(ProfileFace({}, 0, 2, false).DefaultName, "DefaultFaces\\women_super.png");
    EXPECT_EQ(ProfilePhoto({}, 2).DefaultName, "DefaultPhotos\\women.png");
}

// ---- Search.

TEST(UserSearchRequest, BuildsOneCriterionAndLeavesTheRestUnset)
{
    const TUserConditions conditions{3, 0, 2, 6, true};
    TUserSearchRequest byId = BuildUserSearch(TUserCriterion::ByUserId, " 42 ", conditions, 2);
    EXPECT_EQ(byId.UserId, 42);
    EXPECT_EQ(byId.PageIndex, 2);
    EXPECT_EQ(byId.Province, -1);
    EXPECT_EQ(BuildUserSearch(TUserCriterion::ByUserId, "4a2", conditions, 1).UserId, -1);
    TUserSearchRequest byName = BuildUserSearch(TUserCriterion::ByUserName, " ann ", conditions, 1);
    EXPECT_EQ(byName.UserName, "ann");
    EXPECT_EQ(byName.UserId, -1);
    EXPECT_EQ(byName.Online, -1);
    EXPECT_EQ(BuildUserSearch(TUserCriterion::ByNickName, "n", conditions, 1).NickName, "n");
    EXPECT_EQ(BuildUserSearch(TUserCriterion::ByActualName, "a", conditions, 1).ActualName, "a");
    TUserSearchRequest where = BuildUserSearch(TUserCriterion::ByWhere, "x", conditions, 1);
    EXPECT_EQ(where.Province, 3);
    EXPECT_EQ(where.City, -1);
    EXPECT_EQ(where.Sex, 2);
    EXPECT_EQ(where.Age, 6);
    EXPECT_EQ(where.Online, 1);
    EXPECT_TRUE(where.UserName.isEmpty());
    EXPECT_EQ(BuildGroupSearch(TGroupCriterion::ByGroupId, "x1", 1).GroupId, -1);
    EXPECT_EQ(BuildGroupSearch(TGroupCriterion::ByGroupName, " t ", 3),
              (TGroupSearchRequest{2, -1, "t", 15, 3}));
    EXPECT_EQ(BuildGroupSearch(TGroupCriterion::Browse, "9", 1).SearchType, 0);
    EXPECT_EQ(SearchProvinces().size(), 34);
}

TEST_F(ContactDialogs, SearchPagesThroughAFullPageToAnEmptyOne)
{
    OpenSearchForm(*Session, 0, 0);
    TfrmSearch *form = SearchForm();
    ASSERT_NE(form, nullptr);
    form->btnSearchClick(); // nothing typed
    EXPECT_EQ(Prompts.Calls, QStringList{QStringLiteral(u"warning 请输入您要查找的用户名！")});
    form->edtUserName->SetText(QStringLiteral(" ann "));
    form->btnSearchClick();
    EXPECT_EQ(form->btnSearch->Caption(), QStringLiteral(u"返回"));
    std::vector<TContactPtr> page;
    for (int i = 0; i < 15; ++i)
        page.push_back(User(100 + i, QStringLiteral("u%1").arg(i)));
    Session.SetUserResults(page);
    emit Session->SearchUsersAnswered(0);
    EXPECT_EQ(form->Users.Results->ActivationRows().size(), 15u);
    EXPECT_TRUE(form->Users.lblNextPage->isEnabled());
    EXPECT_FALSE(form->Users.lblPrevPage->isEnabled());
    form->NextPage(true);
    Session.SetUserResults({});
    emit Session->SearchUsersAnswered(0);
    EXPECT_EQ(form->Users.lblResult->Caption(), QStringLiteral(u"没有找到！"));
    EXPECT_TRUE(form->Users.lblPrevPage->isEnabled());
    EXPECT_FALSE(form->Users.lblNextPage->isEnabled());
    EXPECT_EQ(Sent(), QStringList({"users ann 1", "users ann 2"}));
    // Back to the options resets the page number.
    form->btnSearchClick();
    EXPECT_EQ(form->btnSearch->Caption(), QStringLiteral(u"查找"));
    EXPECT_EQ(form->Users.PageNumber, 1);
}

TEST_F(ContactDialogs, SearchRefusesToAddOneselfOrAContact)
{
    SetContact(7, true);
    OpenSearchForm(*Session, 0, 0);
    TfrmSearch *form = SearchForm();
    ASSERT_NE(form, nullptr);
    form->UserLink(Me, 1);
    form->UserLink(7, 1);
    form->UserLink(8, 1);
    form->UserLink(8, -1);
    EXPECT_EQ(Prompts.Calls, QStringList({QStringLiteral(u"warning 不能添加自己为联系人！"),
                                          QStringLiteral(u"warning Ann已经是您的联系人！")}));
    EXPECT_EQ(Wizard.Calls, QStringList({"OpenAddContactForm 8", "OpenViewContactForm 8 \"\""}));
}

TEST_F(ContactDialogs, HostileTextsAreShownAsTheyCame)
{
    const QString hostile = QStringLiteral("<b>x</b>\n<img src=a>") + QString(10000, u'w');
    auto user = User(50, hostile);
    user->Signature = hostile;
    Session.SetUserResults({user});
    Known.insert(50, user);
    OpenSearchForm(*Session, 0, 0);
    TfrmSearch *form = SearchForm();
    ASSERT_NE(form, nullptr);
    form->edtUserName->SetText(QStringLiteral("w"));
    form->btnSearchClick();
    emit Session->SearchUsersAnswered(0);
    ASSERT_EQ(form->Users.Results->ActivationRows().size(), 1u);
    // A result row shows the name on one line.
    EXPECT_EQ(form->Users.Results->ActivationRows()[0].Text, QString(hostile).replace(u'\n', u' '));
    EXPECT_FALSE(form->grab().isNull()); // drawn without trouble

    TfrmAddContact *wizard = OpenWizard(50);
    ASSERT_NE(wizard, nullptr);
    emit Session->UserJoinSettingReceived(50, 3, hostile);
    EXPECT_EQ(wizard->lblQuestionValue->Caption(), hostile);
    // A one-line label takes the text on one line.
    EXPECT_EQ(wizard->Column->lblNickName->Caption(), QString(hostile).replace(u'\n', u' '));
    EXPECT_FALSE(wizard->grab().isNull());
}

// ---- Add-contact wizard.

TEST_F(ContactDialogs, WizardFollowsTheJoinSetting)
{
    struct TCase {
        int Setting;
        int Page;
        bool Next;
        QString NextCaption, Cancel;
    };
    const TCase cases[] = {
        {0, TfrmAddContact::pgSelect, true, QStringLiteral(u"添加"), QStringLiteral(u"取消")},
        {1, TfrmAddContact::pgSelect, false, QString(), QStringLiteral(u"完成")},
        {2, TfrmAddContact::pgConfirm, true, QStringLiteral(u"下一步"), QStringLiteral(u"取消")},
        {3, TfrmAddContact::pgAnswer, true, QStringLiteral(u"下一步"), QStringLiteral(u"取消")},
        {9, TfrmAddContact::pgWaiting, false, QString(), QStringLiteral(u"取消")},
    };
    for (const TCase &c : cases) {
        TfrmAddContact *form = OpenWizard();
        ASSERT_NE(form, nullptr);
        emit Session->UserJoinSettingReceived(8, c.Setting, "Q"); // another user's
        EXPECT_EQ(form->Page(), TfrmAddContact::pgWaiting);
        emit Session->UserJoinSettingReceived(7, c.Setting, "Q");
        EXPECT_EQ(form->Page(), c.Page) << c.Setting;
        EXPECT_EQ(!form->btnNext->isHidden(), c.Next) << c.Setting;
        if (c.Next) {
            EXPECT_EQ(form->btnNext->Caption(), c.NextCaption);
        }
        EXPECT_EQ(form->btnCancel->Caption(), c.Cancel) << c.Setting;
        EXPECT_FALSE(form->tmTimeOut.isActive());
        CloseAllAddContactForms();
    }
    EXPECT_EQ(Sent().count("setting 7"), 5);
}

TEST_F(ContactDialogs, WizardAddsIntoAChosenGroupAndAgrees)
{
    TfrmAddContact *form = OpenWizard();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), QStringLiteral("frmAddContact_7"));
    EXPECT_EQ(form->GroupIds(), (std::vector<qint32>{0, 5}));
    emit Session->UserJoinSettingReceived(7, 0, QString());
    form->cbContactGroup->SetItemIndex(1);
    form->edtRemarkName->SetText(QStringLiteral(" boss "));
    form->btnNextClick();
    EXPECT_EQ(Sent(), QStringList({"setting 7", "add 5 7 [boss]", "response 7 [] 1"}));
    EXPECT_EQ(form->Page(), TfrmAddContact::pgComplete);
    EXPECT_EQ(form->lblCompleteText->Caption(), QStringLiteral(u"已成功添加对方为联系人！"));
}

TEST_F(ContactDialogs, WizardTimesOutAtTick30AndStillTakesALateAnswer)
{
    TfrmAddContact *form = OpenWizard();
    ASSERT_NE(form, nullptr);
    for (int i = 0; i < 29; ++i)
        form->tmTimeOutTimer();
    EXPECT_TRUE(form->tmTimeOut.isActive());
    form->tmTimeOutTimer();
    EXPECT_FALSE(form->tmTimeOut.isActive());
    EXPECT_EQ(form->lblWaitingText->Caption(), QStringLiteral(u"验证信息获取超时。"));
    EXPECT_EQ(form->btnCancel->Caption(), QStringLiteral(u"完成"));
    emit Session->UserJoinSettingReceived(7, 2, QString());
    EXPECT_EQ(form->Page(), TfrmAddContact::pgConfirm);
}

TEST_F(ContactDialogs, WizardQuestionWrongThenRight)
{
    TfrmAddContact *form = OpenWizard();
    ASSERT_NE(form, nullptr);
    emit Session->UserJoinSettingReceived(7, 3, QStringLiteral("Colour?"));
    form->edtAnswer->SetText(QStringLiteral("   "));
    form->btnNextClick();
    EXPECT_EQ(Prompts.Calls, QStringList{QStringLiteral(u"warning 请输入问题的答案！")});
    form->edtAnswer->SetText(QStringLiteral(" red "));
    form->btnNextClick();
    emit Session->JoinQuestionValidated(7, 1);
    EXPECT_EQ(form->lblValidating->Caption(), QStringLiteral(u"验证失败"));
    EXPECT_EQ(form->Page(), TfrmAddContact::pgAnswer);
    form->edtAnswer->SetText(QStringLiteral("blue"));
    form->btnNextClick();
    emit Session->JoinQuestionValidated(7, 0);
    EXPECT_EQ(form->Page(), TfrmAddContact::pgSelect);
    EXPECT_EQ(form->Step(), TfrmAddContact::stAdd);
    EXPECT_EQ(Sent().mid(1),
              QStringList({"validate 7 3 Colour? red", "validate 7 3 Colour? blue"}));
}

TEST_F(ContactDialogs, SuccessIsWithheldWhileLoggedOut)
{
    TfrmAddContact *form = OpenWizard();
    ASSERT_NE(form, nullptr);
    emit Session->UserJoinSettingReceived(7, 2, QString());
    SetLoggedIn(false);
    form->btnNextClick();
    EXPECT_EQ(form->Page(), TfrmAddContact::pgConfirm);
    EXPECT_EQ(Prompts.Calls, QStringList{"warning " + NotSentText});
    SetLoggedIn(true);
    form->btnNextClick(); // an empty message is sent too
    EXPECT_EQ(form->Page(), TfrmAddContact::pgComplete);
    EXPECT_EQ(Sent().last(), "request 7 []");

    OpenJoinRequestForm(*Session, 7, "hi");
    TfrmJoinRequest *request = FindJoinRequestForm(7);
    ASSERT_NE(request, nullptr);
    SetLoggedIn(false);
    request->btnAgree->Click();
    request->btnNextClick();
    EXPECT_EQ(FindJoinRequestForm(7), request); // stays open
}

// ---- Join windows.

TEST_F(ContactDialogs, EachRequestChoiceSendsOneResponse)
{
    struct TCase {
        const char *Choice;
        QStringList Sent;
    };
    const TCase cases[] = {
        {"agree", {"response 9 [] 1"}},
        {"refuse", {"response 9 [not now] 0"}},
        {"add", {"add 0 9 []", "response 9 [] 1"}},
        {"ignore", {}},
    };
    for (const TCase &c : cases) {
        Session.Host.Sent.clear();
        Session.AddJoinItem<TMsgBoxItem_JoinRequest>(9);
        // An unknown requester: the column stays empty, the actions work.
        OpenJoinRequestForm(*Session, 9, "<b>hi</b>\n" + QString(10000, u'x'));
        TfrmJoinRequest *form = FindJoinRequestForm(9);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->Column->lblNickName->Caption().isEmpty());
        const QString choice = QLatin1String(c.Choice);
        if (choice == "agree")
            form->btnAgree->Click();
        if (choice == "refuse") {
            form->btnRefuse->Click();
            form->edtRefuseText->SetText(QStringLiteral(" not now "));
        }
        if (choice == "ignore") {
            form->btnCancel->Click();
        } else {
            form->btnNextClick();
            if (choice == "add") {
                EXPECT_EQ(form->Page(), TfrmJoinRequest::pgSelect);
                form->btnNextClick();
                EXPECT_EQ(form->Page(), TfrmJoinRequest::pgComplete);
            }
        }
        EXPECT_EQ(Sent(), c.Sent) << c.Choice;
        // Opening took the message-box item out, whatever the choice.
        EXPECT_TRUE(Session.JoinItems().isEmpty()) << c.Choice;
        CloseAllJoinRequestForms();
    }
}

TEST_F(ContactDialogs, ASecondTextKeepsTheFirstAndResponsesExplain)
{
    OpenJoinRequestForm(*Session, 7, "first");
    OpenJoinRequestForm(*Session, 7, "second");
    ASSERT_NE(FindJoinRequestForm(7), nullptr);
    EXPECT_EQ(FindJoinRequestForm(7)->mmContent->Text(), "first");
    EXPECT_EQ(FindJoinRequestForm(7)->Column->lblNickName->Caption(), "Ann");

    Session.AddJoinItem<TMsgBoxItem_JoinResponse>(8);
    OpenJoinResponseForm(*Session, 7, "", true);
    OpenJoinResponseForm(*Session, 8, "no\nway", false);
    OpenJoinResponseForm(*Session, Me, "", true);
    EXPECT_EQ(FindJoinResponseForm(7)->lblAgreeText->Caption(),
              QStringLiteral(u"对方添加了您为联系人。"));
    EXPECT_EQ(FindJoinResponseForm(Me)->lblAgreeText->Caption(),
              QStringLiteral(u"对方接受了您的添加请求。"));
    EXPECT_EQ(FindJoinResponseForm(8)->Page(), TfrmJoinResponse::pgRefuse);
    EXPECT_EQ(FindJoinResponseForm(8)->mmContent->Text(), "no\nway");
    EXPECT_FALSE(Session.JoinItems().contains("response 8"));
}

} // namespace

TEST_F(ContactDialogs, AGroupResultsLinksOpenItsProfileOrTheJoinWizard)
{
    const auto group = [](qint32 id, const QString &name) {
        auto record = std::make_shared<TGroup>();
        record->GroupId = id;
        record->GroupName = name;
        return record;
    };
    Session.SetGroupResults({group(30, QStringLiteral("Open")), group(40, QStringLiteral("Mine"))});
    OpenSearchForm(*Session, 1, 0);
    TfrmSearch *form = SearchForm();
    ASSERT_NE(form, nullptr);
    form->ShowGroupResults();
    TSearchResultView &results = *form->Groups.Results;
    const struct {
        const char *Key;
        int Link;
        const char *Call; // how the wizard's one call begins; nullptr: no call
    } cases[] = {
        {"0:30", -1, nullptr}, // a double click on a group's row does nothing
        {"0:30", 0, "OpenViewGroupForm 30"},
        {"0:30", 1, "OpenJoinGroupForm"},
        {"0:40", 1, nullptr},
    };
    for (const auto &c : cases) {
        Wizard.Calls.clear();
        ASSERT_TRUE(results.ClickRowLink(QLatin1String(c.Key), c.Link)) << c.Key;
        if (c.Call) {
            ASSERT_EQ(Wizard.Calls.size(), 1) << c.Key << " " << c.Link;
            EXPECT_TRUE(Wizard.Calls.first().startsWith(QLatin1String(c.Call)))
                << Wizard.Calls.first().toStdString();
        } else {
            EXPECT_TRUE(Wizard.Calls.isEmpty());
        }
    }
    EXPECT_EQ(Prompts.Calls, QStringList{QStringLiteral(u"warning 您已是群 Mine 的成员！")});
    EXPECT_FALSE(results.ClickRowLink(QStringLiteral("0:30"), 2));
    EXPECT_FALSE(results.ClickRowLink(QStringLiteral("0:99"), 0));
}

// A result's link is underlined while the pointer is over it: the row
// drawn with the pointer on a link differs from the row with the pointer
// elsewhere on it, and only under that link.
TEST(SearchResultView, ALinkUnderTheHitIsUnderlinedAndNothingElseChanges)
{
    const auto shot = [](QWidget &view) {
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        view.render(&image);
        return image;
    };
    const struct {
        const char *Second;
        int FromRight;
    } views[] = {{"添加联系人", 130}, {"加入该群", 120}};
    for (const auto &v : views) {
        TSearchResultView view(nullptr, QString::fromUtf8(v.Second), v.FromRight);
        view.resize(460, 120);
        view.SetTransparent(false); // a plain ground: no skin behind it here
        TListRow row;
        row.Key = {0, 42};
        row.Text = QStringLiteral("ann");
        row.Height = TSearchResultView::RowHeight;
        view.Rows.Reset({row});
        view.EnsureBuilt();
        TZone *zone = view.ZoneOf(row.Key);
        ASSERT_NE(zone, nullptr);
        const QRect rect = zone->ClientRect().ToQRect();
        const auto hover = [&view](QPoint at) {
            QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&view, &move);
        };
        // The row under the pointer (shaded), off its links.
        const QPoint off(rect.left() + 2, rect.bottom() - 2);
        hover(off);
        const QImage plain = shot(view);
        const int starts[] = {v.FromRight, v.FromRight == 130 ? 70 : 60};
        for (const int link : {0, 1}) {
            hover(QPoint(rect.right() - starts[link] + 10, rect.top() + 10));
            ASSERT_EQ(zone->HitTestIndex, link);
            const QImage hot = shot(view);
            hover(off);
            ASSERT_EQ(zone->HitTestIndex, -1);
            int changed = 0, outside = 0;
            for (int y = 0; y < plain.height(); ++y)
                for (int x = 0; x < plain.width(); ++x)
                    if (plain.pixel(x, y) != hot.pixel(x, y)) {
                        ++changed;
                        // In the link's columns, its line and the line under it.
                        outside += view.LinkAt(rect, x, rect.top() + 10) != link ||
                                   y < rect.top() + 4 || y > rect.top() + 24;
                    }
            EXPECT_EQ(outside, 0) << v.Second << " " << link;
            EXPECT_GT(changed, 20) << v.Second << " " << link;
        }
    }
}
