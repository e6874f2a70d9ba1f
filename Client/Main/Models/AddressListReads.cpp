#include "AddressListReads.h"

#include "VTCore_ManagerLock.h"

namespace
{

// The manager caps the depth of its tree, so the walk may recurse.
void CopyLevel(const TAddrLstNodeList &nodes, std::vector<TAddrLstShapeNode> &shapes,
               TAddrLstTreeCopy &tree)
{
    shapes.reserve(size_t(nodes.GetCount()));
    for (const TAddrLstNodePtr &node : nodes) {
        if (!node)
            continue;
        TAddrLstShapeNode shape;
        shape.Id = node->NodeId;
        if (node->NodeType == TAddrLstNode::CategoryType) {
            const auto &category = static_cast<const TAddrLstNode_Category &>(*node);
            tree.Categories.try_emplace(
                node->NodeId, TAddrLstCategoryCopy{category.CategoryName, category.ParentCategoryId,
                                                   category.ItemCount});
            CopyLevel(category.SubNodes, shape.Children, tree);
        } else {
            const auto &item = static_cast<const TAddrLstNode_Item &>(*node);
            shape.Item = true;
            tree.Items.try_emplace(node->NodeId,
                                   TAddrLstItemCopy{item.ActualName, item.Mobile, item.CategoryId});
        }
        shapes.push_back(std::move(shape));
    }
}

} // namespace

TAddrLstTreeCopy ReadAddrLstTree(TAddressListManager &list)
{
    TAddrLstTreeCopy tree;
    TManagerLock lock(list);
    CopyLevel(list.AddrLstNodes(), tree.Roots, tree);
    return tree;
}

int ReadAddrLstTopCount(TAddressListManager &list)
{
    TManagerLock lock(list);
    return list.AddrLstNodes().GetCount();
}

std::optional<TAddrLstCardCopy> ReadAddrLstCard(TAddressListManager &list, qint32 itemId)
{
    TManagerLock lock(list);
    const TAddrLstItemPtr item = list.FindItem(itemId);
    if (!item)
        return std::nullopt;
    return TAddrLstCardCopy{item->NodeId, item->CategoryId, *item};
}
