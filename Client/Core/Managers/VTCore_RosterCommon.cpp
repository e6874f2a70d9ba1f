#include "VTCore_RosterCommon.h"

#include "VTCore_BindingEvents.h"
#include "VTCore_Common.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_SessionRoles.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

namespace
{

struct TLoginListing {
    std::mutex Lock;
    int Holds = 0;
    std::shared_ptr<const TPictureCaches> Listing;
    std::shared_future<std::shared_ptr<const TPictureCaches>> Ahead; // the next login's
};

TLoginListing &LoginListing()
{
    static TLoginListing listing;
    return listing;
}

struct TLoginProfileNotes {
    std::mutex Lock;
    int Holds = 0;
    // In the order noted; sorted by user id (stably, so the first noted
    // comes first) at the first look-up after a note.
    std::vector<std::shared_ptr<const TOtherUser>> Users;
    bool Sorted = true;
    std::vector<std::shared_ptr<void>> Retired;
    std::thread Releaser; // the last login's release of its retired records
    ~TLoginProfileNotes()
    {
        if (Releaser.joinable())
            Releaser.join();
    }
};

TLoginProfileNotes &LoginProfileNotes()
{
    static TLoginProfileNotes notes;
    return notes;
}

// The rule of SafeJoinPath (a plain name: not blank, not "." or "..", no
// '/', '\\' or NUL), checked without building the path.
bool IsPlainFileName(QStringView name)
{
    if (name.trimmed().isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u'\0')
            return false;
    return true;
}

// 1: listed, 0: usable but missing, -1: no usable name (never missing).
int CacheState(const TFolderNames &names, const QString &name, size_t hash)
{
    if (name.isEmpty() || !IsPlainFileName(name))
        return -1;
    return names.Contains(name, hash) ? 1 : 0;
}

int CacheState(const TFolderNames &names, const QString &name)
{
    return CacheState(names, name, TFolderNames::Hash(name));
}

} // namespace

TPictureCaches::TPictureCaches()
    : FFaces(GetAppRoot() + QStringLiteral("Temp/Faces/")),
      FPhotos(GetAppRoot() + QStringLiteral("Temp/Photos/"))
{
}

TFolderNames::TFolderNames(const QString &folder)
{
    // Read straight from the directory: nothing here needs more than names.
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return; // no cache folder: every file is missing
    while (const dirent *entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            Append(entry->d_name);
    ::closedir(dir);

    // Open addressing at most half full, so that a miss ends soon.
    size_t size = 16;
    while (size < FNames.size() * 2)
        size *= 2;
    FSlots.assign(size, TSlot{0, 0, 0});
    for (const TName &name : FNames) {
        // Offsets past 4 GiB of names cannot be slotted: such a name counts
        // as missing.
        if (name.Offset + name.Length >= qsizetype(UINT32_MAX))
            break;
        const size_t hash = qHash(NameAt(name));
        size_t slot = hash & (size - 1);
        while (FSlots[slot].Length != 0)
            slot = (slot + 1) & (size - 1);
        FSlots[slot] = {hash, quint32(name.Offset), quint32(name.Length + 1)};
    }
    FNames = {}; // the slots say where each name lies
}

void TFolderNames::Append(const char *name)
{
    const qsizetype offset = FText.size();
    const char *end = name;
    bool ascii = true;
    for (; *end; ++end)
        ascii = ascii && uchar(*end) < 0x80;
    // Names are nearly always ASCII: those go in without a decoded copy.
    if (ascii)
        FText.append(QLatin1String(name, end - name));
    else
        FText.append(QFile::decodeName(name));
    FNames.push_back({offset, FText.size() - offset});
}

bool TFolderNames::Contains(QStringView name, size_t hash) const
{
    if (FSlots.empty())
        return false;
    const size_t mask = FSlots.size() - 1;
    for (size_t slot = hash & mask; FSlots[slot].Length != 0; slot = (slot + 1) & mask) {
        const TSlot &at = FSlots[slot];
        if (at.Hash == hash && qsizetype(at.Length - 1) == name.size() &&
            QStringView(FText).mid(at.Offset, at.Length - 1) == name)
            return true;
    }
    return false;
}

void TFolderNames::PrefetchSlot(size_t hash) const
{
    if (!FSlots.empty())
        __builtin_prefetch(&FSlots[hash & (FSlots.size() - 1)]);
}

void TFolderNames::PrefetchText(size_t hash) const
{
    if (FSlots.empty())
        return;
    // The first slot of the hash that holds it, as Contains will probe.
    const size_t mask = FSlots.size() - 1;
    for (size_t slot = hash & mask; FSlots[slot].Length != 0; slot = (slot + 1) & mask) {
        const TSlot &at = FSlots[slot];
        if (at.Hash == hash) {
            const QChar *text = FText.constData() + at.Offset;
            __builtin_prefetch(text);
            __builtin_prefetch(text + at.Length - 1); // a name may cross a line
            return;
        }
    }
}

TLoginPictureCaches::TLoginPictureCaches()
{
    std::lock_guard guard(LoginListing().Lock);
    ++LoginListing().Holds;
}

TLoginPictureCaches::~TLoginPictureCaches()
{
    std::shared_ptr<const TPictureCaches> gone;
    std::shared_future<std::shared_ptr<const TPictureCaches>> unused;
    std::lock_guard guard(LoginListing().Lock);
    if (--LoginListing().Holds == 0) {
        gone = std::exchange(LoginListing().Listing, nullptr);
        // A listing made ahead serves the one login that follows it.
        unused = std::exchange(LoginListing().Ahead, {});
    }
}

std::shared_ptr<const TPictureCaches> LoginPictureCaches()
{
    TLoginListing &login = LoginListing();
    std::lock_guard guard(login.Lock);
    if (login.Holds == 0)
        return std::make_shared<const TPictureCaches>();
    if (!login.Listing) {
        // The maker fills the listing without this lock: waiting here holds
        // up no one it needs.
        if (const auto ahead = std::exchange(login.Ahead, {}); ahead.valid()) {
            try {
                login.Listing = ahead.get();
            } catch (...) {
                // Not made: listed afresh below.
            }
        }
        if (!login.Listing)
            login.Listing = std::make_shared<const TPictureCaches>();
    }
    return login.Listing;
}

TPictureCachesAhead::TPictureCachesAhead()
{
    TLoginListing &login = LoginListing();
    std::lock_guard guard(login.Lock);
    login.Ahead = FListing.get_future().share();
}

TPictureCachesAhead::~TPictureCachesAhead()
{
    if (!FMade)
        FListing.set_value(nullptr);
}

void TPictureCachesAhead::Make()
{
    if (FMade)
        return;
    FMade = true;
    try {
        FListing.set_value(std::make_shared<const TPictureCaches>());
    } catch (...) {
        FListing.set_exception(std::current_exception());
    }
}

TLoginProfiles::TLoginProfiles()
{
    std::lock_guard guard(LoginProfileNotes().Lock);
    ++LoginProfileNotes().Holds;
}

TLoginProfiles::~TLoginProfiles()
{
    std::vector<std::shared_ptr<const TOtherUser>> gone;
    std::vector<std::shared_ptr<void>> retired;
    std::thread finished;
    TLoginProfileNotes &notes = LoginProfileNotes();
    {
        std::lock_guard guard(notes.Lock);
        if (--notes.Holds != 0)
            return;
        gone.swap(notes.Users);
        notes.Sorted = true;
        retired.swap(notes.Retired);
        if (!retired.empty())
            finished = std::exchange(notes.Releaser, {});
    }
    if (retired.empty())
        return;
    // The release before is long done by the next login.
    if (finished.joinable())
        finished.join();
    try {
        std::thread releaser([retired = std::move(retired)]() mutable { retired.clear(); });
        std::lock_guard guard(notes.Lock);
        notes.Releaser = std::move(releaser);
    } catch (const std::system_error &) {
        // No thread to be had: the records went with the unstarted task.
    }
}

void TLoginProfiles::Note(const std::shared_ptr<const TOtherUser> &user)
{
    TLoginProfileNotes &notes = LoginProfileNotes();
    std::lock_guard guard(notes.Lock);
    if (notes.Holds > 0 && user) {
        notes.Sorted =
            notes.Sorted && (notes.Users.empty() || notes.Users.back()->UserId < user->UserId);
        notes.Users.push_back(user);
    }
}

TLoginProfiles::TBatch::~TBatch()
{
    if (FUsers.empty())
        return;
    TLoginProfileNotes &notes = LoginProfileNotes();
    std::lock_guard guard(notes.Lock);
    if (notes.Holds == 0)
        return;
    // Sorted while the ids only rise, as Note keeps it.
    notes.Sorted = notes.Sorted && FRising &&
                   (notes.Users.empty() || notes.Users.back()->UserId < FUsers.front()->UserId);
    try {
        if (notes.Users.empty())
            notes.Users = std::move(FUsers);
        else
            notes.Users.insert(notes.Users.end(), std::make_move_iterator(FUsers.begin()),
                               std::make_move_iterator(FUsers.end()));
    } catch (const std::bad_alloc &) {
        // Not noted: the records keep texts of their own.
    }
}

void TLoginProfiles::Share(TOtherUser &user)
{
    std::shared_ptr<const TOtherUser> noted;
    {
        TLoginProfileNotes &notes = LoginProfileNotes();
        std::lock_guard guard(notes.Lock);
        const auto byId = [](const std::shared_ptr<const TOtherUser> &a,
                             const std::shared_ptr<const TOtherUser> &b) {
            return a->UserId < b->UserId;
        };
        if (!notes.Sorted) {
            std::stable_sort(notes.Users.begin(), notes.Users.end(), byId);
            notes.Sorted = true;
        }
        const auto found = std::lower_bound(
            notes.Users.begin(), notes.Users.end(), user.UserId,
            [](const std::shared_ptr<const TOtherUser> &a, qint32 id) { return a->UserId < id; });
        if (found == notes.Users.end() || (*found)->UserId != user.UserId)
            return;
        noted = *found;
    }
    ShareSameTexts(user, *noted);
}

void TLoginProfiles::Retire(std::shared_ptr<void> records)
{
    TLoginProfileNotes &notes = LoginProfileNotes();
    std::lock_guard guard(notes.Lock);
    if (notes.Holds > 0)
        notes.Retired.push_back(std::move(records));
    // Else freed as records goes out of scope, after the lock is let go.
}

bool TPictureCaches::FaceFileLoss(const TOtherUser &user) const
{
    return CacheState(FFaces, user.FaceFile) == 0;
}

bool TPictureCaches::PhotoFileLoss(const TOtherUser &user) const
{
    return CacheState(FPhotos, user.PhotoFile) == 0;
}

bool TPictureCaches::FaceFileCached(const TOtherUser &user) const
{
    return CacheState(FFaces, user.FaceFile) == 1;
}

QString TTextPool::Intern(QStringView text)
{
    if (text.isEmpty())
        return QString();
    for (const size_t recent : FRecent) {
        if (recent == 0)
            continue;
        // Sizes first: most candidates differ there, without a call.
        const QString &candidate = FSlots[recent - 1].Text;
        if (candidate.size() == text.size() && candidate == text)
            return candidate;
    }
    if ((FCount + 1) * 2 > FSlots.size())
        Grow();
    const size_t mask = FSlots.size() - 1;
    const size_t hash = qHash(text);
    size_t slot = hash & mask;
    while (!FSlots[slot].Text.isNull() && !(FSlots[slot].Hash == hash && FSlots[slot].Text == text))
        slot = (slot + 1) & mask;
    FRecent[FRecentNext++ % RecentCount] = slot + 1;
    if (FSlots[slot].Text.isNull()) {
        ++FCount;
        FSlots[slot] = {hash, text.toString()};
    }
    return FSlots[slot].Text;
}

void TTextPool::Grow()
{
    FRecent = {}; // the slots move
    std::vector<TSlot> old =
        std::exchange(FSlots, std::vector<TSlot>(std::max<size_t>(64, FSlots.size() * 2)));
    const size_t mask = FSlots.size() - 1;
    for (TSlot &entry : old) {
        if (entry.Text.isNull())
            continue;
        size_t slot = entry.Hash & mask;
        while (!FSlots[slot].Text.isNull())
            slot = (slot + 1) & mask;
        FSlots[slot] = std::move(entry);
    }
}

void PrepareNewUserRecord(TOtherUser &user, const TPictureCaches &caches, IDelayDown &delayDown)
{
    PrepareNewUserRecord(user,
                         {qint8(CacheState(caches.Faces(), user.FaceFile)),
                          qint8(CacheState(caches.Photos(), user.PhotoFile))},
                         delayDown);
}

void PrepareNewUserRecord(TOtherUser &user, TPictureStates states, IDelayDown &delayDown)
{
    QueueMissingPictures(user, states, delayDown);
    // Without a cached copy the rebuild would find nothing to load.
    if (states.Face == 1)
        DeferFaceImage(user);
}

void QueueMissingPictures(const TOtherUser &user, TPictureStates states, IDelayDown &delayDown)
{
    if (states.Face == 0)
        delayDown.DelayDown(user.UserId, false, user.FaceFile, QString());
    if (states.Photo == 0)
        delayDown.DelayDown(user.UserId, false, QString(), user.PhotoFile);
}

void TPictureLookups::Add(TOtherUser &user, TPictureStates &states)
{
    // User n's names are hashed and their slots loaded now, their texts
    // loaded TextsAhead users later, and they are looked up SlotsAhead
    // users later, when their place in the ring is wanted again.
    TPending &pending = FPending[FAdded % SlotsAhead];
    if (FAdded - FDone == SlotsAhead)
        LookUp(pending);
    pending = {&user, &states, TFolderNames::Hash(user.FaceFile),
               TFolderNames::Hash(user.PhotoFile)};
    FCaches.Faces().PrefetchSlot(pending.FaceHash);
    FCaches.Photos().PrefetchSlot(pending.PhotoHash);
    ++FAdded;
    if (FAdded > TextsAhead) {
        const TPending &earlier = FPending[(FAdded - 1 - TextsAhead) % SlotsAhead];
        FCaches.Faces().PrefetchText(earlier.FaceHash);
        FCaches.Photos().PrefetchText(earlier.PhotoHash);
    }
}

void TPictureLookups::Finish()
{
    while (FDone < FAdded)
        LookUp(FPending[FDone % SlotsAhead]);
}

void TPictureLookups::LookUp(const TPending &pending)
{
    *pending.States = {
        qint8(CacheState(FCaches.Faces(), pending.User->FaceFile, pending.FaceHash)),
        qint8(CacheState(FCaches.Photos(), pending.User->PhotoFile, pending.PhotoHash))};
    // The record is still at hand; the join would have to load it again.
    if (pending.States->Face == 1)
        DeferNewFaceImage(*pending.User);
    ++FDone;
}

QString TrimText(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= u' ')
        ++first;
    while (last > first && text[last - 1].unicode() <= u' ')
        --last;
    return first == 0 && last == text.size() ? text : text.mid(first, last - first);
}

QString CutText(const QString &text, int maxLength)
{
    return LimitStrLength(TrimText(text), maxLength);
}

void FireClientTopic(const QString &topic, qint64 data, qint64 value)
{
    // Topics carry ids as Data: the pointer-sized form of the integer.
    BindingEventManager().Fire(0, topic, reinterpret_cast<void *>(static_cast<intptr_t>(data)),
                               value);
}
