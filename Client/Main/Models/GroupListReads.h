#pragma once
// What the group, room, recent-item and web-visitor lists read of the
// managers: copies taken under the manager's lock, so that a row is drawn
// and acted on from values a push cannot change or free under it. A list's
// zones keep only kind and id; each use reads the record again here, and a
// record that is gone reads as nothing.

#include "DateTime.h"

#include <QImage>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TContactManager;
class TGroup;
class TGroupManager;
class TRecentItemManager;
class TRoom;
class TRoomManager;
class TWebVisitorManager;

// A group's or a room's row.
struct TGroupCopy {
    qint32 Id = 0;
    QString Name;
    QString Introduction;
    qint32 CreatorId = 0;
    qint32 OwnerId = 0;
    bool Manager = false; // the user manages it
    int HintSetting = 0;  // 0 open the window, 1 point out, 2 count only
    qint32 Unread = 0;
};

// Every record in the manager's order; one record; nothing when it is gone.
std::vector<TGroupCopy> ReadGroupCopies(TGroupManager &groups);
std::vector<TGroupCopy> ReadGroupCopies(TRoomManager &rooms);
std::optional<TGroupCopy> ReadGroupCopy(TGroupManager &groups, qint32 id);
std::optional<TGroupCopy> ReadGroupCopy(TRoomManager &rooms, qint32 id);
// The record itself, for the toasts that hold it while they show.
std::shared_ptr<TGroup> HeldRecord(TGroupManager &groups, qint32 id);
std::shared_ptr<TRoom> HeldRecord(TRoomManager &rooms, qint32 id);

// A contact as a recent row shows it.
struct TRecentContactCopy {
    qint32 UserId = 0;
    QString Name; // without the user name
    QString Signature;
    quint8 Sex = 0;
    quint8 LoginStatus = 0;
    quint8 MobileStatus = 0;
    quint8 ExtStatus = 0;
    qint32 ContactGroupId = 0; // 0 default, 1 strangers, 2 black list, else the user's own
    qint16 HideWhenOnline = 0;
    qint16 OnlineWhenHide = 0;
    qint16 RemindMeWhenLogin = 0;
    qint16 NoMessage = 0;
    // The contact's own face (its current frame); null: the default face.
    QImage Face;
};

// A recent item with what it stands for, resolved now (null when gone).
struct TRecentCopy {
    qint64 Sid = 0;
    int Type = 0; // 1 contact, 2 group, 3 room
    qint64 TargetId = 0;
    QString Key; // the item's value as the server sent it
    TDateTime Time = 0;
    std::optional<TRecentContactCopy> Contact;
    std::optional<TGroupCopy> Group; // a group or a room
};

// Every item's sid, type and target id, in the manager's order (most recent
// first).
struct TRecentKey {
    qint64 Sid = 0;
    int Type = 0;
    qint64 TargetId = 0;
};
std::vector<TRecentKey> ReadRecentKeys(TRecentItemManager &recents);
// The sid of the item of type and target id; nothing when there is none.
std::optional<qint64> ReadRecentSid(TRecentItemManager &recents, int type, qint64 targetId);
// The item of sid with its target (the managers' locks in their order).
std::optional<TRecentCopy> ReadRecentCopy(TRecentItemManager &recents, TContactManager *contacts,
                                          TGroupManager *groups, TRoomManager *rooms, qint64 sid);

// A web visitor's row.
struct TVisitorCopy {
    qint32 Id = 0;
    QString Name; // "访客<id>", with the remark name in brackets
    QString Location;
    QString Address;
    bool Active = false;
    qint32 LoginTimes = 0;
    TDateTime LastLoginTime = 0;
    qint32 Sent = 0;
    qint32 Received = 0;
};
std::vector<TVisitorCopy> ReadVisitorCopies(const TWebVisitorManager &visitors);
std::optional<TVisitorCopy> ReadVisitorCopy(const TWebVisitorManager &visitors, qint32 id);

// A time as the lists show it against the server's present time now:
// "HH:MM" on the same day, "昨天" the day before, else "YYYY-MM-DD".
QString ListTimeText(TDateTime time, TDateTime now);
