#pragma once
// The receivers of the SMS-to-many window: users and address-list entries
// with a mobile number, kept as (kind, id) and looked up at each use, so a
// contact or an entry deleted meanwhile is skipped and dropped instead of
// read after it went. Users come first by a stable order (online ones in
// front, each part by id); entries keep the places they were added at.

#include "VTCore_OtherUser.h"

#include <QImage>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TClientSession;

enum class TSMSReceiverKind : quint8 { User = 1, Entry = 2 };

struct TSMSReceiver {
    TSMSReceiverKind Kind = TSMSReceiverKind::User;
    qint32 Id = 0;
    friend bool operator==(const TSMSReceiver &, const TSMSReceiver &) = default;
};

// A receiver as it is now: its name, number and presence.
struct TSMSReceiverInfo {
    QString Name;
    QString Mobile;
    bool Online = false; // users only
    quint8 LoginStatus = 0;
    quint8 Sex = 0;
    QImage Face;                      // a user's own face; null: the default one
    std::weak_ptr<TOtherUser> Person; // the user's record, for the face's steps
};

class TSMSReceiverList
{
public:
    // Users and entries are looked up in the session's managers.
    explicit TSMSReceiverList(const TClientSession &session) : FSession(session) {}

    // The receiver as it is now; none when it no longer resolves.
    std::optional<TSMSReceiverInfo> Resolve(const TSMSReceiver &receiver) const;

    // Adds the picked users, then the picked entries: each one once, only
    // with a mobile number; an id that no longer resolves is skipped alone.
    // The number added.
    int Add(const QList<qint32> &userIds, const QList<qint32> &itemIds);
    bool Remove(const TSMSReceiver &receiver);
    void Clear() { FItems.clear(); }
    // Drops those that no longer resolve; the number dropped.
    int Prune();
    // Online users first, each part by id; entries stay where they are.
    void Sort();

    const std::vector<TSMSReceiver> &Items() const { return FItems; }
    int Count() const { return int(FItems.size()); }
    int OnlineCount() const;
    bool Contains(const TSMSReceiver &receiver) const;
    QList<qint32> Ids(TSMSReceiverKind kind) const;
    // "接收人(%d/%d)".
    QString CountText() const;

private:
    const TClientSession &FSession;
    std::vector<TSMSReceiver> FItems;
};
