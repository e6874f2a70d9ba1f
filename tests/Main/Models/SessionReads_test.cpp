// What windows read of the session under a manager's lock: who a key names
// (a contact before the organisation before group and discussion-group
// members), the catalogue's quick-launch and pop-up applications, and the
// to-do count; each gives 0 or nothing without an engine.
#include "ClientSession.h"
#include "EngineSession.h"
#include "RosterLookups.h"
#include "ToDoReads.h"
#include "WebAppReads.h"

#include "PeerRoster.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"
#include "VTCore_ToDoLists.h"
#include "VTCore_VelotalkClient.h"
#include "VTCore_WebApps.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace TestPeer;

namespace
{

TRosterUser User(qint32 id, const QString &name)
{
    TRosterUser user;
    user.UserId = id;
    user.UserName = name;
    return user;
}

std::unique_ptr<TBTDOC20> LoginAnswer(const std::function<void(TBTNode20 &)> &write)
{
    auto doc = std::make_unique<TBTDOC20>();
    doc->SetName(QStringLiteral("Users.Login[ACK]"));
    doc->TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
    write(*doc->TopNode());
    return doc;
}

template <class Manager> void PutMember(Manager &manager, qint32 id, const TRosterUser &user)
{
    manager.PutRecord(id, [](auto &) {});
    manager.PutMember(id, user.UserId, [&](auto &member) {
        member.UserId = user.UserId;
        member.UserName = user.UserName;
    });
}

class SessionReadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        qputenv("VT_APP_ROOT", Root.path().toUtf8());
        Engine = std::make_unique<TVelotalkClient>();
        Session = MakeEngineSession(*Engine);
    }
    void TearDown() override
    {
        Session.reset();
        Engine.reset();
        qunsetenv("VT_APP_ROOT");
    }

    QTemporaryDir Root;
    std::unique_ptr<TVelotalkClient> Engine;
    std::unique_ptr<TClientSession> Session;
};

TEST_F(SessionReadsTest, AKeyNamesTheFirstUserThatMatchesInTheOrderOfTheLists)
{
    // "both" is a contact and a user of the organisation under two ids; "org"
    // only the organisation's; "g" and "r" only members.
    TRosterContactGroup friends;
    friends.ContactGroupName = QStringLiteral("friends");
    TRosterContact contact;
    contact.User = User(21, QStringLiteral("both"));
    friends.Contacts = {contact};
    Engine->ContactManager()->InitWhenLoginSuccess(
        *LoginAnswer([&](TBTNode20 &top) { AddContactGroupRows(top, {friends}); }));
    Engine->DepartmentManager()->InitWhenLoginSuccess(*LoginAnswer([](TBTNode20 &top) {
        AddDepartmentRows(top, {{7, QStringLiteral("D"), 0, 0}});
        TRosterUser both = User(31, QStringLiteral("both")), org = User(32, QStringLiteral("org"));
        both.DepartId = org.DepartId = 7;
        AddDepartmentUserRows(top, {both, org});
    }));
    PutMember(*Engine->GroupManager(), 5, User(41, QStringLiteral("g")));
    PutMember(*Engine->RoomManager(), 6, User(51, QStringLiteral("r")));
    PutMember(*Engine->RoomManager(), 6, User(52, QStringLiteral("org")));

    const std::vector<std::pair<QString, qint32>> rows = {
        {QStringLiteral("both"), 21},  {QStringLiteral("21"), 21},
        {QStringLiteral("31"), 31},    {QStringLiteral("org"), 32},
        {QStringLiteral("g"), 41},     {QStringLiteral("r"), 51},
        {QStringLiteral("nobody"), 0}, {QString(), 0}};
    for (const auto &[key, id] : rows)
        EXPECT_EQ(FindOtherUserId(*Session, key), id) << key.toStdString();
    EXPECT_EQ(FindOtherUserId(TClientSession(), QStringLiteral("both")), 0);
}

TEST_F(SessionReadsTest, TheCatalogueAndTheToDoListAreCopiedOut)
{
    TWebAppManager &apps = *Engine->WebAppManager();
    struct TApp {
        qint32 Id;
        qint16 ShortCut;
        qint32 Popup, ForUser;
    };
    for (const TApp &row : {TApp{1, 1, 0, 0}, TApp{2, 0, 1, 0}, TApp{3, 2, 1, 10001},
                            TApp{4, 3, 0, 0}, TApp{5, 1, 0, 0}}) {
        auto app = std::make_shared<TWebAppItem>();
        app->AppId = row.Id;
        app->AppName = QStringLiteral("app%1").arg(row.Id);
        app->AppImage = row.Id == 5 ? QString() : QStringLiteral("a%1.png").arg(row.Id);
        app->ShortCut = row.ShortCut;
        app->Popup = row.Popup;
        app->ForUserId = row.ForUser;
        if (row.Id == 3)
            app->Icon = QImage(4, 4, QImage::Format_ARGB32);
        apps.WebApps().Add(app);
    }
    const std::vector<TQuickLaunchApp> bars = QuickLaunchApps(*Session);
    QStringList placed;
    for (const TQuickLaunchApp &app : bars)
        placed << QStringLiteral("%1 %2 %3 %4")
                      .arg(app.Name)
                      .arg(app.ShortCut)
                      .arg(app.ImageName)
                      .arg(app.Icon.isNull() ? "-" : "icon");
    EXPECT_EQ(placed, QStringList({"app1 1 a1.png -", "app3 2 a3.png icon", "app5 1  -"}));
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[1].App, apps.WebApps().GetItem(2));
    EXPECT_EQ(PopupWebApps(*Session), (std::vector<std::pair<int, qint32>>{{0, 2}, {1, 3}}));

    EXPECT_EQ(ToDoItemCount(*Session), 0);
    Engine->ToDoItemManager()->Items().Add(std::make_shared<TToDoItem>());
    Engine->ToDoItemManager()->Items().Add(std::make_shared<TToDoItem>());
    EXPECT_EQ(ToDoItemCount(*Session), 2);

    // The reads of a session without parts are the case under test.
    const TClientSession none;
    EXPECT_TRUE(QuickLaunchApps(none).empty());
    EXPECT_TRUE(PopupWebApps(none).empty());
    EXPECT_EQ(ToDoItemCount(none), 0);
}

} // namespace
