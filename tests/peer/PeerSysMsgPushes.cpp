#include "PeerSysMsgPushes.h"

namespace TestPeer
{

namespace
{

TBTNode20 &Begin(TBTDOC20 &doc, const char *name)
{
    doc.SetName(QString::fromLatin1(name));
    return *doc.TopNode();
}

TBTNode20 &BeginAnswer(TBTDOC20 &doc, const char *name, qint32 errorCode)
{
    TBTNode20 &top = Begin(doc, name);
    top.AddInt32(QStringLiteral("errorcode"), errorCode);
    return top;
}

// The nodes a system message and a pending item share.
void AddItemNodes(TBTNode20 &node, const TPeerSysMsg &item)
{
    node.AddInt64(QStringLiteral("sid"), item.Sid);
    node.AddWideString(QStringLiteral("category"), item.Category);
    node.AddWideString(QStringLiteral("title"), item.Title);
    node.AddWideString(QStringLiteral("content"), item.Content);
    node.AddWideString(QStringLiteral("link"), item.Link);
    node.AddInt32(QStringLiteral("sender_userid"), item.SenderUserId);
    node.AddInt32(QStringLiteral("userid"), item.UserId);
    node.AddDateTime(QStringLiteral("sendtime"), item.SendTime);
}

} // namespace

TPeerMessage MakeReceivedSysMsgPush(const TPeerSysMsg &message)
{
    TBTDOC20 doc;
    TBTNode20 &top = Begin(doc, "Server:ReceivedSysMsg");
    top.AddInt16(QStringLiteral("msgtype"), message.MsgType);
    top.AddWideString(QStringLiteral("msgid"), message.MsgId);
    top.AddWideString(QStringLiteral("caption"), message.Caption);
    AddItemNodes(top, message);
    return MakeMessage(doc);
}

TPeerMessage MakeRemoveSysMsgPush(qint64 sid)
{
    TBTDOC20 doc;
    Begin(doc, "Server:RemoveSysMsg").AddInt64(QStringLiteral("sid"), sid);
    return MakeMessage(doc);
}

TPeerMessage MakeRemoveSysMsgAnswer(qint64 sid, qint32 errorCode)
{
    TBTDOC20 doc;
    BeginAnswer(doc, "SysMsg.RemoveSysMsg[ACK]", errorCode).AddInt64(QStringLiteral("sid"), sid);
    return MakeMessage(doc);
}

TPeerMessage MakeSetUserAgentPush(qint64 sid, qint32 userId, TDateTime beginTime, TDateTime endTime,
                                  qint16 flag)
{
    TBTDOC20 doc;
    TBTNode20 &top = Begin(doc, "Server:SetUserAgent");
    top.AddInt64(QStringLiteral("sid"), sid);
    top.AddInt32(QStringLiteral("userid"), userId);
    top.AddDateTime(QStringLiteral("begintime"), beginTime);
    top.AddDateTime(QStringLiteral("endtime"), endTime);
    top.AddInt16(QStringLiteral("flag"), flag);
    return MakeMessage(doc);
}

TPeerMessage MakeRemoveUserAgentPush(qint32 userId)
{
    TBTDOC20 doc;
    Begin(doc, "Server:RemoveUserAgent").AddInt32(QStringLiteral("userid"), userId);
    return MakeMessage(doc);
}

TPeerMessage MakeGetAgencyItemsAnswer(const QList<TPeerSysMsg> &items, qint32 errorCode)
{
    TBTDOC20 doc;
    TBTNode20 *list = BeginAnswer(doc, "Agent.GetAgencyItems[ACK]", errorCode)
                          .AddDirectory(QStringLiteral("agencyitems"));
    for (const TPeerSysMsg &item : items)
        AddItemNodes(*list->AddDirectory(QStringLiteral("item")), item);
    return MakeMessage(doc);
}

TPeerMessage MakeAddExMobileAnswer(qint64 sid, const QString &mobile, TDateTime createTime,
                                   qint32 errorCode)
{
    TBTDOC20 doc;
    TBTNode20 &top = BeginAnswer(doc, "SMS.AddExMobile[ACK]", errorCode);
    top.AddInt64(QStringLiteral("sid"), sid);
    top.AddInt32(QStringLiteral("userid"), 0);
    top.AddWideString(QStringLiteral("mobile"), mobile);
    top.AddDateTime(QStringLiteral("createtime"), createTime);
    return MakeMessage(doc);
}

} // namespace TestPeer
