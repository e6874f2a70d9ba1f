#pragma once
// The call and remote-desktop managers of a window test: real managers over
// a recording connection and fake devices, so nothing leaves the process and
// no device opens. Hold(peer) makes each hold a request to the peer (sent
// only to the recording), so whatever the window then ends with him shows as
// a cancel sent; the peer's pushes reach them as the server hands them on.
// Main thread only.

#include "../../Core/Managers/AVChatTestHost.h"
#include "../../Core/Managers/PeerPush.h"
#include "../../Core/Managers/RecordingSession.h"
#include "FakeDevice.h"
#include "SessionParts.h"
#include "VTCore_AVChat.h"
#include "VTCore_RemoteDesktop.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>

namespace SessionTest
{

class TDesktopTestHost final : public IRemoteDesktopHost
{
public:
    QString P2PServerHost() const override { return QStringLiteral("127.0.0.1"); }
    int P2PServerPort() const override { return 0; }
    bool KnownCaller(qint32, const QString &, const QString &) override { return true; }
};

struct TP2PManagers {
    TRecordingSession Connection;
    TAVChatTestHost CallHost;
    TFakeDeviceLibrary Devices;
    TDesktopTestHost DesktopHost;
    TAVChatManager Calls{Connection, CallHost, Devices};
    TRemoteDesktopManager Desktops{Connection, DesktopHost};

    // The session's call and remote-desktop managers.
    void AddTo(TSessionParts &parts)
    {
        parts.AVChat = &Calls;
        parts.RemoteDesktop = &Desktops;
    }
    // Holds a request to each peer in each manager, then forgets what was
    // sent.
    void Hold(std::initializer_list<qint32> peers)
    {
        for (qint32 peer : peers) {
            Calls.Request(peer, true, false, nullptr, 0, 0, 0, 0);
            Desktops.Request(peer);
        }
        Connection.Sent.clear();
    }
    // The peer's push of that name ("Server:AVChatRequest"), with the
    // fields each adds.
    static std::unique_ptr<TBTDOC20> Push(const QString &name, qint32 from,
                                          const std::function<void(TBTNode20 &)> &fill = {})
    {
        return PeerPush(name, from, fill);
    }
    // The peer offers a call; its request topic fires.
    void OfferCall(qint32 peer, bool voice)
    {
        Calls.HandleRequest(
            *Push(QStringLiteral("Server:AVChatRequest"), peer, [&](TBTNode20 &top) {
                top.AddBool32(QStringLiteral("audiochat"), true);
                top.AddBool32(QStringLiteral("videochat"), !voice);
            }));
    }
    void OfferDesktop(qint32 peer)
    {
        Desktops.HandleRequest(*Push(QStringLiteral("Server:RemoteDesktopRequest"), peer));
    }
    // Ends whatever each manager holds with the peers and forgets what was
    // sent: a fresh start for the next case.
    void Drop(std::initializer_list<qint32> peers)
    {
        for (qint32 peer : peers) {
            Calls.Cancel(peer);
            Desktops.Cancel(peer);
        }
        Connection.Sent.clear();
    }
    // The peers the call manager ("AVChat") or the remote-desktop manager
    // ("RemoteDesktop") sent a cancel for, in order.
    QList<qint32> Cancelled(const char *kind) const
    {
        QList<qint32> peers;
        for (const auto &doc :
             Connection.SentNamed(QLatin1String(kind) + QStringLiteral(".Cancel")))
            peers << doc->ReadInt32(QStringLiteral("userid"));
        return peers;
    }
};

} // namespace SessionTest
