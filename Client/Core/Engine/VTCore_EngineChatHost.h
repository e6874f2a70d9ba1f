#pragma once
// The engine as the host of the chat manager, the message box and the
// message events (IChatHost): the session, the current user, the server
// clock, the options and the managers the engine owns. A manager the engine
// does not own (yet) is reported as missing, and its step is left out.

#include "VTCore_ChatHost.h"

class TVelotalkClient;

class TEngineChatHost final : public IChatHost
{
public:
    explicit TEngineChatHost(TVelotalkClient &client) : FClient(client) {}

    bool Logined() const override;
    void SendMainCmdData(const TBTDOC20 &document) override;
    qint32 CurrentUserId() const override;
    quint8 CurrentUserLoginStatus() const override;
    QString UserRoot() const override;
    TDateTime CurrentServerTime() const override;
    bool BlackListedBy(qint32 userId) const override;

    TChatManager *ChatManager() override;
    TMsgBoxManager *MsgBoxManager() override;
    TContactManager *ContactManager() override;
    TGroupManager *GroupManager() override;
    TRoomManager *RoomManager() override;
    IChatHistory *History() override;
    TSoundOptions *SoundOptions() override;
    const TChatOptions &ChatOptions() const override;

    void AddRecentContact(qint32 userId) override;
    void AddRecentGroup(qint32 groupId) override;
    void AddRecentRoom(qint32 roomId) override;
    void AddEXMobile(const QString &mobile) override;

    qint32 &BackupCount(TBackupCounter counter) override;

private:
    TVelotalkClient &FClient;
};
