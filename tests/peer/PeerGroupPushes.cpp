#include "PeerGroupPushes.h"

namespace TestPeer
{

namespace
{

// Names doc after word ("Server:Add%1Member"); gives its top node.
TBTNode20 &Begin(TBTDOC20 &doc, const char *pattern, const QString &word)
{
    doc.SetName(QString::fromLatin1(pattern).arg(word));
    return *doc.TopNode();
}

QString IdNode(const QString &word)
{
    return word.toLower() + QLatin1String("id");
}

} // namespace

TPeerMessage MakeAddMemberPush(const QString &word, const TRosterGroup &record,
                               const TRosterMember &member)
{
    TBTDOC20 doc;
    TBTNode20 &top = Begin(doc, "Server:Add%1Member", word);
    const QString lower = word.toLower();
    const QString prefix = lower + u'_';
    top.AddInt32(IdNode(word), record.Id);
    top.AddInt32(prefix + lower + QLatin1String("id"), record.Id);
    top.AddWideString(prefix + lower + QLatin1String("name"), record.Name);
    top.AddWideString(prefix + QLatin1String("introduction"), record.Introduction);
    top.AddWideString(prefix + QLatin1String("notice"), record.Notice);
    top.AddUInt8(prefix + QLatin1String("joinsetting"), quint8(record.JoinSetting));
    top.AddInt32(prefix + QLatin1String("creatorid"), record.CreatorId);
    top.AddInt32(prefix + QLatin1String("ownerid"), record.OwnerId);
    top.AddInt16(prefix + QLatin1String("ownerusertype"), record.OwnerUserType);
    top.AddDateTime(prefix + QLatin1String("createtime"), record.CreateTime);
    AddMemberNodes(top, member);
    return MakeMessage(doc);
}

TPeerMessage MakeModifyMemberPush(const QString &word, qint32 id, const TRosterMember &member)
{
    TBTDOC20 doc;
    TBTNode20 &top = Begin(doc, "Server:Modify%1Member", word);
    top.AddInt32(IdNode(word), id);
    top.AddInt32(QStringLiteral("memberid"), member.User.UserId);
    top.AddUInt8(QStringLiteral("msghintsetting"), quint8(member.MsgHintSetting));
    top.AddInt16(QStringLiteral("modifycardbymng"), member.ModifyCardByMng);
    top.AddWideString(QStringLiteral("card_name"), member.CardName);
    top.AddUInt8(QStringLiteral("card_sex"), quint8(member.CardSex));
    top.AddWideString(QStringLiteral("card_number"), member.CardNumber);
    top.AddWideString(QStringLiteral("card_email"), member.CardEmail);
    top.AddWideString(QStringLiteral("card_remark"), member.CardRemark);
    return MakeMessage(doc);
}

TPeerMessage MakeRemoveMemberPush(const QString &word, qint32 id, qint32 memberId)
{
    TBTDOC20 doc;
    Begin(doc, "Server:Remove%1Member", word);
    doc.TopNode()->AddInt32(IdNode(word), id);
    doc.TopNode()->AddInt32(QStringLiteral("memberid"), memberId);
    return MakeMessage(doc);
}

TPeerMessage MakeSetManagerPush(const QString &word, qint32 id, qint32 memberId, qint16 isManager)
{
    TBTDOC20 doc;
    Begin(doc, "Server:Set%1Manager", word);
    doc.TopNode()->AddInt32(IdNode(word), id);
    doc.TopNode()->AddInt32(QStringLiteral("memberid"), memberId);
    doc.TopNode()->AddInt16(QStringLiteral("ismanager"), isManager);
    return MakeMessage(doc);
}

TPeerMessage MakeModifyPush(const QString &word, const TRosterGroup &record)
{
    TBTDOC20 doc;
    TBTNode20 &top = Begin(doc, "Server:Modify%1", word);
    top.AddInt32(IdNode(word), record.Id);
    top.AddWideString(word.toLower() + QLatin1String("name"), record.Name);
    top.AddWideString(QStringLiteral("introduction"), record.Introduction);
    top.AddWideString(QStringLiteral("notice"), record.Notice);
    top.AddUInt8(QStringLiteral("joinsetting"), quint8(record.JoinSetting));
    return MakeMessage(doc);
}

TPeerMessage MakeRemovePush(const QString &word, qint32 id)
{
    TBTDOC20 doc;
    Begin(doc, "Server:Remove%1", word);
    doc.TopNode()->AddInt32(IdNode(word), id);
    return MakeMessage(doc);
}

TPeerMessage MakeChangeOwnerPush(const QString &word, qint32 id, qint32 oldOwner, qint32 newOwner,
                                 qint16 newOwnerType)
{
    TBTDOC20 doc;
    TBTNode20 &top = Begin(doc, "Server:Change%1Owner", word);
    top.AddInt32(IdNode(word), id);
    top.AddInt32(QStringLiteral("oldowner_userid"), oldOwner);
    top.AddInt32(QStringLiteral("newowner_userid"), newOwner);
    top.AddInt16(QStringLiteral("newowner_usertype"), newOwnerType);
    return MakeMessage(doc);
}

TPeerMessage MakeCanDownloadSuperObjectPush(const QString &word, qint32 id, const QString &msgId,
                                            const QString &code)
{
    TBTDOC20 doc;
    TBTNode20 &top = Begin(doc, "Server:CanDownload%1SuperObject", word);
    top.AddInt32(IdNode(word), id);
    top.AddAnsiString(QStringLiteral("msgid"), msgId);
    top.AddWideString(QStringLiteral("superobjectcode"), code);
    return MakeMessage(doc);
}

TPeerMessage MakeJoinRequestPush(qint32 sender, const QString &content)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Server:ReceivedJoinRequest"));
    doc.TopNode()->AddWideString(QStringLiteral("content"), content);
    doc.TopNode()->AddInt32(QStringLiteral("sender"), sender);
    return MakeMessage(doc);
}

TPeerMessage MakeJoinResponsePush(qint32 sender, const QString &content, qint16 agree)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Server:ReceivedJoinResponse"));
    doc.TopNode()->AddWideString(QStringLiteral("content"), content);
    doc.TopNode()->AddInt16(QStringLiteral("agree"), agree);
    doc.TopNode()->AddInt32(QStringLiteral("sender"), sender);
    return MakeMessage(doc);
}

TPeerMessage MakeJoinGroupRequestPush(qint32 groupId, qint32 sender, const QString &content)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Server:ReceivedJoinGroupRequest"));
    doc.TopNode()->AddInt32(QStringLiteral("groupid"), groupId);
    doc.TopNode()->AddWideString(QStringLiteral("content"), content);
    doc.TopNode()->AddInt32(QStringLiteral("sender"), sender);
    return MakeMessage(doc);
}

TPeerMessage MakeJoinGroupResponsePush(qint32 groupId, qint32 sender, const QString &content,
                                       qint16 agree)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Server:ReceivedJoinGroupResponse"));
    doc.TopNode()->AddInt32(QStringLiteral("groupid"), groupId);
    doc.TopNode()->AddWideString(QStringLiteral("content"), content);
    doc.TopNode()->AddInt16(QStringLiteral("agree"), agree);
    doc.TopNode()->AddInt32(QStringLiteral("sender"), sender);
    return MakeMessage(doc);
}

TPeerMessage MakeJoinGroupSucceedPush(qint32 groupId, qint32 userId)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Server:ReceivedJoinGroupSucceed"));
    doc.TopNode()->AddInt32(QStringLiteral("groupid"), groupId);
    doc.TopNode()->AddInt32(QStringLiteral("userid"), userId);
    return MakeMessage(doc);
}

} // namespace TestPeer
