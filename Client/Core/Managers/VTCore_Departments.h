#pragma once
// Unit VTCore_Departments: the organisation's department tree for the time of
// one login, departments nested by parent id with the organisation's users
// under their departments. Built once from the login answer, kept current by
// the presence and profile handlers, read by the windows and the engine's
// user lookup. Sends nothing and fires nothing.
//
// No method takes the lock itself: whoever shares the tree with another
// thread takes Lock/UnLock around the call and around its own reads.

#include "VTCore_OtherUser.h"

#include <QString>
#include <memory>
#include <mutex>
#include <vector>

class IDelayDown;
class ISession;
class TBTDOC20;
class TDepartNode;

inline constexpr const char *VTCore_DepartmentsUnit = "VTCore_Departments";

using TDepartNodePtr = std::shared_ptr<TDepartNode>;

// A list of nodes; it shares them (the manager's tree owns them through the
// lists, so a node handed to a window outlives a new login safely). Most
// nodes are users, whose lists stay empty: the entries are made with the
// first one, so an empty list costs one pointer.
class TDepartNodeList
{
public:
    void Add(TDepartNodePtr node) { Items().push_back(std::move(node)); }
    void Clear() { FItems.reset(); }
    int GetCount() const { return FItems ? int(FItems->size()) : 0; }
    // Null for an index out of range.
    TDepartNodePtr GetItem(int index) const
    {
        return index >= 0 && index < GetCount() ? (*FItems)[size_t(index)] : nullptr;
    }
    auto begin() const { return View().begin(); }
    auto end() const { return View().end(); }
    void Reserve(size_t count) { Items().reserve(count); }
    // The nodes, in order, moved out: the list is empty after.
    std::vector<TDepartNodePtr> Take()
    {
        std::vector<TDepartNodePtr> items;
        if (FItems)
            items = std::move(*FItems);
        FItems.reset();
        return items;
    }

private:
    using TItems = std::vector<TDepartNodePtr>;
    TItems &Items()
    {
        if (!FItems)
            FItems = std::make_unique<TItems>();
        return *FItems;
    }
    const TItems &View() const
    {
        static const TItems none;
        return FItems ? *FItems : none;
    }

    std::unique_ptr<TItems> FItems;
};

// One node of the tree, department or user; a user record of kind 1.
class TDepartNode : public TOtherUser
{
public:
    static constexpr qint16 DepartmentNode = 0;
    static constexpr qint16 UserNode = 1;

    TDepartNode() : TOtherUser(TOtherUserKind::DepartNode) {}

    // DepartName, else the actual name, else the nickname; with withUserName
    // followed by "(", the user name and ")".
    QString GetShowName(bool withUserName) const override;

    // Small fields first: they fill the user record's padding.
    qint16 NodeType = DepartmentNode;
    qint16 DepartType = 0;  // 1: the department heads a unit
    qint32 OnlineCount = 0; // whole sub-tree (department nodes)
    qint32 UserCount = 0;   // whole sub-tree (department nodes)
    // The department's own id (0 in user nodes). It hides the user record's
    // 32-bit DepartId, which in user nodes holds the user's department as the
    // row gives it; reach that one as TOtherUser::DepartId.
    qint64 DepartId = 0;
    qint64 ParentDepartId = 0; // 0: top level
    TRareText DepartName;      // department nodes only
    TDepartNodeList SubNodes;  // sub-departments first, then users; each in the answer's order
};

class TDepartmentManager
{
public:
    TDepartmentManager(ISession &session, IDelayDown &delayDown);
    ~TDepartmentManager();
    TDepartmentManager(const TDepartmentManager &) = delete;
    TDepartmentManager &operator=(const TDepartmentManager &) = delete;

    void Lock() { FLock.lock(); }
    void UnLock() { FLock.unlock(); }
    // The top-level departments, read by the windows.
    const TDepartNodeList &DepartNodes() const { return FDepartNodes; }

    // Drops the whole tree.
    void ClearLoginedData();
    // Rebuilds the tree from the login answer's "departments" and
    // "departmentusers" lists.
    void InitWhenLoginSuccess(const TBTDOC20 &doc);
    // Every user offline in all three statuses, counts recomputed; the tree
    // stays until the next login.
    void UpdateDataWhenLogout();

    // The first department node with that id, pre-order.
    TDepartNodePtr FindDepartNode(qint64 departId) const;
    // The first user node, pre-order, whose decimal id or user name equals text.
    TDepartNodePtr FindDepartUser(const QString &text) const;
    // The first user node whose mobile equals text exactly (an empty text
    // finds the first user without a mobile number).
    TDepartNodePtr FindDepartUserByMobile(const QString &mobile) const;
    // Appends to list the user nodes of the department's sub-tree (nothing
    // for an unknown id), or of the whole tree for an id of 0 or below.
    void GetDepartUserList(std::vector<TDepartNodePtr> &list, qint64 departId) const;

    void RebuildUserFaceImage(qint32 userId);
    // Recomputes OnlineCount and UserCount of every department with sub-nodes.
    void UpdateOnlineCount();
    void UpdateUserFaceFile(qint32 userId, const QString &faceFile);
    void UpdateUserPhotoFile(qint32 userId, const QString &photoFile);
    void UpdateUserSignature(qint32 userId, const QString &signature);
    // Copies the profile nodes present in doc onto every node of the user.
    void UpdateUserInfo(qint32 userId, const TBTDOC20 &doc);
    // userId 0: all users, all three statuses; otherwise the status chosen
    // by statusType (1 mobile, 2 third, anything else the login status).
    void UpdateUserLoginStatus(qint32 userId, quint8 status, quint8 statusType);

private:
    // Calls visit on every user node with that id (a user may sit in two
    // departments).
    template <class F> void ForEachUser(qint32 userId, F &&visit) const;
    void QueueMissingFiles(const TDepartNode &node);

    ISession &FSession;
    IDelayDown &FDelayDown;
    TDepartNodeList FDepartNodes;
    std::recursive_mutex FLock;
};
