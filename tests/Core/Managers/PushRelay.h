#pragma once
// Two users' managers in one process, their requests relayed as the messaging
// server does: what one end's session sends reaches the other end's manager
// as the server's push, later on the main thread.

#include "BTDOC20.h"
#include "PeerChat.h"
#include "TestP2PServer.h"
#include "VTCore_ServerRoutes.h"
#include "VTCore_Session.h"
#include "VTQueuedCall.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

// Records what it sends (from any thread) and hands it on.
class TRelaySession : public ISession
{
public:
    bool Logined() const override { return true; }
    qint32 CurrentUserId() const override { return UserId; }
    quint8 CurrentUserLoginStatus() const override { return 1; }
    TDateTime CurrentServerTime() const override { return 45000.5; }
    QString UserRoot() const override { return {}; }
    void SendRequest(const TBTDOC20 &document) override
    {
        auto copy = std::make_shared<TBTDOC20>();
        copy->Assign(document);
        {
            std::lock_guard guard(FLock);
            FSent.push_back(copy);
        }
        if (OnSend)
            OnSend(copy);
    }
    // The names of what was sent, in order.
    QStringList Sent() const
    {
        std::lock_guard guard(FLock);
        QStringList names;
        for (const auto &doc : FSent)
            names << doc->Name();
        return names;
    }
    // What was sent with that name.
    std::vector<std::shared_ptr<TBTDOC20>> Sent(const QString &name) const
    {
        std::lock_guard guard(FLock);
        std::vector<std::shared_ptr<TBTDOC20>> found;
        for (const auto &doc : FSent)
            if (doc->Name() == name)
                found.push_back(doc);
        return found;
    }

    qint32 UserId = 0;
    std::function<void(std::shared_ptr<TBTDOC20>)> OnSend;

private:
    mutable std::mutex FLock;
    std::vector<std::shared_ptr<TBTDOC20>> FSent;
};

// Starts server for a pair of ends, Alice (10001) and Bob (10002): relayed,
// it records and sits behind the simulated NAT, so no probe gets through and
// only the relay carries. setUp(end, ip, subnet) makes each end's manager,
// whose client is to sit on ip (127.0.0.2, 127.0.0.3) in subnet. False when
// the server did not start.
template <class TEnd, class TSetUp>
bool StartPair(TestP2PServer &server, bool relay, TEnd &a, TEnd &b, TSetUp setUp)
{
    const bool ok = server.Start();
    server.SetRecording(relay);
    server.SetNatMode(relay);
    a.User = {10001, QStringLiteral("Alice"), QStringLiteral("A. Lee")};
    b.User = {10002, QStringLiteral("Bob"), QStringLiteral("B. Ma")};
    for (auto [end, ip, subnet] :
         {std::tuple{&a, "127.0.0.2", "10.0.1.2"}, std::tuple{&b, "127.0.0.3", "10.0.2.3"}}) {
        end->Session.UserId = end->User.UserId;
        end->Host.Port = server.Port();
        setUp(*end, ip, subnet);
    }
    return ok;
}

// Joins two ends (each with Session, User and Manager, a unique_ptr whose
// class has Routes()); pushOf is the test peer's relay of that kind of
// request. Close() before the managers go: nothing is delivered after it.
template <class TEnd> class TPushRelay
{
public:
    using TPushOf = std::unique_ptr<TBTDOC20> (*)(const TestPeer::TPeerChatUser &from,
                                                  const TBTDOC20 &request, qint32 &to);

    TPushRelay(TPushOf pushOf, TEnd &a, TEnd &b) : FPushOf(pushOf), FA(a), FB(b)
    {
        for (TEnd *end : {&a, &b})
            end->Session.OnSend = [this, end](std::shared_ptr<TBTDOC20> doc) { Relay(*end, doc); };
    }
    void Close() { FClosing = true; }

private:
    void Relay(TEnd &from, const std::shared_ptr<TBTDOC20> &doc)
    {
        qint32 to = 0;
        std::shared_ptr<TBTDOC20> push = FPushOf(from.User, *doc, to);
        if (!push || FClosing)
            return;
        TEnd *target = to == FA.User.UserId ? &FA : to == FB.User.UserId ? &FB : nullptr;
        if (!target)
            return;
        PostQueuedCall(&FContext, [this, target, push] {
            if (FClosing || !target->Manager)
                return;
            using TManager = typename decltype(target->Manager)::element_type;
            if (const auto *route = FindServerRoute(TManager::Routes(), QStringView(push->Name())))
                (target->Manager.get()->*route->Handler)(*push);
        });
    }

    const TPushOf FPushOf;
    TEnd &FA;
    TEnd &FB;
    QObject FContext; // pending pushes go with it
    std::atomic<bool> FClosing{false};
};
