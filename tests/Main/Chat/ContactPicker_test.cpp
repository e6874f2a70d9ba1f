// The contact picker over lists of its own: the trees' orders (users before
// departments, online contacts first, the first contact group pinned, no
// black list), one entry per id whatever its kind, add-all of a department
// with sub-departments, excluded ids left out of the trees but found by the
// lookup, the shown names with the login name, the answer in both modes, a
// contact removed while the picker is open, a logout ending it as Cancel,
// and a hostile lookup text.
#include "../Lists/BuiltPictures.h"
#include "../support/TestSession.h"
#include "ClientSession.h"
#include "ContactPicker.h"
#include "PopupForm_LookupResultFrm.h"
#include "SelContactsFrm.h"
#include "VTCore_OtherUserFace.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_ListView.h"
#include "VTUI_Prompts.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

TDepartShapeNode User(qint64 id)
{
    return {true, id, {}};
}

TDepartShapeNode Depart(qint64 id, std::vector<TDepartShapeNode> children)
{
    return {false, id, TDepartShapeLevel(std::move(children))};
}

TPickerContactGroup Group(qint32 id, const QString &name, std::vector<TPickerContact> contacts)
{
    return {id, name, std::move(contacts)};
}

// The organisation: Head (users 1 and 2, departments Sales and Dev, Dev
// holding Tools), in the manager's order (departments before users); four
// contact groups, the second the black list; an address list in one
// category.
TPickerSources Sources()
{
    TPickerSources sources;
    TDepartTreeCopy &tree = sources.Departs;
    tree.Roots.push_back(
        Depart(100, {Depart(110, {User(11), User(12)}),
                     Depart(120, {Depart(121, {User(14)}), User(13)}), User(1), User(2)}));
    for (const auto &[id, name, order] : {std::tuple{1, "bo", 0},
                                          {2, "al", 5},
                                          {11, "s1", 0},
                                          {12, "s2", 0},
                                          {13, "d1", 0},
                                          {14, "t1", 0}}) {
        TDepartUserCopy &user = tree.Users[id];
        user.Name = QString::fromLatin1(name);
        user.OrderIndex = order;
    }
    for (const auto &[id, name, users] :
         {std::tuple{100, "Head", 6}, {110, "Sales", 2}, {120, "Dev", 2}, {121, "Tools", 1}})
        tree.Departs[id] = {{}, QString::fromLatin1(name), 0, users};
    sources.ContactGroups = {
        Group(1, QStringLiteral("Zeta"), {{21, "bob", 0, 0}, {22, "amy", 0, 5}, {23, "cat", 0, 1}}),
        Group(2, QStringLiteral("Black"), {{24, "bad", 0, 1}}),
        Group(5, QStringLiteral("Beta"), {{25, "eve", 0, 1}}),
        Group(4, QStringLiteral("Alpha"), {{11, "s1", 0, 1}, {12, "s2", 0, 1}}),
    };
    TAddrLstTreeCopy &list = sources.AddressList;
    list.Roots.push_back({false, 300, {{true, 301, {}}, {true, 302, {}}}});
    list.Categories[300] = {QStringLiteral("Friends"), 0, 2};
    list.Items[301] = {QStringLiteral("Ann"), QStringLiteral("139"), 300};
    list.Items[302] = {QStringLiteral("Ben"), QStringLiteral("138"), 300};
    return sources;
}

const TPickerNode *FindNode(const std::vector<TPickerNode> &nodes, TPickerKind kind, qint64 id)
{
    for (const TPickerNode &node : nodes) {
        if (node.Kind == kind && node.Id == id)
            return &node;
        if (const TPickerNode *found = FindNode(node.Children, kind, id))
            return found;
    }
    return nullptr;
}

qint64 KeyOf(const TContactPicker &picker, TPickerKind kind, qint64 id)
{
    const TPickerNode *node = FindNode(picker.Roots(), kind, id);
    return node ? node->Key : -1;
}

QStringList Names(const std::vector<TPickerNode> &nodes)
{
    QStringList names;
    for (const TPickerNode &node : nodes)
        names << node.Name;
    return names;
}

std::vector<qint64> SelectedIds(const TContactPicker &picker)
{
    std::vector<qint64> ids;
    for (const TPickerEntry &entry : picker.Selected())
        ids.push_back(entry.Id);
    return ids;
}

TEST(ContactPicker, TreesKeepTheirOrdersAndLeaveOutTheBlackListAndExcludedUsers)
{
    TPickContactsOptions options;
    options.ExcludeUserIds = {12};
    const TContactPicker picker(Sources(), options);
    ASSERT_EQ(picker.Roots().size(), 2u); // no address list outside SMS mode
    const TPickerNode &head = picker.Roots()[0].Children.at(0);
    EXPECT_EQ(Names(head.Children), (QStringList{"al", "bo", "Sales", "Dev"}));
    EXPECT_EQ(Names(head.Children[2].Children), QStringList{"s1"});
    EXPECT_EQ(Names(head.Children[3].Children), (QStringList{"d1", "Tools"}));
    const TPickerNode &contacts = picker.Roots()[1];
    EXPECT_EQ(Names(contacts.Children), (QStringList{"Zeta", "Alpha", "Beta"}));
    EXPECT_EQ(Names(contacts.Children[0].Children), (QStringList{"cat", "amy", "bob"}));
    EXPECT_EQ(Names(contacts.Children[1].Children), QStringList{"s1"});
    EXPECT_EQ(FindNode(picker.Roots(), pkContact, 24), nullptr);
}

TEST(ContactPicker, AnOwnFaceShowsInColourWhateverThePresence)
{
    // amy (hidden) has a blue face of her own; bob has none.
    TPickerSources sources = Sources();
    auto amy = std::make_shared<TOtherUser>();
    amy->Face = std::make_shared<TOtherUserFace>();
    amy->Face->FaceImageBuilt = true;
    QImage blue(20, 20, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    amy->Face->Frames = {blue};
    amy->Face->FrameCount = 1;
    amy->Face->FrameDelays = {10};
    sources.ContactGroups[0].Contacts[1].Person = amy;
    const TContactPicker picker(sources, {});
    TVTListModel rows;
    rows.Reset(picker.TreeRows());
    const TListRow *amyRow = rows.Row({int(pkContact), KeyOf(picker, pkContact, 22)});
    const TListRow *bobRow = rows.Row({int(pkContact), KeyOf(picker, pkContact, 21)});
    ASSERT_TRUE(amyRow && bobRow);
    EXPECT_EQ(amyRow->Face.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_FALSE(amyRow->Grey);
    EXPECT_NE(bobRow->Face.cacheKey(), blue.cacheKey());
}

TEST(ContactPicker, OneEntryPerIdWhateverItsKindAndAddAllTwiceAddsOnce)
{
    TPickContactsOptions options;
    options.ExcludeUserIds = {12};
    TContactPicker picker(Sources(), options);
    picker.Click(KeyOf(picker, pkContact, 11), false);
    picker.Click(KeyOf(picker, pkDepartUser, 11), false);
    EXPECT_EQ(SelectedIds(picker), std::vector<qint64>{11});

    const qint64 head = KeyOf(picker, pkDepart, 100);
    for (int twice = 0; twice < 2; ++twice)
        picker.Click(head, true);
    EXPECT_EQ(SelectedIds(picker), (std::vector<qint64>{11, 2, 1, 13, 14}));
    // Excluded from the trees, yet the lookup finds him.
    EXPECT_TRUE(picker.AddFound(pkDepartUser, 12));
    EXPECT_FALSE(picker.AddFound(pkContact, 12));
    EXPECT_FALSE(picker.AddFound(pkAddrItem, 301)); // not in SMS mode
    EXPECT_EQ(SelectedIds(picker), (std::vector<qint64>{11, 2, 1, 13, 14, 12}));

    // A click without the strip opens the group; on the picked list it removes.
    EXPECT_FALSE(picker.Node(head)->Expanded);
    EXPECT_TRUE(picker.Click(head, false));
    EXPECT_TRUE(picker.Node(head)->Expanded);
    picker.RemoveSelected(0);
    picker.RemoveSelected(99);
    EXPECT_EQ(SelectedIds(picker).front(), 2);
}

TEST(ContactPicker, AnswersUsersAlwaysAndAddressListItemsOnlyInSMSMode)
{
    const auto names = [](qint32 id) {
        return TPickedUserNames{QStringLiteral("n%1").arg(id), QStringLiteral("a%1").arg(id)};
    };
    TPickContactsOptions sms;
    sms.SMSMode = true;
    sms.ExcludeAddrLstItemIds = {302};
    TContactPicker picker(Sources(), sms);
    ASSERT_EQ(picker.Roots().size(), 3u);
    EXPECT_EQ(FindNode(picker.Roots(), pkAddrItem, 302), nullptr);
    picker.Click(KeyOf(picker, pkAddrItem, 301), false);
    picker.Click(KeyOf(picker, pkContact, 23), false);
    const TPickedContacts result = picker.Result(names);
    EXPECT_EQ(result.UserIds, QList<qint32>{23});
    EXPECT_EQ(result.NickNames, QStringList{"n23"});
    EXPECT_EQ(result.ActualNames, QStringList{"a23"});
    EXPECT_EQ(result.AddrLstItemIds, QList<qint32>{301});
    EXPECT_EQ(result.AddrLstItemNames, QStringList{"Ann"});

    TContactPicker plain(Sources(), {});
    plain.Click(KeyOf(plain, pkContact, 23), false);
    const TPickedContacts plainResult = plain.Result(names);
    EXPECT_EQ(plainResult.UserIds, QList<qint32>{23});
    EXPECT_TRUE(plainResult.AddrLstItemIds.isEmpty() && plainResult.AddrLstItemNames.isEmpty());
    EXPECT_TRUE(TContactPicker(Sources(), {}).Result(names).UserIds.isEmpty());
}

TEST(ContactPicker, PeopleShowTheirLoginNamesInTheTreesAndThePickedList)
{
    TPickerSources sources = Sources();
    sources.Departs.Users[1].Account = QStringLiteral("bo.login");
    sources.ContactGroups[0].Contacts[2].Account = QStringLiteral("cat.login");
    TPickContactsOptions sms;
    sms.SMSMode = true;
    TContactPicker picker(sources, sms);
    TVTListModel rows;
    rows.Reset(picker.TreeRows());
    const struct {
        TPickerKind Kind;
        qint64 Id;
        const char *Text;
    } cases[] = {
        {pkDepartUser, 1, "bo(bo.login)"},
        {pkContact, 23, "cat(cat.login)"},
        {pkAddrItem, 301, "Ann(139)"},
    };
    QStringList expected;
    for (const auto &c : cases) {
        const qint64 key = KeyOf(picker, c.Kind, c.Id);
        const TListRow *row = rows.Row({int(c.Kind), key});
        ASSERT_NE(row, nullptr) << c.Text;
        EXPECT_EQ(row->Text, QLatin1String(c.Text));
        picker.Click(key, false);
        expected << QLatin1String(c.Text);
    }
    QStringList picked;
    for (const TListRow &row : picker.SelectedRows())
        picked << row.Text;
    EXPECT_EQ(picked, expected);
}

class PickerForm : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(UseBuiltPictures()); }
    // The picker reads the sources it is handed; the empty session carries only the signals the
    // tests emit.
    TClientSession Session;
};

TEST_F(PickerForm, AContactRemovedWhileOpenLeavesItsGroupAndThePickedList)
{
    // The session's contacts are the sources' until 23 goes.
    SessionTest::TTestSession session;
    TContactManager &contacts = *session.Host.Contacts;
    for (const TPickerContactGroup &group : Sources().ContactGroups) {
        contacts.PutContactGroup(group.Id,
                                 [&](TContactGroup &g) { g.ContactGroupName = group.Name; });
        for (const TPickerContact &contact : group.Contacts)
            contacts.PutContact(contact.UserId, group.Id, [&](TContact &c) {
                c.UserId = contact.UserId;
                c.NickName = contact.Name;
                c.Sex = contact.Sex;
                c.LoginStatus = contact.LoginStatus;
            });
    }
    TfrmSelContacts form(*session, {}, Sources());
    EXPECT_TRUE(form.SmsHint()->isHidden());
    TContactPicker &picker = form.Picker();
    form.ClickTreeNode(KeyOf(picker, pkContact, 23), false);
    form.ClickTreeNode(KeyOf(picker, pkContact, 25), false);
    EXPECT_EQ(form.SelectedView()->Model()->Rows().size(), 2u);

    contacts.TakeOutContact(23);
    emit session->ContactsChanged({23});
    EXPECT_EQ(FindNode(picker.Roots(), pkContact, 23), nullptr);
    EXPECT_EQ(SelectedIds(picker), std::vector<qint64>{25});
    EXPECT_EQ(form.SelectedView()->Model()->Rows().size(), 1u);
    EXPECT_EQ(picker.Roots()[1].Children[0].Count, 2);

    form.btnOKClick();
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_EQ(form.Result().UserIds, QList<qint32>{25});
}

TEST_F(PickerForm, ALogoutWhileOpenEndsItAsCancel)
{
    for (const bool forced : {false, true}) {
        TfrmSelContacts form(Session, {}, Sources());
        form.ClickTreeNode(KeyOf(form.Picker(), pkContact, 23), false);
        QTimer::singleShot(0, &form, [&] {
            if (forced)
                emit Session.ForcedOffline();
            else
                emit Session.LoggedOut();
        });
        EXPECT_EQ(form.ShowModal(), mrCancel) << forced;
        EXPECT_TRUE(form.Result().UserIds.isEmpty());
    }
}

TEST_F(PickerForm, TheLookupShowsUnderTheBoxOnlyForTextAndTakesAHostileText)
{
    TfrmSelContacts form(Session, {}, Sources());
    form.show();
    form.LookupEdit()->SetText(QStringLiteral("   "));
    ASSERT_NE(form.LookupPopup(), nullptr);
    EXPECT_FALSE(form.LookupPopup()->isVisible());
    EXPECT_FALSE(form.LookupPopup()->IncludeGroups() || form.LookupPopup()->IncludeRooms());
    form.LookupEdit()->SetText(QStringLiteral("<b>") + QString(10000, u'x'));
    EXPECT_TRUE(form.LookupPopup()->isVisible());
    EXPECT_LE(form.LookupPopup()->Keyword().size(), 256);
    EXPECT_EQ(form.LookupPopup()->width(), form.LookupEdit()->width());
    // A pick from the popup: an organisation user the trees leave out.
    form.OnLookupResultPopupFormSelectItem(int(TLookupItemType::DepartUser), 12);
    form.OnLookupResultPopupFormSelectItem(int(TLookupItemType::Group), 100);
    EXPECT_EQ(SelectedIds(form.Picker()), std::vector<qint64>{12});
    EXPECT_FALSE(form.grab().isNull());
    // Closed, the popup comes back with a click on the box.
    form.LookupPopup()->hide();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5),
                      form.LookupEdit()->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(form.LookupEdit(), &press);
    EXPECT_TRUE(form.LookupPopup()->isVisible());
}

} // namespace
