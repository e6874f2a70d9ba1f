// The pushes about other users' presence and profiles, the profile answer and
// the registration answer, over real managers on a recording host. One user
// is held five times over (contact, group member, room member, department
// node, search result): every push must reach every copy. The pushes come
// from the test peer's builders.
#include "../Managers/ChatTestHost.h"
#include "AppRootFixture.h"
#include "LoginFixture.h"
#include "PeerPresencePushes.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Departments.h"
#include "VTCore_OtherUser.h"
#include "VTCore_PresenceEvents.h"
#include "VTCore_Search.h"

#include <gtest/gtest.h>

#include <future>

using namespace ChatTest;
using namespace std::chrono_literals;

namespace
{

constexpr qint32 Own = 10001;
constexpr qint32 User = 21;     // held five times over
constexpr qint32 Stranger = 23; // a contact in the stranger group
constexpr qint32 GroupId = 40;
constexpr qint32 RoomId = 50;
constexpr qint32 DepartId = 7;

std::unique_ptr<TBTDOC20> Doc(const TestPeer::TPeerMessage &message)
{
    auto doc = std::make_unique<TBTDOC20>();
    doc->LoadFromBytes(message.Document);
    return doc;
}

TestPeer::TRosterUser Profile(qint32 id)
{
    TestPeer::TRosterUser u;
    u.UserId = id;
    u.UserName = QStringLiteral("user%1").arg(id);
    u.NickName = QStringLiteral("nick%1").arg(id);
    u.ActualName = QStringLiteral("Name%1").arg(id);
    u.DepartId = DepartId;
    u.FaceFile = QStringLiteral("f%1.png").arg(id);
    u.PhotoFile = QStringLiteral("p%1.jpg").arg(id);
    return u;
}

const QStringList PresenceTopics{"Client:OnOtherUserLogin",
                                 "Client:OnOtherUserLogout",
                                 "Client:OnRemindMeWhenLogin",
                                 "Client:OnOtherUserLoginStatusChanged",
                                 "Client:OnOtherUserInfoChanged",
                                 "Client:OnChangeUserInfo",
                                 "Client:OnOtherUserSignatureChanged",
                                 "Client:OnDelayStartChat",
                                 "Client:OnRegisterResult"};

class PresenceEventsTest : public AppRootFixture
{
protected:
    void SetUp() override
    {
        AppRootFixture::SetUp();
        // Downloads asked for by the records: "face:21", "photo:21".
        SetOtherUserDownloaders(
            [this](qint32 id, const QString &) {
                Downloads.append(QStringLiteral("face:%1").arg(id));
            },
            [this](qint32 id, const QString &) {
                Downloads.append(QStringLiteral("photo:%1").arg(id));
            });
        Self.UserId = Own;
        Self.UserName = QStringLiteral("me");
        Host.AddContactGroups();
        const auto files = [](TOtherUser &u) {
            u.FaceFile = QStringLiteral("f%1.png").arg(u.UserId);
            u.PhotoFile = QStringLiteral("p%1.jpg").arg(u.UserId);
        };
        Host.Contacts->PutContact(User, 0, [&](TContact &c) {
            c.UserId = User;
            c.RemindMeWhenLogin = 1;
            files(c);
        });
        Host.Contacts->PutContact(Stranger, TContactGroup::StrangerGroupId, [&](TContact &c) {
            c.UserId = Stranger;
            c.RemindMeWhenLogin = 1;
        });
        Host.AddGroup(GroupId, QStringLiteral("Team"), 0);
        Host.AddRoom(RoomId, QStringLiteral("Room"), 0);
        Host.Groups->PutMember(GroupId, User, [&](TGroupMember &m) { files(m); });
        Host.Rooms->PutMember(RoomId, User, [&](TRoomMember &m) { files(m); });
        // The department node's pictures are cached: the department
        // manager's own download rule stays out of the counts below.
        WriteBytes("Temp/Faces/d21.png", "x");
        WriteBytes("Temp/Photos/d21.jpg", "x");
        TestPeer::TRosterUser node = Profile(User);
        node.FaceFile = QStringLiteral("d21.png");
        node.PhotoFile = QStringLiteral("d21.jpg");
        const auto login = MakeAnswer([&](TBTNode20 &top) {
            TestPeer::AddDepartmentRows(top, {{DepartId, QStringLiteral("D"), 0, 0}});
            TestPeer::AddDepartmentUserRows(top, {node});
        });
        Departments.InitWhenLoginSuccess(*login);
        auto found = std::make_shared<TContact>();
        found->UserId = User;
        files(*found);
        Search.ReplaceUserResults({found});
        Host.Delayed.Clear();
        Downloads.clear();
    }
    void TearDown() override
    {
        SetOtherUserDownloaders({}, {});
        AppRootFixture::TearDown();
    }

    static std::unique_ptr<TBTDOC20> MakeAnswer(const std::function<void(TBTNode20 &)> &write)
    {
        auto doc = std::make_unique<TBTDOC20>();
        doc->SetName(QStringLiteral("Users.Login[ACK]"));
        doc->TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
        write(*doc->TopNode());
        return doc;
    }

    // Every copy of the user, in visiting order.
    std::vector<std::shared_ptr<TOtherUser>> Copies(qint32 id = User)
    {
        return {Host.Contacts->FindContact(QString::number(id), true),
                Host.Groups->FindRecord(GroupId, true)->FindMemberById(id),
                Host.Rooms->FindRecord(RoomId, true)->FindMemberById(id),
                Departments.FindDepartUser(QString::number(id)), Search.FindUserResult(id)};
    }
    QList<int> Statuses(quint8 TOtherUser::*field)
    {
        QList<int> values;
        for (const auto &copy : Copies())
            values.append(copy ? int((*copy).*field) : -1);
        return values;
    }
    void Push(void (TPresenceEvents::*handler)(const TBTDOC20 &),
              const TestPeer::TPeerMessage &message)
    {
        (Events.*handler)(*Doc(message));
    }
    void SetStatus(quint8 status)
    {
        for (const auto &copy : Copies())
            copy->LoginStatus = status;
    }
    TTopicRecorder::THit Hit(const QString &topic, qint64 data, qint64 value = 0) const
    {
        return {topic, data, value};
    }

    TChatTestHost Host;
    TDepartmentManager Departments{Host, Host};
    TSearchManager Search{Host};
    TCurrentUser Self;
    TPresenceEvents Events{{*Host.Contacts, *Host.Groups, *Host.Rooms, Departments, Search, Self,
                            Host.State, Host, Host.Sound.get()}};
    TTopicRecorder Topics{PresenceTopics};
    QStringList Downloads;
};

} // namespace

TEST_F(PresenceEventsTest, FixtureHoldsTheUserFiveTimes)
{
    for (const auto &copy : Copies())
        ASSERT_NE(copy, nullptr);
}

TEST_F(PresenceEventsTest, LoginPushSetsEveryCopyAndMapsUnknownStatusesToOnline)
{
    struct TRow {
        qint16 Given;
        int Stored;
        bool Downloads;
    };
    for (const TRow &row : {TRow{7, 1, true}, TRow{3, 3, true}, TRow{5, 5, false},
                            TRow{0, 0, false}, TRow{-1, 1, true}}) {
        SCOPED_TRACE(row.Given);
        Topics.Hits.clear();
        Downloads.clear();
        Push(&TPresenceEvents::OnServer_OtherUserLoginExecute,
             TestPeer::MakeOtherUserLoginPush(User, row.Given));
        EXPECT_EQ(Statuses(&TOtherUser::LoginStatus), QList<int>(5, row.Stored));
        // Not cached: every visible copy asks for both files.
        EXPECT_EQ(Downloads.contains("face:21"), row.Downloads);
        EXPECT_EQ(Downloads.contains("photo:21"), row.Downloads);
        std::vector<TTopicRecorder::THit> expected;
        if (row.Downloads)
            expected.push_back(Hit("Client:OnRemindMeWhenLogin", User));
        expected.push_back(Hit("Client:OnOtherUserLogin", User));
        EXPECT_EQ(Topics.Hits, expected);
    }
    EXPECT_EQ(Host.Contacts->GetContactGroup(0, true)->OnlineCount, 1);
    EXPECT_TRUE(Host.Sound->SoundRequests().contains("PlaySound_OtherUserLogin"));
}

TEST_F(PresenceEventsTest, StrangerLoginGetsNoSoundAndNoReminder)
{
    Push(&TPresenceEvents::OnServer_OtherUserLoginExecute,
         TestPeer::MakeOtherUserLoginPush(Stranger, 1));
    EXPECT_EQ(Host.Contacts->FindContact(QString::number(Stranger), true)->LoginStatus, 1);
    EXPECT_TRUE(Host.Sound->SoundRequests().isEmpty());
    EXPECT_EQ(Topics.Hits,
              std::vector<TTopicRecorder::THit>{Hit("Client:OnOtherUserLogin", Stranger)});
}

TEST_F(PresenceEventsTest, ReminderIsFiredAfterTheContactLockIsReleased)
{
    bool lockFree = false;
    Topics.Listen("Client:OnRemindMeWhenLogin", 0, [&](TBindingEvent *) {
        // Another thread must be able to take the lock while the topic runs.
        auto other = std::async(std::launch::async, [&] {
            Host.Contacts->Lock();
            Host.Contacts->UnLock();
        });
        lockFree = other.wait_for(10s) == std::future_status::ready;
    });
    Push(&TPresenceEvents::OnServer_OtherUserLoginExecute,
         TestPeer::MakeOtherUserLoginPush(User, 1));
    EXPECT_TRUE(lockFree);
}

TEST_F(PresenceEventsTest, StatusChangeTable)
{
    struct TRow {
        quint8 Old;
        qint16 Given;
        int Stored; // -1: unchanged
        bool Downloads;
        bool Topic;
    };
    for (const TRow &row :
         {TRow{1, 7, -1, false, false}, TRow{1, -1, -1, false, false}, TRow{5, 3, 3, true, true},
          TRow{0, 2, 2, true, true}, TRow{2, 3, 3, false, true}, TRow{3, 5, 5, false, true}}) {
        SCOPED_TRACE(testing::Message() << int(row.Old) << "->" << row.Given);
        SetStatus(row.Old);
        Topics.Hits.clear();
        Downloads.clear();
        Push(&TPresenceEvents::OnServer_OtherUserLoginStatusChangedExecute,
             TestPeer::MakeOtherUserLoginStatusChangedPush(User, row.Given));
        EXPECT_EQ(Statuses(&TOtherUser::LoginStatus),
                  QList<int>(5, row.Stored < 0 ? row.Old : row.Stored));
        EXPECT_EQ(Downloads.contains("face:21"), row.Downloads);
        EXPECT_EQ(Topics.Hits.size(), row.Topic ? 1u : 0u);
        EXPECT_TRUE(Host.Sound->SoundRequests().isEmpty());
    }
}

TEST_F(PresenceEventsTest, MobileLoginAndTheLogouts)
{
    Push(&TPresenceEvents::OnServer_OtherUserMobileLoginExecute,
         TestPeer::MakeOtherUserMobileLoginPush(User, 4));
    EXPECT_EQ(Statuses(&TOtherUser::MobileLoginStatus), QList<int>(5, 1));
    SetStatus(3);
    Push(&TPresenceEvents::OnServer_OtherUserMobileLogoutExecute,
         TestPeer::MakeOtherUserLogoutPush(User, true));
    EXPECT_EQ(Statuses(&TOtherUser::MobileLoginStatus), QList<int>(5, 0));
    EXPECT_EQ(Statuses(&TOtherUser::LoginStatus), QList<int>(5, 3));
    Push(&TPresenceEvents::OnServer_OtherUserLogoutExecute,
         TestPeer::MakeOtherUserLogoutPush(User, false));
    EXPECT_EQ(Statuses(&TOtherUser::LoginStatus), QList<int>(5, 0));
    EXPECT_EQ(Topics.Hits,
              (std::vector<TTopicRecorder::THit>{Hit("Client:OnOtherUserLogin", User),
                                                 Hit("Client:OnOtherUserLogout", User),
                                                 Hit("Client:OnOtherUserLogout", User)}));
}

TEST_F(PresenceEventsTest, ProfileSignatureFaceAndPhotoPushesReachEveryCopy)
{
    TestPeer::TRosterUser changed = Profile(User);
    changed.NickName = QStringLiteral("新昵称");
    changed.Sex = 9;
    changed.JobTitle = QStringLiteral("Lead");
    Push(&TPresenceEvents::OnServer_OtherUserInfoChangedExecute,
         TestPeer::MakeOtherUserInfoChangedPush(changed));
    Push(&TPresenceEvents::OnServer_OtherUserSignatureChangedExecute,
         TestPeer::MakeOtherUserSignatureChangedPush(User, QStringLiteral("sig")));
    Push(&TPresenceEvents::OnServer_OtherUserFaceChangedExecute,
         TestPeer::MakeOtherUserFaceChangedPush(User, QStringLiteral("new.png")));
    Push(&TPresenceEvents::OnServer_OtherUserPhotoChangedExecute,
         TestPeer::MakeOtherUserPhotoChangedPush(User, QStringLiteral("new.jpg")));
    for (const auto &copy : Copies()) {
        EXPECT_EQ(copy->NickName, QStringLiteral("新昵称"));
        EXPECT_EQ(copy->Sex, 0);
        EXPECT_EQ(copy->JobTitle, "Lead");
        EXPECT_EQ(copy->Signature, "sig");
        EXPECT_EQ(copy->FaceFile, "new.png");
        EXPECT_EQ(copy->PhotoFile, "new.jpg");
    }
    EXPECT_TRUE(Downloads.contains("face:21"));
    EXPECT_TRUE(Downloads.contains("photo:21"));
    // The pictures announce themselves once downloaded, not here.
    EXPECT_EQ(Topics.Hits,
              (std::vector<TTopicRecorder::THit>{Hit("Client:OnOtherUserInfoChanged", User),
                                                 Hit("Client:OnOtherUserSignatureChanged", User)}));
    EXPECT_EQ(Self.NickName, QString());
}

TEST_F(PresenceEventsTest, InfoPushAboutSelfUpdatesTheCurrentUserAndFiresBoth)
{
    TestPeer::TRosterUser me = Profile(Own);
    me.NickName = QStringLiteral("me again");
    Push(&TPresenceEvents::OnServer_OtherUserInfoChangedExecute,
         TestPeer::MakeOtherUserInfoChangedPush(me));
    EXPECT_EQ(Self.NickName, "me again");
    EXPECT_EQ(Self.DepartId, DepartId);
    EXPECT_EQ(Topics.Hits,
              (std::vector<TTopicRecorder::THit>{Hit("Client:OnChangeUserInfo", 0),
                                                 Hit("Client:OnOtherUserInfoChanged", Own)}));
}

TEST_F(PresenceEventsTest, AnIncompletePushChangesNothing)
{
    TBTDOC20 doc;
    doc.SetName("Server:OtherUserInfoChanged");
    doc.TopNode()->AddInt32("userid", User);
    doc.TopNode()->AddWideString("nickname", "half");
    Events.OnServer_OtherUserInfoChangedExecute(doc);
    for (const auto &copy : Copies())
        EXPECT_NE(copy->NickName, "half");
    EXPECT_TRUE(Topics.Hits.empty());
}

TEST_F(PresenceEventsTest, ProfileAnswerUpdatesCopiesQueuesPicturesAndOpensDelayedChats)
{
    TestPeer::TRosterUser answer = Profile(User);
    answer.Signature = QStringLiteral("from answer");
    answer.LoginStatus = 2;
    answer.FaceFile = QStringLiteral("fresh.png");
    answer.PhotoFile = QStringLiteral("../evil.jpg"); // never asked for
    Host.State.SetDelayStartChatList({"other", "user21", "me", QString::number(Own), "21"});
    Push(&TPresenceEvents::OnGetUserInfoAckExecute, TestPeer::MakeGetUserInfoAnswer(0, answer));
    for (const auto &copy : Copies()) {
        EXPECT_EQ(copy->Signature, "from answer");
        EXPECT_EQ(copy->LoginStatus, 2);
    }
    const auto delayed = Host.Delayed.Items();
    ASSERT_EQ(delayed.size(), 1u);
    EXPECT_EQ(delayed[0].UserId, User);
    EXPECT_EQ(delayed[0].FaceFile, "fresh.png");
    EXPECT_TRUE(delayed[0].PhotoFile.isEmpty());
    EXPECT_EQ(Host.State.DelayStartChatList(), QStringList{"other"});
    EXPECT_EQ(Topics.Hits,
              (std::vector<TTopicRecorder::THit>{Hit("Client:OnOtherUserInfoChanged", User),
                                                 Hit("Client:OnDelayStartChat", User),
                                                 Hit("Client:OnDelayStartChat", User)}));

    // A refused answer does nothing.
    Topics.Hits.clear();
    Push(&TPresenceEvents::OnGetUserInfoAckExecute, TestPeer::MakeGetUserInfoAnswer(5, answer));
    EXPECT_TRUE(Topics.Hits.empty());
}

TEST_F(PresenceEventsTest, RegistrationAnswers)
{
    Push(&TPresenceEvents::OnRegisterAckExecute, TestPeer::MakeRegisterAnswer(3, 0));
    Push(&TPresenceEvents::OnRegisterAckExecute, TestPeer::MakeRegisterAnswer(0, 555));
    EXPECT_EQ(Topics.Hits,
              (std::vector<TTopicRecorder::THit>{Hit("Client:OnRegisterResult", 3, 0),
                                                 Hit("Client:OnRegisterResult", 0, 555)}));
}

namespace
{

class PresenceEventsEngineTest : public LoginFixture::TLoginFixture
{
};

} // namespace

// The engine's dispatcher hands the answer and the pushes to these handlers:
// a profile request answered by the peer with the profile and a sign-in.
TEST_F(PresenceEventsEngineTest, DispatcherRowsReachTheHandlers)
{
    ASSERT_TRUE(LogIn());
    LoginFixture::TTopicLog topics({"OtherUserInfoChanged", "OtherUserLogin", "RegisterResult"},
                                   {"OtherUserInfoChanged", "OtherUserLogin", "RegisterResult"});
    Server.Script().Answer("Users.GetUserInfo", {TestPeer::MakeGetUserInfoAnswer(0, Profile(User)),
                                                 TestPeer::MakeOtherUserLoginPush(User, 1),
                                                 TestPeer::MakeRegisterAnswer(0, 77)});
    Client->GetUserInfo(QString::number(User));
    ASSERT_TRUE(LoginFixture::WaitUntil([&] { return topics.Entries().size() == 3; }));
    EXPECT_EQ(topics.Entries(),
              QStringList({"OtherUserInfoChanged 21", "OtherUserLogin 21", "RegisterResult 0"}));
}
