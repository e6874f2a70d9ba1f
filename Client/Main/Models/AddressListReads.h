#pragma once
// What the address-list windows read of the address book, under its
// manager's lock: the tree's shape by ids, each category's name, parent and
// card count, each card's name, mobile and category; and one card's values
// for the entry window. The windows draw from these copies and keep no node.

#include "VTCore_AddressList.h"

#include <QString>
#include <optional>
#include <unordered_map>
#include <vector>

struct TAddrLstShapeNode {
    bool Item = false;
    qint32 Id = 0;
    std::vector<TAddrLstShapeNode> Children; // categories only
};

struct TAddrLstCategoryCopy {
    QString Name;
    qint32 ParentId = 0;
    qint32 ItemCount = 0;
};

struct TAddrLstItemCopy {
    QString Name;
    QString Mobile;
    qint32 CategoryId = 0;
};

struct TAddrLstTreeCopy {
    std::vector<TAddrLstShapeNode> Roots;
    // The first node of each id in pre-order, as the manager's lookups.
    std::unordered_map<qint32, TAddrLstCategoryCopy> Categories;
    std::unordered_map<qint32, TAddrLstItemCopy> Items;
};

struct TAddrLstCardCopy {
    qint32 ItemId = 0;
    qint32 CategoryId = 0;
    TAddrLstCard Card;
};

TAddrLstTreeCopy ReadAddrLstTree(TAddressListManager &list);
// The nodes of the top level, categories and cards.
int ReadAddrLstTopCount(TAddressListManager &list);
// None for an id the address book does not hold.
std::optional<TAddrLstCardCopy> ReadAddrLstCard(TAddressListManager &list, qint32 itemId);
