#pragma once
// What the data module's row actions read of the record a menu was popped
// on, under the record's manager's lock: copies of what the action needs, so
// that it runs on values a push cannot change under it. Each answers nothing
// when the record is gone (a push removed it while its menu was open).

#include <QString>
#include <QStringList>
#include <optional>

class TContactManager;
class TDepartmentManager;

// A contact group's name and its four settings.
struct TContactGroupCopy {
    qint32 Id = 0;
    QString Name;
    qint16 HideWhenOnline = 0;
    qint16 OnlineWhenHide = 0;
    qint16 RemindMeWhenLogin = 0;
    qint16 NoMessage = 0;
};
std::optional<TContactGroupCopy> ReadContactGroup(TContactManager &contacts, qint64 groupId);

// The receivers of a contact group's multi-send: the user ids of its
// contacts except ownUserId, as decimal texts, or nothing when the group
// has no contacts at all.
struct TContactGroupReceivers {
    QString Name;
    std::optional<QStringList> UserIds;
};
std::optional<TContactGroupReceivers> ReadContactGroupReceivers(TContactManager &contacts,
                                                                qint64 groupId, qint32 ownUserId);

// The id of the organisation's user that userId names, as the tree has it.
std::optional<qint32> ReadDepartUserId(TDepartmentManager &departs, qint64 userId);
// Whether the department is in the tree.
bool HasDepartment(TDepartmentManager &departs, qint64 departId);
// The user ids of a department's users and its sub-departments', as decimal
// texts; id 0 stands for the whole organisation, any other department must
// be in the tree.
std::optional<QStringList> ReadDepartmentUserIds(TDepartmentManager &departs, qint64 departId);
