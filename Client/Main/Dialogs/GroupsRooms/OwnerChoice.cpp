#include "OwnerChoice.h"

#include "OnlineRule.h"

#include <algorithm>

bool OfferedAsOwner(const TGroupMemberCopy &member, qint32 ownerId, qint16 ownerUserType)
{
    if (member.UserId == ownerId)
        return false;
    return ownerUserType != 1 || member.UserType != 0;
}

std::vector<TGroupMemberCopy> OwnerChoices(std::vector<TGroupMemberCopy> members, qint32 ownerId,
                                           qint16 ownerUserType, qint32 ownUserId)
{
    std::erase_if(members, [&](const TGroupMemberCopy &member) {
        return !OfferedAsOwner(member, ownerId, ownerUserType);
    });
    std::stable_sort(members.begin(), members.end(),
                     [](const auto &a, const auto &b) { return a.UserId < b.UserId; });
    // The first report of a member stands.
    members.erase(std::unique(members.begin(), members.end(),
                              [](const auto &a, const auto &b) { return a.UserId == b.UserId; }),
                  members.end());
    std::stable_partition(members.begin(), members.end(), [](const TGroupMemberCopy &member) {
        return IsShownOnline(member.LoginStatus, member.MobileStatus, member.ExtStatus, 0,
                             TOnlineVariant::MemberList);
    });
    const auto me = std::find_if(members.begin(), members.end(),
                                 [ownUserId](const auto &m) { return m.UserId == ownUserId; });
    if (me != members.end())
        std::rotate(members.begin(), me, me + 1);
    return members;
}
