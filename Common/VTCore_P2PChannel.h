#pragma once
// Logical channels carried by a peer-to-peer client: the channel base class,
// the client's channel list, and the process-wide channel ids.

#include "VTCore_P2PDatagrams.h"

#include <QList>

#include <atomic>
#include <mutex>

class TP2PClient;
class TP2PChannel;

// The channels attached to one client. It owns none of them. The receive
// handlers hold the lock from the lookup to the end of the channel's
// handling, so a channel is never detached while it handles a datagram.
class TP2PChannelList
{
public:
    void Lock() { FLock.lock(); }
    void UnLock() { FLock.unlock(); }
    std::recursive_mutex &Mutex() { return FLock; }

    void Add(TP2PChannel *channel);
    void Remove(TP2PChannel *channel);
    int Count() const;
    TP2PChannel *Items(int index) const;
    // The channel with that id, searching from the last entry, or nullptr.
    TP2PChannel *FindChannel(int channelId) const;

private:
    mutable std::recursive_mutex FLock;
    QList<TP2PChannel *> FItems;
};

// The process-wide channel-id allocation. Channel datagrams carry the id in
// one byte, so ids run cyclically through 1..255 and skip the ones still in
// use; the first channel of the process gets 1, the next 2.
std::mutex &ChannelIdLock();
namespace P2PChannelIds
{
// Throws Exception when all 255 ids are in use.
int Allocate();
void Release(int id);
// Test hook: the next allocation starts again from 1 (live ids still skipped).
void ResetCounter();
} // namespace P2PChannelIds

// One logical stream carried by a client. Every concrete channel implements
// Start and Stop (each sets Active itself) and must call Stop() and
// SetP2PClient(nullptr) in its own destructor: once the base destructor runs,
// the receive thread must no longer be able to reach the derived part.
class TP2PChannel
{
public:
    TP2PChannel();
    virtual ~TP2PChannel();
    TP2PChannel(const TP2PChannel &) = delete;
    TP2PChannel &operator=(const TP2PChannel &) = delete;

    virtual void Start() = 0;
    virtual void Stop() = 0;

    bool Active() const { return FActive.load(); }
    // Nothing when value equals Active; true calls Start, false calls Stop.
    void SetActive(bool value);

    // Leaves the current client's channel list and joins the new one's.
    void SetP2PClient(TP2PClient *client);
    TP2PClient *Client() const;

    int ChannelId() const { return FChannelId; }
    int RemoteChannelId() const { return FRemoteChannelId.load(); }
    void SetRemoteChannelId(int id) { FRemoteChannelId.store(id); }

protected:
    // Runs body with the attached client (nullptr when none); the client
    // cannot be detached or destroyed meanwhile. body must not attach or
    // detach channels.
    template <typename Body> auto WithClient(Body &&body) const
    {
        std::lock_guard guard(FClientLock);
        return body(FClient);
    }

    std::atomic<bool> FActive{false};

private:
    friend class TP2PClient;
    // The client is being destroyed: forget it without touching its list.
    void ClientGone(TP2PClient *client);

    mutable std::mutex FClientLock;
    TP2PClient *FClient = nullptr;
    const int FChannelId;
    std::atomic<int> FRemoteChannelId{0};
};
