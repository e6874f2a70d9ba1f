#include "LookupSearch.h"

#include "ClientSession.h"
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
#include <chrono>
#include <initializer_list>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, LookupResultUnit, method};
}

using TClock = std::chrono::steady_clock;

// How far a check looks for a record among those listed before.
constexpr size_t OldRecordsAhead = 32;
// The ids of records whose texts a check compares, at most.
constexpr size_t MaxCheckIds = 256;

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
// change between keystrokes unless a change is reported, so a walk finds the
// records it visits already prepared, in order: it compares each record's
// place in the list with the one prepared there and reads the prepared texts
// one after the other, never the records themselves.
//
// After a change is reported (or a list was found changed all the same:
// another record in a place, which makes that walk match the records
// themselves) the next walk checks: it goes through the whole list, even
// past a full list of results, and lists the records again. A record added
// or moved is read and spelled; one still in the list keeps its prepared
// texts unless the report named its id (or named none), when its texts are
// compared with the record's and spelled again if they differ. Reading
// every record of a large list costs more than a keystroke may take, so
// only the records named are read. Texts are only ever added: those of
// records changed or gone stay in the buffer until they are as many as the
// others, when the buffer is made again from the texts still in use.
class TLookupSearch::TPreparedWalk
{
public:
    // ids empty: every record's texts.
    void Recheck(const std::vector<qint64> &ids)
    {
        if (FRecords.empty())
            return;
        FRecheck = true;
        FCheckAll = FCheckAll || ids.empty();
        FCheckIds.insert(FCheckIds.end(), ids.begin(), ids.end());
        // Many reports before a search: comparing every text costs less.
        if (FCheckIds.size() > MaxCheckIds) {
            FCheckAll = true;
            FCheckIds.clear();
        }
    }
    // Whether this walk lists the records again, to the end of the list.
    bool Checking() const { return FChecking; }

    void Start()
    {
        FNext = 0;
        FGrown = false;
        FEnded = false;
        FChecking = FRecheck || FStale;
        // A list found changed without a report: any text may have changed.
        FCheckAll = FCheckAll || FStale;
        FRecheck = FStale = false;
        if (!FChecking)
            return;
        FOld = std::move(FRecords);
        FRecords = {};
        FRecords.reserve(FOld.size());
        FOldNext = 0;
    }

    // The walk went through its list, or up to a full list of results.
    void Ended() { FEnded = true; }

    void Finish(bool full)
    {
        const bool wholeList = FEnded && (FChecking || !full);
        if (FChecking) {
            // A check not made to the end (no search, or the walk failed)
            // is made again the next time; the records it did not reach
            // stay listed as they were.
            if (!wholeList)
                for (size_t at = FOldNext; at < FOld.size(); ++at)
                    if (FOld[at].Record)
                        FRecords.push_back(std::move(FOld[at]));
            FRecheck = !wholeList;
            if (wholeList) {
                FCheckAll = false;
                FCheckIds.clear();
            }
            FChecking = false;
            FOld = {};
            if (FTexts.Count() > 2 * FRecords.size() * FFields + 1024)
                Compact();
        }
        if (!FGrown || !wholeList)
            return;
        FRecords.shrink_to_fit();
        FTexts.Squeeze();
    }

    void Clear()
    {
        FRecords = {};
        FTexts.Clear();
        FOld = {};
        FStale = FRecheck = FChecking = FCheckAll = false;
        FCheckIds.clear();
        FNext = 0;
    }

    // Whether the record the walk visits next is read (rather than taken
    // as prepared), outside a check.
    bool ReadsNext() const { return FStale || FNext >= FRecords.size(); }

    // Whether record is the one prepared where the walk stands; gives its id.
    bool PreparedNext(const void *record, qint64 &id) const
    {
        if (FChecking) {
            // A record still in its place, whose texts are not checked.
            if (FOldNext >= FOld.size() || FOld[FOldNext].Record.get() != record ||
                Suspect(FOld[FOldNext].Id))
                return false;
            id = FOld[FOldNext].Id;
            return true;
        }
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
            TRecord *old = FChecking ? FindOld(record.get()) : nullptr;
            if (old && (!Suspect(old->Id) || HoldsAll(old->FirstText, fields))) {
                // Moved, not copied: a copy would touch every record's count.
                FRecords.push_back({std::move(old->Record), id, old->FirstText});
            } else {
                FRecords.push_back({record, id, Add(fields)});
            }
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
    size_t Spelled() const { return FSpelled; }

private:
    struct TRecord {
        // Keeps the record, so no other record can take its place.
        std::shared_ptr<const void> Record;
        qint64 Id;
        quint32 FirstText;
    };

    quint32 Add(std::initializer_list<const QString *> fields)
    {
        const quint32 first = FTexts.Count();
        for (const QString *field : fields)
            FTexts.Add(*field);
        FFields = fields.size();
        FSpelled += fields.size();
        return first;
    }

    bool Suspect(qint64 id) const
    {
        return FCheckAll || std::find(FCheckIds.begin(), FCheckIds.end(), id) != FCheckIds.end();
    }

    bool HoldsAll(quint32 first, std::initializer_list<const QString *> fields) const
    {
        for (const QString *field : fields)
            if (!FTexts.Holds(first++, *field))
                return false;
        return true;
    }

    // The record as listed before the check, if it was. Records keep their
    // order, so the one after the last found is tried first, then those a
    // few places further (records removed). Any other record is taken as
    // added: one moved far is spelled again, which is only slower.
    TRecord *FindOld(const void *record)
    {
        const size_t end = std::min(FOld.size(), FOldNext + OldRecordsAhead);
        for (size_t at = FOldNext; at < end; ++at)
            if (FOld[at].Record.get() == record) {
                FOldNext = at + 1;
                return &FOld[at];
            }
        return nullptr;
    }

    // The buffer made again from the texts of the records listed.
    void Compact()
    {
        TSpellCodeTexts texts;
        texts.Reserve(FRecords.size() * FFields);
        for (TRecord &record : FRecords) {
            const quint32 first = texts.Count();
            for (size_t i = 0; i < FFields; ++i)
                texts.AddCopy(FTexts, record.FirstText + quint32(i));
            record.FirstText = first;
        }
        FTexts = std::move(texts);
    }

    std::vector<TRecord> FRecords;
    TSpellCodeTexts FTexts;
    size_t FFields = 0; // texts per record
    size_t FSpelled = 0;
    size_t FNext = 0;
    bool FStale = false;
    bool FGrown = false;
    bool FEnded = false;
    bool FRecheck = false;
    bool FChecking = false;
    // The records whose texts the next check compares.
    bool FCheckAll = false;
    std::vector<qint64> FCheckIds;
    // While checking: the records as listed before, and where each is.
    std::vector<TRecord> FOld;
    size_t FOldNext = 0;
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

    // A run that only prepares texts, until the deadline.
    TLookupRun(const TLookupSources &sources, const TLookupOptions &options,
               TLookupSearch::TPrepared &prepared, TClock::time_point deadline)
        : TLookupRun(sources, options, QString(), &prepared)
    {
        FPrepareOnly = true;
        FDeadline = deadline;
    }

    bool OutOfTime() const { return FOutOfTime; }

    TLookupResults Run()
    {
        if (FKeyword.isEmpty() && !FPrepareOnly)
            return {};
        // Each walk holds only its own manager's lock, and a failing walk
        // ends only itself.
        if (FSources.Departments)
            Guarded(Site("TfrmPopupForm_LookupResult.InternalLookupDepartNodes"), [&] {
                TManagerLock lock(*FSources.Departments);
                WalkDepartNodes(FSources.Departments->DepartNodes());
                Ended(TLookupItemType::DepartUser);
            });
        if (FSources.Contacts)
            Guarded(Site("TfrmPopupForm_LookupResult.DoLookup"), [&] {
                LookupContacts();
                Ended(TLookupItemType::Contact);
            });
        if (FOptions.IncludeGroups && FSources.Groups)
            Guarded(Site("TfrmPopupForm_LookupResult.DoLookup"), [&] {
                LookupRecords(*FSources.Groups, TLookupItemType::Group, FResults.Groups);
                Ended(TLookupItemType::Group);
            });
        if (FOptions.IncludeRooms && FSources.Rooms)
            Guarded(Site("TfrmPopupForm_LookupResult.DoLookup"), [&] {
                LookupRecords(*FSources.Rooms, TLookupItemType::Room, FResults.Rooms);
                Ended(TLookupItemType::Room);
            });
        if (FOptions.IncludeAddressList && FSources.AddressList)
            Guarded(Site("TfrmPopupForm_LookupResult.InternalLookupAddrLstNodes"), [&] {
                TManagerLock lock(*FSources.AddressList);
                WalkAddrLstNodes(FSources.AddressList->AddrLstNodes());
                Ended(TLookupItemType::AddrLstItem);
            });
        if (FOptions.IncludeOthers && FSources.ExMobiles)
            Guarded(Site("TfrmPopupForm_LookupResult.DoLookup"), [&] {
                LookupOthers();
                Ended(TLookupItemType::Other);
            });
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

    void Ended(TLookupItemType kind)
    {
        if (FPrepared && !FOutOfTime)
            Walk(kind).Ended();
    }

    // Whether a record of list is matched: not while only preparing.
    bool Wanted(const std::vector<TLookupItem> &list) const { return !FPrepareOnly && !Full(list); }

    // The clock is read every few records; a check, once started, is made
    // to the end.
    bool PastDeadline(TLookupItemType kind)
    {
        // Going over what is prepared already does not count: each slice
        // prepares something.
        if (Walk(kind).Checking() || !Walk(kind).ReadsNext())
            return false;
        if (!FOutOfTime && --FUntilClock <= 0) {
            FUntilClock = 64;
            FOutOfTime = TClock::now() >= FDeadline;
        }
        return FOutOfTime;
    }

    // Whether the walk of kind ends at a full list of results: a walk that
    // prepares its list again goes on to the end, finding nothing more.
    bool Done(TLookupItemType kind, const std::vector<TLookupItem> &list)
    {
        if (FPrepareOnly)
            return PastDeadline(kind);
        return Full(list) && !(FPrepared && Walk(kind).Checking());
    }

    bool ExistsOtherUser(qint64 userId) const
    {
        return HasId(FResults.DepartUsers, userId) || HasId(FResults.Contacts, userId);
    }

    // One's own account and a person found already are left out.
    bool Skipped(qint64 userId) const
    {
        return (FSources.OwnUserId != 0 && userId == FSources.OwnUserId) || ExistsOtherUser(userId);
    }

    // The bound is checked before every node at every level, so the walk
    // ends as soon as the list is full.
    void WalkDepartNodes(const TDepartNodeList &nodes)
    {
        for (const TDepartNodePtr &node : nodes) {
            if (Done(TLookupItemType::DepartUser, FResults.DepartUsers))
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
            if (Take(TLookupItemType::DepartUser, node, userId,
                     Wanted(FResults.DepartUsers) && !Skipped(userId),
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
                if (Done(TLookupItemType::Contact, FResults.Contacts))
                    return;
                qint64 userId = 0;
                if (!PreparedUser(TLookupItemType::Contact, contact.get(), userId))
                    userId = contact->UserId;
                if (Take(TLookupItemType::Contact, contact, userId,
                         Wanted(FResults.Contacts) && !Skipped(userId),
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
            if (Done(kind, out))
                return;
            // Found by its id, or else by its name.
            const bool wanted = Wanted(out);
            const bool byId = wanted && QString::number(record->RecordId()).contains(FKeyword);
            const QString name = record->RecordName();
            if (!Take(kind, record, record->RecordId(), wanted && !byId, {&name}) && !byId)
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
            if (Done(TLookupItemType::AddrLstItem, FResults.AddrLstItems))
                return;
            if (node->NodeType == TAddrLstNode::CategoryType) {
                WalkAddrLstNodes(static_cast<const TAddrLstNode_Category &>(*node).SubNodes);
            } else if (node->NodeType == TAddrLstNode::ItemType) {
                const auto card = std::static_pointer_cast<TAddrLstNode_Item>(node);
                if (Take(TLookupItemType::AddrLstItem, node, card->NodeId,
                         Wanted(FResults.AddrLstItems) &&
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
            if (Done(TLookupItemType::Other, FResults.Others))
                return;
            const bool wanted = Wanted(FResults.Others);
            const bool card = wanted && FSources.AddressList &&
                              FSources.AddressList->FindItemByMobile(number->Mobile, 0);
            if (Take(TLookupItemType::Other, number, number->SId, wanted && !card,
                     {&number->Mobile}))
                FResults.Others.push_back(
                    {TLookupItemType::Other, number->SId, number->Mobile, {}, {}, {}, {}});
        }
    }

    const TLookupSources &FSources;
    const TLookupOptions &FOptions;
    const QString FKeyword;
    const TSpellCodeMatcher FMatcher;
    TLookupSearch::TPrepared *const FPrepared;
    bool FPrepareOnly = false;
    TClock::time_point FDeadline;
    bool FOutOfTime = false;
    int FUntilClock = 64;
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

TLookupSources LookupSources(const TClientSession &session)
{
    return {session.Departments(), session.Contacts(),     session.Groups(),       session.Rooms(),
            session.AddressList(), session.SMSExMobiles(), session.CurrentUserId()};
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
        FPrepared->Walks[kind - 1].Finish(Full(results.OfKind(TLookupItemType(kind))));
    return results;
}

bool TLookupSearch::Prepare(const TLookupOptions &options, std::chrono::microseconds budget)
{
    for (TPreparedWalk &walk : FPrepared->Walks)
        walk.Start();
    TLookupRun run(FSources, options, *FPrepared, TClock::now() + budget);
    run.Run();
    for (TPreparedWalk &walk : FPrepared->Walks)
        walk.Finish(false);
    return !run.OutOfTime();
}

void TLookupSearch::Recheck(const std::vector<qint64> &ids)
{
    for (TPreparedWalk &walk : FPrepared->Walks)
        walk.Recheck(ids);
}

void TLookupSearch::DropPrepared()
{
    for (TPreparedWalk &walk : FPrepared->Walks)
        walk.Clear();
}

size_t TLookupSearch::SpelledTexts() const
{
    size_t count = 0;
    for (const TPreparedWalk &walk : FPrepared->Walks)
        count += walk.Spelled();
    return count;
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
