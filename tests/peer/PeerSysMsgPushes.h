#pragma once
// What the server sends about system messages, to-do items, agencies and
// outside mobile numbers: the pushes of a new or withdrawn system message, of
// an agency set or ended, and the answers to removing a system message,
// listing a represented user's pending items and putting a number first.
// Times are given as the server keeps them (UTC).

#include "PeerFrames.h"

#include <QList>

namespace TestPeer
{

// One system message, or one pending item of a represented user.
struct TPeerSysMsg {
    qint64 Sid = 0; // pushes carry it as 64 bits; the client keeps the low 32
    qint16 MsgType = 0;
    QString MsgId;
    QString Category;
    QString Caption;
    qint32 UserId = 0;
    QString Title;
    QString Content;
    QString Link;
    qint32 SenderUserId = 0;
    TDateTime SendTime = 0;
};

TPeerMessage MakeReceivedSysMsgPush(const TPeerSysMsg &message);
TPeerMessage MakeRemoveSysMsgPush(qint64 sid);
TPeerMessage MakeRemoveSysMsgAnswer(qint64 sid, qint32 errorCode = 0);
TPeerMessage MakeSetUserAgentPush(qint64 sid, qint32 userId, TDateTime beginTime, TDateTime endTime,
                                  qint16 flag);
TPeerMessage MakeRemoveUserAgentPush(qint32 userId);
// "agencyitems": one entry per item (msgtype, msgid and caption are not sent).
TPeerMessage MakeGetAgencyItemsAnswer(const QList<TPeerSysMsg> &items, qint32 errorCode = 0);
TPeerMessage MakeAddExMobileAnswer(qint64 sid, const QString &mobile, TDateTime createTime,
                                   qint32 errorCode = 0);

} // namespace TestPeer
