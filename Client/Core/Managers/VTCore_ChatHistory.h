#pragma once
// The conversations' history writes (IChatHistory) on the local history
// database.

#include "VTCore_SessionRoles.h"

class TUSERDBManager;

class TUSERDBChatHistory final : public IChatHistory
{
public:
    explicit TUSERDBChatHistory(TUSERDBManager &database) : FDatabase(database) {}

    bool AddMessage(const QString &msgId, quint8 msgType, quint8 msgLevel, const QString &content,
                    const QString &font, qint32 senderUserId, const QString &senderNickName,
                    const QString &senderActualName, qint32 receiverUserId,
                    const QString &receiverNickName, const QString &receiverActualName,
                    TDateTime sendTime) override;
    bool AddBackupMessage(const QString &msgId, quint8 msgType, quint8 msgLevel,
                          const QString &content, const QString &font, qint32 senderUserId,
                          const QString &senderNickName, const QString &senderActualName,
                          qint32 receiverUserId, const QString &receiverNickName,
                          const QString &receiverActualName, TDateTime sendTime) override;
    bool AddGroupRoomMessage(int kind, bool backup, const QString &msgId, qint32 ownerId,
                             qint32 msgLevel, const QString &content, const QString &font,
                             qint32 senderUserId, const QString &senderNickName,
                             const QString &senderActualName, TDateTime sendTime) override;
    bool AddSMSMsg(bool backup, const QString &msgId, qint32 flag, qint32 userId,
                   const QString &mobile, const QString &content, qint32 status,
                   TDateTime sendTime) override;

private:
    TUSERDBManager &FDatabase;
};
