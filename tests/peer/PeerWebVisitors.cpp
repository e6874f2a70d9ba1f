#include "PeerWebVisitors.h"

#include "BTDOC20.h"
#include "DateTime.h"

#include <QDateTime>
#include <algorithm>
#include <optional>

namespace TestPeer
{

namespace
{

double UtcNow()
{
    return DateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
}

void AddVisitorNodes(TBTNode20 &node, const TPeerVisitor &v)
{
    node.AddInt32(QStringLiteral("visitorid"), v.Id);
    node.AddWideString(QStringLiteral("srcurl"), v.SrcUrl);
    node.AddWideString(QStringLiteral("clientipaddr"), v.Address);
    node.AddWideString(QStringLiteral("clientlocation"), v.Location);
    node.AddWideString(QStringLiteral("clientos"), v.OS);
    node.AddWideString(QStringLiteral("webbrowser"), v.Browser);
    node.AddWideString(QStringLiteral("remarkname"), v.RemarkName);
    node.AddWideString(QStringLiteral("remarktext"), QString());
    node.AddInt16(QStringLiteral("flag"), 0);
    node.AddInt16(QStringLiteral("isactive"), v.IsActive);
    node.AddInt32(QStringLiteral("logintimes"), v.LoginTimes);
    node.AddDateTime(QStringLiteral("lastlogintime"), v.LastLoginTime);
    node.AddInt32(QStringLiteral("sendmsgs"), v.Sent);
    node.AddInt32(QStringLiteral("recvmsgs"), v.Received);
    node.AddInt32(QStringLiteral("leavemsgs"), 0);
    node.AddDateTime(QStringLiteral("createtime"), v.LastLoginTime);
}

// An answer with its "messages" (and "maxpageindex" for a page).
TPeerMessage MessagesAck(const QString &name, qint32 visitorId,
                         const QList<TPeerVisitorLog::TEntry> &entries,
                         std::optional<int> maxPageIndex)
{
    TBTDOC20 ack;
    ack.SetName(name);
    TBTNode20 &top = *ack.TopNode();
    top.AddInt32(QStringLiteral("errorcode"), 0);
    if (maxPageIndex)
        top.AddInt32(QStringLiteral("maxpageindex"), *maxPageIndex);
    TBTNode20 *list = top.AddDirectory(QStringLiteral("messages"));
    for (const TPeerVisitorLog::TEntry &entry : entries) {
        TBTNode20 *node = list->AddDirectory(QStringLiteral("message"));
        node->AddInt32(QStringLiteral("visitorid"), visitorId);
        node->AddInt16(QStringLiteral("senderisvisitor"), entry.ByVisitor ? 1 : 0);
        node->AddWideString(QStringLiteral("content"), entry.Content);
        node->AddDateTime(QStringLiteral("createtime"), entry.CreateTime);
    }
    return MakeMessage(ack);
}

} // namespace

QList<TPeerVisitor> MakeDemoVisitors()
{
    const double now = UtcNow();
    QList<TPeerVisitor> visitors;
    const QString places[] = {QStringLiteral(u"北京市"), QString(), QStringLiteral(u"上海市")};
    for (int i = 0; i < 3; ++i) {
        TPeerVisitor v;
        v.Id = 7001 + i;
        v.Location = places[i];
        v.Address = QStringLiteral("198.51.100.%1").arg(20 + i);
        v.IsActive = i == 2 ? 0 : 1;
        v.LoginTimes = 1 + 2 * i;
        v.LastLoginTime = now - (i + 1) / 24.0;
        v.Sent = 2 * i;
        v.Received = i;
        visitors.append(v);
    }
    return visitors;
}

void AppendWebVisitorNodes(TBTNode20 &top, const QList<TPeerVisitor> &visitors)
{
    TBTNode20 *list = top.AddDirectory(QStringLiteral("webvisitorsessions"));
    for (const TPeerVisitor &v : visitors)
        AddVisitorNodes(*list->AddDirectory(QStringLiteral("session")), v);
}

TPeerMessage MakeBeginWebVisitorSessionPush(const TPeerVisitor &visitor)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Server:BeginWebVisitorSession"));
    AddVisitorNodes(*doc.TopNode(), visitor);
    return MakeMessage(doc);
}

TPeerMessage MakeEndWebVisitorSessionPush(qint32 visitorId)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Server:EndWebVisitorSession"));
    doc.TopNode()->AddInt32(QStringLiteral("visitorid"), visitorId);
    return MakeMessage(doc);
}

void TPeerVisitorLog::Add(qint32 visitorId, bool byVisitor, const QString &content)
{
    std::lock_guard lock(FLock);
    FMessages[visitorId].append({byVisitor, content, UtcNow()});
}

QList<TPeerVisitorLog::TEntry> TPeerVisitorLog::Messages(qint32 visitorId) const
{
    std::lock_guard lock(FLock);
    return FMessages.value(visitorId);
}

TPeerMessage MakeMessageFromWebVisitorPush(qint32 visitorId, const QString &content,
                                           TPeerVisitorLog *log)
{
    if (log)
        log->Add(visitorId, true, content);
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Server:MessageFromWebVisitor"));
    TBTNode20 &top = *doc.TopNode();
    top.AddInt32(QStringLiteral("visitorid"), visitorId);
    top.AddInt16(QStringLiteral("senderisvisitor"), 1);
    top.AddWideString(QStringLiteral("content"), content);
    top.AddDateTime(QStringLiteral("createtime"), UtcNow());
    return MakeMessage(doc);
}

void InstallWebVisitorAnswers(TPeerScript &script, std::shared_ptr<TPeerVisitorLog> log)
{
    if (!log)
        log = std::make_shared<TPeerVisitorLog>();
    const QString visitorNode = QStringLiteral("visitorid");
    script.On(QStringLiteral("WebVisitors.MessageToWebVisitor"), [log](const TBTDOC20 &request) {
        log->Add(request.ReadInt32(QStringLiteral("visitorid")), false,
                 request.ReadString(QStringLiteral("content")));
        return QList<TPeerMessage>{};
    });
    script.On(QStringLiteral("WebVisitors.GetRecentWebVisitorMessages"),
              [log](const TBTDOC20 &request) {
                  const qint32 id = request.ReadInt32(QStringLiteral("visitorid"));
                  const QList<TPeerVisitorLog::TEntry> all = log->Messages(id);
                  return QList<TPeerMessage>{MessagesAck(
                      QStringLiteral("WebVisitors.GetRecentWebVisitorMessages[ACK]"), id,
                      all.mid(std::max<qsizetype>(all.size() - RecentCount, 0)), std::nullopt)};
              });
    script.On(QStringLiteral("WebVisitors.GetWebVisitorMessages"), [log](const TBTDOC20 &request) {
        const qint32 id = request.ReadInt32(QStringLiteral("visitorid"));
        const int size = std::max(request.ReadInt32(QStringLiteral("pagesize")), 1);
        const QList<TPeerVisitorLog::TEntry> all = log->Messages(id);
        const int pages = int((all.size() + size - 1) / size);
        int index = request.ReadInt32(QStringLiteral("pageindex"));
        if (index < 1)
            index = pages;
        const QList<TPeerVisitorLog::TEntry> page = index >= 1 && index <= pages
                                                        ? all.mid(qsizetype(index - 1) * size, size)
                                                        : QList<TPeerVisitorLog::TEntry>{};
        return QList<TPeerMessage>{
            MessagesAck(QStringLiteral("WebVisitors.GetWebVisitorMessages[ACK]"), id, page, pages)};
    });
    for (const char *node : {"remarkname", "remarktext"}) {
        const QString name = QLatin1String(node);
        const QString command =
            QStringLiteral("WebVisitors.ChangeWebVisitorRemark") +
            (name == u"remarkname" ? QStringLiteral("Name") : QStringLiteral("Text"));
        script.On(command, [name, command, visitorNode](const TBTDOC20 &request) {
            TBTDOC20 ack;
            ack.SetName(command + QStringLiteral("[ACK]"));
            TBTNode20 &top = *ack.TopNode();
            top.AddInt32(QStringLiteral("errorcode"), 0);
            top.AddInt32(visitorNode, request.ReadInt32(visitorNode));
            top.AddWideString(name, request.ReadString(name));
            return QList<TPeerMessage>{MakeMessage(ack)};
        });
    }
    script.On(QStringLiteral("WebVisitors.RemoveWebVisitor"), [](const TBTDOC20 &request) {
        TBTDOC20 ack;
        ack.SetName(QStringLiteral("WebVisitors.RemoveWebVisitor[ACK]"));
        TBTNode20 &top = *ack.TopNode();
        top.AddInt32(QStringLiteral("errorcode"), 0);
        top.AddInt32(QStringLiteral("visitorid"), request.ReadInt32(QStringLiteral("visitorid")));
        return QList<TPeerMessage>{MakeMessage(ack)};
    });
}

} // namespace TestPeer
