#include "VTCore_Departments.h"

#include "BTDOC20.h"
#include "RecordBlocks.h"
#include "VTBugReport.h"
#include "VTCore_LoginAnswerRows.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_RosterCommon.h"
#include "VTCore_Session.h"
#include "VTCore_SessionRoles.h"

#include <iterator>
#include <unordered_map>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_DepartmentsUnit, method};
}

const QString DepartmentsNode = QStringLiteral("departments");
const QString DepartmentUsersNode = QStringLiteral("departmentusers");

// The department-user rows number their columns 6 below the contact rows.
constexpr int DepartUserColumnShift = 6;

// One department row, read before any node is built.
struct TDepartmentItem {
    qint64 DepartId = 0;
    QString DepartName;
    qint64 ParentDepartId = 0;
    qint16 DepartType = 0;
};

// One user row: the node it becomes and the department it hangs under.
struct TDepartUserItem {
    qint64 DepartId = 0; // "$7", sign-extended
    TDepartNodePtr Node;
    TPictureStates Pictures;
    bool Online = false; // noted while the node is at hand, for the counts
};

// Pre-order walk without recursion (a hostile answer may nest deeply):
// visit(node) returning true stops the walk.
template <class F> void WalkPreOrder(const TDepartNodeList &roots, F &&visit)
{
    struct TFrame {
        const TDepartNodeList *List;
        int Index;
    };
    std::vector<TFrame> stack{{&roots, 0}};
    while (!stack.empty()) {
        TFrame &top = stack.back();
        if (top.Index >= top.List->GetCount()) {
            stack.pop_back();
            continue;
        }
        const TDepartNodePtr &node = *(top.List->begin() + top.Index++);
        if (visit(node))
            return;
        if (node->SubNodes.GetCount() > 0)
            stack.push_back({&node->SubNodes, 0});
    }
}

std::vector<TDepartmentItem> ReadDepartmentRows(const TBTNode20 &list)
{
    std::vector<TDepartmentItem> rows;
    rows.reserve(size_t(list.ChildCount()));
    TLoginAnswerRow row;
    for (const TBTNode20 *child : list.ChildNodes()) {
        row.Reset(*child);
        rows.push_back({row.Int64("$1"), row.Text("$2"), row.Int64("$3"), row.Int16("$4")});
    }
    return rows;
}

// Empties the tree of roots level by level (so that releasing a deep tree never
// recurses through the destructors) and gives its lists, each node in them
// without sub-nodes now. Only departments are looked into: the users of a
// list follow its sub-departments and never have sub-nodes, and a large
// organisation's tens of thousands of them are not loaded to find that out.
std::vector<std::vector<TDepartNodePtr>> DetachTree(TDepartNodeList &roots)
{
    std::vector<std::vector<TDepartNodePtr>> lists;
    lists.push_back(roots.Take());
    for (size_t i = 0; i < lists.size(); ++i)
        for (size_t j = 0; j < lists[i].size(); ++j) {
            TDepartNode &node = *lists[i][j];
            if (node.NodeType != TDepartNode::DepartmentNode)
                break;
            if (node.SubNodes.GetCount() > 0)
                lists.push_back(node.SubNodes.Take()); // lists[i] may move: no reference kept
        }
    return lists;
}

// The counts of a tree just built, whose departments each hold their own
// users' counts: departments in creation order (each after the one above
// it), every sub-department listed before the users of its list.
void AddSubDepartmentCounts(const std::vector<TDepartNodePtr> &created)
{
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        TDepartNode &department = **it;
        for (const TDepartNodePtr &sub : department.SubNodes) {
            if (sub->NodeType != TDepartNode::DepartmentNode)
                break;
            if (sub->SubNodes.GetCount() > 0) {
                department.UserCount += sub->UserCount;
                department.OnlineCount += sub->OnlineCount;
            }
        }
    }
}

} // namespace

// ---- TDepartNode ---------------------------------------------------------------

QString TDepartNode::GetShowName(bool withUserName) const
{
    return Guarded(Site("TDepartNode.GetShowName"), [&] {
        QString name = !DepartName.isEmpty()   ? DepartName.Text()
                       : !ActualName.isEmpty() ? ActualName
                                               : NickName;
        if (withUserName)
            name += u'(' + UserName + u')';
        return name;
    });
}

// ---- TDepartmentManager --------------------------------------------------------

TDepartmentManager::TDepartmentManager(ISession &session, IDelayDown &delayDown)
    : FSession(session), FDelayDown(delayDown)
{
}

TDepartmentManager::~TDepartmentManager()
{
    ClearLoginedData();
}

void TDepartmentManager::ClearLoginedData()
{
    Guarded(Site("TDepartmentManager.ClearLoginedData"), [&] { DetachTree(FDepartNodes); });
}

void TDepartmentManager::InitWhenLoginSuccess(const TBTDOC20 &doc)
{
    Guarded(Site("TDepartmentManager.InitWhenLoginSuccess"), [&] {
        // The previous login's tree is freed once the login's fills are done.
        TLoginProfiles::Retire(
            std::make_shared<std::vector<std::vector<TDepartNodePtr>>>(DetachTree(FDepartNodes)));
        const TBTNode20 *departments = doc.Nodes().FindNodeByName(DepartmentsNode);
        if (!departments)
            return;
        // Every row is read before anything is built: one bad row leaves the
        // tree empty rather than half made.
        const std::vector<TDepartmentItem> departRows = ReadDepartmentRows(*departments);
        // The nodes, by the ten thousand, share slabs.
        TRecordSlabs slabs;

        // Rows by parent id, each bucket in answer order.
        std::unordered_map<qint64, std::vector<int>> byParent;
        for (int i = 0; i < int(departRows.size()); ++i)
            byParent[departRows[size_t(i)].ParentDepartId].push_back(i);

        // The tree grows one parent at a time: the rows under a key become
        // that list's nodes (and leave the pool), then each new node takes its
        // own children, depth first. A row whose parent never appears stays
        // in the pool and is dropped with its descendants.
        std::vector<TDepartNodePtr> created; // every department, in creation order
        created.reserve(departRows.size());
        const auto takeChildren = [&](qint64 key, TDepartNodeList &list) {
            const auto bucket = byParent.find(key);
            if (bucket == byParent.end())
                return std::vector<TDepartNodePtr>();
            std::vector<TDepartNodePtr> made;
            made.reserve(bucket->second.size());
            for (const int index : bucket->second) {
                const TDepartmentItem &rowItem = departRows[size_t(index)];
                auto node = MakeInSlabs<TDepartNode>(slabs);
                node->DepartId = rowItem.DepartId;
                node->DepartName = rowItem.DepartName;
                node->ParentDepartId = rowItem.ParentDepartId;
                node->DepartType = rowItem.DepartType;
                list.Add(node);
                created.push_back(node);
                made.push_back(std::move(node));
            }
            byParent.erase(bucket);
            return made;
        };
        struct TFrame {
            std::vector<TDepartNodePtr> Nodes;
            size_t Index = 0;
        };
        std::vector<TFrame> stack;
        stack.push_back({takeChildren(0, FDepartNodes)});
        while (!stack.empty()) {
            TFrame &top = stack.back();
            if (top.Index >= top.Nodes.size()) {
                stack.pop_back();
                continue;
            }
            TDepartNode &node = *top.Nodes[top.Index++];
            auto children = takeChildren(node.DepartId, node.SubNodes);
            if (!children.empty())
                stack.push_back({std::move(children)});
        }

        const TBTNode20 *users = doc.Nodes().FindNodeByName(DepartmentUsersNode);
        if (!users)
            return;
        // Reserved: the picture look-ups write into the rows as they go.
        std::vector<TDepartUserItem> userRows;
        userRows.reserve(size_t(users->ChildCount()));
        {
            const qint32 ownId = FSession.CurrentUserId();
            TLoginProfiles::TBatch notes(userRows.capacity());
            TTextPool pool;
            TTextBlocks texts; // the texts each user has alone
            for (const TDepartNodePtr &department : created) {
                QString name = department->DepartName; // shares the department's text
                pool.Share(name);
            }
            const std::shared_ptr<const TPictureCaches> caches = LoginPictureCaches();
            TPictureLookups lookups(*caches);
            TLoginAnswerRow row;
            const TBTNodeList20 children = users->ChildNodes();
            const int count = children.Count();
            // A row's node is loaded well ahead, its columns (found through
            // it) nearer.
            constexpr int RowNodesAhead = 4;
            constexpr int RowsAhead = 2;
            for (int i = 0; i < count; ++i) {
                if (i + RowNodesAhead < count)
                    __builtin_prefetch(children[i + RowNodesAhead]);
                if (i + RowsAhead < count)
                    PrefetchRowColumns(*children[i + RowsAhead]);
                row.Reset(*children[i]);
                auto node = MakeInSlabs<TDepartNode>(slabs);
                ReadUserColumns(row, *node, DepartUserColumnShift, &pool, &texts);
                node->NodeType = TDepartNode::UserNode;
                if (node->UserId == ownId)
                    node->LoginStatus = FSession.CurrentUserLoginStatus();
                notes.Add(node);
                const bool online = IsOnlineUser(*node);
                // The 32-bit column is sign-extended to meet 64-bit department ids.
                userRows.push_back(
                    {qint64(node->TOtherUser::DepartId), std::move(node), {}, online});
                lookups.Add(*userRows.back().Node, userRows.back().Pictures);
            }
            lookups.Finish();
        }

        // Users by department id, each bucket in answer order; the first
        // department made with an id takes its users.
        std::unordered_map<qint64, std::vector<int>> byDepartment;
        for (int i = 0; i < int(userRows.size()); ++i)
            byDepartment[userRows[size_t(i)].DepartId].push_back(i);
        // Each user is prepared as it joins: its downloads queue in the order
        // the users join. The nodes themselves are not loaded again: their
        // faces were deferred and their online states noted as they were read.
        for (const TDepartNodePtr &department : created) {
            const auto bucket = byDepartment.find(department->DepartId);
            if (bucket == byDepartment.end())
                continue;
            department->SubNodes.Reserve(size_t(department->SubNodes.GetCount()) +
                                         bucket->second.size());
            qint32 online = 0;
            for (const int index : bucket->second) {
                TDepartUserItem &item = userRows[size_t(index)];
                QueueMissingPictures(*item.Node, item.Pictures, FDelayDown);
                online += item.Online ? 1 : 0;
                department->SubNodes.Add(std::move(item.Node));
            }
            department->UserCount = qint32(bucket->second.size());
            department->OnlineCount = online;
            byDepartment.erase(bucket);
        }
        AddSubDepartmentCounts(created);
    });
}

void TDepartmentManager::QueueMissingFiles(const TDepartNode &node)
{
    if (node.FaceFileLoss())
        FDelayDown.DelayDown(node.UserId, false, node.FaceFile, QString());
    if (node.PhotoFileLoss())
        FDelayDown.DelayDown(node.UserId, false, QString(), node.PhotoFile);
}

void TDepartmentManager::UpdateDataWhenLogout()
{
    Guarded(Site("TDepartmentManager.UpdateDataWhenLogout"), [&] {
        UpdateUserLoginStatus(0, 0, 0);
        UpdateOnlineCount();
    });
}

TDepartNodePtr TDepartmentManager::FindDepartNode(qint64 departId) const
{
    return Guarded(Site("TDepartmentManager.FindDepartNode"), [&] {
        TDepartNodePtr found;
        WalkPreOrder(FDepartNodes, [&](const TDepartNodePtr &node) {
            if (node->NodeType != TDepartNode::DepartmentNode || node->DepartId != departId)
                return false;
            found = node;
            return true;
        });
        return found;
    });
}

TDepartNodePtr TDepartmentManager::FindDepartUser(const QString &text) const
{
    return Guarded(Site("TDepartmentManager.FindDepartUser"), [&] {
        const TUserKey key(text);
        TDepartNodePtr found;
        WalkPreOrder(FDepartNodes, [&](const TDepartNodePtr &node) {
            if (node->NodeType != TDepartNode::UserNode || !key.Matches(*node))
                return false;
            found = node;
            return true;
        });
        return found;
    });
}

TDepartNodePtr TDepartmentManager::FindDepartUserByMobile(const QString &mobile) const
{
    return Guarded(Site("TDepartmentManager.FindDepartUserByMobile"), [&] {
        TDepartNodePtr found;
        WalkPreOrder(FDepartNodes, [&](const TDepartNodePtr &node) {
            if (node->NodeType != TDepartNode::UserNode || node->Mobile != mobile)
                return false;
            found = node;
            return true;
        });
        return found;
    });
}

void TDepartmentManager::GetDepartUserList(std::vector<TDepartNodePtr> &list, qint64 departId) const
{
    Guarded(Site("TDepartmentManager.GetDepartUserList"), [&] {
        const auto collect = [&list](const TDepartNodeList &roots) {
            WalkPreOrder(roots, [&list](const TDepartNodePtr &node) {
                if (node->NodeType == TDepartNode::UserNode)
                    list.push_back(node);
                return false;
            });
        };
        if (departId <= 0) {
            collect(FDepartNodes);
            return;
        }
        if (const TDepartNodePtr department = FindDepartNode(departId))
            collect(department->SubNodes);
    });
}

template <class F> void TDepartmentManager::ForEachUser(qint32 userId, F &&visit) const
{
    WalkPreOrder(FDepartNodes, [&](const TDepartNodePtr &node) {
        if (node->NodeType == TDepartNode::UserNode && node->UserId == userId)
            visit(*node);
        return false;
    });
}

void TDepartmentManager::RebuildUserFaceImage(qint32 userId)
{
    Guarded(Site("TDepartmentManager.RebuildUserFaceImage"),
            [&] { ForEachUser(userId, [](TDepartNode &node) { RebuildFaceImage(node); }); });
}

void TDepartmentManager::UpdateOnlineCount()
{
    Guarded(Site("TDepartmentManager.UpdateOnlineCount"), [&] {
        // Departments in pre-order, then counted in reverse, so every
        // sub-department is done before the department above it.
        std::vector<TDepartNode *> departments;
        WalkPreOrder(FDepartNodes, [&departments](const TDepartNodePtr &node) {
            if (node->NodeType == TDepartNode::DepartmentNode)
                departments.push_back(node.get());
            return false;
        });
        for (auto it = departments.rbegin(); it != departments.rend(); ++it) {
            TDepartNode &department = **it;
            if (department.SubNodes.GetCount() == 0)
                continue; // keeps its previous counts
            qint32 users = 0;
            qint32 online = 0;
            for (const TDepartNodePtr &sub : department.SubNodes) {
                if (sub->NodeType == TDepartNode::UserNode) {
                    ++users;
                    if (IsOnlineUser(*sub))
                        ++online;
                } else if (sub->SubNodes.GetCount() > 0) {
                    users += sub->UserCount;
                    online += sub->OnlineCount;
                }
            }
            department.UserCount = users;
            department.OnlineCount = online;
        }
    });
}

void TDepartmentManager::UpdateUserFaceFile(qint32 userId, const QString &faceFile)
{
    Guarded(Site("TDepartmentManager.UpdateUserFaceFile"), [&] {
        ForEachUser(userId, [&](TDepartNode &node) {
            node.FaceFile = faceFile;
            node.TryDownloadFaceFile(false);
        });
    });
}

void TDepartmentManager::UpdateUserPhotoFile(qint32 userId, const QString &photoFile)
{
    Guarded(Site("TDepartmentManager.UpdateUserPhotoFile"), [&] {
        ForEachUser(userId, [&](TDepartNode &node) {
            node.PhotoFile = photoFile;
            node.TryDownloadPhotoFile(false);
        });
    });
}

void TDepartmentManager::UpdateUserSignature(qint32 userId, const QString &signature)
{
    Guarded(Site("TDepartmentManager.UpdateUserSignature"),
            [&] { ForEachUser(userId, [&](TDepartNode &node) { node.Signature = signature; }); });
}

void TDepartmentManager::UpdateUserInfo(qint32 userId, const TBTDOC20 &doc)
{
    Guarded(Site("TDepartmentManager.UpdateUserInfo"), [&] {
        const TLoginAnswerRow nodes(*doc.TopNode());
        ForEachUser(userId, [&](TDepartNode &node) {
            ReadPresentProfileNodes(nodes, node);
            QueueMissingFiles(node);
        });
    });
}

void TDepartmentManager::UpdateUserLoginStatus(qint32 userId, quint8 status, quint8 statusType)
{
    Guarded(Site("TDepartmentManager.UpdateUserLoginStatus"), [&] {
        const auto update = [&](TDepartNode &node) {
            if (status != 0 && status != 5) {
                node.TryDownloadFaceFile(false);
                node.TryDownloadPhotoFile(false);
            }
            if (userId == 0) {
                node.LoginStatus = status;
                node.MobileLoginStatus = status;
                node.ExtLoginStatus = status;
            } else if (statusType == 1) {
                node.MobileLoginStatus = status;
            } else if (statusType == 2) {
                node.ExtLoginStatus = status;
            } else {
                node.LoginStatus = status;
            }
        };
        if (userId != 0) {
            ForEachUser(userId, update);
            return;
        }
        WalkPreOrder(FDepartNodes, [&](const TDepartNodePtr &node) {
            if (node->NodeType == TDepartNode::UserNode)
                update(*node);
            return false;
        });
    });
}
