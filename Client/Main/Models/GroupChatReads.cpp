#include "GroupChatReads.h"

#include "UserRowMarks.h"
#include "VTCore_Groups.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_Rooms.h"

#include <algorithm>

namespace
{

template <class Manager> std::optional<TGroupChatCopy> ChatOf(Manager &manager, qint32 id)
{
    TManagerLock lock(manager);
    const auto record = manager.FindRecord(id, false);
    if (!record)
        return std::nullopt;
    TGroupChatCopy copy;
    copy.Id = record->RecordId();
    copy.OwnerId = record->OwnerId;
    copy.Name = record->RecordName();
    copy.Introduction = record->Introduction;
    copy.Notice = record->Notice;
    copy.MyIsManager = record->MyIsManager;
    copy.OwnerUserType = record->OwnerUserType;
    return copy;
}

template <class Manager> std::vector<TGroupMemberCopy> MembersOf(Manager &manager, qint32 id)
{
    std::vector<TGroupMemberCopy> members;
    {
        TManagerLock lock(manager);
        const auto record = manager.FindRecord(id, false);
        if (!record)
            return members;
        members.reserve(size_t(record->Members.GetCount()));
        for (const auto &member : record->Members) {
            if (!member)
                continue;
            TGroupMemberCopy copy;
            copy.UserId = member->UserId;
            copy.UserName = member->UserName;
            CopyUserRowMarks(copy, *member);
            copy.Manager = member->IsManager == 1;
            copy.Owner = member->UserId == record->OwnerId;
            copy.UserType = member->UserType;
            copy.NickName = member->NickName;
            copy.ActualName = member->ActualName;
            copy.CardName = member->CardName;
            copy.Mobile = member->Mobile;
            copy.Telephone = member->Telephone;
            copy.Person = member;
            members.push_back(std::move(copy));
        }
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const auto &a, const auto &b) { return a.UserId < b.UserId; });
    return members;
}

template <class Manager> std::vector<TShareFileCopy> FilesOf(Manager &manager, qint32 id)
{
    std::vector<TShareFileCopy> files;
    const auto &shelf = manager.ShareFileList();
    shelf.Lock();
    for (const auto &item : shelf.Items()) {
        if (!item || item->GroupId != id)
            continue;
        TShareFileCopy copy;
        copy.Sid = item->Sid;
        copy.Name = item->FileNameOrDir;
        copy.IsDir = item->IsDir;
        copy.FileCount = item->AllFileCount;
        copy.Size = item->AllFileSize;
        copy.CreateTime = item->CreateTime;
        copy.Uploader =
            item->MemberActualName.isEmpty() ? item->MemberNickName : item->MemberActualName;
        copy.UploaderId = item->MemberId;
        copy.Icon = item->Icon;
        files.push_back(std::move(copy));
    }
    shelf.UnLock();
    std::stable_sort(files.begin(), files.end(),
                     [](const auto &a, const auto &b) { return a.CreateTime > b.CreateTime; });
    return files;
}

} // namespace

std::optional<TGroupChatCopy> ReadGroupChat(TGroupManager &groups, qint32 id)
{
    return ChatOf(groups, id);
}

std::optional<TGroupChatCopy> ReadGroupChat(TRoomManager &rooms, qint32 id)
{
    return ChatOf(rooms, id);
}

std::vector<TGroupMemberCopy> ReadGroupMembers(TGroupManager &groups, qint32 id)
{
    return MembersOf(groups, id);
}

std::vector<TGroupMemberCopy> ReadGroupMembers(TRoomManager &rooms, qint32 id)
{
    return MembersOf(rooms, id);
}

std::vector<TShareFileCopy> ReadShareFiles(TGroupManager &groups, qint32 id)
{
    return FilesOf(groups, id);
}

std::vector<TShareFileCopy> ReadShareFiles(TRoomManager &rooms, qint32 id)
{
    return FilesOf(rooms, id);
}
