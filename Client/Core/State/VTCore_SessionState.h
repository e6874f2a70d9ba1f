#pragma once
// What the engine keeps of one session beside the connection and the
// managers: who has black-listed the current user, the chats to open once
// their user is known, and the progress of the server's history back-up
// pushes. Reached through the engine's SessionState(); main thread only.

#include "VTCore_SessionRoles.h"

#include <QStringList>
#include <array>

// The batch counters of the server's history back-up pushes.
enum class TBackupCounter { Message, GroupMessage, RoomMessage, SMS };

class TSessionState final : public IBlackList
{
public:
    // Decimal ids of users who have put the current user on their black
    // list; nothing is sent to them.
    bool BlackListedBy(qint32 userId) const override;
    const QStringList &BlackListedByUserIds() const { return FBlackListedBy; }
    // Adds a decimal user id once.
    void AddBlackListedBy(const QString &userId);
    void ClearBlackListedBy() { FBlackListedBy.clear(); }

    // User keys (id or name) whose chat window opens once the user is known.
    const QStringList &DelayStartChatList() const { return FDelayStartChats; }
    void SetDelayStartChatList(const QStringList &keys) { FDelayStartChats = keys; }

    // History is asked for only while the matching counter is 0.
    qint32 BackupCount(TBackupCounter counter) const { return FBackupCounts[size_t(counter)]; }
    void SetBackupCount(TBackupCounter counter, qint32 value)
    {
        FBackupCounts[size_t(counter)] = value;
    }
    // Counts one push of a batch of recordCount; back to 0 at its last push.
    void CountBackup(TBackupCounter counter, qint32 recordCount);
    // A back-up push that was lost must not stop later history requests.
    void ResetBackupCounts() { FBackupCounts.fill(0); }

private:
    QStringList FBlackListedBy;
    QStringList FDelayStartChats;
    std::array<qint32, 4> FBackupCounts{};
};
