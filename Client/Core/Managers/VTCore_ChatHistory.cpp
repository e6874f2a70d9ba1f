#include "VTCore_ChatHistory.h"

#include "VTCore_USERDB.h"

bool TUSERDBChatHistory::AddMessage(const QString &msgId, quint8 msgType, quint8 msgLevel,
                                    const QString &content, const QString &font,
                                    qint32 senderUserId, const QString &senderNickName,
                                    const QString &senderActualName, qint32 receiverUserId,
                                    const QString &receiverNickName,
                                    const QString &receiverActualName, TDateTime sendTime)
{
    return FDatabase.AddMessage(msgId, msgType, msgLevel, content, font, senderUserId,
                                senderNickName, senderActualName, receiverUserId, receiverNickName,
                                receiverActualName, sendTime);
}

bool TUSERDBChatHistory::AddBackupMessage(const QString &msgId, quint8 msgType, quint8 msgLevel,
                                          const QString &content, const QString &font,
                                          qint32 senderUserId, const QString &senderNickName,
                                          const QString &senderActualName, qint32 receiverUserId,
                                          const QString &receiverNickName,
                                          const QString &receiverActualName, TDateTime sendTime)
{
    return FDatabase.AddBackupMessage(msgId, msgType, msgLevel, content, font, senderUserId,
                                      senderNickName, senderActualName, receiverUserId,
                                      receiverNickName, receiverActualName, sendTime);
}

bool TUSERDBChatHistory::AddGroupRoomMessage(int kind, bool backup, const QString &msgId,
                                             qint32 ownerId, qint32 msgLevel,
                                             const QString &content, const QString &font,
                                             qint32 senderUserId, const QString &senderNickName,
                                             const QString &senderActualName, TDateTime sendTime)
{
    using TAdd =
        bool (TUSERDBManager::*)(const QString &, qint32, qint32, const QString &, const QString &,
                                 qint32, const QString &, const QString &, TDateTime);
    const TAdd add =
        kind == 1
            ? (backup ? &TUSERDBManager::AddGroupBackupMessage : &TUSERDBManager::AddGroupMessage)
            : (backup ? &TUSERDBManager::AddRoomBackupMessage : &TUSERDBManager::AddRoomMessage);
    return (FDatabase.*add)(msgId, ownerId, msgLevel, content, font, senderUserId, senderNickName,
                            senderActualName, sendTime);
}

bool TUSERDBChatHistory::AddSMSMsg(bool backup, const QString &msgId, qint32 flag, qint32 userId,
                                   const QString &mobile, const QString &content, qint32 status,
                                   TDateTime sendTime)
{
    return backup
               ? FDatabase.AddBackupSMSMsg(msgId, flag, userId, mobile, content, status, sendTime)
               : FDatabase.AddSMSMsg(msgId, flag, userId, mobile, content, status, sendTime);
}
