// The web-visitor manager: the session list from the login answer, the
// requests with their nodes (and nothing while logged out or for unknown or
// active sessions), the pushes and answers applied with their topics in
// order, and incomplete documents that change nothing.
#include "RosterTestSupport.h"

#include "DebugOutput.h"
#include "VTCore_CommonTime.h"
#include "VTCore_MessageBound.h"
#include "VTCore_WebVisitors.h"

#include <gtest/gtest.h>

namespace
{

constexpr TDateTime Utc = 46000.25;

struct TVisitorValues {
    qint32 Id;
    qint16 IsActive = 1;
    QString RemarkName;
};

// Every node of one session entry, in the server's order.
void AddVisitorNodes(TBTNode20 &node, const TVisitorValues &values)
{
    node.AddInt32(QStringLiteral("visitorid"), values.Id);
    node.AddWideString(QStringLiteral("srcurl"), QStringLiteral("http://site/%1").arg(values.Id));
    node.AddWideString(QStringLiteral("clientipaddr"), QStringLiteral("127.0.0.9"));
    node.AddWideString(QStringLiteral("clientlocation"), QStringLiteral("loc"));
    node.AddWideString(QStringLiteral("clientos"), QStringLiteral("os"));
    node.AddWideString(QStringLiteral("webbrowser"), QStringLiteral("browser"));
    node.AddWideString(QStringLiteral("remarkname"), values.RemarkName);
    node.AddWideString(QStringLiteral("remarktext"), QStringLiteral("note"));
    node.AddInt16(QStringLiteral("flag"), 7);
    node.AddInt16(QStringLiteral("isactive"), values.IsActive);
    node.AddInt32(QStringLiteral("logintimes"), 3);
    node.AddDateTime(QStringLiteral("lastlogintime"), Utc);
    node.AddInt32(QStringLiteral("sendmsgs"), 4);
    node.AddInt32(QStringLiteral("recvmsgs"), 5);
    node.AddInt32(QStringLiteral("leavemsgs"), 6);
    node.AddDateTime(QStringLiteral("createtime"), Utc + 1);
}

void AddMessageNodes(TBTNode20 &node, qint32 visitorId, const QString &content)
{
    node.AddInt32(QStringLiteral("visitorid"), visitorId);
    node.AddInt16(QStringLiteral("senderisvisitor"), 1);
    node.AddWideString(QStringLiteral("content"), content);
    node.AddDateTime(QStringLiteral("createtime"), Utc);
}

template <class Fill> std::unique_ptr<TBTDOC20> Doc(const QString &name, Fill &&fill)
{
    auto doc = std::make_unique<TBTDOC20>();
    doc->SetName(name);
    fill(*doc->TopNode());
    return doc;
}

// Topic, then the visitor id its Data stands for (read from the record or
// message the Data points to), then Value.
class TVisitorTopics
{
public:
    TVisitorTopics()
    {
        const QStringList visitorTopics = {QStringLiteral("Client:OnBeginWebVisitorSession"),
                                           QStringLiteral("Client:OnEndWebVisitorSession"),
                                           QStringLiteral("Client:OnRemoveWebVisitor")};
        const QStringList messageTopics = {QStringLiteral("Client:OnMessageFormWebVisitor"),
                                           QStringLiteral("Client:OnGetRecentWebVisitorMessage"),
                                           QStringLiteral("Client:OnGetWebVisitorMessage")};
        const QStringList idTopics = {QStringLiteral("Client:OnClearWebVisitorSessions"),
                                      QStringLiteral("Client:OnAfterGetRecentWebVisitorMessages"),
                                      QStringLiteral("Client:OnAfterGetWebVisitorMessages"),
                                      QStringLiteral("Client:OnChangeWebVisitorRemarkName"),
                                      QStringLiteral("Client:OnChangeWebVisitorRemarkText")};
        for (const QString &t : visitorTopics)
            Listen(t, [](void *d) { return static_cast<TWebVisitor *>(d)->VisitorId; });
        for (const QString &t : messageTopics)
            Listen(t, [this](void *d) {
                Contents.append(static_cast<TWebVisitorMessage *>(d)->Content);
                return static_cast<TWebVisitorMessage *>(d)->VisitorId;
            });
        for (const QString &t : idTopics)
            Listen(t, [](void *d) { return qint64(reinterpret_cast<intptr_t>(d)); });
    }
    QStringList Fired;
    QStringList Contents;

private:
    void Listen(const QString &topic, std::function<qint64(void *)> id)
    {
        FEvents.push_back(std::make_unique<TBindingEvent>(
            topic,
            [this, topic, id](TBindingEvent *s) {
                Fired.append(
                    QStringLiteral("%1 %2 %3").arg(topic.mid(7)).arg(id(s->Data)).arg(s->Value));
            },
            true));
    }
    std::vector<std::unique_ptr<TBindingEvent>> FEvents;
};

class WebVisitorsTest : public ::testing::Test
{
protected:
    void Login(const QList<TVisitorValues> &visitors)
    {
        const auto doc = MakeAnswer([&](TBTNode20 &top) {
            TBTNode20 *sessions = top.AddDirectory(QStringLiteral("webvisitorsessions"));
            for (const TVisitorValues &values : visitors)
                AddVisitorNodes(*sessions->AddDirectory(QStringLiteral("s")), values);
        });
        Visitors.InitWhenLoginSuccess(*doc);
    }
    QList<qint32> Ids() const
    {
        QList<qint32> ids;
        for (const TWebVisitorPtr &v : Visitors.WebVisitors())
            ids.append(v->VisitorId);
        return ids;
    }
    std::unique_ptr<TBTDOC20> Ack(const QString &command, qint32 errorCode,
                                  const std::function<void(TBTNode20 &)> &fill)
    {
        return Doc(command + QStringLiteral("[ACK]"), [&](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("errorcode"), errorCode);
            fill(top);
        });
    }

    TFakeEngine Engine;
    TWebVisitorManager Visitors{Engine};
    TVisitorTopics Topics;
};

TEST_F(WebVisitorsTest, LoginFillsAndReplacesTheList)
{
    Login({{5, 1, QStringLiteral("Ann")}, {6, 0, {}}});
    EXPECT_EQ(Ids(), (QList<qint32>{5, 6}));
    const TWebVisitorPtr v = Visitors.FindWebVisitor(5);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->SrcUrl, QStringLiteral("http://site/5"));
    EXPECT_EQ(v->ClientIPAddr, QStringLiteral("127.0.0.9"));
    EXPECT_EQ(v->RemarkName, QStringLiteral("Ann"));
    EXPECT_EQ(v->RemarkText, QStringLiteral("note"));
    EXPECT_EQ(v->Flag, 7);
    EXPECT_EQ(v->IsActive, 1);
    EXPECT_EQ(v->LoginTimes, 3);
    EXPECT_EQ(v->SendMsgCount, 4);
    EXPECT_EQ(v->RecvMsgCount, 5);
    EXPECT_EQ(v->LeftMsgCount, 6);
    EXPECT_DOUBLE_EQ(v->LastLoginTime, UTCToLocal(Utc));
    EXPECT_DOUBLE_EQ(v->CreateTime, UTCToLocal(Utc + 1));

    // Logout keeps the list; the next login clears it first, with its topic.
    Visitors.UpdateDataWhenLogout();
    EXPECT_EQ(Ids().size(), 2);
    Visitors.InitWhenLoginSuccess(*MakeAnswer([](TBTNode20 &) {}));
    EXPECT_TRUE(Ids().isEmpty());
    EXPECT_EQ(Topics.Fired, (QStringList{QStringLiteral("OnClearWebVisitorSessions 0 0"),
                                         QStringLiteral("OnClearWebVisitorSessions 0 0")}));
    EXPECT_FALSE(v->SrcUrl.isEmpty()); // a record held by a window outlives the list
}

TEST_F(WebVisitorsTest, AnIncompleteLoginEntryIsReportedAndNotListed)
{
    DebugOutput::Capture capture;
    const auto doc = MakeAnswer([&](TBTNode20 &top) {
        TBTNode20 *sessions = top.AddDirectory(QStringLiteral("webvisitorsessions"));
        AddVisitorNodes(*sessions->AddDirectory(QStringLiteral("s")), {1, 1, {}});
        TBTNode20 *broken = sessions->AddDirectory(QStringLiteral("s"));
        broken->AddInt32(QStringLiteral("visitorid"), 2);
        AddVisitorNodes(*sessions->AddDirectory(QStringLiteral("s")), {3, 1, {}});
    });
    Visitors.InitWhenLoginSuccess(*doc);
    EXPECT_EQ(Ids(), QList<qint32>{1});
    EXPECT_TRUE(capture.Contains(QStringLiteral("TWebVisitorManager.InitWhenLoginSuccess")));
}

TEST_F(WebVisitorsTest, RequestsCarryTheirNodes)
{
    Login({{5, 1, {}}, {6, 0, {}}});
    Visitors.ChangeWebVisitorRemarkName(5, QStringLiteral("  abcdefghijklmnopqrstuvw  "));
    Visitors.ChangeWebVisitorRemarkText(5, QStringLiteral(" t ") + QString(2000, u'x'));
    Visitors.GetRecentWebVisitorMessage(5);
    Visitors.GetWebVisitorMessages(5, 20, 3);
    Visitors.MessageToWebVisitor(5, QStringLiteral("hello"), 46001.5);
    Visitors.RemoveWebVisitor(5); // active: nothing
    Visitors.RemoveWebVisitor(6);
    ASSERT_EQ(Engine.SentNames(),
              (QStringList{QStringLiteral("WebVisitors.ChangeWebVisitorRemarkName"),
                           QStringLiteral("WebVisitors.ChangeWebVisitorRemarkText"),
                           QStringLiteral("WebVisitors.GetRecentWebVisitorMessages"),
                           QStringLiteral("WebVisitors.GetWebVisitorMessages"),
                           QStringLiteral("WebVisitors.MessageToWebVisitor"),
                           QStringLiteral("WebVisitors.RemoveWebVisitor")}));
    const auto nodes = [&](size_t i) {
        QStringList names;
        for (const TBTNode20 *n : Engine.Sent[i]->Nodes())
            names.append(n->NodeName());
        return names;
    };
    const auto &sent = Engine.Sent;
    EXPECT_EQ(nodes(0), (QStringList{QStringLiteral("visitorid"), QStringLiteral("remarkname")}));
    EXPECT_EQ(sent[0]->ReadString(QStringLiteral("remarkname")),
              QStringLiteral("abcdefghijklmnopqrst"));
    EXPECT_EQ(sent[1]->ReadString(QStringLiteral("remarktext")),
              QStringLiteral("t ") + QString(1022, u'x'));
    EXPECT_EQ(nodes(2), QStringList{QStringLiteral("visitorid")});
    EXPECT_EQ(nodes(3), (QStringList{QStringLiteral("visitorid"), QStringLiteral("pagesize"),
                                     QStringLiteral("pageindex")}));
    EXPECT_EQ(sent[3]->ReadInt32(QStringLiteral("pagesize")), 20);
    EXPECT_EQ(sent[3]->ReadInt32(QStringLiteral("pageindex")), 3);
    EXPECT_EQ(nodes(4), (QStringList{QStringLiteral("visitorid"), QStringLiteral("content"),
                                     QStringLiteral("createtime")}));
    EXPECT_DOUBLE_EQ(sent[4]->ReadDateTime(QStringLiteral("createtime")), LocalToUTC(46001.5));
    EXPECT_EQ(sent[5]->ReadInt32(QStringLiteral("visitorid")), 6);
    // Sending counts as a message the visitor received; the remark waits for
    // the answer.
    EXPECT_EQ(Visitors.FindWebVisitor(5)->RecvMsgCount, 6);
    EXPECT_TRUE(Visitors.FindWebVisitor(5)->RemarkName.isEmpty());
}

TEST_F(WebVisitorsTest, NothingIsSentLoggedOutOrForAnUnknownVisitor)
{
    Login({{5, 0, {}}});
    const std::vector<std::function<void(qint32)>> requests = {
        [&](qint32 id) { Visitors.ChangeWebVisitorRemarkName(id, QStringLiteral("n")); },
        [&](qint32 id) { Visitors.ChangeWebVisitorRemarkText(id, QStringLiteral("t")); },
        [&](qint32 id) { Visitors.GetRecentWebVisitorMessage(id); },
        [&](qint32 id) { Visitors.GetWebVisitorMessages(id, 10, 0); },
        [&](qint32 id) { Visitors.MessageToWebVisitor(id, QStringLiteral("c"), 46000); },
        [&](qint32 id) { Visitors.RemoveWebVisitor(id); },
    };
    for (const auto &request : requests)
        request(99);
    Engine.IsLogined = false;
    for (const auto &request : requests)
        request(5);
    EXPECT_TRUE(Engine.Sent.empty());
    EXPECT_EQ(Visitors.FindWebVisitor(5)->RecvMsgCount, 5);
}

TEST_F(WebVisitorsTest, SessionPushesUpdateInPlaceOrInsertFirst)
{
    Login({{5, 1, {}}, {6, 1, {}}});
    const TWebVisitorPtr six = Visitors.FindWebVisitor(6);
    Visitors.HandleBeginWebVisitorSession(
        *Doc(QStringLiteral("Server:BeginWebVisitorSession"), [](TBTNode20 &top) {
            AddVisitorNodes(top, {6, 1, QStringLiteral("R")});
        }));
    Visitors.HandleBeginWebVisitorSession(
        *Doc(QStringLiteral("Server:BeginWebVisitorSession"), [](TBTNode20 &top) {
            AddVisitorNodes(top, {7, 1, {}});
        }));
    EXPECT_EQ(Ids(), (QList<qint32>{7, 5, 6}));
    EXPECT_EQ(Visitors.FindWebVisitor(6), six);
    EXPECT_EQ(six->RemarkName, QStringLiteral("R"));

    const auto end = [&](qint32 id) {
        Visitors.HandleEndWebVisitorSession(
            *Doc(QStringLiteral("Server:EndWebVisitorSession"),
                 [id](TBTNode20 &top) { top.AddInt32(QStringLiteral("visitorid"), id); }));
    };
    end(5);
    end(99);
    EXPECT_EQ(Visitors.FindWebVisitor(5)->IsActive, 0);

    // A push lacking a field changes nothing.
    DebugOutput::Capture capture;
    Visitors.HandleBeginWebVisitorSession(
        *Doc(QStringLiteral("Server:BeginWebVisitorSession"),
             [](TBTNode20 &top) { top.AddInt32(QStringLiteral("visitorid"), 8); }));
    EXPECT_EQ(Ids(), (QList<qint32>{7, 5, 6}));
    EXPECT_TRUE(capture.Contains(QStringLiteral("HandleBeginWebVisitorSession")));
    EXPECT_EQ(Topics.Fired.mid(1), (QStringList{QStringLiteral("OnBeginWebVisitorSession 6 0"),
                                                QStringLiteral("OnBeginWebVisitorSession 7 0"),
                                                QStringLiteral("OnEndWebVisitorSession 5 0")}));
}

TEST_F(WebVisitorsTest, MessageFromAListedVisitorCountsSoundsAndFires)
{
    Login({{5, 1, {}}});
    int sounds = 0;
    Visitors.SetMessageSound([&] { ++sounds; });
    for (const qint32 id : {99, 5})
        Visitors.HandleMessageFromWebVisitor(
            *Doc(QStringLiteral("Server:MessageFromWebVisitor"),
                 [id](TBTNode20 &top) { AddMessageNodes(top, id, QStringLiteral("hi")); }));
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(Visitors.FindWebVisitor(5)->SendMsgCount, 5);
    EXPECT_EQ(Topics.Fired.mid(1), (QStringList{QStringLiteral("OnMessageFormWebVisitor 5 0"),
                                                QStringLiteral("OnBeginWebVisitorSession 5 0")}));
    EXPECT_EQ(Topics.Contents, QStringList{QStringLiteral("hi")});
}

// A visitor's text past the bound every message keeps is cut as it is read,
// pushed or paged.
TEST_F(WebVisitorsTest, ATextPastTheBoundIsCutAsItIsRead)
{
    Login({{5, 1, {}}});
    const QString text(MaxMessageChars + 10, u'v');
    Visitors.HandleMessageFromWebVisitor(
        *Doc(QStringLiteral("Server:MessageFromWebVisitor"),
             [&](TBTNode20 &top) { AddMessageNodes(top, 5, text); }));
    Visitors.HandleGetWebVisitorMessages(
        *Ack(QStringLiteral("WebVisitors.GetWebVisitorMessages"), 0, [&](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("maxpageindex"), 0);
            AddMessageNodes(
                *top.AddDirectory(QStringLiteral("messages"))->AddDirectory(QStringLiteral("m")), 5,
                text);
        }));
    EXPECT_EQ(Topics.Contents, (QStringList{BoundMessage(text), BoundMessage(text)}));
}

TEST_F(WebVisitorsTest, HistoryAnswersFireEachMessageThenTheClosingTopic)
{
    const auto page = [&](const QString &command, const QStringList &contents, bool withList) {
        return Ack(command, 0, [&](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("maxpageindex"), 4);
            if (!withList)
                return;
            TBTNode20 *list = top.AddDirectory(QStringLiteral("messages"));
            for (int i = 0; i < contents.size(); ++i)
                AddMessageNodes(*list->AddDirectory(QStringLiteral("m")), 40 + i, contents[i]);
        });
    };
    const QString recent = QStringLiteral("WebVisitors.GetRecentWebVisitorMessages");
    const QString paged = QStringLiteral("WebVisitors.GetWebVisitorMessages");
    // The list need not hold the visitor.
    Visitors.HandleGetWebVisitorMessages(
        *page(paged, {QStringLiteral("a"), QStringLiteral("b")}, true));
    Visitors.HandleGetWebVisitorMessages(*page(paged, {}, true));
    Visitors.HandleGetRecentWebVisitorMessages(*page(recent, {QStringLiteral("c")}, true));
    Visitors.HandleGetRecentWebVisitorMessages(*page(recent, {}, true));
    EXPECT_EQ(Topics.Fired,
              (QStringList{QStringLiteral("OnGetWebVisitorMessage 40 4"),
                           QStringLiteral("OnGetWebVisitorMessage 41 4"),
                           QStringLiteral("OnAfterGetWebVisitorMessages 41 2"),
                           QStringLiteral("OnAfterGetWebVisitorMessages 0 0"),
                           QStringLiteral("OnGetRecentWebVisitorMessage 40 0"),
                           QStringLiteral("OnAfterGetRecentWebVisitorMessages 40 0"),
                           QStringLiteral("OnAfterGetRecentWebVisitorMessages 0 0")}));
    EXPECT_EQ(Topics.Contents,
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    // Without "messages", with a refusal, or with an incomplete entry: nothing.
    Topics.Fired.clear();
    DebugOutput::Capture capture;
    Visitors.HandleGetWebVisitorMessages(*page(paged, {}, false));
    Visitors.HandleGetRecentWebVisitorMessages(*Ack(recent, 3, [](TBTNode20 &) {}));
    Visitors.HandleGetRecentWebVisitorMessages(*Ack(recent, 0, [](TBTNode20 &top) {
        TBTNode20 *list = top.AddDirectory(QStringLiteral("messages"));
        AddMessageNodes(*list->AddDirectory(QStringLiteral("m")), 40, QStringLiteral("x"));
        list->AddDirectory(QStringLiteral("m"))->AddInt32(QStringLiteral("visitorid"), 41);
    }));
    EXPECT_TRUE(Topics.Fired.isEmpty());
    EXPECT_TRUE(capture.Contains(QStringLiteral("HandleGetWebVisitorMessages")));
    EXPECT_TRUE(capture.Contains(QStringLiteral("HandleGetRecentWebVisitorMessages")));
}

TEST_F(WebVisitorsTest, AnEmptyAnswerIsToldToTheVisitorThatAsked)
{
    Login({{5, 1, {}}, {6, 1, {}}});
    const auto empty = [&](const QString &command, int code) {
        return Ack(command, code, [](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("maxpageindex"), 0);
            top.AddDirectory(QStringLiteral("messages"));
        });
    };
    const QString recent = QStringLiteral("WebVisitors.GetRecentWebVisitorMessages");
    const QString paged = QStringLiteral("WebVisitors.GetWebVisitorMessages");
    Visitors.GetWebVisitorMessages(5, 10, -1);
    Visitors.GetWebVisitorMessages(6, 10, -1);
    Visitors.GetWebVisitorMessages(5, 10, 2);
    Visitors.GetRecentWebVisitorMessage(6);
    // Answers come in order; a refused one still answers its request.
    Visitors.HandleGetWebVisitorMessages(*empty(paged, 3));
    Visitors.HandleGetWebVisitorMessages(*empty(paged, 0));
    Visitors.HandleGetWebVisitorMessages(*empty(paged, 0));
    Visitors.HandleGetRecentWebVisitorMessages(*empty(recent, 0));
    EXPECT_EQ(Topics.Fired.mid(1),
              (QStringList{QStringLiteral("OnAfterGetWebVisitorMessages 6 0"),
                           QStringLiteral("OnAfterGetWebVisitorMessages 5 0"),
                           QStringLiteral("OnAfterGetRecentWebVisitorMessages 6 0")}));
}

TEST_F(WebVisitorsTest, RemarkAndRemovalAnswersApplyOnlyWhenAccepted)
{
    Login({{5, 0, {}}, {6, 0, {}}});
    const QString name = QStringLiteral("WebVisitors.ChangeWebVisitorRemarkName");
    const QString text = QStringLiteral("WebVisitors.ChangeWebVisitorRemarkText");
    const QString remove = QStringLiteral("WebVisitors.RemoveWebVisitor");
    const auto fill = [](qint32 id, const QString &node, const QString &value) {
        return [=](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("visitorid"), id);
            if (!node.isEmpty())
                top.AddWideString(node, value);
        };
    };
    Visitors.HandleChangeWebVisitorRemarkName(
        *Ack(name, 1, fill(5, QStringLiteral("remarkname"), QStringLiteral("no"))));
    Visitors.HandleChangeWebVisitorRemarkName(
        *Ack(name, 0, fill(99, QStringLiteral("remarkname"), QStringLiteral("no"))));
    Visitors.HandleChangeWebVisitorRemarkName(
        *Ack(name, 0, fill(5, QStringLiteral("remarkname"), QStringLiteral("Bob"))));
    Visitors.HandleChangeWebVisitorRemarkText(
        *Ack(text, 0, fill(5, QStringLiteral("remarktext"), QStringLiteral("vip"))));
    Visitors.HandleRemoveWebVisitor(*Ack(remove, 2, fill(6, {}, {})));
    Visitors.HandleRemoveWebVisitor(*Ack(remove, 0, fill(5, {}, {})));
    Visitors.HandleRemoveWebVisitor(*Ack(remove, 0, fill(5, {}, {})));

    EXPECT_EQ(Ids(), QList<qint32>{6});
    EXPECT_EQ(Topics.Fired.mid(1), (QStringList{QStringLiteral("OnChangeWebVisitorRemarkName 5 0"),
                                                QStringLiteral("OnChangeWebVisitorRemarkText 5 0"),
                                                QStringLiteral("OnRemoveWebVisitor 5 0")}));
}

TEST(WebVisitorShowName, WithAndWithoutRemarkName)
{
    TWebVisitor v;
    v.VisitorId = 17;
    EXPECT_EQ(GetWebVisitorShowName(v), QStringLiteral("访客17"));
    v.RemarkName = QStringLiteral("%1 Li");
    EXPECT_EQ(GetWebVisitorShowName(v), QStringLiteral("访客17(%1 Li)"));
}

} // namespace
