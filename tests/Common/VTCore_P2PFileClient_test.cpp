#include "ImpairmentProxy.h"
#include "P2PTestKit.h"
#include "TestFiles.h"
#include "TestP2PServer.h"
#include "TestWait.h"
#include "VTCore_P2PFileClient.h"
#include "VTCore_P2PFileReceiver.h"
#include "VTCore_P2PFileSender.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <set>
#include <thread>

using namespace P2PTest;
using namespace std::chrono_literals;
using TestWait::Patience;
using TestWait::WaitUntil;

namespace
{

using TestFiles::Pattern;
using TestFiles::ReadFile;

using P2PFile::BlockSize;
using P2PFile::PieceSize;

bool WriteFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

uint32_t Crc(const QByteArray &d, int at)
{
    return P2P::ReadU32(reinterpret_cast<const uint8_t *>(d.constData()) + at);
}

int64_t NumberOf(const QByteArray &d)
{
    int64_t v = 0;
    std::memcpy(&v, d.constData() + 11, 8);
    return v;
}

QByteArray Piece(uint8_t channel, int64_t number, const QByteArray &file)
{
    const int64_t length = P2PFile::PieceLength(file.size(), number);
    return P2PFile::BuildPiece({}, channel, number,
                               reinterpret_cast<const uint8_t *>(file.constData()) +
                                   (number - 1) * PieceSize,
                               uint16_t(length));
}

bool Executable(const QString &name)
{
    return QFileInfo(name).permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

// A sending client on 127.0.0.2 and a receiving one on 127.0.0.3, their
// datagrams relayed (and recorded) by the server or sent straight.
struct TTransfer {
    TestP2PServer Server;
    TP2PFileClient A, B;
    TP2PFileSender Sender;
    TP2PFileReceiver Receiver;
    QTemporaryDir Dir;
    std::atomic<int> Completions{0};

    bool Setup(bool direct, std::function<bool(const sockaddr_in &)> filterA = {},
               std::function<bool(const sockaddr_in &)> filterB = {})
    {
        if (!Dir.isValid() || !Server.Start())
            return false;
        A.Options.ReceiveFilter = std::move(filterA);
        B.Options.ReceiveFilter = std::move(filterB);
        if (!Register(A, "127.0.0.2", Server) || !Register(B, "127.0.0.3", Server))
            return false;
        A.SetRemoteIP("127.0.0.3");
        A.SetRemotePort(B.LocalPort());
        B.SetRemoteIP("127.0.0.2");
        B.SetRemotePort(A.LocalPort());
        A.SetP2PState(direct);
        B.SetP2PState(direct);
        Server.SetRecording(!direct);
        Sender.SetP2PClient(&A);
        Receiver.SetP2PClient(&B);
        Sender.SetRemoteChannelId(Receiver.ChannelId());
        Receiver.SetRemoteChannelId(Sender.ChannelId());
        Sender.Options.ResendInterval = 30ms;
        Receiver.OnComplete = [this](TP2PFileReceiver *) { ++Completions; };
        return true;
    }

    // Sends the direct path through the proxy's two sides (127.0.0.4 facing
    // the sender, 127.0.0.5 facing the receiver).
    bool Through(TImpairmentProxy &proxy, const TImpairmentProxy::TImpairment &impairment)
    {
        if (!proxy.Start("127.0.0.4", "127.0.0.5", impairment))
            return false;
        proxy.SetClients(Addr("127.0.0.2", A.LocalPort()), Addr("127.0.0.3", B.LocalPort()));
        A.SetRemoteIP("127.0.0.4");
        A.SetRemotePort(proxy.PortA());
        B.SetRemoteIP("127.0.0.5");
        B.SetRemotePort(proxy.PortB());
        return true;
    }

    QString Source() const { return Dir.filePath("source.bin"); }
    QString Target() const { return Dir.filePath("in/sub/target.bin"); }

    // Sends the file from where the receiver's recorded progress says.
    bool Run(const QByteArray &file)
    {
        if (!WriteFile(Source(), file) || !Sender.AssignFile(Source()) ||
            !Receiver.AssignFile(Target(), file.size()))
            return false;
        Sender.SetStartPieceId(Receiver.GetReceivedBytes() / PieceSize + 1);
        Receiver.Start();
        Sender.Start();
        return WaitUntil([&] { return Completions.load() > 0; });
    }

    bool Delivered(const QByteArray &file) const
    {
        return ReadFile(Target()) == file && !QFileInfo::exists(Target() + ".data.tmp") &&
               !QFileInfo::exists(Target() + ".info.tmp") && !Executable(Target());
    }
};

// One sending client whose pieces go to the recording server.
struct TLoneSender {
    TestP2PServer Server;
    TP2PFileClient Client;
    TP2PFileSender Sender;
    QTemporaryDir Dir;

    bool Setup()
    {
        if (!Dir.isValid() || !Server.Start() || !Register(Client, "127.0.0.2", Server))
            return false;
        Sender.SetP2PClient(&Client);
        return true;
    }
};

// One receiving client whose acknowledgements go to the recording server,
// which also plays the sender by sending crafted pieces.
struct TLoneReceiver {
    TestP2PServer Server;
    TP2PFileClient Client;
    TP2PFileReceiver Receiver;
    QTemporaryDir Dir;

    bool Setup()
    {
        if (!Dir.isValid() || !Server.Start() || !Register(Client, "127.0.0.2", Server))
            return false;
        Receiver.SetP2PClient(&Client);
        Receiver.SetRemoteChannelId(0x1234);
        return true;
    }
    QString Target() const { return Dir.filePath("t.bin"); }
    void Send(const QByteArray &d) { Server.SendTo(d, Addr("127.0.0.2", Client.LocalPort())); }
    std::multiset<int64_t> Acks() const
    {
        std::multiset<int64_t> acks;
        for (const auto &r : OfType(Server, P2PFile::AckType)) {
            P2PFile::TAck ack;
            if (P2PFile::ParseAck(P2P::BytesOf(r.Data), ack) && ack.ChannelId == 0x34)
                acks.insert(ack.Number);
        }
        return acks;
    }
};

} // namespace

TEST(P2PFileUnits, PiecesBlocksAndMapBits)
{
    struct Case {
        int64_t Size, Pieces, Blocks, LastPiece, LastBlock;
    };
    for (const Case &c :
         {Case{999, 1, 1, 999, 999}, Case{1000, 2, 1, 1, 1000}, Case{63936, 64, 1, 999, 63936},
          Case{63937, 65, 2, 1, 1}, Case{2 * 999, 2, 1, 999, 1998}}) {
        EXPECT_EQ(P2PFile::PieceCount(c.Size), c.Pieces) << c.Size;
        EXPECT_EQ(P2PFile::BlockCount(c.Size), c.Blocks) << c.Size;
        EXPECT_EQ(P2PFile::PieceLength(c.Size, c.Pieces), c.LastPiece) << c.Size;
        EXPECT_EQ(P2PFile::BlockLength(c.Size, c.Blocks), c.LastBlock) << c.Size;
        EXPECT_EQ(P2PFile::PieceLength(c.Size, c.Pieces + 1), 0) << c.Size;
        EXPECT_EQ(P2PFile::PieceLength(c.Size, 0), 0) << c.Size;
    }
    const std::pair<int64_t, P2PFile::TBlockBit> bits[] = {
        {1, {0, 0x40}}, {7, {0, 0x01}}, {8, {0, 0x80}}, {9, {1, 0x40}}, {16, {1, 0x80}}};
    for (const auto &[block, bit] : bits) {
        EXPECT_EQ(P2PFile::BlockBit(block).Byte, bit.Byte) << block;
        EXPECT_EQ(P2PFile::BlockBit(block).Mask, bit.Mask) << block;
    }
}

TEST(P2PFileCodec, LayoutChecksumAndRefusals)
{
    const QByteArray data = Pattern(999, 1);
    const P2P::TEndpoint to{Ip("127.0.0.9"), htons(4321)};
    const QByteArray piece = P2PFile::BuildPiece(
        to, 0x21, 0x0102030405LL, reinterpret_cast<const uint8_t *>(data.constData()), 10);
    ASSERT_EQ(piece.size(), 1024);
    EXPECT_EQ(P2P::ReadU16(reinterpret_cast<const uint8_t *>(piece.constData())), 1024);
    EXPECT_EQ(uint8_t(piece[10]), 0x21);
    EXPECT_EQ(NumberOf(piece), 0x0102030405LL);
    EXPECT_EQ(piece.mid(21, 10), data.left(10));
    EXPECT_EQ(piece.mid(31, 989), QByteArray(989, '\0'));
    EXPECT_EQ(Crc(piece, 1020), 0x67BBAF86u);
    P2PFile::TPiece parsed;
    ASSERT_TRUE(P2PFile::ParsePiece(P2P::BytesOf(piece), parsed));
    EXPECT_EQ(parsed.Destination, to);
    EXPECT_EQ(parsed.Length, 10);

    const QByteArray ack = P2PFile::BuildAck({to, 0x21, 77});
    ASSERT_EQ(ack.size(), 23);
    EXPECT_EQ(Crc(ack, 19), 0xCDF1F2A7u);
    P2PFile::TAck parsedAck;
    ASSERT_TRUE(P2PFile::ParseAck(P2P::BytesOf(ack), parsedAck));
    EXPECT_EQ(parsedAck.Number, 77);

    const auto with = [](QByteArray d, int at, char value) {
        d[at] = value;
        return d;
    };
    QByteArray longPiece = piece;
    longPiece[19] = char(1000 & 0xff);
    longPiece[20] = char(1000 >> 8);
    const QList<QByteArray> badPieces = {
        with(piece, 1020, 0),    // checksum
        with(piece, 0, 0x10),    // Size disagrees with the length
        with(piece, 2, 0xEA),    // type 1002
        with(piece, 19, 0),      // piece length 0
        longPiece,               // piece length 1000
        piece.left(1020),        // short
        piece + QByteArray(1, 0) // long
    };
    for (int i = 0; i < badPieces.size(); ++i)
        EXPECT_FALSE(P2PFile::ParsePiece(P2P::BytesOf(badPieces[i]), parsed)) << "piece " << i;
    for (const QByteArray &bad : {with(ack, 19, 0), with(ack, 2, 0xE9), ack.left(22)})
        EXPECT_FALSE(P2PFile::ParseAck(P2P::BytesOf(bad), parsedAck));
}

TEST(P2PFileTransfer, RelayedFileArrivesIdenticalWithFixedChecksums)
{
    TTransfer t;
    ASSERT_TRUE(t.Setup(false));
    const QByteArray file = Pattern(300123, 3); // neither whole pieces nor whole blocks
    ASSERT_TRUE(t.Run(file));
    EXPECT_TRUE(t.Delivered(file));
    EXPECT_EQ(t.Completions.load(), 1);
    EXPECT_EQ(t.Receiver.GetReceivedBytes(), file.size());

    const auto pieces = OfType(t.Server, P2PFile::PieceType);
    const auto acks = OfType(t.Server, P2PFile::AckType);
    ASSERT_GE(pieces.size(), P2PFile::PieceCount(file.size()));
    ASSERT_FALSE(acks.isEmpty());
    std::set<int64_t> numbers;
    for (const auto &r : pieces) {
        EXPECT_EQ(Crc(r.Data, 1020), 0x67BBAF86u);
        EXPECT_EQ(uint8_t(r.Data[10]), uint8_t(t.Receiver.ChannelId()));
        numbers.insert(NumberOf(r.Data));
    }
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), P2PFile::PieceCount(file.size()));
    for (const auto &r : acks) {
        EXPECT_EQ(Crc(r.Data, 19), 0xCDF1F2A7u);
        EXPECT_EQ(uint8_t(r.Data[10]), uint8_t(t.Sender.ChannelId()));
    }
}

TEST(P2PFileTransfer, LossyDirectPathStillDeliversIdentical)
{
    // Every 5th datagram to the receiver and every 7th to the sender is lost.
    std::atomic<int> toA{0}, toB{0};
    const sockaddr_in server = Addr("127.0.0.1", 0);
    const auto lossy = [server](std::atomic<int> &count, int every) {
        return [&count, every, server](const sockaddr_in &from) {
            return from.sin_addr.s_addr == server.sin_addr.s_addr || ++count % every != 0;
        };
    };
    TTransfer t;
    ASSERT_TRUE(t.Setup(true, lossy(toA, 7), lossy(toB, 5)));
    const QByteArray file = Pattern(200000, 4);
    ASSERT_TRUE(t.Run(file));
    EXPECT_TRUE(t.Delivered(file));
    EXPECT_GT(t.Sender.Resends(), 0);
}

TEST(P2PFileTransfer, ImpairedPathWithLossReorderingAndDuplicatesDeliversIdentical)
{
    TTransfer t;
    ASSERT_TRUE(t.Setup(true));
    t.Sender.Options.ResendInterval = 100ms; // above the path's round trip
    TImpairmentProxy proxy;
    TImpairmentProxy::TImpairment bad;
    bad.Loss = 0.02;
    bad.Duplicate = 0.02;
    bad.Delay = 20ms;
    bad.Jitter = 5ms;
    ASSERT_TRUE(t.Through(proxy, bad));
    const QByteArray file = Pattern(3 * BlockSize + 999, 10);
    ASSERT_TRUE(t.Run(file));
    EXPECT_TRUE(t.Delivered(file));
    EXPECT_EQ(t.Completions.load(), 1);
    EXPECT_GT(proxy.Dropped(), 0);
    EXPECT_GT(proxy.Duplicated(), 0);
    EXPECT_GT(proxy.Reordered(), 0);
}

TEST(P2PFileTransfer, ResumesAfterInterruptionFromRecordedBlocks)
{
    const QByteArray file = Pattern(400001, 5); // 7 blocks
    const int64_t threeBlocks = 3 * BlockSize;
    TTransfer t;
    ASSERT_TRUE(t.Setup(false));
    {
        // The first attempt gets its first three blocks (pieces 1 to 192) and
        // is then cut off.
        TLoneReceiver first;
        ASSERT_TRUE(first.Setup());
        ASSERT_TRUE(first.Receiver.AssignFile(t.Target(), file.size()));
        first.Receiver.Start();
        // Out of order, in small bursts that the client's socket buffer holds.
        const uint8_t id = uint8_t(first.Receiver.ChannelId());
        size_t sent = 0;
        for (int64_t n = 192; n >= 1; --n) {
            first.Send(Piece(id, n, file));
            if (++sent % 16 == 0) {
                const auto acked = [&] { return first.Acks().size() >= sent; };
                ASSERT_TRUE(first.Server.WaitUntil(acked, Patience));
            }
        }
        first.Send(Piece(id, 250, file));
        ASSERT_TRUE(WaitUntil([&] { return first.Receiver.GetReceivedBytes() == threeBlocks; }));
        first.Receiver.Stop();
    }
    const QByteArray info = ReadFile(t.Target() + ".info.tmp");
    ASSERT_EQ(info.size(), 24 + 1);
    int64_t head[3];
    std::memcpy(head, info.constData(), sizeof head);
    EXPECT_EQ(head[0], file.size());
    EXPECT_EQ(head[1], threeBlocks);
    EXPECT_EQ(head[2], 7);
    EXPECT_EQ(uint8_t(info[24]), 0x70); // blocks 1, 2 and 3

    ASSERT_TRUE(t.Run(file));
    EXPECT_TRUE(t.Delivered(file));
    std::set<int64_t> numbers;
    for (const auto &r : OfType(t.Server, P2PFile::PieceType))
        numbers.insert(NumberOf(r.Data));
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(*numbers.begin(), 193); // nothing before the first missing block
}

TEST(P2PFileReceiver, UntrustworthyResumeStateRestartsFromZero)
{
    const int64_t size = 3 * BlockSize + 10; // 4 blocks, map of one byte
    const auto info = [](int64_t fileSize, int64_t received, int64_t blocks, uint8_t map) {
        QByteArray a;
        for (int64_t v : {fileSize, received, blocks})
            a.append(reinterpret_cast<const char *>(&v), 8);
        a.append(char(map));
        return a;
    };
    struct Case {
        const char *Name;
        QByteArray Info;
        int64_t DataSize; // -1: no data file
        int64_t Expected;
    };
    const Case cases[] = {
        {"valid", info(size, 2 * BlockSize, 4, 0x60), size, 2 * BlockSize},
        {"other size", info(size + 1, 2 * BlockSize, 4, 0x60), size, 0},
        {"past the end", info(size, 1LL << 40, 4, 0x60), size, 0},
        {"negative", info(size, -BlockSize, 4, 0x60), size, 0},
        {"not whole blocks", info(size, BlockSize + 5, 4, 0x60), size, 0},
        {"map disagrees", info(size, 2 * BlockSize, 4, 0x50), size, 0},
        {"block count", info(size, 2 * BlockSize, 9, 0x60), size, 0},
        {"truncated", info(size, 2 * BlockSize, 4, 0x60).left(20), size, 0},
        {"data file gone", info(size, 2 * BlockSize, 4, 0x60), -1, 0},
        {"data file cut short", info(size, 2 * BlockSize, 4, 0x60), 100, 0},
    };
    TLoneReceiver r;
    ASSERT_TRUE(r.Setup());
    for (const Case &c : cases) {
        QFile::remove(r.Target() + ".data.tmp");
        if (c.DataSize >= 0) {
            ASSERT_TRUE(WriteFile(r.Target() + ".data.tmp", QByteArray(c.DataSize, 'x')));
        }
        ASSERT_TRUE(WriteFile(r.Target() + ".info.tmp", c.Info));
        ASSERT_TRUE(r.Receiver.AssignFile(r.Target(), size)) << c.Name;
        EXPECT_EQ(r.Receiver.GetReceivedBytes(), c.Expected) << c.Name;
        EXPECT_EQ(QFileInfo(r.Target() + ".data.tmp").size(), size) << c.Name;
        EXPECT_EQ(QFileInfo(r.Target() + ".info.tmp").size(), 25) << c.Name;
    }
    // Refused: no size, no name, a relative or climbing path, a folder in
    // the way, and a target another receiver is writing.
    const QString busy = r.Dir.filePath("busy");
    ASSERT_TRUE(QDir().mkpath(busy + "/inside"));
    TP2PFileReceiver other;
    ASSERT_TRUE(other.AssignFile(r.Dir.filePath("taken.bin"), 10));
    for (const auto &[target, fileSize] :
         std::initializer_list<std::pair<QString, int64_t>>{{r.Target(), 0},
                                                            {"  ", 10},
                                                            {"relative/t.bin", 10},
                                                            {r.Dir.path() + "/busy/../t2.bin", 10},
                                                            {busy, size},
                                                            {r.Dir.filePath("taken.bin"), 10}})
        EXPECT_FALSE(r.Receiver.AssignFile(target, fileSize)) << target.toStdString();
    EXPECT_FALSE(QFileInfo::exists(r.Dir.filePath("t2.bin.data.tmp")));
}

TEST(P2PFileReceiver, UsersFileStaysUntilTheNewOneIsComplete)
{
    TLoneReceiver r;
    ASSERT_TRUE(r.Setup());
    ASSERT_TRUE(WriteFile(r.Target(), "the user's old file"));
    const QByteArray file = Pattern(1500, 9);
    ASSERT_TRUE(r.Receiver.AssignFile(r.Target(), file.size()));
    std::atomic<int> completions{0};
    r.Receiver.OnComplete = [&](TP2PFileReceiver *) { ++completions; };
    r.Receiver.Start();
    const uint8_t id = uint8_t(r.Receiver.ChannelId());
    r.Send(Piece(id, 2, file));
    ASSERT_TRUE(r.Server.WaitUntil([&] { return r.Acks().size() >= 1; }, Patience));
    EXPECT_EQ(ReadFile(r.Target()), "the user's old file");
    r.Send(Piece(id, 1, file));
    ASSERT_TRUE(WaitUntil([&] { return completions.load() == 1; }));
    EXPECT_EQ(ReadFile(r.Target()), file);
    EXPECT_FALSE(QFileInfo::exists(r.Target() + ".data.tmp"));
}

TEST(P2PFileReceiver, AcknowledgesOnlyPiecesThatFitTheFile)
{
    TLoneReceiver r;
    ASSERT_TRUE(r.Setup());
    // A stale executable data file without progress: rewritten, never executable.
    ASSERT_TRUE(WriteFile(r.Target() + ".data.tmp", "stale"));
    QFile::setPermissions(r.Target() + ".data.tmp",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
    const QByteArray file = Pattern(1000, 6); // pieces of 999 and 1 bytes
    ASSERT_TRUE(r.Receiver.AssignFile(r.Target(), file.size()));
    std::atomic<int> completions{0};
    r.Receiver.OnComplete = [&](TP2PFileReceiver *) { ++completions; };
    r.Receiver.Start();
    const uint8_t id = uint8_t(r.Receiver.ChannelId());

    QByteArray badChecksum = Piece(id, 1, file);
    badChecksum[1020] = char(badChecksum[1020] ^ 1);
    QByteArray wrongLength =
        P2PFile::BuildPiece({}, id, 2, reinterpret_cast<const uint8_t *>(file.constData()), 999);
    const QByteArray beyond =
        P2PFile::BuildPiece({}, id, 3, reinterpret_cast<const uint8_t *>(file.constData()), 1);
    const QByteArray zero =
        P2PFile::BuildPiece({}, id, 0, reinterpret_cast<const uint8_t *>(file.constData()), 999);
    const QByteArray otherChannel = Piece(uint8_t(id + 1), 1, file);
    for (const QByteArray &bad : {badChecksum, wrongLength, beyond, zero, otherChannel})
        r.Send(bad);
    // The same pieces from a stranger's socket are refused by the client.
    TestP2PServer stranger;
    ASSERT_TRUE(stranger.Start("127.0.0.4"));
    const long long droppedBefore = r.Client.DroppedDatagrams();
    stranger.SendTo(Piece(id, 1, file), Addr("127.0.0.2", r.Client.LocalPort()));
    ASSERT_TRUE(WaitUntil([&] { return r.Client.DroppedDatagrams() > droppedBefore; }));

    r.Send(Piece(id, 1, file));
    r.Send(Piece(id, 1, file)); // duplicate: acknowledged again, kept once
    ASSERT_TRUE(r.Server.WaitUntil([&] { return r.Acks().size() >= 2; }, Patience));
    EXPECT_EQ(r.Receiver.StoredPieces(), 1u);
    r.Send(Piece(id, 2, file));
    ASSERT_TRUE(WaitUntil([&] { return completions.load() == 1; }));
    ASSERT_TRUE(r.Server.WaitUntil([&] { return r.Acks().size() >= 3; }, Patience));
    EXPECT_EQ(r.Acks(), (std::multiset<int64_t>{1, 1, 2}));
    EXPECT_EQ(r.Client.DroppedFileDatagrams(), 5);
    EXPECT_EQ(ReadFile(r.Target()), file);
    EXPECT_FALSE(Executable(r.Target()));
    EXPECT_FALSE(QFileInfo::exists(r.Target() + ".info.tmp"));
    EXPECT_EQ(completions.load(), 1);
}

TEST(P2PFileReceiver, BlockThatCannotBeWrittenIsNeverCountedNorCompleted)
{
    TLoneReceiver r;
    ASSERT_TRUE(r.Setup());
    const QByteArray file = Pattern(3 * BlockSize, 11);
    ASSERT_TRUE(r.Receiver.AssignFile(r.Target(), file.size()));
    std::atomic<int> completions{0}, failures{0};
    r.Receiver.OnComplete = [&](TP2PFileReceiver *) { ++completions; };
    r.Receiver.OnWriteFailed = [&](TP2PFileReceiver *) { ++failures; };
    // Writes past the first block fail from now on (EFBIG, as on a full disk).
    struct TFileSizeLimit {
        rlimit Old{};
        explicit TFileSizeLimit(rlim_t limit)
        {
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &Old);
            rlimit l = Old;
            l.rlim_cur = limit;
            setrlimit(RLIMIT_FSIZE, &l);
        }
        ~TFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &Old); }
    } limit(BlockSize);
    r.Receiver.Start();
    const uint8_t id = uint8_t(r.Receiver.ChannelId());
    for (int64_t n = 1; n <= 3 * P2PFile::PiecesPerBlock; ++n) {
        r.Send(Piece(id, n, file));
        if (n % 16 == 0) {
            ASSERT_TRUE(
                r.Server.WaitUntil([&] { return int64_t(r.Acks().size()) >= n; }, Patience));
        }
    }
    ASSERT_TRUE(WaitUntil([&] { return failures.load() == 1; }));
    EXPECT_EQ(r.Receiver.GetReceivedBytes(), BlockSize);
    EXPECT_EQ(completions.load(), 0);
    EXPECT_FALSE(QFileInfo::exists(r.Target()));
    QByteArray info = ReadFile(r.Target() + ".info.tmp");
    ASSERT_EQ(info.size(), 25);
    int64_t received = 0;
    std::memcpy(&received, info.constData() + 8, 8);
    EXPECT_EQ(received, BlockSize);
}

TEST(P2PFileSender, KeepsReadyWindowAndResendsUntilAcknowledged)
{
    TestP2PServer server;
    ASSERT_TRUE(server.Start());
    TP2PFileClient client;
    ASSERT_TRUE(Register(client, "127.0.0.2", server));
    TP2PFileSender sender;
    sender.SetP2PClient(&client);
    sender.SetRemoteChannelId(0x1277);
    sender.Options.ResendInterval = 40ms;
    QTemporaryDir dir;
    const QString name = dir.filePath("big.bin");
    const QByteArray file = Pattern(600000, 7); // 601 pieces
    ASSERT_TRUE(WriteFile(name, file));
    EXPECT_FALSE(sender.AssignFile(dir.filePath("missing.bin")));
    ASSERT_TRUE(sender.AssignFile("  " + name + " "));
    EXPECT_EQ(sender.BlockCount(), 10);
    sender.Start();
    ASSERT_TRUE(server.WaitUntil([&] { return OfType(server, P2PFile::PieceType).size() >= 3 * 8; },
                                 Patience));
    EXPECT_EQ(sender.PendingPieces(), 513u);
    std::set<int64_t> numbers;
    for (const auto &r : OfType(server, P2PFile::PieceType)) {
        numbers.insert(NumberOf(r.Data));
        EXPECT_EQ(uint8_t(r.Data[10]), 0x77);
    }
    EXPECT_EQ(numbers, (std::set<int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_GE(sender.Resends(), 8);
    EXPECT_EQ(sender.SentBytes(), 8 * PieceSize);

    // Acknowledging piece 1 (and a corrupt acknowledgement of piece 2) lets
    // piece 9 go out and keeps piece 2 coming.
    QByteArray badAck = P2PFile::BuildAck({{}, uint8_t(sender.ChannelId()), 2});
    badAck[19] = char(badAck[19] ^ 1);
    server.SendTo(badAck, Addr("127.0.0.2", client.LocalPort()));
    server.SendTo(P2PFile::BuildAck({{}, uint8_t(sender.ChannelId()), 1}),
                  Addr("127.0.0.2", client.LocalPort()));
    ASSERT_TRUE(server.WaitUntil(
        [&] {
            for (const auto &r : OfType(server, P2PFile::PieceType))
                if (NumberOf(r.Data) == 9)
                    return true;
            return false;
        },
        Patience));
    EXPECT_TRUE(WaitUntil([&] { return sender.PendingPieces() == 513u; })); // read ahead again
    EXPECT_EQ(client.DroppedFileDatagrams(), 1);

    // A resumed start: sent bytes count the pieces before it.
    sender.Stop();
    ASSERT_TRUE(sender.AssignFile(name));
    sender.SetStartPieceId(193);
    EXPECT_EQ(sender.SentBytes(), 192 * PieceSize);
}

TEST(P2PFileSender, AStartPastTheFileIsRefusedAndTheSentCountStaysWithinIt)
{
    TLoneSender lone;
    ASSERT_TRUE(lone.Setup());
    TestP2PServer &server = lone.Server;
    TP2PFileSender &sender = lone.Sender;
    const QString name = lone.Dir.filePath("small.bin");
    ASSERT_TRUE(WriteFile(name, Pattern(1000, 9))); // pieces of 999 and 1 bytes
    EXPECT_FALSE(sender.SetStartPieceId(1));        // no file yet
    ASSERT_TRUE(sender.AssignFile(name));
    // A receiver claiming 1,998 bytes asks for piece 3.
    const std::tuple<int64_t, bool, int64_t> starts[] = {
        {3, false, 0},  {0, false, 0},   {-1, false, 0}, {int64_t(1) << 62, false, 0},
        {2, true, 999}, {3, false, 999}, {1, true, 0},   {2, true, 999}};
    for (const auto &[piece, accepted, sent] : starts) {
        EXPECT_EQ(sender.SetStartPieceId(piece), accepted) << piece;
        EXPECT_EQ(sender.SentBytes(), sent) << piece;
    }
    sender.Start();
    ASSERT_TRUE(
        server.WaitUntil([&] { return !OfType(server, P2PFile::PieceType).isEmpty(); }, Patience));
    // The count grows on the sending thread once the datagram is out: the
    // server may see it first.
    EXPECT_TRUE(WaitUntil([&] { return sender.SentBytes() == 1000; }));
    EXPECT_EQ(sender.SentBytes(), 1000);
    EXPECT_FALSE(sender.SetStartPieceId(1)); // not while sending
    for (const auto &r : OfType(server, P2PFile::PieceType))
        EXPECT_EQ(NumberOf(r.Data), 2);
}

TEST(P2PFileSender, BytesThatCannotBeReadAreNeverSent)
{
    TLoneSender lone;
    ASSERT_TRUE(lone.Setup());
    TestP2PServer &server = lone.Server;
    TP2PFileSender &sender = lone.Sender;
    const QString name = lone.Dir.filePath("shrinks.bin");
    ASSERT_TRUE(WriteFile(name, Pattern(2 * BlockSize, 8)));
    ASSERT_TRUE(sender.AssignFile(name));
    ASSERT_TRUE(QFile::resize(name, 100)); // cut short after the size was taken
    sender.Start();
    ASSERT_TRUE(WaitUntil([&] { return sender.ReadFailed(); }));
    EXPECT_EQ(sender.PendingPieces(), 0u);
    EXPECT_TRUE(OfType(server, P2PFile::PieceType).isEmpty());
}
