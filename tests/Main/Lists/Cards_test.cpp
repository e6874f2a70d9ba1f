// The contact and group cards: where they open, what they show of a person
// or a group, when they hide, what a click on the name opens, records that
// change or go while a card shows, and the package's pictures at the size
// they are shown.
#include "../../Core/Managers/RecordingSession.h"
#include "../support/TestSession.h"
#include "BuiltPictures.h"
#include "CardInfo.h"
#include "CardSlots.h"
#include "ClientSession.h"
#include "ContactCardForm.h"
#include "GroupCardForm.h"
#include "RecordingWizard.h"
#include "VTCore_Contacts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Groups.h"
#include "uDialogWizard.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <typeinfo>

namespace
{

TEST(CardPlacement, BesideTheHostWhereItFits)
{
    EXPECT_EQ(ContactCardLeft(QRect(301, 0, 200, 500)), 11);
    EXPECT_EQ(ContactCardLeft(QRect(300, 0, 200, 500)), 490);
    EXPECT_EQ(GroupCardLeft(QRect(281, 0, 200, 500)), 11);
    EXPECT_EQ(GroupCardLeft(QRect(280, 0, 200, 500)), 470);
    // A group window whose right edge is 300 or less from the screen's.
    EXPECT_EQ(MemberCardLeft(224, 500, 1024), 214);
    EXPECT_EQ(MemberCardLeft(223, 500, 1024), 713);
}

std::shared_ptr<TContact> Person(qint32 id, const QString &name, qint16 type)
{
    auto user = std::make_shared<TContact>();
    user->UserId = id;
    user->UserName = QStringLiteral("user%1").arg(id);
    user->ActualName = name;
    user->UserType = type;
    user->Sex = 2;
    user->JobTitle = QStringLiteral("工程师");
    user->Telephone = QStringLiteral("010-1234");
    user->Mobile = QStringLiteral("13800000000");
    return user;
}

class CardsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Me.UserId = 1;
        Me.ActualName = QStringLiteral("我自己");
        Me.UserType = 1;
        Users.insert(7, Person(7, QStringLiteral("王芳"), 1));
        Users.insert(8, Person(8, QStringLiteral("访客"), 0));
        Groups.PutRecord(1024, [](TGroup &group) {
            group.GroupName = QStringLiteral("Sales");
            group.Introduction = QStringLiteral("销售部的群");
        });
        Seams.CursorPos = [this] { return Cursor; };
        Seams.Wizard = &Wizard;
        Seams.ScreenWidth = [] { return 1024; };
    }

    TCurrentUser Me;
    QHash<qint32, TOtherUserPtr> Users;
    TRecordingSession Engine;
    TGroupManager Groups{Engine};
    // A session over the fixture's users, own user and groups.
    TClientSession Session{[this] {
        TSessionParts parts = SessionTest::UsersParts(Users, &Me);
        parts.Groups = &Groups;
        return parts;
    }()};
    QPoint Cursor{400, 300};
    WizardFakes::TRecordingWizard Wizard;
    TCardSeams Seams;
    const QRect Host{600, 100, 250, 600};
    const QRect Face{610, 290, 40, 40};
};

TEST_F(CardsTest, ContactCardShowsTheDetailsOfAnOrganisationUser)
{
    TfrmContactCard card(Session, Seams);
    card.ShowPerson(Host, {TCardPersonKind::Contact, 7}, Face);
    ASSERT_TRUE(card.Shown());
    EXPECT_EQ(card.pos(), QPoint(310, 282)); // 290 left of the host, 18 above the pointer
    EXPECT_EQ(card.objectName(), QStringLiteral("frmCard"));
    EXPECT_EQ(card.NameText()->Text, QStringLiteral("王芳"));
    EXPECT_EQ(card.NameText()->Hint, QStringLiteral("王芳,点击查看详细资料"));
    EXPECT_EQ(card.PhotoImage()->Hint, QStringLiteral("王芳的个人形像"));
    EXPECT_TRUE(card.DepartText()->Visible);
    EXPECT_EQ(card.DepartText()->Text, QStringLiteral("部门: <无>"));
    EXPECT_EQ(card.DepartText()->Hint, QStringLiteral("<无>"));
    EXPECT_EQ(card.MobileText()->Text, QStringLiteral("手机: 13800000000"));
    EXPECT_TRUE(card.CheckingMouse());
    EXPECT_FALSE(card.AutoHideArmed());

    // The same person again changes nothing; another one refills at once.
    const int paints = card.PaintCount();
    card.ShowPerson(Host, {TCardPersonKind::DepartNode, 7}, Face);
    EXPECT_EQ(card.PaintCount(), paints);
    card.ShowPerson(Host, {TCardPersonKind::DepartNode, 8}, Face);
    EXPECT_TRUE(card.Shown());
    EXPECT_EQ(card.NameText()->Text, QStringLiteral("访客"));
    // Not of type 1: photo and name only.
    EXPECT_TRUE(card.NameText()->Visible);
    EXPECT_TRUE(card.PhotoImage()->Visible);
    EXPECT_FALSE(card.DepartText()->Visible);
    EXPECT_FALSE(card.MobileText()->Visible);
    // A member goes through its own road.
    card.ShowPerson(Host, {TCardPersonKind::GroupMember, 7}, Face);
    EXPECT_EQ(card.NameText()->Text, QStringLiteral("访客"));
    card.ShowMember(223, 500, 7, Face);
    EXPECT_EQ(card.pos().x(), 713);
    EXPECT_EQ(card.NameText()->Text, QStringLiteral("王芳"));
}

TEST_F(CardsTest, HidesTwoTicksAfterThePointerLeavesBothAreas)
{
    TfrmContactCard card(Session, Seams);
    card.ShowPerson(Host, {TCardPersonKind::Contact, 7}, Face);
    Cursor = QPoint(10, 10); // outside the card and the face
    card.CheckMouseTick();
    EXPECT_TRUE(card.AutoHideArmed());
    Cursor = Face.center(); // back in time
    card.CheckMouseTick();
    EXPECT_FALSE(card.AutoHideArmed());
    Cursor = card.geometry().center(); // over the card itself
    card.CheckMouseTick();
    EXPECT_FALSE(card.AutoHideArmed());
    Cursor = QPoint(10, 10);
    card.CheckMouseTick();
    card.AutoHideTick();
    EXPECT_FALSE(card.Shown());
    EXPECT_FALSE(card.isVisible());
    EXPECT_FALSE(card.CheckingMouse());
    // Hidden, a later show fills again.
    card.ShowPerson(Host, {TCardPersonKind::Contact, 7}, Face);
    EXPECT_TRUE(card.Shown());
    // A logout hides it: the records it reads may go.
    emit Session.LoggedOut();
    EXPECT_FALSE(card.Shown());
}

TEST_F(CardsTest, NameClickOpensTheProfileButNotTheOwnOne)
{
    TfrmContactCard card(Session, Seams);
    card.ShowPerson(Host, {TCardPersonKind::Contact, 7}, Face);
    const QPoint name = card.NameText()->GetRect().center().toPoint();
    EXPECT_TRUE(card.Elements().MouseMove(name.x(), name.y(), 0)); // the hand
    card.Elements().MouseDown(name.x(), name.y());
    EXPECT_EQ(Wizard.Calls, QStringList{QStringLiteral("OpenViewContactForm 7 \"\"")});
    card.ShowPerson(Host, {TCardPersonKind::CurrentUser, 1}, Face);
    EXPECT_EQ(card.NameText()->Text, QStringLiteral("我自己"));
    card.Elements().MouseDown(name.x(), name.y());
    EXPECT_EQ(Wizard.Calls.size(), 1);

    TfrmGroupCard group(Session, Seams);
    group.ShowGroup(QRect(281, 0, 200, 500), 1024, Face);
    EXPECT_EQ(group.objectName(), QStringLiteral("frmGroupCard"));
    EXPECT_EQ(group.pos().x(), 11);
    EXPECT_EQ(group.NameText()->Text, QStringLiteral("Sales(1024)"));
    EXPECT_EQ(group.IntroductionText()->Text, QStringLiteral("销售部的群"));
    const QPoint groupName = group.NameText()->GetRect().center().toPoint();
    group.Elements().MouseDown(groupName.x(), groupName.y());
    EXPECT_EQ(Wizard.Calls.last(), QStringLiteral("OpenViewGroupForm 1024"));
}

TEST_F(CardsTest, ThePackagesPicturesAreMadeAtTheSizeTheyAreShown)
{
    // A picture of another shape is stretched to its element and blurs (the
    // group's square picture did, in a tall frame).
    ASSERT_TRUE(UseBuiltPictures());
    TfrmGroupCard group(Session, Seams);
    TfrmContactCard contact(Session, Seams);
    int pictures = 0;
    for (TGDIElements *elements : {&group.Elements(), &contact.Elements()})
        for (int i = 0; i < elements->Count(); ++i)
            if (const auto *image = dynamic_cast<const TGDIIMG *>(elements->GetItem(i));
                image && image->Image) {
                ++pictures;
                EXPECT_EQ(image->Image->size(), QSize(image->Width, image->Height)) << i;
            }
    // The group's frame and picture, the contact's frame (his photo is his own).
    EXPECT_EQ(pictures, 3);
}

TEST_F(CardsTest, RecordsThatGoOrCarryHostileTextStayInsideTheCard)
{
    TfrmContactCard card(Session, Seams);
    card.ShowPerson(Host, {TCardPersonKind::Contact, 7}, Face);
    // The contact goes while its card shows: the card keeps its texts and
    // touches nothing freed.
    Users.remove(7);
    card.Elements().MouseMove(150, 20, 0);
    card.Elements().MouseDown(150, 20);
    EXPECT_EQ(card.NameText()->Text, QStringLiteral("王芳"));

    // A name of 10,000 characters with markup, bidirectional marks and line
    // breaks is drawn as plain text inside its line.
    QString hostile;
    while (hostile.size() < 10000)
        hostile += QStringLiteral("<b>名</b>\u202Eabc\n");
    Users.insert(9, Person(9, QString(), 1));
    card.ShowPerson(Host, {TCardPersonKind::Contact, 9}, Face);
    const QImage plain = card.Picture();
    Users.insert(10, Person(10, hostile, 1));
    card.ShowPerson(Host, {TCardPersonKind::Contact, 10}, Face);
    EXPECT_EQ(card.NameText()->Text, hostile);
    const QImage drawn = card.Picture();
    // Between the name's line and the job line nothing changed.
    for (int y = 32; y < 40; ++y)
        for (int x = 107; x < 297; ++x)
            ASSERT_EQ(drawn.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
}

TEST(CardInfo, PhotoAndGroupNameRules)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("p.png"));
    QImage(5, 6, QImage::Format_RGB32).save(photo);
    EXPECT_EQ(CardPhoto(photo, 2)->size(), QSize(5, 6));
    // Missing or not a picture: the default of the person's sex (none here
    // without the package, and never a crash).
    QFile junk(dir.filePath(QStringLiteral("junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    const auto fallback = CardPhoto(junk.fileName(), 1);
    EXPECT_TRUE(!fallback || fallback->size() != QSize(5, 6));
}

} // namespace

// The facade's card slots: the main window's lists open the contact card
// beside the main window from the row's own record; a group window's member
// opens the member card beside its window.
TEST(CardSlots, EachListOpensItsOwnCard)
{
    // The slots only pick the card and its kind of person: no records needed.
    TClientSession session;
    TDialogWizardSlots wizardSlots;
    FillCardSlots(wizardSlots, session);
    const QRect host(600, 100, 250, 600);
    const QRect face(610, 290, 40, 40);
    const struct {
        TPersonCardKind Kind;
        qint32 UserId;
        const char *Info;
    } cases[] = {
        {TPersonCardKind::Contact, 7, typeid(TContactCardInfo).name()},
        {TPersonCardKind::DepartNode, 8, typeid(TDepartNodeCardInfo).name()},
        {TPersonCardKind::CurrentUser, 0, typeid(TUserCardInfo).name()},
    };
    for (const auto &c : cases) {
        // A group card left open goes at once.
        wizardSlots.ShowGroupCard(1024, face);
        ASSERT_TRUE(GroupCard());
        EXPECT_TRUE(GroupCard()->Shown());
        wizardSlots.ShowPersonCard(c.Kind, c.UserId, host, face);
        EXPECT_FALSE(GroupCard()->Shown());
        TfrmContactCard *card = ContactCard();
        ASSERT_TRUE(card);
        EXPECT_TRUE(card->Shown());
        EXPECT_EQ(card->x(), ContactCardLeft(host)) << c.Info;
        ASSERT_TRUE(card->Info());
        const TBaseCardInfo &info = *card->Info();
        EXPECT_STREQ(typeid(info).name(), c.Info);
        HideContactCard(true);
    }
    // A member: the member card's placement, from the group's record.
    wizardSlots.ShowUserCard(7, face);
    ASSERT_TRUE(ContactCard()->Info());
    const TBaseCardInfo &member = *ContactCard()->Info();
    EXPECT_STREQ(typeid(member).name(), typeid(TGroupMemberCardInfo).name());
    FreeCards();
}
