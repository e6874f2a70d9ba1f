#include "ContactPicker.h"

#include "NameOrder.h"
#include "OnlineRule.h"
#include "VTCore_Departments.h"
#include "VTUI_Resource.h"
#include "VTUI_RowPainter.h"

#include <algorithm>

namespace
{

// The contact group that holds the black list: never offered.
constexpr qint32 BlackListGroupId = 2;
constexpr int GroupHeight = 28;
constexpr int PersonHeight = 30;

bool IsPerson(TPickerKind kind)
{
    return kind == pkContact || kind == pkDepartUser || kind == pkAddrItem;
}

// Users before departments at every level, the users by their order number
// (higher first), then by name; departments keep the manager's order.
void SortDepartLevel(std::vector<TPickerNode> &nodes, const TNameOrder &order,
                     const std::unordered_map<qint32, TDepartUserCopy> &users)
{
    std::stable_partition(nodes.begin(), nodes.end(),
                          [](const TPickerNode &node) { return node.Kind == pkDepartUser; });
    const auto usersEnd = std::find_if(nodes.begin(), nodes.end(), [](const TPickerNode &node) {
        return node.Kind != pkDepartUser;
    });
    // Each name collated once: the sort compares keys.
    struct TSortItem {
        qint32 Order = 0;
        TNameKey Name;
        TPickerNode Node;
    };
    std::vector<TSortItem> block;
    block.reserve(size_t(usersEnd - nodes.begin()));
    for (auto it = nodes.begin(); it != usersEnd; ++it) {
        const auto found = users.find(qint32(it->Id));
        block.push_back({found == users.end() ? 0 : found->second.OrderIndex, order.Key(it->Name),
                         std::move(*it)});
    }
    std::stable_sort(block.begin(), block.end(), [](const TSortItem &a, const TSortItem &b) {
        if (a.Order != b.Order)
            return a.Order > b.Order;
        return a.Name.Compare(b.Name) < 0;
    });
    for (size_t i = 0; i < block.size(); ++i)
        nodes[i] = std::move(block[i].Node);
    for (TPickerNode &node : nodes)
        if (!node.Children.empty())
            SortDepartLevel(node.Children, order, users);
}

void AddDepartNodes(std::vector<TPickerNode> &into, const std::vector<TDepartShapeNode> &shape,
                    const TDepartTreeCopy &tree, const std::unordered_set<qint32> &excluded)
{
    for (const TDepartShapeNode &node : shape) {
        if (node.User) {
            if (excluded.count(qint32(node.Id)))
                continue;
            const auto user = tree.Users.find(qint32(node.Id));
            TPickerNode &added = into.emplace_back();
            added.Kind = pkDepartUser;
            added.Id = node.Id;
            if (user != tree.Users.end()) {
                added.Name = user->second.Name;
                added.Sex = user->second.Sex;
                added.Person = user->second.Record;
                added.Account = user->second.Account;
            }
            continue;
        }
        TPickerNode &added = into.emplace_back();
        added.Kind = pkDepart;
        added.Id = node.Id;
        if (const auto depart = tree.Departs.find(node.Id); depart != tree.Departs.end()) {
            added.Name = depart->second.Name;
            added.Count = depart->second.Users;
        }
        AddDepartNodes(added.Children, node.Children.Nodes(), tree, excluded);
    }
}

void AddAddrNodes(std::vector<TPickerNode> &into, const std::vector<TAddrLstShapeNode> &shape,
                  const TAddrLstTreeCopy &tree, const std::unordered_set<qint32> &excluded)
{
    for (const TAddrLstShapeNode &node : shape) {
        if (node.Item && excluded.count(node.Id))
            continue;
        TPickerNode &added = into.emplace_back();
        added.Kind = node.Item ? pkAddrItem : pkAddrCategory;
        added.Id = node.Id;
        if (node.Item) {
            if (const auto item = tree.Items.find(node.Id); item != tree.Items.end()) {
                added.Name = item->second.Name;
                added.Mobile = item->second.Mobile;
            }
        } else {
            if (const auto category = tree.Categories.find(node.Id);
                category != tree.Categories.end()) {
                added.Name = category->second.Name;
                added.Count = category->second.ItemCount;
            }
            AddAddrNodes(added.Children, node.Children, tree, excluded);
        }
    }
}

TPickerEntry EntryOf(const TPickerNode &node)
{
    return {node.Kind, node.Id, node.Name, node.Mobile, node.Sex, node.Person, node.Account};
}

TListRow RowOf(const TPickerNode &node)
{
    TListRow row;
    row.Key = {int(node.Kind), node.Key};
    const bool person = IsPerson(node.Kind);
    row.Text = person ? PickerPersonText(node.Kind, node.Name, node.Account, node.Mobile)
               : node.Kind == pkOrgRoot || node.Kind == pkContactsRoot || node.Kind == pkAddrRoot
                   ? node.Name
                   : node.Name + QStringLiteral("[%1]").arg(node.Count);
    row.Height = person ? PersonHeight : GroupHeight;
    row.Expanded = node.Expanded;
    if (person)
        row.Face = PickerPersonPicture(node.Kind, node.Sex, node.Person);
    for (const TPickerNode &child : node.Children)
        row.Children.push_back(RowOf(child));
    return row;
}

} // namespace

QImage PickerPersonPicture(TPickerKind kind, quint8 sex, const std::weak_ptr<TOtherUser> &person,
                           TFaceStep step)
{
    if (kind != pkAddrItem)
        return PersonLookOf({ReadPersonFace(person, step).Frame, true, sex, 0, 0, false}).Face;
    const TBitmapPtr icon =
        ResourceManager().GetImageByName(QStringLiteral("AddressListView\\User.png"));
    return icon ? *icon : QImage();
}

QString PickerPersonText(TPickerKind kind, const QString &name, const QString &account,
                         const QString &mobile)
{
    return name + u'(' + (kind == pkAddrItem ? mobile : account) + u')';
}

bool IsPickerGroup(TPickerKind kind)
{
    return kind == pkContactGroup || kind == pkDepart || kind == pkAddrCategory;
}

TContactPicker::TContactPicker(TPickerSources sources, const TPickContactsOptions &options)
    : FSources(std::move(sources)), FOptions(options),
      FExcludedUsers(options.ExcludeUserIds.cbegin(), options.ExcludeUserIds.cend()),
      FExcludedItems(options.ExcludeAddrLstItemIds.cbegin(), options.ExcludeAddrLstItemIds.cend())
{
    Build();
}

void TContactPicker::Build()
{
    const TNameOrder order;
    FRoots.clear();
    TPickerNode &org = FRoots.emplace_back();
    org.Kind = pkOrgRoot;
    org.Name = QStringLiteral(u"组织机构");
    AddDepartNodes(org.Children, FSources.Departs.Roots, FSources.Departs, FExcludedUsers);
    SortDepartLevel(org.Children, order, FSources.Departs.Users);
    TPickerNode &contacts = FRoots.emplace_back();
    contacts.Kind = pkContactsRoot;
    contacts.Name = QStringLiteral(u"所有联系人");
    BuildContactGroups(contacts);
    if (FOptions.SMSMode) {
        TPickerNode &addr = FRoots.emplace_back();
        addr.Kind = pkAddrRoot;
        addr.Name = QStringLiteral(u"通讯录");
        AddAddrNodes(addr.Children, FSources.AddressList.Roots, FSources.AddressList,
                     FExcludedItems);
    }
    FIndex.clear();
    Index(FRoots);
}

void TContactPicker::BuildContactGroups(TPickerNode &root)
{
    const TNameOrder order;
    root.Children.clear();
    for (const TPickerContactGroup &group : FSources.ContactGroups) {
        if (group.Id == BlackListGroupId)
            continue;
        TPickerNode &head = root.Children.emplace_back();
        head.Kind = pkContactGroup;
        head.Id = group.Id;
        head.Name = group.Name;
        for (const TPickerContact &contact : group.Contacts) {
            if (FExcludedUsers.count(contact.UserId))
                continue;
            TPickerNode &node = head.Children.emplace_back();
            node.Kind = pkContact;
            node.Id = contact.UserId;
            node.Name = contact.Name;
            node.Sex = contact.Sex;
            node.Online = DesktopOnline(contact.LoginStatus);
            node.Person = contact.Person;
            node.Account = contact.Account;
        }
        // By name, then the online contacts first, each part in name order.
        std::stable_sort(head.Children.begin(), head.Children.end(),
                         [&](const TPickerNode &a, const TPickerNode &b) {
                             return order.Compare(a.Name, b.Name) < 0;
                         });
        std::stable_partition(head.Children.begin(), head.Children.end(),
                              [](const TPickerNode &node) { return node.Online; });
        head.Count = int(head.Children.size());
    }
    // The first group keeps the first place; the rest by name, ordinally.
    if (root.Children.size() > 2)
        std::stable_sort(root.Children.begin() + 1, root.Children.end(),
                         [](const TPickerNode &a, const TPickerNode &b) {
                             return QString::compare(a.Name, b.Name, Qt::CaseSensitive) < 0;
                         });
}

void TContactPicker::Index(std::vector<TPickerNode> &nodes)
{
    for (TPickerNode &node : nodes) {
        if (node.Key == 0)
            node.Key = FNextKey++;
        FIndex[node.Key] = &node;
        Index(node.Children);
    }
}

const TPickerNode *TContactPicker::Node(qint64 key) const
{
    const auto found = FIndex.find(key);
    return found == FIndex.end() ? nullptr : found->second;
}

TPickerNode *TContactPicker::Find(qint64 key)
{
    const auto found = FIndex.find(key);
    return found == FIndex.end() ? nullptr : found->second;
}

bool TContactPicker::Add(const TPickerEntry &entry)
{
    // One entry per id, whatever its kind.
    if (!FSelectedIds.insert(entry.Id).second)
        return false;
    FSelected.push_back(entry);
    return true;
}

void TContactPicker::AddUnder(const TPickerNode &node)
{
    for (const TPickerNode &child : node.Children) {
        if (IsPerson(child.Kind))
            Add(EntryOf(child));
        else
            AddUnder(child);
    }
}

bool TContactPicker::Click(qint64 key, bool addAll)
{
    TPickerNode *node = Find(key);
    if (!node)
        return false;
    if (IsPerson(node->Kind)) {
        Add(EntryOf(*node));
        return false;
    }
    if (addAll && IsPickerGroup(node->Kind)) {
        AddUnder(*node);
        return false;
    }
    node->Expanded = !node->Expanded;
    return true;
}

bool TContactPicker::AddFound(TPickerKind kind, qint64 id)
{
    TPickerEntry entry{kind, id, {}, {}, 0};
    if (kind == pkDepartUser) {
        const auto user = FSources.Departs.Users.find(qint32(id));
        if (user == FSources.Departs.Users.end())
            return false;
        entry.Name = user->second.Name;
        entry.Sex = user->second.Sex;
        entry.Person = user->second.Record;
        entry.Account = user->second.Account;
    } else if (kind == pkContact) {
        bool found = false;
        for (const TPickerContactGroup &group : FSources.ContactGroups)
            for (const TPickerContact &contact : group.Contacts)
                if (!found && contact.UserId == id) {
                    entry.Name = contact.Name;
                    entry.Sex = contact.Sex;
                    entry.Person = contact.Person;
                    entry.Account = contact.Account;
                    found = true;
                }
        if (!found)
            return false;
    } else if (kind == pkAddrItem && FOptions.SMSMode) {
        const auto item = FSources.AddressList.Items.find(qint32(id));
        if (item == FSources.AddressList.Items.end())
            return false;
        entry.Name = item->second.Name;
        entry.Mobile = item->second.Mobile;
    } else {
        return false;
    }
    return Add(entry);
}

void TContactPicker::RemoveSelected(size_t index)
{
    if (index >= FSelected.size())
        return;
    FSelectedIds.erase(FSelected[index].Id);
    FSelected.erase(FSelected.begin() + qsizetype(index));
}

bool TContactPicker::RemoveContact(qint32 userId)
{
    if (FRoots.size() < 2)
        return false;
    bool removed = false;
    for (TPickerNode &group : FRoots[1].Children) {
        const auto before = group.Children.size();
        std::erase_if(group.Children, [&](const TPickerNode &node) { return node.Id == userId; });
        if (group.Children.size() != before) {
            group.Count = int(group.Children.size());
            removed = true;
        }
    }
    for (TPickerContactGroup &group : FSources.ContactGroups)
        std::erase_if(group.Contacts, [&](const TPickerContact &c) { return c.UserId == userId; });
    if (!removed)
        return false;
    std::erase_if(FSelected, [&](const TPickerEntry &entry) { return entry.Id == userId; });
    FSelectedIds.erase(userId);
    FIndex.clear();
    Index(FRoots);
    return true;
}

bool TContactPicker::ContactsRead(const std::vector<TPickerContactGroup> &groups)
{
    std::vector<qint32> gone;
    for (const TPickerContactGroup &group : FSources.ContactGroups)
        for (const TPickerContact &contact : group.Contacts) {
            const bool still = std::any_of(groups.begin(), groups.end(), [&](const auto &g) {
                return std::any_of(
                    g.Contacts.begin(), g.Contacts.end(),
                    [&](const TPickerContact &c) { return c.UserId == contact.UserId; });
            });
            if (!still)
                gone.push_back(contact.UserId);
        }
    bool changed = false;
    for (const qint32 userId : gone)
        changed = RemoveContact(userId) || changed;
    return changed;
}

TPickedContacts TContactPicker::Result(const std::function<TPickedUserNames(qint32)> &names) const
{
    TPickedContacts result;
    for (const TPickerEntry &entry : FSelected) {
        if (entry.Kind == pkAddrItem) {
            if (FOptions.SMSMode) {
                result.AddrLstItemIds.append(qint32(entry.Id));
                result.AddrLstItemNames.append(entry.Name);
            }
            continue;
        }
        const TPickedUserNames userNames = names ? names(qint32(entry.Id)) : TPickedUserNames{};
        result.UserIds.append(qint32(entry.Id));
        result.NickNames.append(userNames.NickName);
        result.ActualNames.append(userNames.ActualName);
    }
    return result;
}

std::vector<TListRow> TContactPicker::TreeRows() const
{
    std::vector<TListRow> rows;
    rows.reserve(FRoots.size());
    for (const TPickerNode &root : FRoots)
        rows.push_back(RowOf(root));
    return rows;
}

std::vector<TListRow> TContactPicker::SelectedRows() const
{
    std::vector<TListRow> rows;
    rows.reserve(FSelected.size());
    for (const TPickerEntry &entry : FSelected) {
        TListRow row;
        // Keyed by the kind and the record's id, unique in the list.
        row.Key = {int(entry.Kind), entry.Id};
        row.Text = PickerPersonText(entry.Kind, entry.Name, entry.Account, entry.Mobile);
        row.Height = PersonHeight;
        row.Face = PickerPersonPicture(entry.Kind, entry.Sex, entry.Person);
        rows.push_back(std::move(row));
    }
    return rows;
}
