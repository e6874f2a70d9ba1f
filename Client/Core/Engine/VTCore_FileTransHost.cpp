#include "VTCore_FileTransHost.h"

#include "VTCore_Chat.h"
#include "VTCore_Contacts.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"

quint8 TEngineFileTransHost::SafeLevel() const
{
    return FClient.SystemConfig().FileTransOptions.SafeLevel;
}

bool TEngineFileTransHost::RenameExecuteFile() const
{
    return FClient.SystemConfig().FileTransOptions.RenameExecuteFile;
}

QString TEngineFileTransHost::P2PServerHost() const
{
    return FClient.SystemConfig().NetworkOptions.CurrentNetwork().Address;
}

int TEngineFileTransHost::P2PServerPort() const
{
    return FClient.ServerInfo().P2PService;
}

bool TEngineFileTransHost::FindOtherUser(qint32 userId, QString &nickName,
                                         QString &actualName) const
{
    const TOtherUserPtr user = FClient.FindOtherUser(QString::number(userId));
    if (!user)
        return false;
    nickName = user->NickName;
    actualName = user->ActualName;
    return true;
}

void TEngineFileTransHost::StrangerNeeded(qint32 userId, const QString &nickName,
                                          const QString &actualName)
{
    if (TContactManager *contacts = FClient.ContactManager())
        contacts->StrangerNeeded(userId, QString(), nickName, actualName, true);
}

void TEngineFileTransHost::SendOfflineFilesReceipt(qint32 userId, const QString &content)
{
    TChatManager *chat = FClient.ChatManager();
    if (!chat)
        return;
    chat->SendMessage(userId, chat->GetNewMsgId(), 3, 0, content,
                      QStringLiteral("\"微软雅黑\", 9, [], [000000]"), QString(),
                      FClient.Session().CurrentServerTime());
}
