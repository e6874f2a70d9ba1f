#pragma once
// What the call and remote-desktop managers ask of the engine: the
// peer-to-peer server, the multimedia options' devices and the contact
// manager's stranger list.

#include "VTCore_AVChat.h"
#include "VTCore_RemoteDesktop.h"

class TVelotalkClient;

class TEngineAVChatHost final : public IAVChatHost, public IRemoteDesktopHost
{
public:
    explicit TEngineAVChatHost(TVelotalkClient &client) : FClient(client) {}

    QString P2PServerHost() const override;
    int P2PServerPort() const override;
    int MicDeviceID() const override;
    int CameraDeviceID() const override;
    int SpeakerDeviceID() const override;
    bool KnownCaller(qint32 userId, const QString &nickName, const QString &actualName) override;

private:
    TVelotalkClient &FClient;
};
