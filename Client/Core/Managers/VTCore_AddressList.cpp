#include "VTCore_AddressList.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_LoginAnswerRows.h"
#include "VTCore_RosterCommon.h"
#include "VTCore_Session.h"
#include "VTCore_TopicsRoster.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <deque>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_AddressListUnit, method};
}

const QString CategoriesNode = QStringLiteral("addresslist_categorys");
const QString ItemsNode = QStringLiteral("addresslist_items");

constexpr int MaxCategoryNameLength = 50;
constexpr int MaxActualNameLength = 20;
// Categories nest at most this deep: the tree is walked and freed
// recursively, and a hostile answer must not exhaust the stack. Deeper rows
// are dropped at login as orphans are; a deeper confirmed category is placed
// at the top level.
constexpr int MaxCategoryLevels = 100;

// The card's texts after "actualname" and "sex", in document order, with the
// lengths the requests cut them to.
struct TCardText {
    const char *Node;
    QString TAddrLstCard::*Field;
    int Limit;
};
const std::array<TCardText, 17> CardTexts{{
    {"mobile", &TAddrLstCard::Mobile, 20},
    {"email", &TAddrLstCard::Email, 50},
    {"email2", &TAddrLstCard::Email2, 50},
    {"qq", &TAddrLstCard::QQ, 20},
    {"companyname", &TAddrLstCard::CompanyName, 50},
    {"departname", &TAddrLstCard::DepartName, 20},
    {"jobtitle", &TAddrLstCard::JobTitle, 20},
    {"telephone", &TAddrLstCard::Telephone, 20},
    {"fax", &TAddrLstCard::Fax, 20},
    {"zipcode", &TAddrLstCard::ZipCode, 10},
    {"address", &TAddrLstCard::Address, 50},
    {"homepage", &TAddrLstCard::HomePage, 80},
    {"homeaddress", &TAddrLstCard::HomeAddress, 50},
    {"hometelephone", &TAddrLstCard::HomeTelephone, 20},
    {"homezipcode", &TAddrLstCard::HomeZipCode, 10},
    {"personalhomepage", &TAddrLstCard::PersonalHomePage, 80},
    {"description", &TAddrLstCard::Description, 255},
}};

void AddCardNodes(TBTNode20 &top, const TAddrLstCard &card)
{
    top.AddWideString(QStringLiteral("actualname"), CutText(card.ActualName, MaxActualNameLength));
    top.AddInt16(QStringLiteral("sex"), card.Sex);
    for (const TCardText &text : CardTexts)
        top.AddWideString(QString::fromLatin1(text.Node), CutText(card.*text.Field, text.Limit));
}

// Every node is read before anything is kept: a row lacking one raises.
// The login keeps only the known sexes; the answers keep the low byte.
TAddrLstCard ReadCard(const TLoginAnswerRow &row, bool normalizeSex)
{
    TAddrLstCard card;
    card.ActualName = row.Text("actualname");
    card.Sex = normalizeSex ? NormalizeSex(row.Int16("sex")) : row.LowByte("sex");
    for (const TCardText &text : CardTexts)
        card.*text.Field = row.Text(TRowKey(text.Node));
    return card;
}

bool Refused(const TLoginAnswerRow &answer)
{
    return answer.Int32("errorcode") != 0;
}

void FireNode(const QString &topic, const TAddrLstNode *node, qint64 value)
{
    BindingEventManager().Fire(0, topic, const_cast<TAddrLstNode *>(node), value);
}

TAddrLstNode_Category *AsCategory(const TAddrLstNodePtr &node)
{
    return node->NodeType == TAddrLstNode::CategoryType
               ? static_cast<TAddrLstNode_Category *>(node.get())
               : nullptr;
}

// A node found in the tree with the list that holds it.
struct TFound {
    TAddrLstNodePtr Node;
    TAddrLstNodeList *Owner = nullptr;
    int Level = 0; // categories above the node
};

// Pre-order: a node, then its sub-tree, then its next sibling.
template <class Match>
TFound FindNode(const TAddrLstNodeList &list, const Match &match, int level = 0)
{
    for (const TAddrLstNodePtr &node : list) {
        if (match(*node))
            return {node, const_cast<TAddrLstNodeList *>(&list), level};
        if (const TAddrLstNode_Category *category = AsCategory(node))
            if (TFound found = FindNode(category->SubNodes, match, level + 1); found.Node)
                return found;
    }
    return {};
}

auto IsCategory(qint32 categoryId)
{
    return [categoryId](const TAddrLstNode &node) {
        return node.NodeType == TAddrLstNode::CategoryType && node.NodeId == categoryId;
    };
}

auto IsItem(qint32 itemId)
{
    return [itemId](const TAddrLstNode &node) {
        return node.NodeType == TAddrLstNode::ItemType && node.NodeId == itemId;
    };
}

// Sets ItemCount of every category below list; the cards below list.
qint32 CountItems(const TAddrLstNodeList &list)
{
    qint32 count = 0;
    for (const TAddrLstNodePtr &node : list) {
        if (TAddrLstNode_Category *category = AsCategory(node)) {
            category->ItemCount = CountItems(category->SubNodes);
            count += category->ItemCount;
        } else {
            ++count;
        }
    }
    return count;
}

// The first category of each id in pre-order.
void IndexCategories(const TAddrLstNodeList &list, QHash<qint32, TAddrLstCategoryPtr> &index)
{
    for (const TAddrLstNodePtr &node : list)
        if (AsCategory(node)) {
            auto category = std::static_pointer_cast<TAddrLstNode_Category>(node);
            if (!index.contains(category->NodeId))
                index.insert(category->NodeId, category);
            IndexCategories(category->SubNodes, index);
        }
}

// Runs on every way out of a scope.
template <class F> struct TScopeExit {
    F Run;
    ~TScopeExit() { Run(); }
};
template <class F> TScopeExit(F) -> TScopeExit<F>;

// clang-format off
const TServerRoute<TAddressListManager> AckRoutes[]{
    {u"AddressList.AddAddrLstCategory[ACK]", "TNotifyFromServer.OnAddAddrLstCategoryAckExecute", &TAddressListManager::OnAddAddrLstCategoryAckExecute},
    {u"AddressList.AddAddrLstItem[ACK]", "TNotifyFromServer.OnAddAddrLstItemAckExecute", &TAddressListManager::OnAddAddrLstItemAckExecute},
    {u"AddressList.ModifyAddrLstCategory[ACK]", "TNotifyFromServer.OnModifyAddrLstCategoryAckExecute", &TAddressListManager::OnModifyAddrLstCategoryAckExecute},
    {u"AddressList.ModifyAddrLstItem[ACK]", "TNotifyFromServer.OnModifyAddrLstItemAckExecute", &TAddressListManager::OnModifyAddrLstItemAckExecute},
    {u"AddressList.RemoveAddrLstCategory[ACK]", "TNotifyFromServer.OnRemoveAddrLstCategoryAckExecute", &TAddressListManager::OnRemoveAddrLstCategoryAckExecute},
    {u"AddressList.RemoveAddrLstItem[ACK]", "TNotifyFromServer.OnRemoveAddrLstItemAckExecute", &TAddressListManager::OnRemoveAddrLstItemAckExecute},
    {u"AddressList.ChangeAddrLstItemCategory[ACK]", "TNotifyFromServer.OnChangeAddrLstItemCategoryAckExecute", &TAddressListManager::OnChangeAddrLstItemCategoryAckExecute},
};
// clang-format on

} // namespace

// ---- Nodes -----------------------------------------------------------------------

int TAddrLstNodeList::Remove(const TAddrLstNode *node)
{
    const auto it = std::find_if(FItems.begin(), FItems.end(), [node](const TAddrLstNodePtr &item) {
        return item.get() == node;
    });
    if (it == FItems.end())
        return -1;
    const int index = int(it - FItems.begin());
    FItems.erase(it);
    return index;
}

void TAddrLstNode_Category::GetAllItems(TAddrLstNodeList &items) const
{
    Guarded(Site("TAddrLstNode_Category.GetAllItems"), [&] {
        for (const TAddrLstNodePtr &node : SubNodes) {
            if (const TAddrLstNode_Category *category = AsCategory(node))
                category->GetAllItems(items);
            else
                items.Add(node);
        }
    });
}

// ---- Manager ---------------------------------------------------------------------

TAddressListManager::TAddressListManager(ISession &session) : FSession(session) {}

TAddressListManager::~TAddressListManager()
{
    ClearLoginedData();
}

TServerRoutes<TAddressListManager> TAddressListManager::Routes()
{
    return AckRoutes;
}

// ---- Requests --------------------------------------------------------------------

void TAddressListManager::AddAddrLstCategory(const QString &categoryName, qint32 parentCategoryId)
{
    Guarded(Site("TAddressListManager.AddAddrLstCategory"), [&] {
        FSession.Request(QStringLiteral("AddressList.AddAddrLstCategory"), [&](TBTNode20 &top) {
            top.AddWideString(QStringLiteral("categoryname"),
                              CutText(categoryName, MaxCategoryNameLength));
            top.AddInt32(QStringLiteral("parentcategoryid"), parentCategoryId);
        });
    });
}

void TAddressListManager::ModifyAddrLstCategory(qint32 categoryId, const QString &categoryName)
{
    Guarded(Site("TAddressListManager.ModifyAddrLstCategory"), [&] {
        FSession.Request(QStringLiteral("AddressList.ModifyAddrLstCategory"), [&](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("categoryid"), categoryId);
            top.AddWideString(QStringLiteral("categoryname"),
                              CutText(categoryName, MaxCategoryNameLength));
        });
    });
}

void TAddressListManager::RemoveAddrLstCategory(qint32 categoryId)
{
    Guarded(Site("TAddressListManager.RemoveAddrLstCategory"), [&] {
        FSession.Request(QStringLiteral("AddressList.RemoveAddrLstCategory"), [&](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("categoryid"), categoryId);
        });
    });
}

void TAddressListManager::AddAddrLstItem(qint32 categoryId, const TAddrLstCard &card)
{
    Guarded(Site("TAddressListManager.AddAddrLstItem"), [&] {
        FSession.Request(QStringLiteral("AddressList.AddAddrLstItem"), [&](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("categoryid"), categoryId);
            AddCardNodes(top, card);
        });
    });
}

void TAddressListManager::ModifyAddrLstItem(qint32 itemId, const TAddrLstCard &card)
{
    Guarded(Site("TAddressListManager.ModifyAddrLstItem"), [&] {
        FSession.Request(QStringLiteral("AddressList.ModifyAddrLstItem"), [&](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("itemid"), itemId);
            AddCardNodes(top, card);
        });
    });
}

void TAddressListManager::ChangeAddrLstItemCategory(qint32 itemId, qint32 oldCategoryId,
                                                    qint32 newCategoryId)
{
    Guarded(Site("TAddressListManager.ChangeAddrLstItemCategory"), [&] {
        FSession.Request(QStringLiteral("AddressList.ChangeAddrLstItemCategory"),
                         [&](TBTNode20 &top) {
                             top.AddInt32(QStringLiteral("itemid"), itemId);
                             top.AddInt32(QStringLiteral("old_categoryid"), oldCategoryId);
                             top.AddInt32(QStringLiteral("new_categoryid"), newCategoryId);
                         });
    });
}

void TAddressListManager::RemoveAddrLstItem(qint32 itemId)
{
    Guarded(Site("TAddressListManager.RemoveAddrLstItem"), [&] {
        FSession.Request(QStringLiteral("AddressList.RemoveAddrLstItem"),
                         [&](TBTNode20 &top) { top.AddInt32(QStringLiteral("itemid"), itemId); });
    });
}

// ---- Lookups ---------------------------------------------------------------------

TAddrLstCategoryPtr TAddressListManager::FindCategoryUnlocked(qint32 categoryId)
{
    return std::static_pointer_cast<TAddrLstNode_Category>(
        FindNode(FAddrLstNodes, IsCategory(categoryId)).Node);
}

TAddrLstItemPtr TAddressListManager::FindItemUnlocked(qint32 itemId)
{
    return std::static_pointer_cast<TAddrLstNode_Item>(
        FindNode(FAddrLstNodes, IsItem(itemId)).Node);
}

TAddrLstNodeList &TAddressListManager::ListOfCategory(qint32 categoryId)
{
    if (categoryId != 0)
        if (const TAddrLstCategoryPtr category = FindCategoryUnlocked(categoryId))
            return category->SubNodes;
    return FAddrLstNodes;
}

TAddrLstCategoryPtr TAddressListManager::FindCategory(qint32 categoryId)
{
    return Guarded(Site("TAddressListManager.FindCategory"), [&] {
        std::lock_guard guard(FLock);
        return FindCategoryUnlocked(categoryId);
    });
}

TAddrLstItemPtr TAddressListManager::FindItem(qint32 itemId)
{
    return Guarded(Site("TAddressListManager.FindItem"), [&] {
        std::lock_guard guard(FLock);
        return FindItemUnlocked(itemId);
    });
}

TAddrLstItemPtr TAddressListManager::FindItemByText(const char *method, const QString &text,
                                                    qint32 skipItemId, QString TAddrLstCard::*field)
{
    return Guarded(Site(method), [&]() -> TAddrLstItemPtr {
        const QString key = TrimText(text);
        if (key.isEmpty())
            return nullptr;
        std::lock_guard guard(FLock);
        return std::static_pointer_cast<TAddrLstNode_Item>(
            FindNode(FAddrLstNodes, [&](const TAddrLstNode &node) {
                if (node.NodeType != TAddrLstNode::ItemType || node.NodeId == skipItemId)
                    return false;
                const auto &item = static_cast<const TAddrLstNode_Item &>(node);
                return (item.*field).compare(key, Qt::CaseInsensitive) == 0;
            }).Node);
    });
}

TAddrLstItemPtr TAddressListManager::FindItemByActualName(const QString &name, qint32 skipItemId)
{
    return FindItemByText("TAddressListManager.FindItemByActualName", name, skipItemId,
                          &TAddrLstCard::ActualName);
}

TAddrLstItemPtr TAddressListManager::FindItemByMobile(const QString &mobile, qint32 skipItemId)
{
    return FindItemByText("TAddressListManager.FindItemByMobile", mobile, skipItemId,
                          &TAddrLstCard::Mobile);
}

void TAddressListManager::UpdateChildItemCount()
{
    Guarded(Site("TAddressListManager.UpdateChildItemCount"), [&] {
        std::lock_guard guard(FLock);
        CountItems(FAddrLstNodes);
    });
}

// ---- Session ---------------------------------------------------------------------

void TAddressListManager::InitWhenLoginSuccess(const TBTDOC20 &doc)
{
    Guarded(Site("TAddressListManager.InitWhenLoginSuccess"), [&] {
        // The windows read the tree under the lock while it is rebuilt.
        std::lock_guard guard(FLock);
        ClearLoginedData();
        const TBTNode20 *categoryRows = doc.Nodes().FindNodeByName(CategoriesNode);
        if (!categoryRows)
            return;

        struct TTempAddrLstNode {
            qint32 CategoryId;
            QString CategoryName;
            qint32 ParentCategoryId;
        };
        std::vector<TTempAddrLstNode> rows;
        TLoginAnswerRow row;
        for (const TBTNode20 *node : categoryRows->ChildNodes()) {
            row.Reset(*node);
            TTempAddrLstNode temp{row.Int32("categoryid"), row.Text("categoryname"),
                                  row.Int32("parentcategoryid")};
            if (temp.CategoryId != 0)
                rows.push_back(std::move(temp));
        }

        // Level by level from the top: the rows under each key, in answer
        // order; rows whose parent is never built stay behind. Each row is
        // taken by the first category of its parent's id to be reached.
        QHash<qint32, std::vector<size_t>> byParent;
        for (size_t i = 0; i < rows.size(); ++i)
            byParent[rows[i].ParentCategoryId].push_back(i);
        struct TKey {
            qint32 CategoryId;
            TAddrLstNodeList *List;
            int Level;
        };
        std::deque<TKey> keys{{0, &FAddrLstNodes, 0}};
        while (!keys.empty() && !byParent.isEmpty()) {
            const TKey key = keys.front();
            keys.pop_front();
            const auto children = byParent.constFind(key.CategoryId);
            if (children == byParent.cend())
                continue;
            for (const size_t i : *children) {
                auto category = std::make_shared<TAddrLstNode_Category>();
                category->NodeId = rows[i].CategoryId;
                category->CategoryName = std::move(rows[i].CategoryName);
                category->ParentCategoryId = rows[i].ParentCategoryId;
                key.List->Add(category);
                if (key.Level + 1 < MaxCategoryLevels)
                    keys.push_back({category->NodeId, &category->SubNodes, key.Level + 1});
            }
            byParent.erase(children);
        }

        const TBTNode20 *itemRows = doc.Nodes().FindNodeByName(ItemsNode);
        if (!itemRows)
            return;
        QHash<qint32, TAddrLstCategoryPtr> categories;
        IndexCategories(FAddrLstNodes, categories);
        // The counts cover whatever was read, even when a bad row ends the load.
        const TScopeExit recount{[this] { UpdateChildItemCount(); }};
        for (const TBTNode20 *node : itemRows->ChildNodes()) {
            row.Reset(*node);
            auto item = std::make_shared<TAddrLstNode_Item>();
            item->NodeId = row.Int32("itemid");
            item->CategoryId = row.Int32("categoryid");
            static_cast<TAddrLstCard &>(*item) = ReadCard(row, true);
            const TAddrLstCategoryPtr category =
                item->CategoryId != 0 ? categories.value(item->CategoryId) : nullptr;
            (category ? category->SubNodes : FAddrLstNodes).Add(std::move(item));
        }
    });
}

void TAddressListManager::ClearLoginedData()
{
    Guarded(Site("TAddressListManager.ClearLoginedData"), [&] {
        std::lock_guard guard(FLock);
        FAddrLstNodes.Clear();
    });
}

void TAddressListManager::UpdateDataWhenLogout()
{
    Guarded(Site("TAddressListManager.UpdateDataWhenLogout"), [] {});
}

// ---- Answers ---------------------------------------------------------------------

void TAddressListManager::OnAddAddrLstCategoryAckExecute(const TBTDOC20 &doc)
{
    Guarded(Site("TAddressListManager.OnAddAddrLstCategoryAckExecute"), [&] {
        const TLoginAnswerRow answer(*doc.TopNode());
        if (Refused(answer))
            return;
        auto category = std::make_shared<TAddrLstNode_Category>();
        category->NodeId = answer.Int32("categoryid");
        category->CategoryName = answer.Text("categoryname");
        category->ParentCategoryId = answer.Int32("parentcategoryid");
        {
            std::lock_guard guard(FLock);
            const TFound parent =
                category->ParentCategoryId != 0
                    ? FindNode(FAddrLstNodes, IsCategory(category->ParentCategoryId))
                    : TFound{};
            if (parent.Node && parent.Level + 1 < MaxCategoryLevels)
                static_cast<TAddrLstNode_Category &>(*parent.Node).SubNodes.Add(category);
            else
                FAddrLstNodes.Add(category);
        }
        FireNode(Topics::AddAddrLstCategory, category.get(), 0);
    });
}

void TAddressListManager::OnAddAddrLstItemAckExecute(const TBTDOC20 &doc)
{
    Guarded(Site("TAddressListManager.OnAddAddrLstItemAckExecute"), [&] {
        const TLoginAnswerRow answer(*doc.TopNode());
        if (Refused(answer))
            return;
        auto item = std::make_shared<TAddrLstNode_Item>();
        item->NodeId = answer.Int32("itemid");
        item->CategoryId = answer.Int32("categoryid");
        static_cast<TAddrLstCard &>(*item) = ReadCard(answer, false);
        {
            std::lock_guard guard(FLock);
            ListOfCategory(item->CategoryId).Add(item);
            UpdateChildItemCount();
        }
        FireNode(Topics::AddAddrLstItem, item.get(), 0);
        FireNode(Topics::RefreshAddrLstStatus, nullptr, 0);
    });
}

void TAddressListManager::OnModifyAddrLstCategoryAckExecute(const TBTDOC20 &doc)
{
    Guarded(Site("TAddressListManager.OnModifyAddrLstCategoryAckExecute"), [&] {
        const TLoginAnswerRow answer(*doc.TopNode());
        if (Refused(answer))
            return;
        const qint32 categoryId = answer.Int32("categoryid");
        const QString name = answer.Text("categoryname");
        {
            std::lock_guard guard(FLock);
            const TAddrLstCategoryPtr category = FindCategoryUnlocked(categoryId);
            if (!category)
                return;
            category->CategoryName = name;
        }
        FireClientTopic(Topics::ModifyAddrLstCategory, categoryId, 0);
    });
}

void TAddressListManager::OnModifyAddrLstItemAckExecute(const TBTDOC20 &doc)
{
    Guarded(Site("TAddressListManager.OnModifyAddrLstItemAckExecute"), [&] {
        const TLoginAnswerRow answer(*doc.TopNode());
        if (Refused(answer))
            return;
        const qint32 itemId = answer.Int32("itemid");
        const TAddrLstCard card = ReadCard(answer, false);
        {
            std::lock_guard guard(FLock);
            const TAddrLstItemPtr item = FindItemUnlocked(itemId);
            if (!item)
                return;
            static_cast<TAddrLstCard &>(*item) = card;
        }
        FireClientTopic(Topics::ModifyAddrLstItem, itemId, 0);
    });
}

void TAddressListManager::OnChangeAddrLstItemCategoryAckExecute(const TBTDOC20 &doc)
{
    Guarded(Site("TAddressListManager.OnChangeAddrLstItemCategoryAckExecute"), [&] {
        const TLoginAnswerRow answer(*doc.TopNode());
        if (Refused(answer))
            return;
        const qint32 itemId = answer.Int32("itemid");
        const qint32 oldCategoryId = answer.Int32("old_categoryid");
        const qint32 newCategoryId = answer.Int32("new_categoryid");
        TAddrLstItemPtr item;
        {
            std::lock_guard guard(FLock);
            const TFound found = FindNode(FAddrLstNodes, IsItem(itemId));
            if (!found.Node)
                return;
            item = std::static_pointer_cast<TAddrLstNode_Item>(found.Node);
            // Taken from the list that really holds it: an old category id
            // that does not match must not leave the card in two places.
            found.Owner->Remove(item.get());
            ListOfCategory(newCategoryId).Add(item);
            item->CategoryId = newCategoryId;
        }
        FireNode(Topics::ChangeAddrLstItemCategory, item.get(), oldCategoryId);
        UpdateChildItemCount();
        FireNode(Topics::RefreshAddrLstStatus, nullptr, 0);
    });
}

void TAddressListManager::OnRemoveAddrLstCategoryAckExecute(const TBTDOC20 &doc)
{
    Guarded(Site("TAddressListManager.OnRemoveAddrLstCategoryAckExecute"), [&] {
        const TLoginAnswerRow answer(*doc.TopNode());
        if (Refused(answer))
            return;
        const qint32 categoryId = answer.Int32("categoryid");
        if (categoryId == 0)
            return;
        const TAddrLstCategoryPtr category = FindCategory(categoryId);
        if (!category)
            return;
        {
            TAddrLstNodeList items;
            category->GetAllItems(items);
            BindingEventManager().Fire(0, Topics::RemoveAddrLstCategory,
                                       reinterpret_cast<void *>(static_cast<intptr_t>(categoryId)),
                                       static_cast<qint64>(reinterpret_cast<intptr_t>(&items)));
        }
        {
            std::lock_guard guard(FLock);
            // The topic's handlers may have changed the tree: look again.
            const TFound found = FindNode(FAddrLstNodes, IsCategory(categoryId));
            if (!found.Node)
                return;
            auto removed = std::static_pointer_cast<TAddrLstNode_Category>(found.Node);
            TAddrLstNodeList items;
            removed->GetAllItems(items);
            found.Owner->Remove(removed.get());
            removed->SubNodes.Clear();
            // Looked up once the category is gone, so that a category 0 inside
            // the removed sub-tree never receives the cards.
            const TAddrLstCategoryPtr target = FindCategoryUnlocked(0);
            TAddrLstNodeList &list = target ? target->SubNodes : FAddrLstNodes;
            for (const TAddrLstNodePtr &node : items) {
                static_cast<TAddrLstNode_Item &>(*node).CategoryId = 0;
                list.Add(node);
            }
        }
        UpdateChildItemCount();
        FireNode(Topics::RefreshAddrLstStatus, nullptr, 0);
    });
}

void TAddressListManager::OnRemoveAddrLstItemAckExecute(const TBTDOC20 &doc)
{
    Guarded(Site("TAddressListManager.OnRemoveAddrLstItemAckExecute"), [&] {
        const TLoginAnswerRow answer(*doc.TopNode());
        if (Refused(answer))
            return;
        const qint32 itemId = answer.Int32("itemid");
        FireClientTopic(Topics::RemoveAddrLstItem, itemId, 0);
        {
            std::lock_guard guard(FLock);
            const TFound found = FindNode(FAddrLstNodes, IsItem(itemId));
            if (found.Node)
                found.Owner->Remove(found.Node.get());
            UpdateChildItemCount();
        }
        FireNode(Topics::RefreshAddrLstStatus, nullptr, 0);
    });
}
