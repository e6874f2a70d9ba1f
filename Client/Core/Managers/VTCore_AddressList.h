#pragma once
// Unit VTCore_AddressList: the current user's personal address book kept on
// the server, a tree of categories holding cards. The manager fills the tree
// from the login answer, sends the "AddressList." requests and applies the
// server's confirmations, which reach it through its route table, announcing
// every change with a topic (VTCore_TopicsRoster.h).
//
// Nodes are shared: a node taken out of the tree stays valid for whoever
// still holds it.

#include "VTCore_ServerRoutes.h"

#include <QString>
#include <memory>
#include <mutex>
#include <vector>

class ISession;
class TBTDOC20;
class TAddrLstNode;
class TAddrLstNode_Category;
class TAddrLstNode_Item;

inline constexpr const char *VTCore_AddressListUnit = "VTCore_AddressList";

using TAddrLstNodePtr = std::shared_ptr<TAddrLstNode>;
using TAddrLstCategoryPtr = std::shared_ptr<TAddrLstNode_Category>;
using TAddrLstItemPtr = std::shared_ptr<TAddrLstNode_Item>;

class TAddrLstNode
{
public:
    static constexpr quint8 CategoryType = 0;
    static constexpr quint8 ItemType = 1;

    virtual ~TAddrLstNode() = default;

    const quint8 NodeType;
    qint32 NodeId = 0; // the category id or the card's item id

protected:
    explicit TAddrLstNode(quint8 nodeType) : NodeType(nodeType) {}
};

class TAddrLstNodeList
{
public:
    void Add(TAddrLstNodePtr node) { FItems.push_back(std::move(node)); }
    void Clear() { FItems.clear(); }
    int GetCount() const { return int(FItems.size()); }
    // Null for an index out of range.
    TAddrLstNodePtr GetItem(int index) const
    {
        return index >= 0 && index < GetCount() ? FItems[size_t(index)] : nullptr;
    }
    // Takes the node out (whoever holds it keeps it); its index before, or -1.
    int Remove(const TAddrLstNode *node);
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TAddrLstNodePtr> FItems;
};

class TAddrLstNode_Category : public TAddrLstNode
{
public:
    TAddrLstNode_Category() : TAddrLstNode(CategoryType) {}

    // Appends every card of the sub-tree to items, depth first in list order.
    void GetAllItems(TAddrLstNodeList &items) const;

    QString CategoryName;
    qint32 ParentCategoryId = 0; // 0: top level
    TAddrLstNodeList SubNodes;
    qint32 ItemCount = 0; // cards in the whole sub-tree
};

// The values of a card that the entry dialogs edit and the requests carry.
struct TAddrLstCard {
    QString ActualName;
    quint8 Sex = 0;
    QString Mobile;
    QString Email;
    QString Email2;
    QString QQ;
    QString CompanyName;
    QString DepartName;
    QString JobTitle;
    QString Telephone;
    QString Fax;
    QString ZipCode;
    QString Address;
    QString HomePage;
    QString HomeAddress;
    QString HomeTelephone;
    QString HomeZipCode;
    QString PersonalHomePage;
    QString Description;
};

class TAddrLstNode_Item : public TAddrLstNode, public TAddrLstCard
{
public:
    TAddrLstNode_Item() : TAddrLstNode(ItemType) {}

    qint32 CategoryId = 0;
};

class TAddressListManager
{
public:
    explicit TAddressListManager(ISession &session);
    ~TAddressListManager();
    TAddressListManager(const TAddressListManager &) = delete;
    TAddressListManager &operator=(const TAddressListManager &) = delete;

    void Lock() { FLock.lock(); }
    void UnLock() { FLock.unlock(); }
    // The top level: categories, then cards. Read by the windows under the lock.
    const TAddrLstNodeList &AddrLstNodes() const { return FAddrLstNodes; }

    // ---- Requests: sent only while logged in; the tree changes when the
    // answers arrive.
    void AddAddrLstCategory(const QString &categoryName, qint32 parentCategoryId);
    void ModifyAddrLstCategory(qint32 categoryId, const QString &categoryName);
    void RemoveAddrLstCategory(qint32 categoryId);
    void AddAddrLstItem(qint32 categoryId, const TAddrLstCard &card);
    void ModifyAddrLstItem(qint32 itemId, const TAddrLstCard &card);
    void ChangeAddrLstItemCategory(qint32 itemId, qint32 oldCategoryId, qint32 newCategoryId);
    void RemoveAddrLstItem(qint32 itemId);

    // ---- Lookups (each takes the lock).
    // The first category of that id in pre-order.
    TAddrLstCategoryPtr FindCategory(qint32 categoryId);
    TAddrLstItemPtr FindItem(qint32 itemId);
    // Null for a name blank after trimming; else the first card other than
    // skipItemId whose actual name equals the trimmed name regardless of case.
    TAddrLstItemPtr FindItemByActualName(const QString &name, qint32 skipItemId);
    TAddrLstItemPtr FindItemByMobile(const QString &mobile, qint32 skipItemId);
    void UpdateChildItemCount();

    // ---- Session.
    void InitWhenLoginSuccess(const TBTDOC20 &doc);
    void ClearLoginedData();
    // The tree stays until the next login.
    void UpdateDataWhenLogout();

    // ---- Answer handlers (run by the dispatcher on the main thread).
    static TServerRoutes<TAddressListManager> Routes();
    void OnAddAddrLstCategoryAckExecute(const TBTDOC20 &doc);
    void OnAddAddrLstItemAckExecute(const TBTDOC20 &doc);
    void OnModifyAddrLstCategoryAckExecute(const TBTDOC20 &doc);
    void OnModifyAddrLstItemAckExecute(const TBTDOC20 &doc);
    void OnChangeAddrLstItemCategoryAckExecute(const TBTDOC20 &doc);
    void OnRemoveAddrLstCategoryAckExecute(const TBTDOC20 &doc);
    void OnRemoveAddrLstItemAckExecute(const TBTDOC20 &doc);

private:
    TAddrLstCategoryPtr FindCategoryUnlocked(qint32 categoryId);
    TAddrLstItemPtr FindItemUnlocked(qint32 itemId);
    TAddrLstItemPtr FindItemByText(const char *method, const QString &text, qint32 skipItemId,
                                   QString TAddrLstCard::*field);
    // The category's sub-nodes, or the top level when there is no such category.
    TAddrLstNodeList &ListOfCategory(qint32 categoryId);

    ISession &FSession;
    TAddrLstNodeList FAddrLstNodes;
    std::recursive_mutex FLock;
};
