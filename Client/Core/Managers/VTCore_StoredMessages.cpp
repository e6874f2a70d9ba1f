#include "VTCore_StoredMessages.h"

#include <algorithm>

void TStoredMessageList::Add(TStoredMessagePtr message)
{
    std::lock_guard lock(FLock);
    FItems.push_back(std::move(message));
}

int TStoredMessageList::Delete(qint32 userId, const QString &msgId)
{
    std::vector<TStoredMessagePtr> removed; // freed after the lock is released
    std::lock_guard lock(FLock);
    const auto keep = std::stable_partition(FItems.begin(), FItems.end(), [&](const auto &m) {
        return !(m->UserId == userId && m->MsgId == msgId);
    });
    std::move(keep, FItems.end(), std::back_inserter(removed));
    FItems.erase(keep, FItems.end());
    return int(removed.size());
}

std::vector<TStoredMessagePtr> TStoredMessageList::Age(qint32 intervalMs, qint32 limitMs)
{
    std::vector<TStoredMessagePtr> expired;
    std::lock_guard lock(FLock);
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        TStoredMessage &m = **it;
        m.Age += intervalMs;
        if (m.Age > limitMs)
            expired.push_back(std::move(*it));
    }
    std::erase(FItems, nullptr);
    return expired;
}

int TStoredMessageList::Count() const
{
    std::lock_guard lock(FLock);
    return int(FItems.size());
}
