#pragma once
// A group's (or discussion group's) record and its members as the managers
// hold them, made from the copies the windows read: what tests and gallery
// scenes put into real managers.

#include "GroupChatReads.h"
#include "GroupMngReads.h"

#include <vector>

// Fills a TGroup or TRoom from copy (its id is the manager's key).
template <class Record> void FillGroupRecord(Record &record, const TGroupMngCopy &copy)
{
    record.SetRecordName(copy.Name);
    record.Introduction = copy.Introduction;
    record.Notice = copy.Notice;
    record.JoinSetting = quint8(copy.JoinSetting);
    record.CreatorId = copy.CreatorId;
    record.OwnerId = copy.OwnerId;
    record.OwnerUserType = copy.OwnerUserType;
    record.CreateTime = copy.CreateTime;
    record.MyIsManager = copy.Manager ? 1 : 0;
    record.MyMsgHintSetting = quint8(copy.MsgHintSetting);
}

// The record's members replaced by these; Name becomes the nickname.
template <class Manager>
void SetRecordMembers(Manager &manager, qint32 id, const std::vector<TGroupMemberCopy> &members)
{
    std::vector<qint32> held;
    if (const auto record = manager.FindRecord(id, true))
        for (const auto &member : record->Members)
            held.push_back(member->UserId);
    for (const qint32 userId : held)
        manager.TakeOutMember(id, userId);
    for (const TGroupMemberCopy &copy : members)
        manager.PutMember(id, copy.UserId, [&](auto &member) {
            member.UserId = copy.UserId;
            member.UserName = copy.UserName;
            member.NickName = copy.Name;
            member.Sex = copy.Sex;
            member.LoginStatus = copy.LoginStatus;
            member.MobileLoginStatus = copy.MobileStatus;
            member.UserType = copy.UserType;
            member.IsManager = copy.Manager ? 1 : 0;
        });
}
