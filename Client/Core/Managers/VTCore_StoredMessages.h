#pragma once
// The copies of sent one-to-one messages that wait for the server's receipt.
// The chat manager's loss timer ages them; a copy older than the limit is
// handed to the windows as lost. The list has its own lock, so a receipt can
// remove a copy while the timer walks the list; the timer takes the expired
// copies out under the lock and announces them only after releasing it, so a
// handler may resend or delete copies without touching a list mid-walk.

#include "DateTime.h"

#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class TStoredMessage
{
public:
    qint32 UserId = 0; // receiver
    QString MsgId;
    quint8 MsgType = 0;
    quint8 MsgLevel = 0;
    QString Content;
    QString FontString;
    QString ObjectLines;
    TDateTime SendTime = 0; // local
    qint32 Age = 0;         // milliseconds since it was stored
};

using TStoredMessagePtr = std::unique_ptr<TStoredMessage>;

class TStoredMessageList
{
public:
    void Add(TStoredMessagePtr message);
    // Removes every copy with that receiver and id (compared exactly); the
    // number removed.
    int Delete(qint32 userId, const QString &msgId);
    // Adds intervalMs to every copy's age and takes out the copies whose age
    // then exceeds limitMs, last stored first.
    std::vector<TStoredMessagePtr> Age(qint32 intervalMs, qint32 limitMs);
    int Count() const;

private:
    using TKey = std::pair<qint32, QString>;
    void Forget(const TStoredMessage &message);

    mutable std::mutex FLock;
    std::vector<TStoredMessagePtr> FItems; // in the order stored
    // How many copies each receiver and id has: a receipt for nothing held
    // costs no walk, and one for a copy held stops where the copies are.
    QHash<TKey, int> FCopies;
};
