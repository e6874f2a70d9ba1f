#pragma once
// The web-site visitors of the demo: a few sessions in every login answer,
// and, while someone is logged in, now and then a visitor who writes or a
// new one who arrives. One timeline thread plays them; the pushes go to the
// server's latest connection.

#include "PeerTimeline.h"
#include "PeerWebVisitors.h"
#include "TestPeerServer.h"

#include <chrono>
#include <mutex>

class TBTNode20;

namespace TestPeer
{

class TDemoVisitors
{
public:
    // pause: between two doings; zero: the visitors stay still.
    TDemoVisitors(TTestPeerServer &server, std::chrono::milliseconds pause);
    ~TDemoVisitors();
    TDemoVisitors(const TDemoVisitors &) = delete;
    TDemoVisitors &operator=(const TDemoVisitors &) = delete;

    void Install(TPeerScript &script);
    // The sessions as the login answer lists them; after it, the visitors
    // begin to act.
    void AppendToLoginAnswer(TBTNode20 &top);
    // A login was refused: the visitors keep still until one is let in.
    void LoginRefused();
    void Stop();

private:
    void Act();

    TTestPeerServer &FServer;
    std::chrono::milliseconds FPause;
    TPeerTimeline FTimeline;
    std::mutex FLock;
    QList<TPeerVisitor> FVisitors;
    std::shared_ptr<TPeerVisitorLog> FLog = std::make_shared<TPeerVisitorLog>();
    int FStep = 0;
    bool FStarted = false;
    bool FStill = false;
};

} // namespace TestPeer
