#include "VTCore_P2PTraversal.h"

#include "DebugOutput.h"
#include "VTBugReport.h"
#include "VTCore_P2PBase.h"

#include <arpa/inet.h>

namespace
{

constexpr const char *Unit = "VTCore_P2PBase";

bool Usable(quint32 addr)
{
    return addr != 0 && addr != htonl(INADDR_LOOPBACK);
}

// "localip=%s localport=%d, remoteip=%s remoteport=%d" after the nick name.
QString Line(const char *format, const TP2PClient &client, const QString &localIP, int localPort,
             const QString &remoteIP, int remotePort)
{
    return QString::fromUtf8(format)
        .arg(client.NickName(), localIP)
        .arg(localPort)
        .arg(remoteIP)
        .arg(remotePort);
}

} // namespace

TP2POffer MakeP2POffer(TP2PClient &client)
{
    return Guarded(
        {CorePackage, Unit, "MakeP2POffer"},
        [&] {
            TP2POffer offer;
            offer.ReflexiveIP = client.ReflexiveIP();
            offer.ReflexivePort = client.ReflexivePort();
            offer.LocalPort = client.LocalPort();
            for (const TIPAddrRow &row : client.LocalAddressTable()) {
                if (Usable(row.Addr))
                    offer.Interfaces.append({row.Addr, row.Mask});
            }
            return offer;
        },
        TP2POffer{});
}

TP2PAnswer AnswerP2POffer(TP2PClient &client, const TP2POffer &offer,
                          const std::function<bool()> &stopRequested, int lanTimeoutMs,
                          int internetTimeoutMs)
{
    return Guarded(
        {CorePackage, Unit, "AnswerP2POffer"},
        [&] {
            const auto stop = [&] { return stopRequested && stopRequested(); };
            const TIPAddrTable rows = client.LocalAddressTable();
            const int localPort = client.LocalPort();
            for (qsizetype i = rows.size() - 1; i >= 0; --i) {
                const TIPAddrRow &row = rows[i];
                if (!Usable(row.Addr))
                    continue;
                for (const TP2PInterface &peer : offer.Interfaces) {
                    if (row.Mask != peer.Mask || (row.Addr & row.Mask) != (peer.Addr & peer.Mask))
                        continue;
                    if (stop())
                        return TP2PAnswer{};
                    const QString ownIP = IPAddrToStr(row.Addr);
                    const QString peerIP = IPAddrToStr(peer.Addr);
                    DebugOutput::WriteLine(Line("用户(%1) 尝试局域网P2P localip=%2 localport=%3, "
                                                "remoteip=%4 remoteport=%5",
                                                client, ownIP, localPort, peerIP, offer.LocalPort));
                    client.SetRemoteIP(peerIP);
                    client.SetRemotePort(offer.LocalPort);
                    client.P2PConnectLAN(ownIP, localPort, offer.ReflexiveIP, offer.ReflexivePort,
                                         lanTimeoutMs);
                    if (client.Direct()) {
                        DebugOutput::WriteLine(Line("用户(%1) 建立局域网P2P连接 localip=%2 "
                                                    "localport=%3, remoteip=%4 remoteport=%5",
                                                    client, ownIP, localPort, peerIP,
                                                    offer.LocalPort));
                        return TP2PAnswer{TP2PPath::LAN, ownIP, localPort, true};
                    }
                }
            }

            if (stop())
                return TP2PAnswer{};
            const QString ownIP = client.ReflexiveIP();
            const int ownPort = client.ReflexivePort();
            DebugOutput::WriteLine(
                Line("用户(%1) 尝试外网P2P localip=%2 localport=%3, remoteip=%4 remoteport=%5",
                     client, ownIP, ownPort, offer.ReflexiveIP, offer.ReflexivePort));
            client.SetRemoteIP(offer.ReflexiveIP);
            client.SetRemotePort(offer.ReflexivePort);
            client.P2PConnect(ownIP, ownPort, internetTimeoutMs);
            if (client.Direct()) {
                DebugOutput::WriteLine(Line(
                    "用户(%1) 建立外网P2P连接 localip=%2 localport=%3, remoteip=%4 remoteport=%5",
                    client, ownIP, ownPort, offer.ReflexiveIP, offer.ReflexivePort));
                return TP2PAnswer{TP2PPath::Internet, ownIP, ownPort, true};
            }

            if (stop())
                return TP2PAnswer{};
            client.SetRemoteIP(offer.ReflexiveIP);
            client.SetRemotePort(offer.ReflexivePort);
            client.SetP2PState(false);
            DebugOutput::WriteLine(
                Line("用户(%1) 服务器中转 localip=%2 localport=%3 remoteip=%4 remoteport=%5",
                     client, ownIP, ownPort, offer.ReflexiveIP, offer.ReflexivePort));
            return TP2PAnswer{TP2PPath::Relay, ownIP, ownPort, false};
        },
        TP2PAnswer{});
}

void AcceptP2PAnswer(TP2PClient &client, const QString &ip, int port, bool success)
{
    Guarded({CorePackage, Unit, "AcceptP2PAnswer"}, [&] {
        client.SetRemoteIP(ip);
        client.SetRemotePort(port);
        client.SetP2PState(success);
    });
}
