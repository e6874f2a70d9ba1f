#pragma once
// The search behind the type-ahead lookup popup: walks the managers' lists
// (each under its own lock) with the pinyin matcher and gives what matched,
// by category, each category cut at MaxLookupItems. Results keep the kind,
// the id and a weak reference, never a record a push may free. It lives
// with the models: every manager's lock it takes is taken here, never by
// the popups that show what it finds.

#include <QString>
#include <chrono>
#include <memory>
#include <vector>

class TAddressListManager;
class TContactManager;
class TDepartmentManager;
class TGroup;
class TGroupManager;
class TOtherUser;
class TRoom;
class TRoomManager;
class TSMSExMobileManager;
class TAddrLstNode_Item;
class TClientSession;

inline constexpr const char *LookupResultUnit = "PopupForm_LookupResultFrm";

enum class TLookupItemType : int {
    DepartUser = 1,
    Contact = 2,
    Group = 3,
    Room = 4,
    AddrLstItem = 5,
    Other = 6,
};

// One found item. Id is the user, group, room or card id, or the extra
// number's sid; Mobile is the number of kinds 5 and 6.
struct TLookupItem {
    TLookupItemType Kind = TLookupItemType::DepartUser;
    qint64 Id = 0;
    QString Mobile;
    std::weak_ptr<TOtherUser> User;
    std::weak_ptr<TGroup> Group;
    std::weak_ptr<TRoom> Room;
    std::weak_ptr<TAddrLstNode_Item> Card;
};

// The managers searched; a missing one is a category with nothing found.
struct TLookupSources {
    TDepartmentManager *Departments = nullptr;
    TContactManager *Contacts = nullptr;
    TGroupManager *Groups = nullptr;
    TRoomManager *Rooms = nullptr;
    TAddressListManager *AddressList = nullptr;
    TSMSExMobileManager *ExMobiles = nullptr;
    // The user running the program: never among the people found.
    qint64 OwnUserId = 0;
};

// The session's managers (none without an engine).
TLookupSources LookupSources(const TClientSession &session);

struct TLookupOptions {
    bool IncludeAddressList = false;
    bool IncludeOthers = false;
    bool IncludeGroups = true;
    bool IncludeRooms = true;
};

struct TLookupResults {
    std::vector<TLookupItem> DepartUsers, Contacts, Groups, Rooms, AddrLstItems, Others;

    bool Empty() const;
    // The list of a kind.
    const std::vector<TLookupItem> &OfKind(TLookupItemType kind) const;
};

inline constexpr int MaxLookupItems = 21;
inline constexpr int LookupHeadHeight = 22;
inline constexpr int LookupRowHeight = 30;
inline constexpr int LookupMaxHeight = 300;
// The time a slice of the preparation ahead of the keystrokes takes, well
// within a frame.
inline constexpr std::chrono::milliseconds LookupPrepareSlice{6};

// Nothing for an empty keyword.
TLookupResults RunLookup(const TLookupSources &sources, const TLookupOptions &options,
                         const QString &keyword);

// The search of one popup, run on every keystroke: it keeps the texts of the
// records it walks prepared for matching (upper-cased and spelled), so only
// the first walk over a list spells it and later ones read the prepared texts
// in order instead of the records. Results are RunLookup's as long as the
// owner calls Recheck whenever a manager reports a change, naming the
// records whose texts changed in place (records added, removed or replaced
// are noticed anyway). The search after it spells again only what changed.
class TLookupSearch
{
public:
    explicit TLookupSearch(const TLookupSources &sources);
    ~TLookupSearch();

    TLookupResults Run(const TLookupOptions &options, const QString &keyword);
    // Prepares, ahead of the keystrokes, the texts of what a search with
    // options walks, for about budget; true once everything is prepared.
    // Each call starts where the last one stopped.
    bool Prepare(const TLookupOptions &options, std::chrono::microseconds budget);
    // A change was reported: the next search checks what is prepared,
    // comparing with their records the texts of the records with one of ids
    // (of every record when ids is empty).
    void Recheck(const std::vector<qint64> &ids = {});
    void DropPrepared();
    // The heap the prepared texts take.
    size_t PreparedBytes() const;
    // The texts read from records and spelled so far.
    size_t SpelledTexts() const;
    const TLookupSources &Sources() const { return FSources; }

    class TPreparedWalk;
    struct TPrepared;

private:
    TLookupSources FSources;
    std::unique_ptr<TPrepared> FPrepared;
};

// The height the results take, each category adding its head and rows and
// the total cut to LookupMaxHeight after each step; 0 when nothing was found.
int LookupResultsHeight(const TLookupResults &results);
