#pragma once
// Unit VTCore_P2PSessions: what calls and remote assistance share. Each keeps
// at most one session per peer, negotiated through the server in the same
// turns (request, answer, peer-to-peer addresses, start), with the steps that
// wait on the network on a work thread of the session's own. A kind names its
// commands, pushes, topics and error sites after one word ("AVChat").
//
// Pushes reach the Handle... methods on the main thread; a session takes each
// push only at its stage. The work threads never wait for the main thread, so
// the main thread may wait for them.

#include "VTBugReport.h"
#include "VTCore_ServerRoutes.h"
#include "VTThread.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ISession;
class TBindingEvent;
class TBTDOC20;
class TBTNode20;
class TP2PClient;
class TP2PSession;
class TP2PSessionManager;

// What the managers need of the engine beyond the session. The server values
// are read by the work threads; the rest on the main thread.
class IP2PSessionHost
{
public:
    virtual ~IP2PSessionHost() = default;
    virtual QString P2PServerHost() const = 0;
    virtual int P2PServerPort() const = 0;
    // Makes a sender who is not a contact a stranger; false when the user is
    // still unknown afterwards.
    virtual bool KnownCaller(qint32 userId, const QString &nickName, const QString &actualName) = 0;
};

struct TP2PSessionKind {
    const char *Unit;
    // "AVChat": commands "AVChat.Request", pushes "Server:AVChatRequest",
    // classes "TAVChatManager" and "TAVChatSession" in error reports.
    const char *Name;
    const char *RequestTopic;
    const char *AcceptTopic;
    const char *ConnectTopic;
    const char *CancelTopic;
};

// An error site whose method name is made at run time; it lives until the end
// of the full expression that made it, as long as a guarded call.
class TNamedErrorSite
{
public:
    TNamedErrorSite(const char *unit, QByteArray method) : FUnit(unit), FMethod(std::move(method))
    {
    }
    operator TErrorSite() const { return {CorePackage, FUnit, FMethod.constData()}; }

private:
    const char *FUnit;
    QByteArray FMethod;
};

// A step of a session on a thread of its own.
class TP2PSessionThread : public TThread
{
public:
    TP2PSessionThread(const TMaking &making, TP2PSession &session, QString stepName,
                      std::shared_ptr<TBTDOC20> document)
        : TThread(making), Session(session), StepName(std::move(stepName)),
          Document(std::move(document))
    {
    }
    bool Pause(std::chrono::milliseconds span) { return SleepFor(span); }

    TP2PSession &Session;
    const QString StepName;
    const std::shared_ptr<TBTDOC20> Document; // a copy of the push, or none

protected:
    void Execute() override;
};

class TP2PSession
{
public:
    // How far the session has come; each push is taken only at its stage.
    enum class TStage { Offered, Accepted, Connected, Started };

    TP2PSession(TP2PSessionManager &owner, qint32 userId, bool isCaller);
    virtual ~TP2PSession();
    TP2PSession(const TP2PSession &) = delete;
    TP2PSession &operator=(const TP2PSession &) = delete;

    const qint32 UserId;
    // True on the side that asked: the caller, or the user who wants help.
    const bool IsCaller;
    TStage Stage = TStage::Offered;

    // The steps every kind runs: offering and answering the addresses.
    static const QString StepP2PRequest;
    static const QString StepOnP2PRequest;

protected:
    friend class TP2PSessionManager;
    friend class TP2PSessionThread;

    // Ends the previous work thread (stop asks it to give up its tries) and
    // runs step on a new one.
    void StartStep(const QString &step, std::shared_ptr<TBTDOC20> document = {});
    void EndWorkThread(bool stop);
    bool Working() const { return FWorkThread != nullptr; }
    TNamedErrorSite Site(const char *method) const;

    // Registers Client() with the peer-to-peer server (thread's tries).
    bool Register(TP2PSessionThread &thread, int timeoutMs);
    // Offers this side's addresses; channels adds the channel ids after the
    // ports, extra what follows the interfaces.
    void SendP2POffer(const std::function<void(TBTNode20 &)> &channels,
                      const std::function<void(TBTNode20 &)> &extra = {});
    // Answers the peer's offer in thread's document once a path is found.
    void SendP2PAnswer(TP2PSessionThread &thread, int lanTimeoutMs, int internetTimeoutMs,
                       const std::function<void(TBTNode20 &)> &channels);

    // ---- What a kind adds.
    virtual void RunStep(TP2PSessionThread &thread) = 0;
    // Null until made.
    virtual TP2PClient *Client() = 0;
    // The peer's channels, from its offer or its answer.
    virtual void SetRemoteChannelIds(const TBTDOC20 &doc) = 0;
    // The peer's offer, on the main thread before the answering step runs.
    virtual void OnP2PRequest(const TBTDOC20 &doc) {}
    // The value the request topic is fired with.
    virtual qint64 RequestValue() const { return 0; }

    TP2PSessionManager &FOwner;

private:
    // A copy: a window may keep its session past the manager.
    const TP2PSessionKind FKind;
    TThreadPtr<TP2PSessionThread> FWorkThread;
};

using TP2PSessionPtr = std::shared_ptr<TP2PSession>;

class TP2PSessionManager
{
public:
    TP2PSessionManager(const TP2PSessionManager &) = delete;
    TP2PSessionManager &operator=(const TP2PSessionManager &) = delete;

    // ---- Called by the windows (main thread).
    void Cancel(qint32 userId);
    void Lock() const { FLock.lock(); }
    void UnLock() const { FLock.unlock(); }

    // ---- Called by the engine. Sessions outlive a logout until their window
    // cancels them.
    void UnInstallBindingEvents();
    void InitWhenLoginSuccess() {}
    void UpdateDataWhenLogout() {}

    // ---- Pushes (main thread); the document lives only during the call.
    void HandleAccept(const TBTDOC20 &doc);
    void HandleCancel(const TBTDOC20 &doc);
    void HandleP2PRequest(const TBTDOC20 &doc);
    void HandleP2PResponse(const TBTDOC20 &doc);

protected:
    friend class TP2PSession;

    TP2PSessionManager(const TP2PSessionKind &kind, ISession &session, IP2PSessionHost &host);
    // A kind whose sessions use its own members drops them first.
    ~TP2PSessionManager();
    // Unsubscribes, stops every step and lets the sessions go.
    void DropSessions();
    // Subscribes self's route table, once.
    template <class TManager> void SubscribeRoutes(TManager *self)
    {
        Guarded(Site("InstallBindingEvents"), [&] {
            if (FBindingEvents.empty())
                SubscribeServerRoutes(self, TManager::Routes(), FBindingEvents);
        });
    }

    TNamedErrorSite Site(const char *method) const;
    TNamedErrorSite PushSite(const char *push) const;
    QString Command(const char *what) const;
    void Fire(const char *topic, qint32 userId, qint64 value);
    void SendUserCommand(const QString &name, qint32 userId,
                         const std::function<void(TBTNode20 &)> &fill = {});

    TP2PSessionPtr FindP2PSession(qint32 userId, bool lock) const;
    // The sender's session when it is on the given side at the given stage.
    template <typename S = TP2PSession>
    std::shared_ptr<S> SessionAt(const TBTDOC20 &doc, bool caller, TP2PSession::TStage stage) const
    {
        return std::static_pointer_cast<S>(P2PSessionAt(doc, caller, stage));
    }
    TP2PSessionPtr SessionOf(const TBTDOC20 &doc) const;
    void RemoveSession(qint32 userId);

    // The windows' request and answer; make and keep run under the lock.
    void Offer(qint32 userId, const std::function<TP2PSessionPtr()> &make,
               const std::function<void(TBTNode20 &)> &fill = {});
    void Answer(qint32 userId, bool accept, const std::function<void(TP2PSession &)> &keep);
    // The peer's request; make runs under the lock.
    void HandleOffer(const TBTDOC20 &doc, const std::function<TP2PSessionPtr(qint32)> &make);

    const TP2PSessionKind FKind;
    ISession &FSession;
    IP2PSessionHost &FHost;
    mutable std::recursive_mutex FLock;
    std::vector<TP2PSessionPtr> FSessions;
    std::vector<std::unique_ptr<TBindingEvent>> FBindingEvents;

private:
    TP2PSessionPtr P2PSessionAt(const TBTDOC20 &doc, bool caller, TP2PSession::TStage stage) const;
};
