#pragma once
// Who may take a group or a discussion group over, and in which order the
// ownership window lists them: every member but the owner, and no outside
// user (user type 0) when the owner is of the enterprise (user type 1).
// By id; those online on any client move to the top in that order; the
// user himself first of all. Each member once, however often reported.

#include "GroupChatReads.h"

#include <vector>

bool OfferedAsOwner(const TGroupMemberCopy &member, qint32 ownerId, qint16 ownerUserType);

std::vector<TGroupMemberCopy> OwnerChoices(std::vector<TGroupMemberCopy> members, qint32 ownerId,
                                           qint16 ownerUserType, qint32 ownUserId);
