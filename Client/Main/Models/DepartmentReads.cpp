#include "DepartmentReads.h"

#include "NameOrder.h"
#include "PersonFaces.h"
#include "UserRowMarks.h"
#include "VTCore_Departments.h"
#include "VTCore_ManagerLock.h"

#include <algorithm>

TDepartShapeLevel::TDepartShapeLevel() noexcept = default;

TDepartShapeLevel::TDepartShapeLevel(std::vector<TDepartShapeNode> nodes)
    : FNodes(nodes.empty() ? nullptr
                           : std::make_unique<std::vector<TDepartShapeNode>>(std::move(nodes)))
{
}

TDepartShapeLevel::TDepartShapeLevel(const TDepartShapeLevel &other)
    : FNodes(other.FNodes ? std::make_unique<std::vector<TDepartShapeNode>>(*other.FNodes)
                          : nullptr)
{
}

TDepartShapeLevel::TDepartShapeLevel(TDepartShapeLevel &&other) noexcept = default;

TDepartShapeLevel &TDepartShapeLevel::operator=(const TDepartShapeLevel &other)
{
    if (this != &other)
        *this = TDepartShapeLevel(other);
    return *this;
}

TDepartShapeLevel &TDepartShapeLevel::operator=(TDepartShapeLevel &&other) noexcept = default;

TDepartShapeLevel::~TDepartShapeLevel() = default;

bool TDepartShapeLevel::empty() const noexcept
{
    return !FNodes || FNodes->empty();
}

std::vector<TDepartShapeNode> &TDepartShapeLevel::Nodes()
{
    if (!FNodes)
        FNodes = std::make_unique<std::vector<TDepartShapeNode>>();
    return *FNodes;
}

const std::vector<TDepartShapeNode> &TDepartShapeLevel::Nodes() const
{
    static const std::vector<TDepartShapeNode> none;
    return FNodes ? *FNodes : none;
}

std::vector<TDepartShapeNode>::const_iterator TDepartShapeLevel::begin() const
{
    return Nodes().begin();
}

std::vector<TDepartShapeNode>::const_iterator TDepartShapeLevel::end() const
{
    return Nodes().end();
}

namespace
{

void CopyUser(const TDepartNodePtr &node, TDepartUserCopy &user)
{
    user.Record = node;
    CopyUserRowMarks(user, *node);
    user.OrderIndex = node->OrderIndex();
    user.Account = node->UserName;
}

void CopyCounts(const TDepartNode &node, TDepartCopy &depart)
{
    depart.Online = node.OnlineCount;
    depart.Users = node.UserCount;
}

// Adds node and its sub-tree to shapes and the copies, without recursion
// (a hostile tree may be deep).
void Load(const TDepartNodePtr &root, std::vector<TDepartShapeNode> &shapes, TDepartTreeCopy &tree)
{
    struct TFrame {
        const TDepartNodeList *Nodes;
        int Index;
        std::vector<TDepartShapeNode> *Into;
    };
    TDepartNodeList single;
    single.Add(root);
    std::vector<TFrame> stack{{&single, 0, &shapes}};
    while (!stack.empty()) {
        TFrame &top = stack.back();
        if (top.Index >= top.Nodes->GetCount()) {
            stack.pop_back();
            continue;
        }
        const TDepartNodePtr node = top.Nodes->GetItem(top.Index++);
        if (!node)
            continue;
        std::vector<TDepartShapeNode> &into = *top.Into;
        const bool user = node->NodeType == TDepartNode::UserNode;
        into.push_back({user, user ? qint64(node->UserId) : node->DepartId, {}});
        if (user) {
            // A user in two departments has one copy.
            auto [at, added] = tree.Users.try_emplace(node->UserId);
            if (added)
                CopyUser(node, at->second);
        } else {
            TDepartCopy &depart = tree.Departs[node->DepartId];
            depart.Record = node;
            depart.Name = node->GetShowName(false);
            CopyCounts(*node, depart);
        }
        if (node->SubNodes.GetCount() > 0) {
            std::vector<TDepartShapeNode> &children = into.back().Children.Nodes();
            children.reserve(size_t(node->SubNodes.GetCount()));
            // top may move with the stack: push after its last use.
            stack.push_back({&node->SubNodes, 0, &children});
        }
    }
}

} // namespace

TDepartTreeCopy ReadDepartTree(TDepartmentManager &departs)
{
    TDepartTreeCopy tree;
    TManagerLock lock(departs);
    tree.Roots.reserve(size_t(departs.DepartNodes().GetCount()));
    for (const TDepartNodePtr &node : departs.DepartNodes())
        if (node)
            Load(node, tree.Roots, tree);
    return tree;
}

std::shared_ptr<TDepartNode> FindDepartUnit(const TDepartmentManager &departs, qint64 departId)
{
    const TDepartNodePtr own = departs.FindDepartNode(departId);
    TDepartNodePtr node = own;
    // Each step goes up a level; a tree whose parents loop ends after as many
    // steps as there can be levels.
    for (int steps = 0; node && steps < 4096; ++steps) {
        if (node->NodeType != TDepartNode::DepartmentNode)
            break;
        if (node->DepartType == 1)
            return node;
        if (node->ParentDepartId == 0)
            break;
        node = departs.FindDepartNode(node->ParentDepartId);
    }
    return own;
}

TDepartTreeCopy ReadOwnDepartments(TDepartmentManager &departs, qint64 own, qint64 linked)
{
    TDepartTreeCopy tree;
    TManagerLock lock(departs);
    if (own > 0)
        if (const TDepartNodePtr unit = FindDepartUnit(departs, own))
            Load(unit, tree.Roots, tree);
    if (linked != own && linked > 0)
        if (const TDepartNodePtr node = departs.FindDepartNode(linked))
            Load(node, tree.Roots, tree);
    return tree;
}

void ReadDepartUsersAgain(TDepartmentManager &departs, const std::vector<qint32> &userIds,
                          TDepartTreeCopy &tree)
{
    TManagerLock lock(departs);
    for (const qint32 id : userIds) {
        const auto found = tree.Users.find(id);
        if (found == tree.Users.end())
            continue;
        if (const TDepartNodePtr node = found->second.Record.lock())
            CopyUser(node, found->second);
    }
}

void ReadDepartCountsAgain(TDepartmentManager &departs, TDepartTreeCopy &tree)
{
    TManagerLock lock(departs);
    for (auto &[id, depart] : tree.Departs)
        if (const TDepartNodePtr node = depart.Record.lock())
            CopyCounts(*node, depart);
}

QString ReadDepartUserMobile(TDepartmentManager &departs, const TDepartUserCopy &user)
{
    const TDepartNodePtr node = user.Record.lock();
    if (!node)
        return {};
    TManagerLock lock(departs);
    return node->Mobile;
}

TDepartUserLook ReadDepartUserLook(TDepartmentManager &departs, const TDepartUserCopy &user,
                                   bool step)
{
    TDepartUserLook face;
    const TDepartNodePtr node = user.Record.lock();
    if (!node)
        return face;
    TManagerLock lock(departs);
    face.Signature = node->Signature;
    const TPersonFace own = StepPersonFace(*node, step ? TFaceStep::Next : TFaceStep::Reset);
    face.Face = own.Frame;
    face.Animated = own.Animated;
    face.Moved = own.Moved;
    face.DueMs = own.DueMs;
    return face;
}

namespace
{

void SortLevel(std::vector<TDepartShapeNode> &level, const TDepartTreeCopy &tree,
               const TNameOrder &order)
{
    // Users to the front, each block keeping its order.
    const auto departs = std::stable_partition(
        level.begin(), level.end(), [](const TDepartShapeNode &node) { return node.User; });
    if (departs - level.begin() <= 1)
        return;
    // One collation key per user of the level, made once.
    struct TKeyed {
        qint32 OrderIndex;
        TNameKey Key;
        TDepartShapeNode *Node;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(size_t(departs - level.begin()));
    for (auto it = level.begin(); it != departs; ++it) {
        const auto user = tree.Users.find(qint32(it->Id));
        keyed.push_back(user == tree.Users.end()
                            ? TKeyed{0, order.Key(QString()), &*it}
                            : TKeyed{user->second.OrderIndex, order.Key(user->second.Name), &*it});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const TKeyed &a, const TKeyed &b) {
        if (a.OrderIndex != b.OrderIndex)
            return a.OrderIndex > b.OrderIndex;
        return a.Key.Compare(b.Key) < 0;
    });
    std::vector<TDepartShapeNode> sorted;
    sorted.reserve(level.size());
    for (TKeyed &item : keyed)
        sorted.push_back(std::move(*item.Node));
    for (auto it = departs; it != level.end(); ++it)
        sorted.push_back(std::move(*it));
    level = std::move(sorted);
}

} // namespace

void SortDepartLevel(std::vector<TDepartShapeNode> &level, const TDepartTreeCopy &tree)
{
    SortLevel(level, tree, TNameOrder());
}

void SortDepartUserList(std::vector<TDepartShapeNode> &shapes, const TDepartTreeCopy &tree)
{
    const TNameOrder order;
    std::vector<std::vector<TDepartShapeNode> *> levels{&shapes};
    while (!levels.empty()) {
        std::vector<TDepartShapeNode> &level = *levels.back();
        levels.pop_back();
        SortLevel(level, tree, order);
        for (TDepartShapeNode &node : level)
            if (!node.Children.empty())
                levels.push_back(&node.Children.Nodes());
    }
}
