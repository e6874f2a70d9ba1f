#pragma once
// What the contacts view reads of the contact manager, under its lock:
// copies of the groups' shape, of one row's fields, of the sort keys of one
// group and of a face's frame, so the view never holds a manager's record.
// Each answers nothing for a group or contact that is gone.

#include "PersonFaces.h"
#include "RowTargetReads.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TContactManager;

// A group and its contacts' ids, in the manager's order.
struct TContactGroupShape {
    qint32 Id = 0;
    QList<qint32> UserIds;
    QStringList Names; // the display names without the id, one per user
};
std::vector<TContactGroupShape> ReadContactShape(TContactManager &contacts);

// Every group's id and name, in the manager's order.
QList<QPair<qint32, QString>> ReadContactGroupNames(TContactManager &contacts);

// A group row: the group with its online and total counts.
struct TContactGroupHead {
    TContactGroupCopy Group;
    qint32 Online = 0;
    qint32 Total = 0;
};
std::optional<TContactGroupHead> ReadContactGroupHead(TContactManager &contacts, qint32 groupId);

// A contact row.
struct TContactRowCopy {
    qint32 UserId = 0;
    qint32 GroupId = 0;
    QString Name;     // the display name without the id
    QString FullName; // with it
    QString Signature;
    quint8 Sex = 0;
    quint8 LoginStatus = 0;
    quint8 MobileStatus = 0;
    quint8 ExtStatus = 0;
    qint32 HideWhenOnline = 0;
    qint32 OnlineWhenHide = 0;
    qint32 RemindMeWhenLogin = 0;
    qint32 NoMessage = 0;
};
// groupId: the group the view has the contact in (looked at first).
std::optional<TContactRowCopy> ReadContactRow(TContactManager &contacts, qint32 groupId,
                                              qint32 userId);

// What a group's contacts are sorted by.
struct TContactSortItem {
    qint32 UserId = 0;
    qint32 OrderIndex = 0;
    QString Name; // with the user name appended when asked
    QString UserName;
    bool Online = false; // any client online
};
std::vector<TContactSortItem> ReadContactSortItems(TContactManager &contacts, qint32 groupId,
                                                   bool withUserName);

// A contact's own face: the frame to draw, after the step asked for.
using TContactFace = TPersonFace;
TContactFace ReadContactFace(TContactManager &contacts, qint32 groupId, qint32 userId,
                             TFaceStep step);
