#include "VTCore_StoredMessages.h"

#include <algorithm>

void TStoredMessageList::Add(TStoredMessagePtr message)
{
    std::lock_guard lock(FLock);
    ++FCopies[{message->UserId, message->MsgId}];
    FItems.push_back(std::move(message));
}

void TStoredMessageList::Forget(const TStoredMessage &message)
{
    const auto it = FCopies.find({message.UserId, message.MsgId});
    if (it != FCopies.end() && --*it <= 0)
        FCopies.erase(it);
}

int TStoredMessageList::Delete(qint32 userId, const QString &msgId)
{
    std::vector<TStoredMessagePtr> removed; // freed after the lock is released
    std::lock_guard lock(FLock);
    const auto copies = FCopies.find({userId, msgId});
    if (copies == FCopies.end())
        return 0;
    // Receipts come about in the order sent: the copies are near the front.
    int left = *copies;
    FCopies.erase(copies);
    for (auto it = FItems.begin(); left > 0 && it != FItems.end();) {
        if ((*it)->UserId == userId && (*it)->MsgId == msgId) {
            removed.push_back(std::move(*it));
            it = FItems.erase(it);
            --left;
        } else {
            ++it;
        }
    }
    return int(removed.size());
}

std::vector<TStoredMessagePtr> TStoredMessageList::Age(qint32 intervalMs, qint32 limitMs)
{
    std::vector<TStoredMessagePtr> expired;
    std::lock_guard lock(FLock);
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        TStoredMessage &m = **it;
        m.Age += intervalMs;
        if (m.Age > limitMs) {
            Forget(m);
            expired.push_back(std::move(*it));
        }
    }
    std::erase(FItems, nullptr);
    return expired;
}

int TStoredMessageList::Count() const
{
    std::lock_guard lock(FLock);
    return int(FItems.size());
}
