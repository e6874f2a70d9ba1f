#pragma once
// What the department views read of the organisation tree, under the
// department manager's lock: the tree's shape by ids, each department's
// name and counts, each user's texts and statuses. The views draw from these
// copies and keep no record pointer; each copy holds a weak reference to its
// record, through which a later read finds it again (or finds it gone after
// a new login).

#include "VTCore_OtherUser.h"

#include <QImage>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

class TDepartmentManager;
class TDepartNode;

struct TDepartUserCopy {
    std::weak_ptr<TDepartNode> Record;
    QString Name; // the display name without the account (the signature is read as
                  // the row is drawn: 50,000 copies of it would cost more than a read)
    qint32 OrderIndex = 0;
    quint8 Sex = 0;
    quint8 LoginStatus = 0;
    quint8 MobileStatus = 0;
    quint8 ExtStatus = 0;
    QString Account; // the login name
};

struct TDepartCopy {
    std::weak_ptr<TDepartNode> Record;
    QString Name;
    qint32 Online = 0; // users below it online, any client
    qint32 Users = 0;
};

struct TDepartShapeNode;

// The rows under a department. Most rows are users, which have none, so an
// empty level costs one pointer rather than an empty vector's three.
class TDepartShapeLevel
{
public:
    TDepartShapeLevel() noexcept;
    TDepartShapeLevel(std::vector<TDepartShapeNode> nodes);
    TDepartShapeLevel(const TDepartShapeLevel &other);
    TDepartShapeLevel(TDepartShapeLevel &&other) noexcept;
    TDepartShapeLevel &operator=(const TDepartShapeLevel &other);
    TDepartShapeLevel &operator=(TDepartShapeLevel &&other) noexcept;
    ~TDepartShapeLevel();

    bool empty() const noexcept;
    // The rows, made on first use.
    std::vector<TDepartShapeNode> &Nodes();
    // The rows; an empty list when there are none.
    const std::vector<TDepartShapeNode> &Nodes() const;
    std::vector<TDepartShapeNode>::const_iterator begin() const;
    std::vector<TDepartShapeNode>::const_iterator end() const;

private:
    std::unique_ptr<std::vector<TDepartShapeNode>> FNodes;
};

// A department or a user by id, with its children in the manager's order
// (sub-departments first, then users).
struct TDepartShapeNode {
    bool User = false;
    qint64 Id = 0; // the department's id, or the user's
    TDepartShapeLevel Children;
};

struct TDepartTreeCopy {
    std::vector<TDepartShapeNode> Roots;
    std::unordered_map<qint32, TDepartUserCopy> Users;
    std::unordered_map<qint64, TDepartCopy> Departs;
};

// The whole organisation.
TDepartTreeCopy ReadDepartTree(TDepartmentManager &departs);
// The own unit of department own, then department linked when it is another
// one above 0; a department the tree does not have adds nothing.
TDepartTreeCopy ReadOwnDepartments(TDepartmentManager &departs, qint64 own, qint64 linked);
// The unit of a department: climbing from it, the first department heading
// a unit (DepartType 1); the department itself when none does; null for an
// id the tree does not have. The caller holds the manager's lock.
std::shared_ptr<TDepartNode> FindDepartUnit(const TDepartmentManager &departs, qint64 departId);

// Reads the named users again, and every department's counts; a record gone
// (a new login) is left as it was.
void ReadDepartUsersAgain(TDepartmentManager &departs, const std::vector<qint32> &userIds,
                          TDepartTreeCopy &tree);
void ReadDepartCountsAgain(TDepartmentManager &departs, TDepartTreeCopy &tree);

// The user's mobile number now; empty when the record is gone.
QString ReadDepartUserMobile(TDepartmentManager &departs, const TDepartUserCopy &user);

// What a user's row draws of the record now: the signature, and the own
// face (null when the user has none: the default face by sex stands in). An
// animated face moves on a frame when step (a selected row shown online),
// else goes back to its first frame.
struct TDepartUserLook {
    QString Signature;
    QImage Face;
    bool Animated = false;
    bool Moved = false; // a new frame is showing
    int DueMs = 0;      // when stepped: until the following frame is due
};
TDepartUserLook ReadDepartUserLook(TDepartmentManager &departs, const TDepartUserCopy &user,
                                   bool step);

// The order of the organisation tree in every list that sorts it: on each
// level the users first, by order index (larger first) and then by name in
// the locale's order; the departments after them, each keeping its place.
void SortDepartUserList(std::vector<TDepartShapeNode> &shapes, const TDepartTreeCopy &tree);
// The same order on one level only, the levels below left as they are: a
// view sorts a level as it first shows it.
void SortDepartLevel(std::vector<TDepartShapeNode> &level, const TDepartTreeCopy &tree);
