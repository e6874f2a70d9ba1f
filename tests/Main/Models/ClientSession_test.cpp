// The session's notices: each bus notice the engine fires reaches the
// windows once, as its typed signal with its payload decoded; a session
// without an engine has no managers and logs nobody in; a session built
// from parts hands out those parts and sends the login road to its engine.
#include "../support/TestSession.h"
#include "ClientSession.h"
#include "ConversationRouter.h"
#include "TestWait.h"

#include "VTCore_BindingEvents.h"
#include "VTCore_FileTrans.h"
#include "VTCore_FileTransStep.h"
#include "VTCore_Search.h"
#include "VTCore_Topics.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace
{

int Fire(const QString &topic, qint64 data = 0, qint64 value = 0)
{
    return BindingEventManager().Fire(0, topic, reinterpret_cast<void *>(intptr_t(data)), value);
}

// Records every signal of interest as one line of text.
struct TSignalLog {
    QStringList Lines;
    explicit TSignalLog(TClientSession &s)
    {
        const auto ids = [](const TChangedIds &list) {
            QStringList texts;
            for (const qint64 id : list)
                texts << QString::number(id);
            return texts.join(u',');
        };
        QObject::connect(&s, &TClientSession::LoginFailed,
                         [this](int code) { Lines << QStringLiteral("failed %1").arg(code); });
        QObject::connect(&s, &TClientSession::LoggedIn, [this] { Lines << "in"; });
        QObject::connect(&s, &TClientSession::LoggedOut, [this] { Lines << "out"; });
        QObject::connect(&s, &TClientSession::RegisterResult, [this](int code, qint64 user) {
            Lines << QStringLiteral("register %1 %2").arg(code).arg(user);
        });
        QObject::connect(&s, &TClientSession::ContactsChanged,
                         [this, ids](const TChangedIds &c) { Lines << "contacts " + ids(c); });
        QObject::connect(&s, &TClientSession::ContactRemoving,
                         [this](qint32 id) { Lines << QStringLiteral("removing %1").arg(id); });
        QObject::connect(&s, &TClientSession::GroupsChanged,
                         [this, ids](const TChangedIds &c) { Lines << "groups " + ids(c); });
        QObject::connect(&s, &TClientSession::AVChatRequested, [this](qint32 user, bool voice) {
            Lines << QStringLiteral("call %1 %2").arg(user).arg(voice);
        });
        QObject::connect(&s, &TClientSession::SystemMessageRemoved, [this](quintptr owner) {
            Lines << QStringLiteral("sysmsg-removed %1").arg(owner);
        });
        QObject::connect(&s, &TClientSession::PresenceChanged,
                         [this, ids](const TChangedIds &c) { Lines << "presence " + ids(c); });
        QObject::connect(&s, &TClientSession::OtherUsersChanged,
                         [this, ids](const TChangedIds &c) { Lines << "others " + ids(c); });
        QObject::connect(&s, &TClientSession::SearchUsersAnswered,
                         [this](int code) { Lines << QStringLiteral("users %1").arg(code); });
        QObject::connect(
            &s, &TClientSession::UserJoinSettingReceived,
            [this](qint32 user, int setting, const QString &question) {
                Lines << QStringLiteral("join %1 %2 %3").arg(user).arg(setting).arg(question);
            });
        QObject::connect(&s, &TClientSession::JoinQuestionValidated, [this](qint32 user, int r) {
            Lines << QStringLiteral("validated %1 %2").arg(user).arg(r);
        });
        QObject::connect(&s, &TClientSession::FileTransCompleted,
                         [this](const TFileTransSession *t) { Lines << "done " + t->SID; });
        QObject::connect(&s, &TClientSession::PasswordChanged,
                         [this](int code) { Lines << QStringLiteral("password %1").arg(code); });
        QObject::connect(&s, &TClientSession::PwdProtectionValidated,
                         [this](int r) { Lines << QStringLiteral("pwd-validated %1").arg(r); });
        QObject::connect(&s, &TClientSession::PwdProtectionSet, [this] { Lines << "pwd-set"; });
        const auto side = [](bool room) {
            return room ? QStringLiteral("room") : QStringLiteral("group");
        };
        QObject::connect(
            &s, &TClientSession::GroupMembersChanged,
            [this, side](bool room, qint32 id, qint32 member) {
                Lines << QStringLiteral("members %1 %2 %3").arg(side(room)).arg(id).arg(member);
            });
        QObject::connect(
            &s, &TClientSession::GroupMemberRemoving,
            [this, side](bool room, qint32 id, qint32 member) {
                Lines << QStringLiteral("leaving %1 %2 %3").arg(side(room)).arg(id).arg(member);
            });
        QObject::connect(&s, &TClientSession::ShareFilesListed, [this, side](bool room, qint32 id) {
            Lines << QStringLiteral("shelf %1 %2").arg(side(room)).arg(id);
        });
    }
};

TEST(ClientSession, EachNoticeBecomesItsTypedSignalOnce)
{
    // The session without parts is the case under test.
    TClientSession session;
    TSignalLog log(session);
    TFileTransSession transfer;
    transfer.SID = QStringLiteral("sid-1");
    TUserJoinSettingData joinSetting;
    joinSetting.UserId = 21;
    joinSetting.JoinSetting = TUserJoinSettingData::JoinQuestion;
    joinSetting.JoinQuestionText = QStringLiteral("Q?");
    const struct {
        QString Topic;
        qint64 Data, Value;
        const char *Expected;
    } rows[] = {
        {Topics::LoginError, 9, 0, "failed 9"},
        {Topics::LoginSuccess, 0, 0, "in"},
        {Topics::AfterLogout, 0, 0, "out"},
        {Topics::RegisterResult, 0, 10042, "register 0 10042"},
        // Both ids a report names, or none when any may have changed.
        {Topics::AddContact, 5, 7, "contacts 5,7"},
        {Topics::MoveToBlackList, 5, 0, "contacts 5"},
        {Topics::AVChatRequest, 12, 1, "call 12 1"},
        {Topics::AVChatRequest, 12, 0, "call 12 0"},
        {Topics::RemoveSysMsg, 0x1234, 0, "sysmsg-removed 4660"},
        {Topics::OtherUserLogout, 21, 0, "presence 21"},
        {Topics::OtherUserPhotoChanged, 21, 0, "others 21"},
        {Topics::SearchUsers_Result, 7, 0, "users 7"},
        {Topics::GetUserJoinSetting, qint64(reinterpret_cast<intptr_t>(&joinSetting)), 0,
         "join 21 3 Q?"},
        {Topics::ValidateUserJoinQuestion, 21, 1, "validated 21 1"},
        {Topics::CompleteFileTransSession, qint64(reinterpret_cast<intptr_t>(&transfer)), 0,
         "done sid-1"},
        {Topics::ChangePassword, 10, 0, "password 10"},
        {Topics::ValidatePwdProtection, 1, 0, "pwd-validated 1"},
        {Topics::SetPwdProtection, 0, 0, "pwd-set"},
        // A group's or a room's members and shelf, by the side that told.
        {Topics::AddRoomMember, 7, 501, "members room 7 501"},
        {Topics::SetGroupManager, 10, 502, "members group 10 502"},
        {Topics::RemoveGroupMember, 10, 503, "leaving group 10 503"},
        {Topics::AfterGetRoomShareFiles, 7, 0, "shelf room 7"},
    };
    for (const auto &row : rows) {
        log.Lines.clear();
        Fire(row.Topic, row.Data, row.Value);
        EXPECT_EQ(log.Lines, QStringList{QString::fromLatin1(row.Expected)})
            << row.Topic.toStdString();
    }
}

TEST(ClientSession, ARemovalIsToldAtOnceAndReportedOnceTheManagerLetItGo)
{
    // The session without parts is the case under test.
    TClientSession session;
    TSignalLog log(session);
    const struct {
        QString Topic;
        qint64 Data;
        QStringList AtOnce, Later;
    } rows[] = {
        {Topics::RemoveContact, 5, {"removing 5"}, {"contacts 5"}},
        {Topics::RemoveContactGroup, 7, {}, {"contacts 7"}},
        {Topics::GroupKickOut, 33, {}, {"groups 33"}},
        {Topics::RemoveGroup, 33, {}, {"groups 33"}},
    };
    for (const auto &row : rows) {
        log.Lines.clear();
        Fire(row.Topic, row.Data);
        EXPECT_EQ(log.Lines, row.AtOnce) << row.Topic.toStdString();
        const QStringList all = row.AtOnce + row.Later;
        EXPECT_TRUE(TestWait::WaitUntil([&] { return log.Lines.size() >= all.size(); }));
        EXPECT_EQ(log.Lines, all) << row.Topic.toStdString();
    }
}

TEST(ClientSession, WithoutAnEngineNothingLogsInAndNothingIsThere)
{
    // The session without parts is the case under test.
    TClientSession session;
    EXPECT_FALSE(session.HasEngine());
    EXPECT_EQ(session.Contacts(), nullptr);
    EXPECT_EQ(session.MsgBox(), nullptr);
    EXPECT_EQ(session.CurrentUser(), nullptr);
    EXPECT_EQ(session.CurrentUserId(), 0);
    TLoginParams params;
    params.LoginName = QStringLiteral("user");
    session.Login(params);
    session.Relogin();
    session.Logout();
    EXPECT_FALSE(session.Logined());
    EXPECT_FALSE(session.Logining());
    EXPECT_TRUE(session.TakeSystemItems().empty());
    EXPECT_TRUE(session.TakeDelayedChats().isEmpty());
}

TEST(ClientSession, AGoneSessionHearsNothing)
{
    QStringList heard;
    {
        // The session without parts is the case under test.
        TClientSession session;
        QObject::connect(&session, &TClientSession::LoggedIn, [&] { heard << "in"; });
        Fire(Topics::LoginSuccess);
    }
    Fire(Topics::LoginSuccess);
    EXPECT_EQ(heard, QStringList{"in"});
}

TEST(ClientSession, BuiltFromPartsItHandsOutThoseParts)
{
    SessionTest::TTestSession s;
    EXPECT_TRUE(s->HasEngine());
    EXPECT_EQ(s->Contacts(), s.Host.Contacts.get());
    EXPECT_EQ(s->Chat(), s.Host.Chat.get());
    EXPECT_EQ(s->MsgBox(), s.Host.MsgBox.get());
    EXPECT_EQ(s->ChatNeighbours(), &s.Host.Neighbours);
    EXPECT_EQ(s->Departments(), nullptr);
    EXPECT_EQ(s->CurrentUserId(), s.Host.UserId);
    EXPECT_EQ(s->UserRoot(), s.Host.UserRootPath);
    EXPECT_EQ(s->NetworkOptions(), &s.Config->NetworkOptions);
    // The conversation router takes the engine's messages while it lives.
    EXPECT_EQ(s.Engine->Sinks, static_cast<IConversationSinks *>(&s->Conversations()));
    s.Host.AddContactGroups();
    const TContactPtr ann = s.Host.AddContact(21, QStringLiteral("Ann"));
    EXPECT_EQ(s->FindOtherUser(QStringLiteral("21")), ann);
    s->AddDelayedChat(QStringLiteral("ann"));
    EXPECT_EQ(s->TakeDelayedChats(), QStringList{"ann"});
    EXPECT_TRUE(s->TakeDelayedChats().isEmpty());
    auto engine = s.Engine;
    s.Session.reset();
    EXPECT_EQ(engine->Sinks, nullptr);
}

TEST(ClientSession, TheLoginRoadGoesToTheEngine)
{
    struct TCase {
        const char *Name;
        bool Logined;
        std::function<void(TClientSession &)> Act;
        QStringList Calls;
    };
    const TLoginParams params = [] {
        TLoginParams p;
        p.LoginName = QStringLiteral("ann");
        return p;
    }();
    const std::vector<TCase> cases = {
        {"login", false, [&](TClientSession &s) { s.Login(params); }, {"login"}},
        {"login while logged in", true, [&](TClientSession &s) { s.Login(params); }, {}},
        {"relogin", true, [](TClientSession &s) { s.Relogin(); }, {"logout", "login"}},
        {"status", true, [](TClientSession &s) { s.LoginWithStatus(2); }, {"status 2"}},
        {"logout", true, [](TClientSession &s) { s.Logout(); }, {"logout"}},
        {"user info",
         true,
         [](TClientSession &s) { s.GetUserInfo(QStringLiteral("bob")); },
         {"userinfo bob"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SessionTest::TTestSession s;
        s.Engine->IsLogined = c.Logined;
        s.Engine->Params.LoginName = QStringLiteral("kept");
        c.Act(*s);
        EXPECT_EQ(s.Engine->Calls, c.Calls);
        EXPECT_EQ(s->Logined(), c.Logined);
    }
    SessionTest::TTestSession s;
    s.Engine->IsLogined = false;
    s->Login(params);
    EXPECT_EQ(s->LoginParams().LoginName, QStringLiteral("ann"));
    s.Engine->Calls.clear();
    s->Relogin();
    EXPECT_EQ(s.Engine->Params.LoginName, QStringLiteral("ann"));
}

} // namespace
