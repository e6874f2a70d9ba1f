#pragma once
// The transfer manager of one end of a two-client transfer road: each end
// binds its own loopback address and sees one made-up interface, so a
// transfer takes the internet path through the peer's server, with short
// limits and a quick resend.

#include "P2PTestKit.h"
#include "VTCore_FileTrans.h"
#include "VTCore_P2PBase.h"

#include <chrono>

namespace ChatRoad
{

inline void TuneFileTransEnd(TFileTransManager &manager, const char *bindIp, const char *subnet)
{
    TFileTransTuning &t = manager.Tuning;
    t.LanTimeoutMs = 1500;
    t.InternetTimeoutMs = 1500;
    t.Sender.ResendInterval = std::chrono::milliseconds(30);
    const TIPAddrTableProvider table = P2PTest::Table({{subnet, "255.255.255.0"}});
    t.PrepareClient = [bindIp, table](TP2PClient &client) {
        client.Options.BindAddress = QString::fromLatin1(bindIp);
        client.Options.AddressTable = table;
    };
}

} // namespace ChatRoad
