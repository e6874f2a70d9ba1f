#pragma once
// Transfers between two clients through the loopback test peer: the servers
// of the road, and the transfer manager of each end.

#include "ChatRoadClient.h"
#include "P2PTestKit.h"
#include "PeerFileTrans.h"
#include "TestP2PServer.h"
#include "VTCore_FileTrans.h"
#include "VTCore_P2PBase.h"

#include <chrono>

namespace ChatRoad
{

// Each user's main server with his roster (the other as his contact) and
// the chat and transfer relays, the peer-to-peer server and the block
// server that the login answers name.
struct TFileTransRoadServers {
    TFileTransRoadServers(const TRoadUser &a, const TRoadUser &b)
        : A(a), B(b), RosterA(RosterWith({b}), a.UserId), RosterB(RosterWith({a}), b.UserId)
    {
    }
    bool Start()
    {
        if (!Block.Start() || !P2P.Start() || !ServerA.Start() || !ServerB.Start())
            return false;
        ServeUser(ServerA, RosterA, Router, A, Block.Port(), P2P.Port());
        ServeUser(ServerB, RosterB, Router, B, Block.Port(), P2P.Port());
        TestPeer::AddFileTransRelays(Router, ServerA, A.ChatUser());
        TestPeer::AddFileTransRelays(Router, ServerB, B.ChatUser());
        return true;
    }

    const TRoadUser A, B;
    TestPeer::TTestBlockServer Block;
    TestP2PServer P2P;
    TestPeer::TPeerChatRouter Router;
    TestPeer::TTestPeerServer ServerA, ServerB;
    TestPeer::TPeerRosterService RosterA, RosterB;
};

// Each end binds its own loopback address and sees one made-up interface,
// so a transfer takes the internet path through the peer's server, with
// short limits and a quick resend.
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
