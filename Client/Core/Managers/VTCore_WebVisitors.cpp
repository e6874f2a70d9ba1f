#include "VTCore_WebVisitors.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_CommonTime.h"
#include "VTCore_LoginAnswerRows.h"
#include "VTCore_MessageBound.h"
#include "VTCore_RosterCommon.h"
#include "VTCore_Session.h"
#include "VTCore_TopicsWeb.h"
#include "VTException.h"

#include <algorithm>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_WebVisitorsUnit, method};
}

const QString NodeVisitorId = QStringLiteral("visitorid");
const QString NodeRemarkName = QStringLiteral("remarkname");
const QString NodeRemarkText = QStringLiteral("remarktext");
const QString NodeMessages = QStringLiteral("messages");
const QString NodeSessions = QStringLiteral("webvisitorsessions");

const QString CmdChangeRemarkName = QStringLiteral("WebVisitors.ChangeWebVisitorRemarkName");
const QString CmdChangeRemarkText = QStringLiteral("WebVisitors.ChangeWebVisitorRemarkText");
const QString CmdGetRecentMessages = QStringLiteral("WebVisitors.GetRecentWebVisitorMessages");
const QString CmdGetMessages = QStringLiteral("WebVisitors.GetWebVisitorMessages");
const QString CmdMessageToVisitor = QStringLiteral("WebVisitors.MessageToWebVisitor");
const QString CmdRemoveVisitor = QStringLiteral("WebVisitors.RemoveWebVisitor");

// clang-format off
const TServerRoute<TWebVisitorManager> RouteRows[]{
    {u"Server:BeginWebVisitorSession", "TNotifyFromServer.OnServer_BeginWebVisitorSessionExecute", &TWebVisitorManager::HandleBeginWebVisitorSession},
    {u"Server:EndWebVisitorSession", "TNotifyFromServer.OnServer_EndWebVisitorSessionExecute", &TWebVisitorManager::HandleEndWebVisitorSession},
    {u"Server:MessageFromWebVisitor", "TNotifyFromServer.OnServer_MessageFromWebVisitorExecute", &TWebVisitorManager::HandleMessageFromWebVisitor},
    {u"WebVisitors.GetRecentWebVisitorMessages[ACK]", "TNotifyFromServer.OnGetRecentWebVisitorMessagesAckExecute", &TWebVisitorManager::HandleGetRecentWebVisitorMessages},
    {u"WebVisitors.GetWebVisitorMessages[ACK]", "TNotifyFromServer.OnGetWebVisitorMessagesAckExecute", &TWebVisitorManager::HandleGetWebVisitorMessages},
    {u"WebVisitors.ChangeWebVisitorRemarkName[ACK]", "TNotifyFromServer.OnChangeWebVisitorRemarkNameAckExecute", &TWebVisitorManager::HandleChangeWebVisitorRemarkName},
    {u"WebVisitors.ChangeWebVisitorRemarkText[ACK]", "TNotifyFromServer.OnChangeWebVisitorRemarkTextAckExecute", &TWebVisitorManager::HandleChangeWebVisitorRemarkText},
    {u"WebVisitors.RemoveWebVisitor[ACK]", "TNotifyFromServer.OnRemoveWebVisitorAckExecute", &TWebVisitorManager::HandleRemoveWebVisitor},
};
// clang-format on

// Topics whose Data is a record: the record's address, valid during the fire.
void FireObjectTopic(const QString &topic, void *data, qint64 value)
{
    BindingEventManager().Fire(0, topic, data, value);
}

// An answer is applied only when its "errorcode" is there and 0.
bool Accepted(const TLoginAnswerRow &row)
{
    return row.Int32("errorcode") == 0;
}

// Every entry of the answer's "messages", read before any is handed on.
std::vector<TWebVisitorMessage> ReadMessages(const TLoginAnswerRow &answer)
{
    const TBTNode20 &messages = answer.Column("messages");
    std::vector<TWebVisitorMessage> result;
    result.reserve(size_t(messages.ChildCount()));
    TLoginAnswerRow row;
    for (const TBTNode20 *entry : messages.ChildNodes()) {
        row.Reset(*entry);
        result.push_back(TWebVisitorMessage::Read(row));
    }
    return result;
}

// The visitor an answer is about: the one that asked, else (an answer nobody
// asked for) its last message's.
qint32 AnsweredVisitor(qint32 asked, const std::vector<TWebVisitorMessage> &messages)
{
    return asked ? asked : messages.empty() ? 0 : messages.back().VisitorId;
}

} // namespace

qint32 TWebVisitorManager::TakeAsked(std::deque<qint32> &asked)
{
    if (asked.empty())
        return 0;
    const qint32 visitorId = asked.front();
    asked.pop_front();
    return visitorId;
}

// ---- Records -----------------------------------------------------------------------

TWebVisitor TWebVisitor::Read(const TLoginAnswerRow &row)
{
    TWebVisitor v;
    v.VisitorId = row.Int32("visitorid");
    v.SrcUrl = row.Text("srcurl");
    v.ClientIPAddr = row.Text("clientipaddr");
    v.ClientLocation = row.Text("clientlocation");
    v.ClientOS = row.Text("clientos");
    v.WebBrowser = row.Text("webbrowser");
    v.RemarkName = row.Text("remarkname");
    v.RemarkText = row.Text("remarktext");
    v.Flag = row.Int16("flag");
    v.IsActive = row.Int16("isactive");
    v.LoginTimes = row.Int32("logintimes");
    v.LastLoginTime = UTCToLocal(row.DateTime("lastlogintime"));
    v.SendMsgCount = row.Int32("sendmsgs");
    v.RecvMsgCount = row.Int32("recvmsgs");
    v.LeftMsgCount = row.Int32("leavemsgs");
    v.CreateTime = UTCToLocal(row.DateTime("createtime"));
    return v;
}

TWebVisitorMessage TWebVisitorMessage::Read(const TLoginAnswerRow &row)
{
    TWebVisitorMessage m;
    m.VisitorId = row.Int32("visitorid");
    m.SenderIsVisitor = row.Int16("senderisvisitor");
    m.Content = ReadMessageText(row, "content");
    m.CreateTime = UTCToLocal(row.DateTime("createtime"));
    return m;
}

bool TWebVisitorList::Remove(const TWebVisitor *visitor)
{
    const auto it =
        std::find_if(FItems.begin(), FItems.end(),
                     [visitor](const TWebVisitorPtr &held) { return held.get() == visitor; });
    if (it == FItems.end())
        return false;
    FItems.erase(it);
    return true;
}

QString GetWebVisitorShowName(const TWebVisitor &visitor)
{
    return Guarded(Site("GetWebVisitorShowName"), [&] {
        // One-pass substitution: a remark name holding "%1" stays as typed.
        if (!visitor.RemarkName.isEmpty())
            return QStringLiteral("访客%1(%2)")
                .arg(QString::number(visitor.VisitorId), visitor.RemarkName);
        return QStringLiteral("访客%1").arg(visitor.VisitorId);
    });
}

// ---- Manager ---------------------------------------------------------------------

TWebVisitorManager::TWebVisitorManager(ISession &session) : FSession(session) {}

TWebVisitorPtr TWebVisitorManager::FindWebVisitor(qint32 visitorId) const
{
    return Guarded(Site("TWebVisitorManager.FindWebVisitor"), [&]() -> TWebVisitorPtr {
        for (const TWebVisitorPtr &visitor : FWebVisitors)
            if (visitor->VisitorId == visitorId)
                return visitor;
        return nullptr;
    });
}

TWebVisitorPtr TWebVisitorManager::RequestTarget(qint32 visitorId) const
{
    return FSession.Logined() ? FindWebVisitor(visitorId) : nullptr;
}

void TWebVisitorManager::SendRemark(qint32 visitorId, const QString &command, const QString &node,
                                    const QString &text)
{
    if (!RequestTarget(visitorId))
        return;
    FSession.Request(command, [&](TBTNode20 &top) {
        top.AddInt32(NodeVisitorId, visitorId);
        top.AddWideString(node, text);
    });
}

void TWebVisitorManager::ChangeWebVisitorRemarkName(qint32 visitorId, const QString &remarkName)
{
    Guarded(Site("TWebVisitorManager.ChangeWebVisitorRemarkName"), [&] {
        SendRemark(visitorId, CmdChangeRemarkName, NodeRemarkName,
                   CutText(remarkName, MaxRemarkNameLength));
    });
}

void TWebVisitorManager::ChangeWebVisitorRemarkText(qint32 visitorId, const QString &remarkText)
{
    Guarded(Site("TWebVisitorManager.ChangeWebVisitorRemarkText"), [&] {
        SendRemark(visitorId, CmdChangeRemarkText, NodeRemarkText,
                   CutText(remarkText, MaxRemarkTextLength));
    });
}

void TWebVisitorManager::GetRecentWebVisitorMessage(qint32 visitorId)
{
    Guarded(Site("TWebVisitorManager.GetRecentWebVisitorMessage"), [&] {
        if (!RequestTarget(visitorId))
            return;
        FSession.Request(CmdGetRecentMessages,
                         [&](TBTNode20 &top) { top.AddInt32(NodeVisitorId, visitorId); });
        FAskedRecent.push_back(visitorId);
    });
}

void TWebVisitorManager::GetWebVisitorMessages(qint32 visitorId, qint32 pageSize, qint32 pageIndex)
{
    Guarded(Site("TWebVisitorManager.GetWebVisitorMessages"), [&] {
        if (!RequestTarget(visitorId))
            return;
        FSession.Request(CmdGetMessages, [&](TBTNode20 &top) {
            top.AddInt32(NodeVisitorId, visitorId);
            top.AddInt32(QStringLiteral("pagesize"), pageSize);
            top.AddInt32(QStringLiteral("pageindex"), pageIndex);
        });
        FAskedPages.push_back(visitorId);
    });
}

void TWebVisitorManager::MessageToWebVisitor(qint32 visitorId, const QString &content,
                                             TDateTime createTime)
{
    Guarded(Site("TWebVisitorManager.MessageToWebVisitor"), [&] {
        const TWebVisitorPtr visitor = RequestTarget(visitorId);
        if (!visitor)
            return;
        ++visitor->RecvMsgCount;
        FSession.Request(CmdMessageToVisitor, [&](TBTNode20 &top) {
            top.AddInt32(NodeVisitorId, visitorId);
            top.AddWideString(QStringLiteral("content"), content);
            top.AddDateTime(QStringLiteral("createtime"), LocalToUTC(createTime));
        });
    });
}

void TWebVisitorManager::RemoveWebVisitor(qint32 visitorId)
{
    Guarded(Site("TWebVisitorManager.RemoveWebVisitor"), [&] {
        const TWebVisitorPtr visitor = RequestTarget(visitorId);
        if (!visitor || visitor->IsActive == 1)
            return;
        FSession.Request(CmdRemoveVisitor,
                         [&](TBTNode20 &top) { top.AddInt32(NodeVisitorId, visitorId); });
    });
}

void TWebVisitorManager::InitWhenLoginSuccess(const TBTDOC20 &doc)
{
    Guarded(Site("TWebVisitorManager.InitWhenLoginSuccess"), [&] {
        FireClientTopic(Topics::ClearWebVisitorSessions, 0, 0);
        FWebVisitors.Clear();
        FAskedRecent.clear();
        FAskedPages.clear();
        const TBTNode20 *sessions = doc.Nodes().FindNodeByName(NodeSessions);
        if (!sessions)
            return;
        // An incomplete entry ends the loading; the entries before it stay,
        // the incomplete one is not listed.
        TLoginAnswerRow row;
        for (const TBTNode20 *entry : sessions->ChildNodes()) {
            row.Reset(*entry);
            FWebVisitors.Add(std::make_shared<TWebVisitor>(TWebVisitor::Read(row)));
        }
    });
}

void TWebVisitorManager::UpdateDataWhenLogout() {}

TServerRoutes<TWebVisitorManager> TWebVisitorManager::Routes()
{
    return RouteRows;
}

void TWebVisitorManager::HandleBeginWebVisitorSession(const TBTDOC20 &doc)
{
    Guarded(Site("TWebVisitorManager.HandleBeginWebVisitorSession"), [&] {
        const TWebVisitor pushed = TWebVisitor::Read(TLoginAnswerRow(*doc.TopNode()));
        TWebVisitorPtr visitor = FindWebVisitor(pushed.VisitorId);
        if (visitor) {
            *visitor = pushed; // in place: the list position and the record stay
        } else {
            visitor = std::make_shared<TWebVisitor>(pushed);
            FWebVisitors.InsertFirst(visitor);
        }
        FireObjectTopic(Topics::BeginWebVisitorSession, visitor.get(), 0);
    });
}

void TWebVisitorManager::HandleEndWebVisitorSession(const TBTDOC20 &doc)
{
    Guarded(Site("TWebVisitorManager.HandleEndWebVisitorSession"), [&] {
        const TLoginAnswerRow row(*doc.TopNode());
        const TWebVisitorPtr visitor = FindWebVisitor(row.Int32("visitorid"));
        if (!visitor)
            return;
        visitor->IsActive = 0;
        FireObjectTopic(Topics::EndWebVisitorSession, visitor.get(), 0);
    });
}

void TWebVisitorManager::HandleMessageFromWebVisitor(const TBTDOC20 &doc)
{
    Guarded(Site("TWebVisitorManager.HandleMessageFromWebVisitor"), [&] {
        const TLoginAnswerRow row(*doc.TopNode());
        const TWebVisitorPtr visitor = FindWebVisitor(row.Int32("visitorid"));
        if (!visitor)
            return;
        TWebVisitorMessage message = TWebVisitorMessage::Read(row);
        ++visitor->SendMsgCount;
        if (FPlayMessageSound)
            FPlayMessageSound();
        FireObjectTopic(Topics::MessageFormWebVisitor, &message, 0);
        FireObjectTopic(Topics::BeginWebVisitorSession, visitor.get(), 0);
    });
}

void TWebVisitorManager::HandleGetRecentWebVisitorMessages(const TBTDOC20 &doc)
{
    Guarded(Site("TWebVisitorManager.HandleGetRecentWebVisitorMessages"), [&] {
        // Taken first: a refused or broken answer still answers its request.
        const qint32 asked = TakeAsked(FAskedRecent);
        const TLoginAnswerRow answer(*doc.TopNode());
        if (!Accepted(answer))
            return;
        std::vector<TWebVisitorMessage> messages = ReadMessages(answer);
        for (TWebVisitorMessage &message : messages)
            FireObjectTopic(Topics::GetRecentWebVisitorMessage, &message, 0);
        FireClientTopic(Topics::AfterGetRecentWebVisitorMessages, AnsweredVisitor(asked, messages),
                        0);
    });
}

void TWebVisitorManager::HandleGetWebVisitorMessages(const TBTDOC20 &doc)
{
    Guarded(Site("TWebVisitorManager.HandleGetWebVisitorMessages"), [&] {
        const qint32 asked = TakeAsked(FAskedPages);
        const TLoginAnswerRow answer(*doc.TopNode());
        if (!Accepted(answer))
            return;
        const qint32 maxPageIndex = answer.Int32("maxpageindex");
        std::vector<TWebVisitorMessage> messages = ReadMessages(answer);
        for (TWebVisitorMessage &message : messages)
            FireObjectTopic(Topics::GetWebVisitorMessage, &message, maxPageIndex);
        FireClientTopic(Topics::AfterGetWebVisitorMessages, AnsweredVisitor(asked, messages),
                        qint64(messages.size()));
    });
}

void TWebVisitorManager::HandleChangeWebVisitorRemarkName(const TBTDOC20 &doc)
{
    Guarded(Site("TWebVisitorManager.HandleChangeWebVisitorRemarkName"), [&] {
        const TLoginAnswerRow answer(*doc.TopNode());
        if (!Accepted(answer))
            return;
        const qint32 visitorId = answer.Int32("visitorid");
        const QString remarkName = answer.Text("remarkname");
        const TWebVisitorPtr visitor = FindWebVisitor(visitorId);
        if (!visitor)
            return;
        visitor->RemarkName = remarkName;
        FireClientTopic(Topics::ChangeWebVisitorRemarkName, visitorId, 0);
    });
}

void TWebVisitorManager::HandleChangeWebVisitorRemarkText(const TBTDOC20 &doc)
{
    Guarded(Site("TWebVisitorManager.HandleChangeWebVisitorRemarkText"), [&] {
        const TLoginAnswerRow answer(*doc.TopNode());
        if (!Accepted(answer))
            return;
        const qint32 visitorId = answer.Int32("visitorid");
        const QString remarkText = answer.Text("remarktext");
        const TWebVisitorPtr visitor = FindWebVisitor(visitorId);
        if (!visitor)
            return;
        visitor->RemarkText = remarkText;
        FireClientTopic(Topics::ChangeWebVisitorRemarkText, visitorId, 0);
    });
}

void TWebVisitorManager::HandleRemoveWebVisitor(const TBTDOC20 &doc)
{
    Guarded(Site("TWebVisitorManager.HandleRemoveWebVisitor"), [&] {
        const TLoginAnswerRow answer(*doc.TopNode());
        if (!Accepted(answer))
            return;
        const TWebVisitorPtr visitor = FindWebVisitor(answer.Int32("visitorid"));
        if (!visitor)
            return;
        // The shared pointer keeps the record alive through the fire even if
        // a handler starts another login that empties the list.
        FireObjectTopic(Topics::RemoveWebVisitor, visitor.get(), 0);
        FWebVisitors.Remove(visitor.get());
    });
}
