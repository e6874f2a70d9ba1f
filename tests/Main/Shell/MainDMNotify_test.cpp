// The engine notifications the data module answers: each topic, through the
// session's signal, to the window or toast it opens (a recording facade),
// the system-message walk
// over the message box's hand-over list, from the server's push to the
// notice, and what a hostile system message can put into the notice.
#include "ClientSession.h"
#include "DataModuleFakes.h"
#include "EngineSession.h"
#include "LoginFixture.h"
#include "MainDM.h"
#include "PeerChat.h"
#include "PeerPresencePushes.h"
#include "PeerRoster.h"
#include "PeerSysMsgPushes.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_FileTrans.h"
#include "VTCore_MsgBox.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_Topics.h"

#include <QFile>
#include <QSet>
#include <QWidget>
#include <stdexcept>

using namespace DataModuleFakes;
using namespace LoginFixture;
using namespace TestPeer;

namespace
{

constexpr qint32 Own = 10001;

// The facade, with a conversation window open for the users in Open, and
// an opening of a notice that fails for the key Failing.
class TNotifyWizard : public TRecordingWizard
{
public:
    QWidget *FindChatForm(qint32 UserId) override
    {
        return Open.contains(UserId) ? &Window : nullptr;
    }
    void OpenHintForm(const QString &Caption, const QString &Html, bool AutoClose,
                      qint32 CloseDelay, quintptr Owner, const QString &Key) override
    {
        if (Key == Failing)
            throw std::runtime_error("notice failed");
        TRecordingWizard::OpenHintForm(Caption, Html, AutoClose, CloseDelay, Owner, Key);
    }

    QSet<qint32> Open;
    QString Failing;
    QWidget Window;
};

std::shared_ptr<TMsgBoxItem_System> SysItem(const QString &msgId, const QString &caption)
{
    auto item = std::make_shared<TMsgBoxItem_System>();
    item->MsgId = msgId;
    item->MsgCaption = caption;
    item->Title = QStringLiteral("t") + msgId;
    item->Content = QStringLiteral("c") + msgId;
    return item;
}

class MainDMNotifyTest : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        TLoginScript script;
        TPeerRoster roster;
        TRosterUser own;
        own.UserId = Own;
        own.UserName = QStringLiteral("li01");
        roster.DepartmentUsers = {own};
        TRosterContactGroup friends;
        friends.ContactGroupName = QStringLiteral(u"我的好友");
        for (qint32 id : {21, 22, 23}) {
            TRosterUser user;
            user.UserId = id;
            user.UserName = QStringLiteral("u%1").arg(id);
            roster.DepartmentUsers.append(user);
            TRosterContact contact;
            contact.User = user;
            contact.RemindMeWhenLogin = id == 21 ? 1 : 0;
            friends.Contacts.append(contact);
        }
        roster.ContactGroups = {friends};
        script.Answer.AddSection([roster](TBTNode20 &top) { AppendRosterNodes(top, roster); });
        ASSERT_TRUE(LogIn(script));
        Session = MakeEngineSession(*Client);
        Dm = std::make_unique<TdmMain>(*Session, &Wizard, std::make_unique<TFakeDesktop>(),
                                       [](const QString &, QIcon &) { return false; });
        const auto note = [this](QString what) {
            return [this, what](qint32 id) { Toasts.append(what.arg(id)); };
        };
        Dm->Notices.OpenRemindMeWhenLoginForm = note(QStringLiteral("remind %1"));
    }
    void TearDown() override
    {
        Dm.reset();
        Session.reset();
        TLoginFixture::TearDown();
    }

    static void Fire(const QString &topic, qint64 data, qint64 value = 0)
    {
        BindingEventManager().Fire(0, topic, reinterpret_cast<void *>(quintptr(data)), value);
    }
    static void Fire(const QString &topic, TFileTransSession *session)
    {
        BindingEventManager().Fire(0, topic, session, 0);
    }
    TMsgBoxManager &MsgBox() { return *Client->MsgBoxManager(); }
    QList<quint8> HandOverKinds()
    {
        QList<quint8> kinds;
        for (const auto &item : MsgBox().HandOverList())
            kinds.append(item->Kind);
        return kinds;
    }

    TNotifyWizard Wizard;
    QStringList Toasts;
    std::unique_ptr<TClientSession> Session;
    std::unique_ptr<TdmMain> Dm;
};

TEST_F(MainDMNotifyTest, EachTopicOpensItsWindow)
{
    Wizard.Open = {22};
    namespace T = Topics;
    const struct {
        QString Topic;
        qint64 Data;
        qint64 Value;
    } fires[] = {
        {T::RemindMeWhenLogin, Own, 0}, // oneself: nothing
        {T::RemindMeWhenLogin, 21, 0},     {T::ReceivedShakeWindow, 21, 0},
        {T::ReceivedWritingStatus, 21, 0}, {T::AVChatRequest, 21, 1},
        {T::AVChatRequest, 23, 2},         {T::AVChatRequest, 22, 1}, // its conversation answers
        {T::AVChatCancel, 21, 0},          {T::RemoteDesktopRequest, 22, 0},
        {T::RemoteDesktopRequest, 21, 0},  {T::RemoteDesktopCancel, 21, 0},
        {T::OpenGroupChatForm, 5, 0},      {T::OpenRoomChatForm, 6, 0},
    };
    for (const auto &f : fires)
        Fire(f.Topic, f.Data, f.Value);
    // Another program of the user asks for a chat (no engine notice).
    emit Session->OpenChatAsked(23);
    Fire(T::RemoveSysMsg, 77); // closing a notice gone already is harmless
    EXPECT_EQ(Toasts, QStringList({"remind 21"}));
    EXPECT_EQ(Wizard.Calls,
              QStringList({"OpenChatForm 21 true", "OpenAVChatRequestForm 21 true",
                           "OpenAVChatRequestForm 23 false", "DelayCloseAVChatRequestForm 21",
                           "OpenRemoteDesktopRequestForm 21",
                           "DelayCloseRemoteDesktopRequestForm 21", "OpenGroupChatForm 5",
                           "OpenRoomChatForm 6", "OpenChatForm 23 false", "CloseHintForm 77"}));
    // Gone with the module: no handler runs after it.
    Dm.reset();
    Fire(Topics::ReceivedShakeWindow, 21);
    EXPECT_EQ(Wizard.Calls.size(), 10);
}

TEST_F(MainDMNotifyTest, PushesReachTheirWindows)
{
    // A contact with the reminder comes online; another without it too.
    ASSERT_TRUE(Server.Send(MakeOtherUserLoginPush(22, 1)));
    ASSERT_TRUE(Server.Send(MakeOtherUserLoginPush(21, 1)));
    ASSERT_TRUE(WaitUntil([&] { return !Toasts.isEmpty(); }));
    EXPECT_EQ(Toasts, QStringList("remind 21"));
    TPeerChatUser sender;
    sender.UserId = 23;
    ASSERT_TRUE(Server.Send(TPeerChatRouter::MakeShakeWindow(sender)));
    ASSERT_TRUE(WaitUntil([&] { return !Wizard.Calls.isEmpty(); }));
    EXPECT_EQ(Wizard.Calls, QStringList("OpenChatForm 23 true"));
}

TEST_F(MainDMNotifyTest, FileSessionNoticesGoToThePeerWithoutAConversation)
{
    QFile file(Root.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("abc") == 3);
    file.close();
    TFileTransManager &files = *Client->FileTransManager();
    QString toOpen, toBusy;
    ASSERT_TRUE(files.SendFile(21, file.fileName(), toOpen));
    ASSERT_TRUE(files.SendFile(22, file.fileName(), toBusy));
    Wizard.Open = {22};
    Wizard.Calls.clear();
    // An outgoing session's peer is its receiver.
    for (const QString &sid : {toOpen, toBusy}) {
        const auto session = files.FindSessionBySID(sid, true);
        ASSERT_TRUE(session);
        Fire(Topics::CompleteFileTransSession, session.get());
        Fire(Topics::RefuseFileTransSession, session.get());
        Fire(Topics::CancelFileTransSession, session.get());
        Fire(Topics::NewFileTransSession, session.get()); // outgoing: nothing
    }
    EXPECT_EQ(Wizard.Calls, QStringList({"OpenFileTransCompletedForm record",
                                         "OpenFileTransCancelOrRefuseForm record true",
                                         "OpenFileTransCancelOrRefuseForm record false"}));
    // An incoming session opens its sender's conversation; its notices go to
    // the sender, whose window is open here. (The record is turned round for
    // the fire and put back.)
    const auto session = files.FindSessionBySID(toOpen, true);
    session->SenderIsMe = false;
    session->Sender_UserId = 22;
    Wizard.Calls.clear();
    Fire(Topics::NewFileTransSession, session.get());
    Fire(Topics::CompleteFileTransSession, session.get());
    session->SenderIsMe = true;
    session->Sender_UserId = Own;
    EXPECT_EQ(Wizard.Calls, QStringList("OpenChatForm 22 false"));
}

TEST_F(MainDMNotifyTest, SystemMessagesFromThePushToTheNotice)
{
    TSysMsgReminderOptions &options = Client->SystemConfig().SysMsgReminderOptions;
    int fired = 0;
    TBindingEvent counter(Topics::ReceivedSysMsg, [&](TBindingEvent *) { ++fired; });
    // A conversation's item waits for its window and stays.
    MsgBox().AddHandOverItem(std::make_shared<TMsgBoxItem_ChatMsg>());

    options.AutoPopup = false;
    TPeerSysMsg message;
    message.Sid = 501;
    message.MsgId = QStringLiteral("m501");
    message.Title = QStringLiteral("a");
    ASSERT_TRUE(Server.Send(MakeReceivedSysMsgPush(message)));
    message.Sid = 502;
    message.MsgId = QStringLiteral("m502");
    ASSERT_TRUE(Server.Send(MakeReceivedSysMsgPush(message)));
    ASSERT_TRUE(WaitUntil([&] { return fired == 2; }));
    EXPECT_TRUE(Wizard.Calls.isEmpty());
    EXPECT_EQ(HandOverKinds(), QList<quint8>{mbkChatMsg});

    options.AutoPopup = true;
    options.DelayClose = true;
    options.DelayTime = 7;
    message.Sid = 503;
    message.MsgId = QStringLiteral("m503");
    message.Caption = QString();
    message.Title = QStringLiteral("<script>alert(1)</script>");
    message.Content = QStringLiteral("a&b\nline");
    message.Link = QStringLiteral("http://x.test/\" onclick=\"evil()");
    ASSERT_TRUE(Server.Send(MakeReceivedSysMsgPush(message)));
    ASSERT_TRUE(WaitUntil([&] { return fired == 3; }));
    ASSERT_EQ(Wizard.Calls.size(), 1);
    const QString expected = QStringLiteral("OpenHintForm \"%1\" \"%2\" true 7 503 \"m503\"")
                                 .arg(QStringLiteral(u"消息提醒"),
                                      SysMsgHintHtml(message.Title, message.Content, message.Link));
    EXPECT_EQ(Wizard.Calls[0], expected);
    EXPECT_FALSE(Wizard.Calls[0].contains(u"<script>"));
    EXPECT_FALSE(Wizard.Calls[0].contains(u"onclick=\""));
    EXPECT_EQ(HandOverKinds(), QList<quint8>{mbkChatMsg});
}

TEST_F(MainDMNotifyTest, TheWalkShowsOldestFirstAndLosesNothingToAFailure)
{
    TSysMsgReminderOptions &options = Client->SystemConfig().SysMsgReminderOptions;
    options.AutoPopup = true;
    options.DelayClose = false;
    options.DelayTime = 10;
    // The head of the list is the newest.
    MsgBox().AddHandOverItem(SysItem(QStringLiteral("old"), QStringLiteral(u"通知")));
    MsgBox().AddHandOverItem(std::make_shared<TMsgBoxItem_ChatMsg>());
    MsgBox().AddHandOverItem(SysItem(QStringLiteral("bad"), QString()));
    MsgBox().AddHandOverItem(SysItem(QStringLiteral("new"), QString()));
    Wizard.Failing = QStringLiteral("bad");
    Fire(Topics::ReceivedSysMsg, 9);
    ASSERT_EQ(Wizard.Calls.size(), 2);
    EXPECT_TRUE(Wizard.Calls[0].startsWith(QStringLiteral(u"OpenHintForm \"通知\"")));
    EXPECT_TRUE(Wizard.Calls[0].endsWith(QStringLiteral("false 10 9 \"old\"")));
    EXPECT_TRUE(Wizard.Calls[1].endsWith(QStringLiteral("false 10 9 \"new\"")));
    EXPECT_EQ(HandOverKinds(), QList<quint8>{mbkChatMsg});
    // Nothing is left to show twice.
    Fire(Topics::ReceivedSysMsg, 9);
    EXPECT_EQ(Wizard.Calls.size(), 2);
}

TEST(SysMsgHintHtml, TheTitleIsTextTheContentSanitisedAndOnlyWebLinksLink)
{
    const QString title =
        QStringLiteral("clear:both;margin:0;padding:0;height:24px;overflow:hidden;"
                       "text-align:center;font-size:10pt;font-weight:bold;");
    const QString content = QStringLiteral(
        "clear:both;margin:0;padding:0;line-height:22px;overflow:hidden;text-align:left;"
        "font-size:9pt;white-space:normal;word-break:break-all;");
    EXPECT_EQ(SysMsgHintHtml(QStringLiteral("<b>T</b>"),
                             QStringLiteral("a<b onclick=\"x()\">b</b><script>s</script>"),
                             QString()),
              QStringLiteral("<div style=\"margin:0;padding:15px;\"><div style=\"%1\">"
                             "&lt;b&gt;T&lt;/b&gt;</div><div style=\"%2\">a<b>b</b>"
                             "&lt;script&gt;s&lt;/script&gt;</div></div>")
                  .arg(title, content));
    EXPECT_EQ(SysMsgHintHtml(QStringLiteral("T"), QStringLiteral("C"),
                             QStringLiteral("https://x.test/?a=1&b=2;opentype=1")),
              QStringLiteral("<div style=\"margin:0;padding:15px;\"><div style=\"%1\"><a "
                             "style=\"text-decoration:none;\" "
                             "href=\"https://x.test/?a=1&amp;b=2;opentype=1\">T</a></div>"
                             "<div style=\"%2\">C</div></div>")
                  .arg(title, content));
    // A quote cannot leave the attribute.
    const QString quoted = SysMsgHintHtml({}, {}, QStringLiteral("http://x.test/\"><script>"));
    EXPECT_FALSE(quoted.contains(u"<script")) << qPrintable(quoted);
    EXPECT_FALSE(quoted.contains(u"x.test/\"")) << qPrintable(quoted);
    for (const char *link : {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,x",
                             "JAVASCRIPT:alert(1)", "http:relative", "not a url"})
        EXPECT_FALSE(SysMsgHintHtml(QStringLiteral("T"), QStringLiteral("C"), QLatin1String(link))
                         .contains(u"<a "))
            << link;
}

} // namespace
