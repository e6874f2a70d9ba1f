#pragma once
// Small rules the roster managers share: who counts as online, how a user key
// text ("1001" or a login name) matches a record, and how a topic is fired.

#include "VTCore_OtherUser.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

// Online: the login status is neither 0 (Offline) nor 5 (Hide), or the mobile
// login status is 1, or the third login status is 1.
inline bool IsOnlineUser(const TOtherUser &user)
{
    return (user.LoginStatus != 0 && user.LoginStatus != 5) || user.MobileLoginStatus == 1 ||
           user.ExtLoginStatus == 1;
}

// A user key: matches a record whose user id written in decimal, or whose
// login name, equals the text exactly. The text is parsed once, so a walk over
// many records compares integers, not formatted numbers.
class TUserKey
{
public:
    explicit TUserKey(const QString &text) : FText(text)
    {
        bool ok = false;
        const qint32 id = text.toInt(&ok);
        // Only the exact decimal form matches ("007" and "+7" do not).
        FIsId = ok && QString::number(id) == text;
        FId = id;
    }
    bool Matches(const TOtherUser &user) const
    {
        return (FIsId && user.UserId == FId) || user.UserName == FText;
    }

private:
    QString FText;
    qint32 FId = 0;
    bool FIsId = false;
};

// The names in the face and photo caches ("Temp/Faces/", "Temp/Photos/"
// under the installation root) at one moment. A login checks tens of
// thousands of users: one listing of each folder replaces a file-system query
// per user and picture. The rules are those of TOtherUser::FaceFileLoss and
// PhotoFileLoss: an empty or unusable name is never missing.
class IDelayDown;

// The entry names of one folder, kept in one block of text with a table of
// where each starts: a folder of tens of thousands of files costs a few
// allocations, not one per name, to list and to free.
class TFolderNames
{
public:
    explicit TFolderNames(const QString &folder); // a missing folder lists nothing
    static size_t Hash(QStringView name) { return qHash(name); }
    bool Contains(QStringView name) const { return Contains(name, Hash(name)); }
    bool Contains(QStringView name, size_t hash) const;
    // Look-ups of tens of thousands of names wait mostly for memory: the
    // slot of a name's hash, then (the slot at hand) its text, loaded ahead
    // of the look-up.
    void PrefetchSlot(size_t hash) const;
    void PrefetchText(size_t hash) const;

private:
    struct TName {
        qsizetype Offset;
        qsizetype Length;
    };
    // A probe compares texts only when the hashes agree: a login looks up
    // two names per user, most probes meet other names. The slot says where
    // its name lies, so a hit reads the slot and the text, nothing between.
    struct TSlot {
        size_t Hash;
        quint32 Offset;
        quint32 Length; // + 1; 0 when free
    };
    void Append(const char *name);
    QStringView NameAt(const TName &name) const
    {
        return QStringView(FText).mid(name.Offset, name.Length);
    }

    QString FText;
    std::vector<TName> FNames;
    std::vector<TSlot> FSlots; // a power of two long
};

class TPictureCaches
{
public:
    TPictureCaches();
    bool FaceFileLoss(const TOtherUser &user) const;
    bool PhotoFileLoss(const TOtherUser &user) const;
    // The user has a usable face file whose cached copy exists.
    bool FaceFileCached(const TOtherUser &user) const;
    const TFolderNames &Faces() const { return FFaces; }
    const TFolderNames &Photos() const { return FPhotos; }

private:
    TFolderNames FFaces;
    TFolderNames FPhotos;
};

// Held around the managers' fills of one login: every fill meanwhile reads
// the one listing of the caches made at the first need, instead of listing
// both folders itself. Nested holds share the outer one's listing.
class TLoginPictureCaches
{
public:
    TLoginPictureCaches();
    ~TLoginPictureCaches();
    TLoginPictureCaches(const TLoginPictureCaches &) = delete;
    TLoginPictureCaches &operator=(const TLoginPictureCaches &) = delete;
};

// The listing of the login being filled; a fresh one when none is held.
std::shared_ptr<const TPictureCaches> LoginPictureCaches();

// The caches listed while the login answer is on its way (a large
// organisation's folders take tens of milliseconds to list): made before the
// request leaves, so that its answer never meets an older listing; Make
// lists on the calling thread. The login's fills take this listing, waiting
// for it when it is still being made; one never made counts as none.
class TPictureCachesAhead
{
public:
    TPictureCachesAhead();
    ~TPictureCachesAhead();
    TPictureCachesAhead(const TPictureCachesAhead &) = delete;
    TPictureCachesAhead &operator=(const TPictureCachesAhead &) = delete;
    void Make();

private:
    std::promise<std::shared_ptr<const TPictureCaches>> FListing;
    bool FMade = false;
};

// Held around the managers' fills of one login, beside TLoginPictureCaches:
// the user records filled first (the organisation tree) are noted by user
// id, and a later record of the same person (a contact) shares their texts
// instead of keeping copies of its own. Nested holds share the outer one's.
class TLoginProfiles
{
public:
    TLoginProfiles();
    ~TLoginProfiles();
    TLoginProfiles(const TLoginProfiles &) = delete;
    TLoginProfiles &operator=(const TLoginProfiles &) = delete;

    // Both do nothing while no login holds the notes. The first record noted
    // for a user id is the one shared.
    static void Note(const std::shared_ptr<const TOtherUser> &user);
    static void Share(TOtherUser &user);

    // Records noted together as it goes (tens of thousands of them under one
    // lock), in the order added, even when the reading stops at a bad row.
    class TBatch
    {
    public:
        explicit TBatch(size_t expected) { FUsers.reserve(expected); }
        ~TBatch();
        TBatch(const TBatch &) = delete;
        TBatch &operator=(const TBatch &) = delete;
        void Add(std::shared_ptr<const TOtherUser> user)
        {
            // Checked while the record is at hand.
            FRising = FRising && (FUsers.empty() || FLastId < user->UserId);
            FLastId = user->UserId;
            FUsers.push_back(std::move(user));
        }

    private:
        std::vector<std::shared_ptr<const TOtherUser>> FUsers;
        bool FRising = true; // ids only rise, as the notes' order wants
        qint32 FLastId = 0;
    };
    // Records the login replaces (an organisation's tens of thousands of
    // them): freed on a thread of their own once the login's fills are done,
    // so that no fill waits for them; right away when no login holds.
    static void Retire(std::shared_ptr<void> records);
};

// Shares one copy of texts that many records repeat (department names, job
// titles, room numbers): a large organisation's login keeps tens of thousands of them.
class TTextPool
{
public:
    void Share(QString &text)
    {
        if (!text.isEmpty())
            text = Intern(text);
    }
    // The pool's copy of text, made on its first sight: a text read in place
    // is copied once per distinct value, and hashed once per lookup.
    QString Intern(QStringView text);

private:
    // Open addressing at most half full, each slot with its text's hash: a
    // lookup per user and column reads one slot and, on a match, its text.
    struct TSlot {
        size_t Hash = 0;
        QString Text; // null: free
    };
    void Grow();

    std::vector<TSlot> FSlots; // a power of two long
    size_t FCount = 0;
    // Rows in answer order repeat their neighbours' texts (the colleagues of
    // one department): the slots of the last few texts looked up are
    // compared before any hashing. Slot + 1; 0 for none.
    static constexpr size_t RecentCount = 4;
    std::array<size_t, RecentCount> FRecent{};
    size_t FRecentNext = 0;
};

// Where a user's face and photo stand in the caches: 1 listed, 0 usable but
// missing, -1 no usable name (never missing).
struct TPictureStates {
    qint8 Face = -1;
    qint8 Photo = -1;
};

// Looks up the face and photo names of new users as they are read, each a
// few users later: by then the slots of its names are loaded, and its texts,
// just written, are still at hand (a second pass over tens of thousands of
// records would wait for memory twice per user). A user's states are
// written when looked up, the rest by Finish; the user and its states must
// live until then. A user whose face is cached has it deferred as
// PrepareNewUserRecord would, then and there: the users must be records no
// other thread reaches yet, and are prepared later by QueueMissingPictures.
class TPictureLookups
{
public:
    explicit TPictureLookups(const TPictureCaches &caches) : FCaches(caches) {}
    void Add(TOtherUser &user, TPictureStates &states);
    void Finish();

private:
    static constexpr size_t SlotsAhead = 8;
    static constexpr size_t TextsAhead = 4;
    struct TPending {
        TOtherUser *User = nullptr;
        TPictureStates *States = nullptr;
        size_t FaceHash = 0;
        size_t PhotoHash = 0;
    };
    void LookUp(const TPending &pending);

    const TPictureCaches &FCaches;
    std::array<TPending, SlotsAhead> FPending; // user n's at n % SlotsAhead
    size_t FAdded = 0;
    size_t FDone = 0;
};

// Queues what a freshly read record lacks (face and photo, each as its own
// delayed download without a profile request) and, when the cached face
// exists, has its face built on first use; a record without a cached face
// keeps the default face without building anything.
void PrepareNewUserRecord(TOtherUser &user, const TPictureCaches &caches, IDelayDown &delayDown);
// The same with the user's states already looked up.
void PrepareNewUserRecord(TOtherUser &user, TPictureStates states, IDelayDown &delayDown);
// Its queueing alone, for a user whose face TPictureLookups deferred.
void QueueMissingPictures(const TOtherUser &user, TPictureStates states, IDelayDown &delayDown);

// Texts sent to the server are trimmed of blanks and control characters at
// both ends (only characters up to U+0020: a full-width blank is text) and
// then cut to their field's length.
QString TrimText(const QString &text);
QString CutText(const QString &text, int maxLength);

// Fires a topic (VTCore_Topics.h) on the bus with an integer as Data (event
// type 0).
void FireClientTopic(const QString &topic, qint64 data, qint64 value);
