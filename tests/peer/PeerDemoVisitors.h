#pragma once
// The web-site visitors of the demo: a few sessions in every login answer,
// and, while someone is logged in, now and then a visitor who writes or a
// new one who arrives. One timeline thread plays them; a test may also make
// one arrive or write at a moment of its own choosing. The pushes go to the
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

    // A new visitor's session begins now; his id (0 when the push failed).
    qint32 Arrive();
    // The visitor writes text now (kept in the history the answers read);
    // false when the push failed.
    bool Write(qint32 visitorId, const QString &text);
    // The visitors whose session is open, the newest first.
    QList<qint32> ActiveIds() const;

private:
    void Act();
    // Called under FLock.
    TPeerMessage ArrivalPush();
    TPeerMessage LinePush(qint32 visitorId, const QString &text);

    TTestPeerServer &FServer;
    std::chrono::milliseconds FPause;
    TPeerTimeline FTimeline;
    mutable std::mutex FLock;
    QList<TPeerVisitor> FVisitors;
    std::shared_ptr<TPeerVisitorLog> FLog = std::make_shared<TPeerVisitorLog>();
    int FStep = 0;
    bool FStarted = false;
    bool FStill = false;
};

} // namespace TestPeer
