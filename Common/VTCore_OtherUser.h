#pragma once
// Unit VTCore_OtherUser: the profile of another user as the client holds it
// (contacts, organisation-tree users, group and room members all derive from
// TOtherUser), and TThreadObjectList, the locked owning list several managers
// keep their records in.
//
// The decoded face picture, its icon and its animation belong to the core
// (unit VTCore_OtherUserFace): they need image types this library does not
// link. A record only carries the slot the core fills.

#include "DateTime.h"
#include "RareText.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

inline constexpr const char *VTCore_OtherUserUnit = "VTCore_OtherUser";

enum class TOtherUserKind : quint8 {
    Contact = 0,
    DepartNode = 1, // organisation-tree user
    GroupMember = 2,
    RoomMember = 3,
};

class TOtherUserFace; // defined by the core's face unit

class TOtherUser
{
public:
    explicit TOtherUser(TOtherUserKind kind = TOtherUserKind::Contact);
    virtual ~TOtherUser();
    // A record is one object that lists share; it is never copied.
    TOtherUser(const TOtherUser &) = delete;
    TOtherUser &operator=(const TOtherUser &) = delete;

    // ActualName, else NickName; with withUserName followed by "(UserName)".
    virtual QString GetShowName(bool withUserName) const;

    // The cached copies under the installation root: "Temp/Faces/" + FaceFile
    // and "Temp/Photos/" + PhotoFile. Empty when the name is empty or not a
    // plain file name: such a user has no face (or photo) file at all.
    QString GetLocalFaceFile() const;
    QString GetLocalPhotoFile() const;
    // The server's file name when it is a usable one, else empty.
    QString SafeFaceFile() const;
    QString SafePhotoFile() const;

    // True when the user has a (usable) face file whose cached copy is missing.
    bool FaceFileLoss() const;
    bool PhotoFileLoss() const;

    // The sort key of the contact and department lists (larger first): the
    // order value the server gives each user row.
    qint32 OrderIndex() const { return OrderValue; }

    // Asks the engine to fetch the file: always with force, otherwise only
    // when the cached copy is missing. Never for an unusable name.
    void TryDownloadFaceFile(bool force);
    void TryDownloadPhotoFile(bool force);

    // Laid out for size (an organisation's login keeps tens of thousands of
    // records): the small fields together, then the texts.
    TOtherUserKind UserKind;
    quint8 Sex = 0; // 0 not given, 1 male, 2 female, 3 not disclosed
    quint8 LoginStatus = 0;
    quint8 MobileLoginStatus = 0;
    quint8 ExtLoginStatus = 0; // set only together with the other two
    qint16 UserType = 0;
    qint32 UserId = 0;
    qint32 DepartId = 0;
    TDateTime ModifyTime = 0;
    QString UserName; // login name
    QString NickName;
    QString Signature;
    QString ActualName;
    QString Telephone;
    QString Mobile;
    QString RoomNumber;
    QString DepartName;
    QString JobTitle;
    QString JobNumber;
    QString FaceFile;  // server file name of the face picture; empty: default face
    QString PhotoFile; // server file name of the photo
    // Seldom given: no login row carries a fax or an e-mail address, and few
    // users have a car number.
    TRareText Fax;
    TRareText Email;
    TRareText CarNumber;

    // The face state, made and used by the core's face unit under its lock;
    // made on the first use of the face, drawing included (hence mutable).
    mutable std::shared_ptr<TOtherUserFace> Face;

    qint32 OrderValue = 0; // list sort key from the server; last, so that a
                           // derived record's small fields fill the padding
};

using TOtherUserPtr = std::shared_ptr<TOtherUser>;

// Every text of user equal to the same text of from takes from's copy: two
// records of one person then keep one copy of each text between them.
void ShareSameTexts(TOtherUser &user, const TOtherUser &from);

// How a record asks the engine for a face or photo download. The engine
// installs both once its transfers exist; without them nothing is fetched.
using TOtherUserDownloader = std::function<void(qint32 userId, const QString &fileName)>;
void SetOtherUserDownloaders(TOtherUserDownloader faceDownloader,
                             TOtherUserDownloader photoDownloader);

// An owning list with its own re-entrant lock. Records are shared: whoever
// took one out of the list (a window, a topic's handler) keeps it alive
// after the list dropped it. Lock around every use that worker threads and
// the main thread share; the single-call accessors lock for themselves.
template <class T> class TThreadObjectList
{
public:
    using TItem = std::shared_ptr<T>;

    void Lock() const { FLock.lock(); }
    void UnLock() const { FLock.unlock(); }
    // For std::lock_guard and std::unique_lock.
    void lock() const { Lock(); }
    void unlock() const { UnLock(); }

    int Count() const
    {
        std::lock_guard guard(FLock);
        return int(FItems.size());
    }
    // Null for an index out of range.
    TItem Items(int index) const
    {
        std::lock_guard guard(FLock);
        return index >= 0 && index < int(FItems.size()) ? FItems[size_t(index)] : nullptr;
    }
    int Add(TItem item)
    {
        std::lock_guard guard(FLock);
        FItems.push_back(std::move(item));
        return int(FItems.size()) - 1;
    }
    // Clamped into the list.
    void Insert(int index, TItem item)
    {
        std::lock_guard guard(FLock);
        index = std::clamp(index, 0, int(FItems.size()));
        FItems.insert(FItems.begin() + index, std::move(item));
    }
    int IndexOf(const T *item) const
    {
        std::lock_guard guard(FLock);
        for (size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].get() == item)
                return int(i);
        return -1;
    }
    // Drops the entry; nothing for an index out of range.
    void Delete(int index)
    {
        std::lock_guard guard(FLock);
        if (index >= 0 && index < int(FItems.size()))
            FItems.erase(FItems.begin() + index);
    }
    // Drops the entry holding item; its index before, or -1.
    int Remove(const T *item)
    {
        std::lock_guard guard(FLock);
        const int index = IndexOf(item);
        Delete(index);
        return index;
    }
    void Clear()
    {
        std::vector<TItem> gone;
        {
            std::lock_guard guard(FLock);
            gone.swap(FItems);
        }
        // Released outside the lock: a record's destructor may take locks.
    }
    // A copy of the entries, for walking the list without holding its lock.
    std::vector<TItem> Snapshot() const
    {
        std::lock_guard guard(FLock);
        return FItems;
    }
    // The first entry for which pred holds, or null.
    template <class Pred> TItem Find(Pred &&pred) const
    {
        std::lock_guard guard(FLock);
        for (const TItem &item : FItems)
            if (item && pred(*item))
                return item;
        return nullptr;
    }

    // Direct walking: hold Lock() meanwhile.
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    mutable std::recursive_mutex FLock;
    std::vector<TItem> FItems;
};
