#pragma once
// What the group and room creation, management and ownership windows read
// of the managers: the record's profile and the user's own settings, copied
// under the manager's lock. The windows keep only the id and read again
// whenever they load; a record that is gone reads as nothing.

#include "DateTime.h"

#include <QString>
#include <optional>

class TGroup;
class TGroupManager;
class TRoomManager;

struct TGroupMngCopy {
    qint32 Id = 0;
    QString Name;
    QString Introduction;
    QString Notice;
    int JoinSetting = 0; // 0 anyone may join, 1 verification, 2 nobody
    qint32 CreatorId = 0;
    qint32 OwnerId = 0;
    qint16 OwnerUserType = 0; // 1: the owner is of the enterprise
    TDateTime CreateTime = 0; // local
    bool Manager = false;     // the user owns or manages it
    int MsgHintSetting = 0;   // 0 open the window, 1 point out, 2 count only
};

std::optional<TGroupMngCopy> ReadGroupMng(TGroupManager &groups, qint32 id);
// A record that no manager lists (a search result), as it stands.
TGroupMngCopy CopyGroupMng(const TGroup &record);
std::optional<TGroupMngCopy> ReadGroupMng(TRoomManager &rooms, qint32 id);
