#pragma once
// The contact picker's state apart from its widgets: the trees the user
// picks from (the organisation, the contact groups, and in SMS mode the
// address list), built from copies of the managers' lists, and the people
// picked so far. Nodes and entries hold ids and copied texts only, so a
// logout or a push that frees a record leaves nothing dangling here.
//
// Main thread only (the name order collates).

#include "ContactPicking.h"
#include "PersonFaces.h"
#include "PickerReads.h"
#include "VTUI_ListModel.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// What a node of the trees stands for.
enum TPickerKind : int {
    pkOrgRoot = 1,
    pkContactsRoot = 2,
    pkAddrRoot = 3,
    pkContactGroup = 4,
    pkContact = 5,
    pkDepartUser = 6,
    pkAddrItem = 7,
    pkDepart = 8,
    pkAddrCategory = 9,
};

struct TPickerNode {
    TPickerKind Kind = pkOrgRoot;
    qint64 Id = 0; // the record's id: user, item, department, contact group
    QString Name;
    QString Mobile; // address-list items
    quint8 Sex = 0;
    bool Online = false;
    int Count = 0; // groups: the people under it, shown as "[n]"
    bool Expanded = false;
    qint64 Key = 0;                   // the node's row key, unique in the tree
    std::weak_ptr<TOtherUser> Person; // a user's record, for the face
    std::vector<TPickerNode> Children;
    QString Account; // a user's login name
};

// One picked person: a contact, an organisation user or an address-list item.
struct TPickerEntry {
    TPickerKind Kind = pkContact;
    qint64 Id = 0;
    QString Name;
    QString Mobile;
    quint8 Sex = 0;
    std::weak_ptr<TOtherUser> Person;
    QString Account;
};

// A person's row text: a user's name with his login name, "name(account)";
// an address-list item's name with its mobile number.
QString PickerPersonText(TPickerKind kind, const QString &name, const QString &account,
                         const QString &mobile);

// Whether a node heads other nodes (the add-all strip applies).
bool IsPickerGroup(TPickerKind kind);
// A person's picture: the own face (in colour whatever the presence) after
// step, else the default face by sex; or the address list's entry icon.
QImage PickerPersonPicture(TPickerKind kind, quint8 sex, const std::weak_ptr<TOtherUser> &person,
                           TFaceStep step = TFaceStep::Keep);

class TContactPicker
{
public:
    TContactPicker(TPickerSources sources, const TPickContactsOptions &options);
    // The index points into the trees.
    TContactPicker(const TContactPicker &) = delete;
    TContactPicker &operator=(const TContactPicker &) = delete;

    const std::vector<TPickerNode> &Roots() const { return FRoots; }
    const std::vector<TPickerEntry> &Selected() const { return FSelected; }
    bool SMSMode() const { return FOptions.SMSMode; }
    // The node of a row key; null for none (valid until the tree changes).
    const TPickerNode *Node(qint64 key) const;

    // A click on a node: a person is picked; with addAll on a group every
    // person under it is picked in tree order; any other click on a group
    // opens or closes it. True when the tree's shape changed.
    bool Click(qint64 key, bool addAll);
    // Picks an entry unless one of its id is there; true when added.
    bool Add(const TPickerEntry &entry);
    // A lookup result: an organisation user, a contact or an address-list
    // item by id, found in the lists whatever the trees leave out.
    bool AddFound(TPickerKind kind, qint64 id);
    void RemoveSelected(size_t index);
    // A contact was removed: out of its groups and, when he was listed
    // there, out of the picked people. True when anything changed.
    bool RemoveContact(qint32 userId);
    // The contact groups read again: contacts no longer listed go (as
    // RemoveContact). True when anything changed.
    bool ContactsRead(const std::vector<TPickerContactGroup> &groups);

    // The answer: users (contacts and organisation users) with their names,
    // the address-list items in SMS mode only.
    TPickedContacts Result(const std::function<TPickedUserNames(qint32)> &names) const;

    // The rows of the trees and of the picked list.
    std::vector<TListRow> TreeRows() const;
    std::vector<TListRow> SelectedRows() const;

private:
    void Build();
    void BuildContactGroups(TPickerNode &root);
    void Index(std::vector<TPickerNode> &nodes);
    void AddUnder(const TPickerNode &node);
    TPickerNode *Find(qint64 key);

    TPickerSources FSources;
    TPickContactsOptions FOptions;
    // The options' lists as sets: a large group leaves out thousands.
    std::unordered_set<qint32> FExcludedUsers, FExcludedItems;
    std::vector<TPickerNode> FRoots;
    std::vector<TPickerEntry> FSelected;
    std::unordered_set<qint64> FSelectedIds;
    std::unordered_map<qint64, TPickerNode *> FIndex;
    qint64 FNextKey = 1;
};
