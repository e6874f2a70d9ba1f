#pragma once
// The engine as the host of the chat manager, the message box and the
// message events (IChatHost): the session, the current user, the server
// clock, the options, and the managers beside the chat: whoever builds those
// (the engine, or a test that builds its own) installs them with
// SetNeighbours. A missing one leaves its step out.

#include "VTCore_ChatHost.h"

class TRecentItemManager;
class TSMSExMobileManager;
class TVelotalkClient;

struct TChatNeighbours {
    TContactManager *Contacts = nullptr;
    TGroupManager *Groups = nullptr;
    TRoomManager *Rooms = nullptr;
    TRecentItemManager *RecentItems = nullptr;
    TSMSExMobileManager *SMSExMobiles = nullptr;
    IChatHistory *History = nullptr;
};

class TEngineChatHost final : public IChatHost
{
public:
    explicit TEngineChatHost(TVelotalkClient &client) : FClient(client) {}

    // Main thread; the neighbours outlive their installation (install empty
    // ones before freeing them).
    void SetNeighbours(const TChatNeighbours &neighbours) { FNeighbours = neighbours; }
    const TChatNeighbours &Neighbours() const { return FNeighbours; }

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
    TChatNeighbours FNeighbours;
};
