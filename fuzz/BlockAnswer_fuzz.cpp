// Feeds arbitrary frames as block-transfer answers through a real connection
// on loopback: the first byte picks the frame's compressed flag (0 plain,
// 1 zlib, others refused) and kind, the rest is the body. Numbered answers
// of our own follow until the connection is in step again.
#include "BTDOC20.h"
#include "FuzzSupport.h"
#include "SocketTcp.h"
#include "VTCore_SubCmdObjects.h"
#include "VTCore_TCP.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace
{

using namespace std::chrono_literals;

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "BlockAnswer fuzz: %s\n", what);
    std::abort();
}

class Rig
{
public:
    Rig()
    {
        FListener = SocketTcp::TTcpSocket::Create();
        if (!FListener.Valid() || !FListener.Bind("127.0.0.1", 0) || !FListener.Listen())
            Fail("cannot listen on loopback");
        Reconnect();
    }

    void Run(const uint8_t *data, size_t size)
    {
        if (!FObject->Connected())
            Reconnect();
        TTCPDataHeader head;
        head.Kind = (data[0] & 0x80) ? TTCPDataHeader::KindKeepAlive : TTCPDataHeader::KindData;
        head.Compressed = data[0] & 0x7F;
        head.Compressed = head.Compressed < 4 ? head.Compressed % 3 : head.Compressed;
        head.DataLen = uint32_t(size - 1);
        QByteArray frames = Frame(head, data + 1);
        // Our own numbered answers after the frame until the exchange takes
        // the latest: every frame before it has then been handled. One that
        // arrives after its exchange was answered is dropped or answers the
        // next exchange, so this ends within a few rounds.
        for (int round = 0; round < 8; ++round) {
            const int number = ++FMarker;
            if (!Exchange(frames + Marker(number)))
                return Reconnect();
            if (FObject->AnswerDoc().ReadInt32(QStringLiteral("marker")) == number)
                return;
            frames.clear();
        }
        Reconnect();
    }

private:
    QByteArray Marker(int number)
    {
        TBTDOC20 marker;
        marker.TopNode()->AddInt32(QStringLiteral("marker"), number);
        const QByteArray body = marker.SaveToBytes();
        TTCPDataHeader head;
        head.DataLen = uint32_t(body.size());
        return Frame(head, reinterpret_cast<const uint8_t *>(body.constData()));
    }

    // One request and what the server's side sends once it has read it.
    bool Exchange(const QByteArray &frames)
    {
        std::thread server([&] {
            // The request's head and body leave in two sends; acknowledging
            // at once keeps Nagle's algorithm from holding the body back.
            const int on = 1;
            setsockopt(FServer.Handle(), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
            char request[TTCPDataHeader::Size];
            if (!FServer.RecvAll(request, sizeof request))
                return;
            QByteArray rest(TTCPDataHeader::Decode(request).DataLen, '\0');
            if (FServer.RecvAll(rest.data(), size_t(rest.size())))
                FServer.SendAll(frames.constData(), size_t(frames.size()));
        });
        const bool answered = FObject->Execute(false, 10000);
        server.join();
        return answered;
    }

    QByteArray Frame(TTCPDataHeader head, const uint8_t *body)
    {
        head.SeqNo = ++FSeqNo;
        QByteArray bytes = head.ToBytes();
        bytes.append(reinterpret_cast<const char *>(body), qsizetype(head.DataLen));
        return bytes;
    }

    void Reconnect()
    {
        FObject.reset();
        FServer.Close();
        // Small enough that an inflate bomb is refused at once.
        FObject = std::make_unique<TSubCmdObject>(
            TSubCmdEndpoint{"127.0.0.1", int(FListener.LocalPort()), 0}, 1u << 20);
        if (!FObject->Connect(5000))
            Fail("cannot connect on loopback");
        FServer = FListener.Accept();
        if (!FServer.Valid())
            Fail("no connection accepted");
        FServer.SetNoDelay(true);
    }

    SocketTcp::TTcpSocket FListener;
    SocketTcp::TTcpSocket FServer;
    std::unique_ptr<TSubCmdObject> FObject;
    uint32_t FSeqNo = 0;
    int FMarker = 0;
};

Rig *gRig = nullptr;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzSupport::Quiet();
    if (!gRig) {
        gRig = new Rig;
        // Torn down before the globals it uses (registered after they were
        // made), so its connection's threads end before the wait condition.
        std::atexit([] {
            delete gRig;
            gRig = nullptr;
        });
    }
    gRig->Run(data, size);
    return 0;
}
