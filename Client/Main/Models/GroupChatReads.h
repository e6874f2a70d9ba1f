#pragma once
// What a group or room conversation window reads of the managers: copies
// taken under the manager's (or the shelf's) lock, so that the window draws
// and acts on values a push cannot change or free under it. The window keeps
// only the id and reads again whenever it acts; a record that is gone reads
// as nothing.

#include "DateTime.h"

#include <QImage>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TGroupManager;
class TOtherUser;
class TRoomManager;

// The record's own fields.
struct TGroupChatCopy {
    qint32 Id = 0;
    qint32 OwnerId = 0;
    QString Name;
    QString Introduction;
    QString Notice;
    qint16 MyIsManager = 0;
    qint16 OwnerUserType = 0; // 1: the owner is of the enterprise
};

// A member's row.
struct TGroupMemberCopy {
    qint32 UserId = 0;
    QString UserName;
    QString Name; // the shown name: the actual name, else the nickname
    quint8 Sex = 0;
    quint8 LoginStatus = 0;
    quint8 MobileStatus = 0;
    quint8 ExtStatus = 0;
    bool Manager = false;
    bool Owner = false;
    qint16 UserType = 0; // 0: a user from outside the enterprise
    // The texts a member search matches.
    QString NickName;
    QString ActualName;
    QString CardName;
    QString Mobile;
    QString Telephone;
    // The member's record, for the face (read as the row is drawn: most of
    // a large group's faces are never shown, so none is decoded at a fill).
    std::weak_ptr<TOtherUser> Person;
};

// A file or folder on the shelf.
struct TShareFileCopy {
    QString Sid;
    QString Name;
    bool IsDir = false;
    qint32 FileCount = 0;
    qint64 Size = 0;
    TDateTime CreateTime = 0;
    QString Uploader; // the actual name, else the nickname
    qint32 UploaderId = 0;
    QImage Icon; // the system icon of the name; null: none
};

std::optional<TGroupChatCopy> ReadGroupChat(TGroupManager &groups, qint32 id);
std::optional<TGroupChatCopy> ReadGroupChat(TRoomManager &rooms, qint32 id);
// The members by user id, ascending; none when the record is gone.
std::vector<TGroupMemberCopy> ReadGroupMembers(TGroupManager &groups, qint32 id);
std::vector<TGroupMemberCopy> ReadGroupMembers(TRoomManager &rooms, qint32 id);
// The shelf's entries of that record, newest first (the shelf holds the
// list last asked for, of one record at a time).
std::vector<TShareFileCopy> ReadShareFiles(TGroupManager &groups, qint32 id);
std::vector<TShareFileCopy> ReadShareFiles(TRoomManager &rooms, qint32 id);
