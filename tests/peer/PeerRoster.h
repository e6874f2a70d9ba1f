#pragma once
// The roster side of the test peer: the lists of the login answer
// (departments and their users, contact groups with contacts, groups, rooms,
// recent items) written from one model, a generator of realistic rosters of
// any size, and the answers to the contact, group, room and recent-item
// requests, which keep the model current as a server would.

#include "BTDOC20.h"
#include "PeerAddressBook.h"
#include "PeerScript.h"

#include <QHash>
#include <QList>
#include <QString>
#include <mutex>

namespace TestPeer
{

// The profile every list shares.
struct TRosterUser {
    qint32 UserId = 0;
    QString UserName;
    qint16 UserType = 0;
    QString NickName;
    QString Signature;
    QString ActualName;
    qint16 Sex = 0;
    QString Telephone;
    QString Mobile;
    QString RoomNumber;
    qint32 DepartId = 0;
    QString DepartName;
    QString JobTitle;
    QString JobNumber;
    QString CarNumber;
    QString FaceFile;
    QString PhotoFile;
    qint32 LoginStatus = 0;
    qint32 MobileLoginStatus = 0;
    qint32 OrderValue = 0;
    TDateTime ModifyTime = 0;

    bool operator==(const TRosterUser &) const = default;
};

struct TRosterDepartment {
    qint64 DepartId = 0;
    QString DepartName;
    qint64 ParentDepartId = 0;
    qint16 DepartType = 0;

    bool operator==(const TRosterDepartment &) const = default;
};

struct TRosterContact {
    TRosterUser User;
    QString RemarkName;
    qint16 HideWhenOnline = 0;
    qint16 OnlineWhenHide = 0;
    qint16 RemindMeWhenLogin = 0;
    qint16 NoMessage = 0;

    bool operator==(const TRosterContact &) const = default;
};

struct TRosterContactGroup {
    qint32 ContactGroupId = 0;
    QString ContactGroupName;
    qint16 HideWhenOnline = 0;
    qint16 OnlineWhenHide = 0;
    qint16 RemindMeWhenLogin = 0;
    qint16 NoMessage = 0;
    QList<TRosterContact> Contacts;

    bool operator==(const TRosterContactGroup &) const = default;
};

struct TRosterMember {
    TRosterUser User;
    qint16 IsManager = 0;
    qint16 MsgHintSetting = 0;
    qint16 ModifyCardByMng = 0;
    qint64 LastRecvMsgSid = 0;
    QString CardName;
    qint16 CardSex = 0;
    QString CardNumber;
    QString CardEmail;
    QString CardRemark;
    TDateTime JoinTime = 0; // UTC

    bool operator==(const TRosterMember &) const = default;
};

// A group or a room.
struct TRosterGroup {
    qint32 Id = 0;
    QString Name;
    QString Introduction;
    QString Notice;
    qint32 JoinSetting = 0;
    qint32 CreatorId = 0;
    qint32 OwnerId = 0;
    qint16 OwnerUserType = 0;
    TDateTime CreateTime = 0; // UTC
    qint16 MyIsManager = 0;
    qint64 MyLastRecvMsgSid = 0;
    qint64 MyLastReadMsgSid = 0;
    qint32 MyMsgHintSetting = 0;
    qint16 MyModifyCardByMng = 0;
    QString MyCardName;
    qint32 MyCardSex = 0;
    QString MyCardNumber;
    QString MyCardEmail;
    QString MyCardRemark;
    TDateTime MyJoinTime = 0;     // UTC
    QList<TRosterMember> Members; // sent only on request

    bool operator==(const TRosterGroup &) const = default;
};

struct TRosterRecentItem {
    qint64 Sid = 0;
    qint32 ItemType = 0;
    QString ItemValue;
    TDateTime CreateTime = 0; // UTC

    bool operator==(const TRosterRecentItem &) const = default;
};

struct TPeerRoster {
    QList<TRosterDepartment> Departments;
    QList<TRosterUser> DepartmentUsers;
    QList<TRosterContactGroup> ContactGroups;
    QList<TRosterGroup> Groups;
    QList<TRosterGroup> Rooms;
    QList<TRosterRecentItem> RecentItems;
    TPeerAddressBook AddressBook;

    bool operator==(const TPeerRoster &) const = default;
};

// ---- Login answer lists.

// Each writes its list node under top, one row per entry, every column in
// the order the client's tables give.
void AddDepartmentRows(TBTNode20 &top, const QList<TRosterDepartment> &departments);
void AddDepartmentUserRows(TBTNode20 &top, const QList<TRosterUser> &users);
void AddContactGroupRows(TBTNode20 &top, const QList<TRosterContactGroup> &groups);
// listNode "groups" or "rooms".
void AddGroupRows(TBTNode20 &top, const QString &listNode, const QList<TRosterGroup> &groups);
void AddRecentItemRows(TBTNode20 &top, const QList<TRosterRecentItem> &items);
// All six lists ("departments", "departmentusers", "contactgroups", "groups",
// "rooms", "items") and the address book; usable as a section of the login
// answer.
void AppendRosterNodes(TBTNode20 &top, const TPeerRoster &roster);

// The member entry of the group and room answers and pushes: "memberid",
// the membership and the profile as named nodes.
void AddMemberNodes(TBTNode20 &top, const TRosterMember &m);
// A member as a server lists a user it adds (card name and sex from the
// profile).
TRosterMember MakeMember(const TRosterUser &user, bool manager);

// ---- Generated rosters.

struct TRosterShape {
    int Departments = 20;      // in a tree: 1/10 top level, the rest below earlier ones
    int DepartmentUsers = 200; // spread over the departments
    int ContactGroups = 4;     // ids 0, 1, 2, then 100, 101, ...
    int Contacts = 40;         // spread over the groups, taken from the department users
    int Groups = 5;
    int MembersPerGroup = 10;
    int Rooms = 3;
    int RecentItems = 10;
    qint32 OwnUserId = 10001; // the logged-in user, first department user
    int OnlinePercent = 30;   // users with login status 1
    // The user's address book (MakeAddressBook); none by default.
    int AddrLstCategories = 0;
    int AddrLstCardsPerCategory = 0;
};

// A deterministic roster of that shape with realistic texts; every user has
// a face file "face_<id>.png" and a photo file "photo_<id>.jpg".
TPeerRoster MakeRoster(const TRosterShape &shape);
// One organisation user: login name "u<id>", the actual name, the
// department and the desktop status; the rest empty.
TRosterUser MakeRosterUser(qint32 userId, qint32 departId, const QString &actualName,
                           qint32 loginStatus = 0);

// ---- Answers.

// The member requests of a group or room, which only its managers may make.
enum class TMemberRequest { None, Add, Remove, SetManager };
// The errorcode of a member request the requester has no right to make.
inline constexpr qint32 MemberRefusedCode = 1;
// 0 when requester may make the request on member (the member named, null
// when none) of group (null when unknown); addedUserId: the user an add
// names. A manager adds anyone not yet a member; removes and sets anyone
// but the owner and himself; and never makes an outside user a manager
// of an enterprise owner's record.
qint32 MemberRequestRefusal(TMemberRequest request, const TRosterGroup *group,
                            const TRosterMember *member, qint32 addedUserId, qint32 requester);
// The management requests of a group or room: its profile, which only its
// managers may change; its ownership, which only the owner hands on, to
// another member; and a member's own settings, which only he (or a
// manager) changes.
enum class TManageRequest { None, Modify, ChangeOwner, ModifyMember };
// 0 when requester may make the request; userId: the user a transfer or a
// settings change names, member: his member entry (null when none).
qint32 ManageRequestRefusal(TManageRequest request, const TRosterGroup *group,
                            const TRosterMember *member, qint32 userId, qint32 requester);

// Answers "Contacts.*", "Groups.*", "Rooms.*" and "RecentItems.*" requests
// as the server does, with "[ACK]", "errorcode" and the echo fields, and
// keeps the roster current. Thread-safe: the peer's connection thread calls
// the handlers.
class TPeerRosterService
{
public:
    TPeerRosterService(TPeerRoster roster, qint32 ownUserId);

    // Installs one rule per request name on the script.
    void Install(TPeerScript &script);
    // Answers that request (e.g. "Groups.AddGroup") with this errorcode and
    // no change; 0 restores normal answers.
    void SetErrorCode(const QString &requestName, qint32 code);
    TPeerRoster Roster() const;

    // The answer documents themselves (used by Install; a test may call them).
    QList<TPeerMessage> Answer(const TBTDOC20 &request);

private:
    struct TSide;
    QList<TPeerMessage> AnswerContacts(const QString &action, const TBTDOC20 &request,
                                       TBTDOC20 &ack);
    QList<TPeerMessage> AnswerGroups(const TSide &side, const QString &action,
                                     const TBTDOC20 &request, TBTDOC20 &ack);
    QList<TPeerMessage> AnswerRecentItems(const QString &action, const TBTDOC20 &request,
                                          TBTDOC20 &ack);
    // "Users.ChangeLinkDepart": the department linked to the own user.
    QList<TPeerMessage> AnswerChangeLinkDepart(const TBTDOC20 &request, TBTDOC20 &ack);
    TRosterUser ProfileOf(qint32 userId) const;

    mutable std::mutex FLock;
    TPeerRoster FRoster;
    qint32 FOwnUserId;
    QHash<QString, qint32> FErrorCodes;
    qint64 FNextSid = 900000;
    qint32 FNextContactGroupId = 1000;
    qint32 FNextGroupId = 500000;
};

} // namespace TestPeer
