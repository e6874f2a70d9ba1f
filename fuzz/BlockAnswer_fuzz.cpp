// Feeds arbitrary frames as block-transfer answers through a real connection
// on loopback: the first byte picks the frame's compressed flag (0 plain,
// 1 zlib, others refused) and kind, the rest is the body. A numbered answer
// of our own follows each frame: when the exchange takes it, the frame was
// refused and the connection is in step; when it takes the frame, ours is
// still on its way and the next input starts on a new connection.
#include "BTDOC20.h"
#include "FuzzSupport.h"
#include "SocketTcp.h"
#include "VTCore_SubCmdObjects.h"
#include "VTCore_TCP.h"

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
        TTCPDataHeader head;
        head.Kind = (data[0] & 0x80) ? TTCPDataHeader::KindKeepAlive : TTCPDataHeader::KindData;
        head.Compressed = data[0] & 0x7F;
        head.Compressed = head.Compressed < 4 ? head.Compressed % 3 : head.Compressed;
        head.DataLen = uint32_t(size - 1);
        if (!Ask())
            return;
        Write(head, data + 1);
        Settle();
    }

private:
    // Sends a request and reads it on the server's side.
    bool Ask()
    {
        if (!FObject->Connected())
            Reconnect();
        FObject->SendRequest();
        char head[TTCPDataHeader::Size];
        if (!FServer.RecvAll(head, sizeof head)) {
            Reconnect();
            return false;
        }
        QByteArray body(TTCPDataHeader::Decode(head).DataLen, '\0');
        if (!FServer.RecvAll(body.data(), size_t(body.size())))
            Fail("the request was cut short");
        return true;
    }

    void Write(TTCPDataHeader head, const uint8_t *body)
    {
        head.SeqNo = ++FSeqNo;
        QByteArray bytes = head.ToBytes();
        bytes.append(reinterpret_cast<const char *>(body), qsizetype(head.DataLen));
        FServer.SendAll(bytes.constData(), size_t(bytes.size()));
    }

    void Settle()
    {
        const int number = ++FMarker;
        TBTDOC20 answer;
        answer.TopNode()->AddInt32(QStringLiteral("marker"), number);
        const QByteArray body = answer.SaveToBytes();
        TTCPDataHeader head;
        head.DataLen = uint32_t(body.size());
        Write(head, reinterpret_cast<const uint8_t *>(body.constData()));
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!FObject->Answered() && FObject->Connected() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        if (FObject->Connected() && !FObject->Answered())
            Fail("our own answer was not taken");
        if (!FObject->Connected() ||
            FObject->AnswerDoc().ReadInt32(QStringLiteral("marker")) != number)
            Reconnect();
    }

    void Reconnect()
    {
        FObject.reset();
        FServer.Close();
        FObject = std::make_unique<TSubCmdObject>(
            TSubCmdEndpoint{"127.0.0.1", int(FListener.LocalPort()), 0});
        // Small enough that an inflate bomb is refused at once.
        FObject->SetMaxAnswerSize(1 << 20);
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzSupport::Quiet();
    static Rig *rig = new Rig; // lives to the end: its connection's threads may still run at exit
    rig->Run(data, size);
    return 0;
}
