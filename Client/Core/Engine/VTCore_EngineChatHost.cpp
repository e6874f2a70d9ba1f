#include "VTCore_EngineChatHost.h"

#include "VTCore_CurrentUser.h"
#include "VTCore_RecentItems.h"
#include "VTCore_SMSExMobiles.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"

bool TEngineChatHost::Logined() const
{
    return FClient.Logined();
}

void TEngineChatHost::SendMainCmdData(const TBTDOC20 &document)
{
    FClient.SendMainCmdData(document);
}

qint32 TEngineChatHost::CurrentUserId() const
{
    return FClient.CurrentUser().UserId;
}

quint8 TEngineChatHost::CurrentUserLoginStatus() const
{
    return FClient.CurrentUser().LoginStatus;
}

QString TEngineChatHost::UserRoot() const
{
    return FClient.CurrentUser().GetUserRoot();
}

TDateTime TEngineChatHost::CurrentServerTime() const
{
    return FClient.ServerInfo().GetCurrentServerTime();
}

bool TEngineChatHost::BlackListedBy(qint32 userId) const
{
    return FClient.BlackListedByUserIds.contains(QString::number(userId));
}

TChatManager *TEngineChatHost::ChatManager()
{
    return FClient.ChatManager();
}

TMsgBoxManager *TEngineChatHost::MsgBoxManager()
{
    return FClient.MsgBoxManager();
}

TContactManager *TEngineChatHost::ContactManager()
{
    return FNeighbours.Contacts;
}

TGroupManager *TEngineChatHost::GroupManager()
{
    return FNeighbours.Groups;
}

TRoomManager *TEngineChatHost::RoomManager()
{
    return FNeighbours.Rooms;
}

IChatHistory *TEngineChatHost::History()
{
    return FNeighbours.History;
}

TSoundOptions *TEngineChatHost::SoundOptions()
{
    return &FClient.SystemConfig().SoundOptions;
}

const TChatOptions &TEngineChatHost::ChatOptions() const
{
    return FClient.SystemConfig().ChatOptions;
}

void TEngineChatHost::AddRecentContact(qint32 userId)
{
    if (FNeighbours.RecentItems)
        FNeighbours.RecentItems->AddContact(userId);
}

void TEngineChatHost::AddRecentGroup(qint32 groupId)
{
    if (FNeighbours.RecentItems)
        FNeighbours.RecentItems->AddGroup(groupId);
}

void TEngineChatHost::AddRecentRoom(qint32 roomId)
{
    if (FNeighbours.RecentItems)
        FNeighbours.RecentItems->AddRoom(roomId);
}

void TEngineChatHost::AddEXMobile(const QString &mobile)
{
    if (FNeighbours.SMSExMobiles)
        FNeighbours.SMSExMobiles->AddEXMobile(mobile);
}

qint32 &TEngineChatHost::BackupCount(TBackupCounter counter)
{
    switch (counter) {
    case TBackupCounter::GroupMessage:
        return FClient.GroupBackupMsgCount;
    case TBackupCounter::RoomMessage:
        return FClient.RoomBackupMsgCount;
    case TBackupCounter::SMS:
        return FClient.BackupSMSCount;
    case TBackupCounter::Message:
    default:
        return FClient.BackupMsgCount;
    }
}
