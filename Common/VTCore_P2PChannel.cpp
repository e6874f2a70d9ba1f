#include "VTCore_P2PChannel.h"

#include "VTBugReport.h"
#include "VTCore_P2PBase.h"
#include "VTException.h"

#include <bitset>

namespace
{

constexpr const char *Unit = "VTCore_P2PBase";
constexpr int MaxChannelId = 255;

struct TChannelIds {
    std::bitset<MaxChannelId + 1> Live;
    int Last = 0;
};

TChannelIds &Ids()
{
    static TChannelIds ids;
    return ids;
}

} // namespace

std::mutex &ChannelIdLock()
{
    static std::mutex lock;
    return lock;
}

namespace P2PChannelIds
{

int Allocate()
{
    std::lock_guard guard(ChannelIdLock());
    TChannelIds &ids = Ids();
    for (int step = 1; step <= MaxChannelId; ++step) {
        const int id = (ids.Last + step - 1) % MaxChannelId + 1;
        if (!ids.Live[id]) {
            ids.Live[id] = true;
            ids.Last = id;
            return id;
        }
    }
    throw Exception(QStringLiteral("all peer-to-peer channel ids are in use"));
}

void Release(int id)
{
    std::lock_guard guard(ChannelIdLock());
    if (id >= 1 && id <= MaxChannelId)
        Ids().Live[id] = false;
}

void ResetCounter()
{
    std::lock_guard guard(ChannelIdLock());
    Ids().Last = 0;
}

} // namespace P2PChannelIds

void TP2PChannelList::Add(TP2PChannel *channel)
{
    std::lock_guard guard(FLock);
    if (channel && !FItems.contains(channel))
        FItems.append(channel);
}

void TP2PChannelList::Remove(TP2PChannel *channel)
{
    std::lock_guard guard(FLock);
    FItems.removeAll(channel);
}

int TP2PChannelList::Count() const
{
    std::lock_guard guard(FLock);
    return int(FItems.size());
}

TP2PChannel *TP2PChannelList::Items(int index) const
{
    std::lock_guard guard(FLock);
    return index >= 0 && index < FItems.size() ? FItems[index] : nullptr;
}

TP2PChannel *TP2PChannelList::FindChannel(int channelId) const
{
    std::lock_guard guard(FLock);
    for (qsizetype i = FItems.size() - 1; i >= 0; --i) {
        if (FItems[i]->ChannelId() == channelId)
            return FItems[i];
    }
    return nullptr;
}

TP2PChannel::TP2PChannel() : FChannelId(P2PChannelIds::Allocate()) {}

TP2PChannel::~TP2PChannel()
{
    SetP2PClient(nullptr);
    P2PChannelIds::Release(FChannelId);
}

void TP2PChannel::SetActive(bool value)
{
    Guarded({CorePackage, Unit, "TP2PChannel.SetActive"}, [&] {
        if (value == Active())
            return;
        if (value)
            Start();
        else
            Stop();
    });
}

void TP2PChannel::SetP2PClient(TP2PClient *client)
{
    Guarded({CorePackage, Unit, "TP2PChannel.SetP2PClient"}, [&] {
        // The client pointer is cleared before the list lock is taken: the
        // receive thread takes the list lock first and the client lock inside.
        TP2PClient *old;
        {
            std::lock_guard guard(FClientLock);
            old = FClient;
            FClient = nullptr;
        }
        if (old)
            old->Channels().Remove(this);
        if (client) {
            std::lock_guard listGuard(client->Channels().Mutex());
            client->Channels().Add(this);
            std::lock_guard guard(FClientLock);
            FClient = client;
        }
    });
}

TP2PClient *TP2PChannel::Client() const
{
    std::lock_guard guard(FClientLock);
    return FClient;
}

void TP2PChannel::ClientGone(TP2PClient *client)
{
    std::lock_guard guard(FClientLock);
    if (FClient == client)
        FClient = nullptr;
}
