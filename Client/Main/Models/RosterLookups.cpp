#include "RosterLookups.h"

#include "ClientSession.h"

qint32 FindOtherUserId(const TClientSession &session, const QString &key)
{
    // The engine's look-up, in the same order, each manager under its lock.
    const TOtherUserPtr user = session.FindOtherUser(key);
    return user ? user->UserId : 0;
}
