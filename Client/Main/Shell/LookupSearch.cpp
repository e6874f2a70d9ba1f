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

} // namespace

// The texts of one category's records, prepared in the order its walk
// visits them. Every walk starts at the first record and the records do not
// change between keystrokes (a change reported drops everything), so a walk
// finds the records it visits already prepared, in order: it compares each
// record's place in the list with the one prepared there and reads the
// prepared texts one after the other, never the records themselves. A list
// found changed all the same (another record in a place) makes the
// category's walks match the records themselves until the next search,
// which prepares it again.
class TLookupSearch::TPreparedWalk
{
public:
    void Start()
    {
        if (FStale)
            Clear();
        FNext = 0;
        FGrown = false;
    }

    // After a walk: once it has prepared the whole list nothing more is
    // added, so the room kept for growing is given back.
    void Finish(bool wholeList)
    {
        if (!FGrown || !wholeList)
            return;
        FRecords.shrink_to_fit();
        FTexts.Squeeze();
    }

    void Clear()
    {
        FRecords = {};
        FTexts.Clear();
        FStale = false;
        FNext = 0;
    }

    // Whether record is the one prepared where the walk stands; gives its id.
    bool PreparedNext(const void *record, qint64 &id) const
    {
        if (FStale || FNext >= FRecords.size() || FRecords[FNext].Record.get() != record)
            return false;
        id = FRecords[FNext].Id;
        return true;
    }

    // Moves the walk on past the record; gives the index of its first text,
    // or -1 when the category is stale.
    template <class Record>
    qint64 Visit(const std::shared_ptr<Record> &record, qint64 id,
                 std::initializer_list<const QString *> fields)
    {
        const size_t k = FNext++;
        if (FStale)
            return -1;
        if (k == FRecords.size()) {
            // The texts first: a record is kept only with all of them.
            const quint32 first = FTexts.Count();
            for (const QString *field : fields)
                FTexts.Add(*field);
            FRecords.push_back({record, id, first});
            FGrown = true;
        } else if (k > FRecords.size() || FRecords[k].Record.get() != record.get()) {
            FStale = true;
            return -1;
        }
        return FRecords[k].FirstText;
    }

    bool Matches(const TSpellCodeMatcher &matcher, qint64 first, size_t count) const
    {
        for (size_t i = 0; i < count; ++i)
            if (matcher.Matches(FTexts, quint32(first) + quint32(i)))
                return true;
        return false;
    }

    size_t Bytes() const { return FTexts.Bytes() + FRecords.capacity() * sizeof(TRecord); }

private:
    struct TRecord {
        // Keeps the record, so no other record can take its place.
        std::shared_ptr<const void> Record;
        qint64 Id;
        quint32 FirstText;
    };

    std::vector<TRecord> FRecords;
    TSpellCodeTexts FTexts;
    size_t FNext = 0;
    bool FStale = false;
    bool FGrown = false;
};

// One per category, in the order of TLookupItemType.
struct TLookupSearch::TPrepared {
    TPreparedWalk Walks[6];
};

namespace
{

bool HasId(const std::vector<TLookupItem> &list, qint64 id)
{
    return std::any_of(list.begin(), list.end(), [id](const TLookupItem &i) { return i.Id == id; });
}

class TLookupRun
{
public:
    TLookupRun(const TLookupSources &sources, const TLookupOptions &options, const QString &keyword,
               TLookupSearch::TPrepared *prepared)
        : FSources(sources), FOptions(options), FKeyword(keyword), FMatcher(keyword),
          FPrepared(prepared)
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
    // Whether a record the walk of kind visits is wanted and matches on one
    // of its fields. An unwanted record is not matched, but the walk still
    // moves on past it.
    template <class Record>
    bool Take(TLookupItemType kind, const std::shared_ptr<Record> &record, qint64 id, bool wanted,
              std::initializer_list<const QString *> fields)
    {
        if (!FPrepared)
            return wanted && MatchesAny(FMatcher, fields);
        TLookupSearch::TPreparedWalk &walk = Walk(kind);
        const qint64 first = walk.Visit(record, id, fields);
        if (!wanted)
            return false;
        return first < 0 ? MatchesAny(FMatcher, fields)
                         : walk.Matches(FMatcher, first, fields.size());
    }

    TLookupSearch::TPreparedWalk &Walk(TLookupItemType kind)
    {
        return FPrepared->Walks[int(kind) - 1];
    }

    // Whether the user record is the one prepared where the walk of kind
    // stands; gives its id, known without reading the record.
    bool PreparedUser(TLookupItemType kind, const void *record, qint64 &id)
    {
        return FPrepared && Walk(kind).PreparedNext(record, id);
    }

    bool ExistsOtherUser(qint64 userId) const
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
            qint64 userId = 0;
            if (!PreparedUser(TLookupItemType::DepartUser, node.get(), userId)) {
                if (node->NodeType == TDepartNode::DepartmentNode) {
                    WalkDepartNodes(node->SubNodes);
                    continue;
                }
                if (node->NodeType != TDepartNode::UserNode)
                    continue;
                userId = node->UserId;
            }
            if (Take(TLookupItemType::DepartUser, node, userId, !ExistsOtherUser(userId),
                     {&node->UserName, &node->NickName, &node->ActualName, &node->Mobile,
                      &node->Telephone}))
                FResults.DepartUsers.push_back(
                    {TLookupItemType::DepartUser, userId, {}, node, {}, {}, {}});
        }
    }

    void LookupContacts()
    {
        TManagerLock lock(*FSources.Contacts);
        for (const TContactGroupPtr &group : FSources.Contacts->ContactGroups())
            for (const TContactPtr &contact : group->Contacts) {
                if (Full(FResults.Contacts))
                    return;
                qint64 userId = 0;
                if (!PreparedUser(TLookupItemType::Contact, contact.get(), userId))
                    userId = contact->UserId;
                if (Take(TLookupItemType::Contact, contact, userId, !ExistsOtherUser(userId),
                         {&contact->UserName, &contact->NickName, &contact->ActualName,
                          &contact->RemarkName, &contact->Mobile, &contact->Telephone}))
                    FResults.Contacts.push_back(
                        {TLookupItemType::Contact, userId, {}, contact, {}, {}, {}});
            }
    }

    template <class Manager>
    void LookupRecords(Manager &manager, TLookupItemType kind, std::vector<TLookupItem> &out)
    {
        TManagerLock lock(manager);
        for (const auto &record : manager.Records()) {
            if (Full(out))
                return;
            // Found by its id, or else by its name.
            const bool byId = QString::number(record->RecordId()).contains(FKeyword);
            const QString name = record->RecordName();
            if (!Take(kind, record, record->RecordId(), !byId, {&name}) && !byId)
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
                if (Take(TLookupItemType::AddrLstItem, node, card->NodeId,
                         !HasId(FResults.AddrLstItems, card->NodeId),
                         {&card->ActualName, &card->Mobile}))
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
            const bool card =
                FSources.AddressList && FSources.AddressList->FindItemByMobile(number->Mobile, 0);
            if (Take(TLookupItemType::Other, number, number->SId, !card, {&number->Mobile}))
                FResults.Others.push_back(
                    {TLookupItemType::Other, number->SId, number->Mobile, {}, {}, {}, {}});
        }
    }

    const TLookupSources &FSources;
    const TLookupOptions &FOptions;
    const QString FKeyword;
    const TSpellCodeMatcher FMatcher;
    TLookupSearch::TPrepared *const FPrepared;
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
    return TLookupRun(sources, options, keyword, nullptr).Run();
}

TLookupSearch::TLookupSearch(const TLookupSources &sources)
    : FSources(sources), FPrepared(std::make_unique<TPrepared>())
{
}

TLookupSearch::~TLookupSearch() = default;

TLookupResults TLookupSearch::Run(const TLookupOptions &options, const QString &keyword)
{
    for (TPreparedWalk &walk : FPrepared->Walks)
        walk.Start();
    TLookupResults results = TLookupRun(FSources, options, keyword, FPrepared.get()).Run();
    for (int kind = int(TLookupItemType::DepartUser); kind <= int(TLookupItemType::Other); ++kind)
        FPrepared->Walks[kind - 1].Finish(int(results.OfKind(TLookupItemType(kind)).size()) <
                                          MaxLookupItems);
    return results;
}

void TLookupSearch::DropPrepared()
{
    for (TPreparedWalk &walk : FPrepared->Walks)
        walk.Clear();
}

size_t TLookupSearch::PreparedBytes() const
{
    size_t bytes = 0;
    for (const TPreparedWalk &walk : FPrepared->Walks)
        bytes += walk.Bytes();
    return bytes;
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
