// Feeds sequences of UDP datagrams to the peer-to-peer clients: the plain
// client with a reliable channel, the file client with a receiver and a
// sender, the call client with audio and video channels, and the
// remote-desktop client with a sharing channel; each once registered and
// once not. The first byte picks the client and the sender (server, peer in
// use or a stranger); the rest is a sequence of datagrams.
//
// Every client is bound to 127.0.0.1 and points at test servers on
// loopback, so whatever it answers cannot leave the machine.
#include "DesktopAccess.h"
#include "FuzzSupport.h"
#include "P2PTestKit.h"
#include "TestP2PServer.h"
#include "VTCore_P2PAVSClient.h"
#include "VTCore_P2PDatagrams.h"
#include "VTCore_P2PFileClient.h"
#include "VTCore_P2PFileReceiver.h"
#include "VTCore_P2PFileSender.h"
#include "VTCore_P2PNoLossChannel.h"
#include "VTCore_P2PRDClient.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

// Exposes the receive thread's entry point, so that one input is handled
// completely before the next.
template <class Client> class Fed : public Client
{
public:
    ~Fed() override { this->Disconnect(); }
    void Feed(P2P::Bytes datagram, const sockaddr_in &from)
    {
        // What the receive loop checks before it hands a datagram on.
        if (!P2P::SizeMatches(datagram))
            return;
        if (P2P::TypeOf(datagram) >= P2P::FirstChannelType &&
            (datagram.size() < P2P::ChannelHeadSize ||
             !(P2P::SameEndpoint(from, this->PeerAddr()) ||
               P2P::SameEndpoint(from, this->ServerAddr()))))
            return;
        this->ProcP2PMsgItem(datagram, from);
    }
};

class DiscardChannel : public TP2PNoLossChannel
{
public:
    ~DiscardChannel() override
    {
        Stop();
        SetP2PClient(nullptr);
    }

protected:
    void RecvData(const uint8_t *, uint32_t) override {}
};

class MemoryDesktop : public TDesktopAccess
{
public:
    QSize ScreenSize() override { return {32, 24}; }
    QImage CaptureScreen() override
    {
        QImage screen(32, 24, QImage::Format_RGB32);
        screen.fill(Qt::gray);
        return screen;
    }
    void KeyEvent(uint8_t, bool) override {}
    void MoveCursor(int, int) override {}
    void ButtonEvent(int, bool) override {}
};

struct Rig {
    std::unique_ptr<TP2PClient> Client;
    std::function<void(P2P::Bytes, const sockaddr_in &)> Feed;
    std::vector<std::unique_ptr<TP2PChannel>> Channels;

    template <class Channel> Channel &Add(std::unique_ptr<Channel> channel)
    {
        Channel &added = *channel;
        channel->SetP2PClient(Client.get());
        Channels.push_back(std::move(channel));
        return added;
    }
};

struct World {
    QTemporaryDir Folder;
    TestP2PServer Registrar; // answers the registration, then stays silent
    TestP2PServer Silent;    // never answers: the unregistered clients' server and every peer
    std::vector<std::unique_ptr<Rig>> Rigs;

    World()
    {
        Registrar.SetRecording(false);
        Silent.SetRecording(false);
        Silent.SetRegisterMode(TestP2PServer::RegisterMode::Silent);
        Silent.SetPassive(true);
        if (!Registrar.Start() || !Silent.Start())
            std::abort();
        QFile sent(Folder.filePath(QStringLiteral("sent.bin")));
        if (!sent.open(QIODevice::WriteOnly))
            std::abort();
        sent.write(QByteArray(3000, 'x'));
        sent.close();

        for (const bool registered : {false, true}) {
            Rigs.push_back(Make<TP2PClient>(
                registered, [](Rig &rig) { rig.Add(std::make_unique<DiscardChannel>()).Start(); }));
            Rigs.push_back(Make<TP2PFileClient>(registered, [this, registered](Rig &rig) {
                auto &receiver = rig.Add(std::make_unique<TP2PFileReceiver>());
                receiver.AssignFile(
                    Folder.filePath(QStringLiteral("received%1.bin").arg(int(registered))),
                    3 * P2PFile::BlockSize + 17);
                receiver.Start();
                auto &sender = rig.Add(std::make_unique<TP2PFileSender>());
                sender.AssignFile(Folder.filePath(QStringLiteral("sent.bin")));
            }));
            Rigs.push_back(Make<TP2PAVSClient>(registered, [](Rig &rig) {
                rig.Add(std::make_unique<TP2PAudioReceiver>()).Start();
                rig.Add(std::make_unique<TP2PVideoReceiver>()).Start();
                rig.Add(std::make_unique<TP2PAudioSender>());
                rig.Add(std::make_unique<TP2PVideoSender>());
            }));
            Rigs.push_back(Make<TP2PRDClient>(registered, [](Rig &rig) {
                rig.Add(std::make_unique<TP2PRDRequester>(std::make_shared<MemoryDesktop>()));
                rig.Add(std::make_unique<DiscardChannel>()).Start();
            }));
        }
        Registrar.SetPassive(true);
    }

    template <class Client>
    std::unique_ptr<Rig> Make(bool registered, const std::function<void(Rig &)> &attach)
    {
        auto rig = std::make_unique<Rig>();
        auto client = std::make_unique<Fed<Client>>();
        Fed<Client> *fed = client.get();
        rig->Feed = [fed](P2P::Bytes d, const sockaddr_in &from) { fed->Feed(d, from); };
        rig->Client = std::move(client);
        P2PTest::Prepare(*rig->Client, "127.0.0.1", registered ? Registrar : Silent);
        rig->Client->SetRemoteIP(QStringLiteral("127.0.0.1"));
        rig->Client->SetRemotePort(Silent.Port());
        if (registered ? !rig->Client->Connect(5000) : (rig->Client->Connect(0), false))
            std::abort();
        attach(*rig);
        return rig;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzSupport::Quiet();
    FuzzSupport::EnsureApp();
    static World *world = new World; // lives to the end: its threads may still run at exit
    Rig &rig = *world->Rigs[data[0] % world->Rigs.size()];
    const int sender = (data[0] / int(world->Rigs.size())) % 3;
    const sockaddr_in from = sender == 0   ? rig.Client->ServerAddr()
                             : sender == 1 ? rig.Client->PeerAddr()
                                           : P2PTest::Addr("127.0.0.9", 4242);
    FuzzSupport::ForEachRecord(data + 1, size - 1, [&](const uint8_t *datagram, size_t length) {
        rig.Feed(P2P::Bytes(datagram, length), from);
    });
    return 0;
}
