#include "VTCore_P2PNegotiate.h"

#include "BTDOC20.h"
#include "VTCore_P2PBase.h"

#include <netinet/in.h>

namespace
{

const QString NodeRemoteNetIp = QStringLiteral("remotenetip");
const QString NodeRemoteNetPort = QStringLiteral("remotenetport");
const QString NodeRemoteLocalPort = QStringLiteral("remotelocalport");
const QString NodeNetworkDevices = QStringLiteral("networkdevices");
const QString NodeNetworkDeviceNum = QStringLiteral("networkdevicenum");
const QString NodeIpAddr = QStringLiteral("ipaddr");
const QString NodeIpMask = QStringLiteral("ipmask");

} // namespace

bool RegisterP2PClient(TP2PClient &client, const std::function<QString()> &host,
                       const std::function<int()> &port, int timeoutMs,
                       const std::function<bool()> &stopped,
                       const std::function<bool(std::chrono::milliseconds)> &pause)
{
    while (!client.Registered() && !stopped()) {
        const auto start = std::chrono::steady_clock::now();
        client.Disconnect();
        client.SetServerAddress(host());
        client.SetServerPort(port());
        if (client.Connect(timeoutMs))
            break;
        // A failure that came at once waits out the rest of the try, so a
        // dead server is asked once per interval, not in a tight loop.
        const auto rest = std::chrono::milliseconds(timeoutMs) -
                          std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start);
        if (rest.count() > 0)
            pause(rest);
    }
    return client.Registered() && !stopped();
}

void AddP2PNetworkDevices(TBTNode20 &top, TP2PClient &client)
{
    const TIPAddrTable table = client.LocalAddressTable();
    TBTNode20 *devices = top.AddDirectory(NodeNetworkDevices);
    qint32 count = 0;
    for (qsizetype i = table.size() - 1; i >= 0; --i) {
        const quint32 addr = table[i].Addr;
        if (addr == 0 || addr == htonl(INADDR_LOOPBACK))
            continue;
        TBTNode20 *row = devices->AddDirectory(QString::number(i));
        row->AddUInt32(NodeIpAddr, addr);
        row->AddUInt32(NodeIpMask, table[i].Mask);
        ++count;
    }
    top.AddInt32(NodeNetworkDeviceNum, count);
}

TP2POffer ReadP2POffer(const TBTDOC20 &doc)
{
    TP2POffer offer;
    offer.ReflexiveIP = doc.ReadString(NodeRemoteNetIp);
    offer.ReflexivePort = doc.ReadInt32(NodeRemoteNetPort);
    offer.LocalPort = doc.ReadInt32(NodeRemoteLocalPort);
    // Offered rows by position; the count is the peer's word, the rows
    // present are what counts.
    const qint32 deviceNum = doc.ReadInt32(NodeNetworkDeviceNum);
    if (const TBTNode20 *devices = doc.FindNodeByPath(NodeNetworkDevices)) {
        int position = 0;
        for (const TBTNode20 *row : devices->ChildNodes()) {
            if (position++ >= deviceNum)
                break;
            offer.Interfaces.append(
                {quint32(row->ReadInt64(NodeIpAddr)), quint32(row->ReadInt64(NodeIpMask))});
        }
    }
    return offer;
}
