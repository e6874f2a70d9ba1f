#include "PeerWebVisitors.h"

#include "BTDOC20.h"
#include "DateTime.h"

#include <QDateTime>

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

TPeerMessage MakeMessageFromWebVisitorPush(qint32 visitorId, const QString &content)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Server:MessageFromWebVisitor"));
    TBTNode20 &top = *doc.TopNode();
    top.AddInt32(QStringLiteral("visitorid"), visitorId);
    top.AddInt16(QStringLiteral("senderisvisitor"), 1);
    top.AddWideString(QStringLiteral("content"), content);
    top.AddDateTime(QStringLiteral("createtime"), UtcNow());
    return MakeMessage(doc);
}

void InstallWebVisitorAnswers(TPeerScript &script)
{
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
