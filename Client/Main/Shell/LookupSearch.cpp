#include "LookupSearch.h"

#include "VTBugReport.h"
#include "VTCore_AddressList.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_Groups.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_Rooms.h"
#include "VTCore_SMSExMobiles.h"
#include "uSpellCode.h"

#include <algorithm>
#include <initializer_list>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, LookupResultUnit, method};
}

bool Full(const std::vector<TLookupItem> &list)
{
    return int(list.size()) >= MaxLookupItems;
}

bool MatchesAny(const TSpellCodeMatcher &matcher, std::initializer_list<const QString *> fields)
{
    return std::any_of(fields.begin(), fields.end(),
                       [&](const QString *field) { return matcher.Matches(*field); });
}

bool HasId(const std::vector<TLookupItem> &list, qint64 id)
{
    return std::any_of(list.begin(), list.end(), [id](const TLookupItem &i) { return i.Id == id; });
}

class TLookupRun
{
public:
    TLookupRun(const TLookupSources &sources, const TLookupOptions &options, const QString &keyword)
        : FSources(sources), FOptions(options), FKeyword(keyword), FMatcher(keyword)
    {
    }

    TLookupResults Run()
    {
        if (FKeyword.isEmpty())
            return {};
        // Each walk holds only its own manager's lock, and a failing walk
        // ends only itself.
        if (FSources.Departments)
            Guarded(Site("TfrmPopupForm_LookupResult.InternalLookupDepartNodes"), [&] {
                TManagerLock lock(*FSources.Departments);
                WalkDepartNodes(FSources.Departments->DepartNodes());
            });
        if (FSources.Contacts)
            Guarded(Site("TfrmPopupForm_LookupResult.DoLookup"), [&] { LookupContacts(); });
        if (FOptions.IncludeGroups && FSources.Groups)
            Guarded(Site("TfrmPopupForm_LookupResult.DoLookup"), [&] {
                LookupRecords(*FSources.Groups, TLookupItemType::Group, FResults.Groups);
            });
        if (FOptions.IncludeRooms && FSources.Rooms)
            Guarded(Site("TfrmPopupForm_LookupResult.DoLookup"),
                    [&] { LookupRecords(*FSources.Rooms, TLookupItemType::Room, FResults.Rooms); });
        if (FOptions.IncludeAddressList && FSources.AddressList)
            Guarded(Site("TfrmPopupForm_LookupResult.InternalLookupAddrLstNodes"), [&] {
                TManagerLock lock(*FSources.AddressList);
                WalkAddrLstNodes(FSources.AddressList->AddrLstNodes());
            });
        if (FOptions.IncludeOthers && FSources.ExMobiles)
            Guarded(Site("TfrmPopupForm_LookupResult.DoLookup"), [&] { LookupOthers(); });
        return std::move(FResults);
    }

private:
    bool ExistsOtherUser(qint32 userId) const
    {
        return HasId(FResults.DepartUsers, userId) || HasId(FResults.Contacts, userId);
    }

    // The bound is checked before every node at every level, so the walk
    // ends as soon as the list is full.
    void WalkDepartNodes(const TDepartNodeList &nodes)
    {
        for (const TDepartNodePtr &node : nodes) {
            if (Full(FResults.DepartUsers))
                return;
            if (node->NodeType == TDepartNode::DepartmentNode) {
                WalkDepartNodes(node->SubNodes);
            } else if (node->NodeType == TDepartNode::UserNode && !ExistsOtherUser(node->UserId) &&
                       MatchesAny(FMatcher, {&node->UserName, &node->NickName, &node->ActualName,
                                             &node->Mobile, &node->Telephone})) {
                FResults.DepartUsers.push_back(
                    {TLookupItemType::DepartUser, node->UserId, {}, node, {}, {}, {}});
            }
        }
    }

    void LookupContacts()
    {
        TManagerLock lock(*FSources.Contacts);
        for (const TContactGroupPtr &group : FSources.Contacts->ContactGroups())
            for (const TContactPtr &contact : group->Contacts) {
                if (Full(FResults.Contacts))
                    return;
                if (!ExistsOtherUser(contact->UserId) &&
                    MatchesAny(FMatcher,
                               {&contact->UserName, &contact->NickName, &contact->ActualName,
                                &contact->RemarkName, &contact->Mobile, &contact->Telephone}))
                    FResults.Contacts.push_back(
                        {TLookupItemType::Contact, contact->UserId, {}, contact, {}, {}, {}});
            }
    }

    template <class Manager>
    void LookupRecords(Manager &manager, TLookupItemType kind, std::vector<TLookupItem> &out)
    {
        TManagerLock lock(manager);
        for (const auto &record : manager.Records()) {
            if (Full(out))
                return;
            if (!QString::number(record->RecordId()).contains(FKeyword) &&
                !FMatcher.Matches(record->RecordName()))
                continue;
            TLookupItem item{kind, record->RecordId(), {}, {}, {}, {}, {}};
            if constexpr (std::is_same_v<Manager, TGroupManager>)
                item.Group = record;
            else
                item.Room = record;
            out.push_back(std::move(item));
        }
    }

    void WalkAddrLstNodes(const TAddrLstNodeList &nodes)
    {
        for (const TAddrLstNodePtr &node : nodes) {
            if (Full(FResults.AddrLstItems))
                return;
            if (node->NodeType == TAddrLstNode::CategoryType) {
                WalkAddrLstNodes(static_cast<const TAddrLstNode_Category &>(*node).SubNodes);
            } else if (node->NodeType == TAddrLstNode::ItemType) {
                const auto card = std::static_pointer_cast<TAddrLstNode_Item>(node);
                if (!HasId(FResults.AddrLstItems, card->NodeId) &&
                    MatchesAny(FMatcher, {&card->ActualName, &card->Mobile}))
                    FResults.AddrLstItems.push_back({TLookupItemType::AddrLstItem,
                                                     card->NodeId,
                                                     card->Mobile,
                                                     {},
                                                     {},
                                                     {},
                                                     card});
            }
        }
    }

    void LookupOthers()
    {
        // Copied out first: the address list's lookup takes that manager's
        // lock, never while this one is held.
        std::vector<TSMSExMobilePtr> numbers;
        {
            TManagerLock lock(*FSources.ExMobiles);
            numbers.assign(FSources.ExMobiles->Items().begin(), FSources.ExMobiles->Items().end());
        }
        for (const TSMSExMobilePtr &number : numbers) {
            if (Full(FResults.Others))
                return;
            if (FSources.AddressList && FSources.AddressList->FindItemByMobile(number->Mobile, 0))
                continue;
            if (FMatcher.Matches(number->Mobile))
                FResults.Others.push_back(
                    {TLookupItemType::Other, number->SId, number->Mobile, {}, {}, {}, {}});
        }
    }

    const TLookupSources &FSources;
    const TLookupOptions &FOptions;
    const QString FKeyword;
    const TSpellCodeMatcher FMatcher;
    TLookupResults FResults;
};

} // namespace

bool TLookupResults::Empty() const
{
    return DepartUsers.empty() && Contacts.empty() && Groups.empty() && Rooms.empty() &&
           AddrLstItems.empty() && Others.empty();
}

const std::vector<TLookupItem> &TLookupResults::OfKind(TLookupItemType kind) const
{
    switch (kind) {
    case TLookupItemType::DepartUser:
        return DepartUsers;
    case TLookupItemType::Contact:
        return Contacts;
    case TLookupItemType::Group:
        return Groups;
    case TLookupItemType::Room:
        return Rooms;
    case TLookupItemType::AddrLstItem:
        return AddrLstItems;
    case TLookupItemType::Other:
        break;
    }
    return Others;
}

TLookupResults RunLookup(const TLookupSources &sources, const TLookupOptions &options,
                         const QString &keyword)
{
    return TLookupRun(sources, options, keyword).Run();
}

int LookupResultsHeight(const TLookupResults &results)
{
    int height = 0;
    auto add = [&](int pixels) { height = std::min(height + pixels, LookupMaxHeight); };
    if (!results.DepartUsers.empty() || !results.Contacts.empty()) {
        add(LookupHeadHeight + LookupRowHeight * int(results.DepartUsers.size()));
        add(LookupRowHeight * int(results.Contacts.size()));
    }
    for (const auto *list :
         {&results.Groups, &results.Rooms, &results.AddrLstItems, &results.Others})
        if (!list->empty())
            add(LookupHeadHeight + LookupRowHeight * int(list->size()));
    return height;
}
