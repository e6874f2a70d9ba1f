#pragma once
// The engine's side a call manager needs in tests: the loopback
// peer-to-peer server's port, device 0 of each kind, and every caller
// known but user 404.

#include "VTCore_AVChat.h"

class TAVChatTestHost : public IAVChatHost
{
public:
    QString P2PServerHost() const override { return QStringLiteral("127.0.0.1"); }
    int P2PServerPort() const override { return Port; }
    int MicDeviceID() const override { return 0; }
    int CameraDeviceID() const override { return 0; }
    int SpeakerDeviceID() const override { return 0; }
    bool KnownCaller(qint32 userId, const QString &, const QString &) override
    {
        return userId != 404;
    }
    int Port = 0;
};
