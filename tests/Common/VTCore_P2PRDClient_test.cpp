#include "DebugOutput.h"
#include "FakeDesktop.h"
#include "P2PTestKit.h"
#include "TestP2PServer.h"
#include "TestWait.h"
#include "VTCore_P2PRDClient.h"
#include "VTMainThread.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace P2PTest;
using namespace std::chrono_literals;
using TestWait::Patience;

namespace
{

// A viewer that keeps every message it is handed and can be fed directly.
class TestViewer : public TP2PRDControler
{
public:
    ~TestViewer() override { Stop(); }
    void Feed(const QByteArray &message)
    {
        RecvData(reinterpret_cast<const uint8_t *>(message.constData()), uint32_t(message.size()));
    }
    QList<QByteArray> Messages;

protected:
    void RecvData(const uint8_t *buffer, uint32_t length) override
    {
        Messages.append(QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(length)));
        TP2PRDControler::RecvData(buffer, length);
    }
};

// Flat coloured tiles: JPEG keeps them close to the source.
QImage Tiles(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int tile = (x / 20) + (y / 20) * 7 + seed;
            image.setPixel(x, y, qRgb((tile * 53) & 0xff, (tile * 97) & 0xff, (tile * 31) & 0xff));
        }
    return image;
}

// Mean difference per colour channel, allowing for JPEG and 16-bit colour.
double MeanDiff(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1e9;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

// Quality-50 JPEG of sharp tile edges is off by about 8 on average; a
// wrong picture is off by far more.
constexpr double Tolerance = 12.0;

QByteArray Head(uint8_t command, std::initializer_list<int32_t> fields)
{
    QByteArray head(1, char(command));
    for (int32_t f : fields) {
        uint8_t b[4];
        P2P::WriteU32(b, uint32_t(f));
        head.append(reinterpret_cast<const char *>(b), 4);
    }
    return head;
}

QByteArray ScreenInfo(const QImage &picture, int width, int height)
{
    QByteArray m(5, '\0');
    m[0] = char(P2PRD::CmdScreenInfo);
    P2P::WriteU16(reinterpret_cast<uint8_t *>(m.data()) + 1, uint16_t(width));
    P2P::WriteU16(reinterpret_cast<uint8_t *>(m.data()) + 3, uint16_t(height));
    return m + P2PRD::EncodeJpeg(picture, 90);
}

// The shared side on 127.0.0.2 and the viewer on 127.0.0.3, talking through
// the server's relay on 127.0.0.1.
class RemoteDesktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start());
        ASSERT_TRUE(Register(Shared, "127.0.0.2", Server));
        ASSERT_TRUE(Register(Viewing, "127.0.0.3", Server));
        Shared.SetRemoteIP("127.0.0.3");
        Shared.SetRemotePort(Viewing.LocalPort());
        Viewing.SetRemoteIP("127.0.0.2");
        Viewing.SetRemotePort(Shared.LocalPort());
        Requester.ScanInterval = 20ms;
        Requester.BandHeight = 40;
        Requester.SetP2PClient(&Shared);
        Viewer.SetP2PClient(&Viewing);
        Requester.SetRemoteChannelId(Viewer.ChannelId());
        Viewer.SetRemoteChannelId(Requester.ChannelId());
        Viewer.OnRepaint = [this](TP2PRDControler &) { ++Repaints; };
        Viewer.Start();
    }

    void TearDown() override
    {
        Requester.Stop();
        Viewer.Stop();
    }

    bool WaitMessages(int count)
    {
        return MainThreadWaitUntil([&] { return Viewer.Messages.size() >= count; }, Patience);
    }
    bool WaitCaptures(int more)
    {
        const int target = Desktop->Captures() + more;
        return MainThreadWaitUntil([&] { return Desktop->Captures() >= target; }, Patience);
    }

    std::shared_ptr<FakeDesktop> Desktop = std::make_shared<FakeDesktop>(Tiles(160, 100, 0));
    TestP2PServer Server;
    TP2PRDClient Shared;
    TP2PRDClient Viewing;
    TP2PRDRequester Requester{Desktop};
    TestViewer Viewer;
    int Repaints = 0;
};

} // namespace

TEST_F(RemoteDesktop, ViewerFollowsFullScreenThenChangedBands)
{
    Requester.Start();
    ASSERT_TRUE(WaitMessages(1));
    EXPECT_EQ(uint8_t(Viewer.Messages[0][0]), P2PRD::CmdScreenInfo);
    EXPECT_EQ(Viewer.RemoteScreenWidth(), 160);
    EXPECT_EQ(Viewer.RemoteScreenHeight(), 100);
    EXPECT_LT(MeanDiff(Viewer.ScreenBitmap(), Tiles(160, 100, 0)), Tolerance);
    EXPECT_EQ(Repaints, 1);

    // An unchanged screen sends nothing more.
    ASSERT_TRUE(WaitCaptures(4));
    EXPECT_EQ(Requester.MessageNumber(), 1u);

    // One changed pixel: a block of exactly that pixel.
    Desktop->Paint([](QImage &s) { s.setPixel(17, 63, qRgb(255, 255, 255)); });
    ASSERT_TRUE(WaitMessages(2));
    const QByteArray pixel = Viewer.Messages[1];
    EXPECT_EQ(pixel.left(17), Head(P2PRD::CmdBlockData, {17, 63, 18, 64}));

    // A change across two bands (40 lines each): one block per band.
    const QImage changed = Tiles(160, 100, 5);
    Desktop->Paint([&](QImage &s) {
        for (int y = 30; y < 50; ++y)
            for (int x = 100; x < 140; ++x)
                s.setPixel(x, y, changed.pixel(x, y));
    });
    ASSERT_TRUE(WaitMessages(4));
    EXPECT_EQ(Viewer.Messages[2].left(17), Head(P2PRD::CmdBlockData, {100, 30, 140, 40}));
    EXPECT_EQ(Viewer.Messages[3].left(17), Head(P2PRD::CmdBlockData, {100, 40, 140, 50}));
    QImage expected = Tiles(160, 100, 0);
    expected.setPixel(17, 63, qRgb(255, 255, 255));
    for (int y = 30; y < 50; ++y)
        for (int x = 100; x < 140; ++x)
            expected.setPixel(x, y, changed.pixel(x, y));
    EXPECT_LT(MeanDiff(Viewer.ScreenBitmap(), expected), Tolerance);
    EXPECT_LT(MeanDiff(Viewer.ScreenBitmap().copy(100, 30, 40, 20), changed.copy(100, 30, 40, 20)),
              Tolerance);
    EXPECT_EQ(Repaints, 4);

    // A new resolution: a new full screen of the new size.
    Desktop->SetScreen(Tiles(120, 80, 9));
    ASSERT_TRUE(WaitMessages(5));
    EXPECT_EQ(uint8_t(Viewer.Messages[4][0]), P2PRD::CmdScreenInfo);
    EXPECT_EQ(Viewer.RemoteScreenWidth(), 120);
    EXPECT_EQ(Viewer.RemoteScreenHeight(), 80);
    EXPECT_LT(MeanDiff(Viewer.ScreenBitmap(), Tiles(120, 80, 9)), Tolerance);

    // A restart (of both sides, which number messages afresh) begins with a
    // full screen again.
    Requester.Stop();
    Viewer.Stop();
    Viewer.Start();
    const int before = int(Viewer.Messages.size());
    Requester.Start();
    ASSERT_TRUE(WaitMessages(before + 1));
    EXPECT_EQ(uint8_t(Viewer.Messages.last()[0]), P2PRD::CmdScreenInfo);
}

TEST_F(RemoteDesktop, InputIsReplayedOnlyFromThePeerAndForTheRequester)
{
    using R = TRemoteDesktopInputRecord;
    // Nothing acts on a requester that has not started.
    Viewer.SendControlMessage({R::KeyDown, 0x50});
    ASSERT_TRUE(MainThreadWaitUntil([&] { return Requester.IgnoredInputs() == 1; }, Patience));
    Requester.Start();
    // A stranger that knows the channel id, and a relayed datagram for a
    // channel that does not exist, are both ignored.
    TestP2PServer stranger;
    ASSERT_TRUE(stranger.Start("127.0.0.4"));
    stranger.SetPassive(true);
    const QByteArray forged = P2PRD::BuildInputDatagram(
        P2P::EndpointOf(Shared.PeerAddr()), uint32_t(Requester.ChannelId()), {R::KeyDown, 0x51});
    const long long dropped = Shared.DroppedDatagrams();
    stranger.SendTo(forged, Addr("127.0.0.2", Shared.LocalPort()));
    ASSERT_TRUE(MainThreadWaitUntil([&] { return Shared.DroppedDatagrams() > dropped; }, Patience));
    Viewer.SetRemoteChannelId(Requester.ChannelId() + 1000);
    Viewer.SendControlMessage({R::KeyDown, 0x52});
    Viewer.SetRemoteChannelId(Requester.ChannelId());

    const QList<R> records = {
        {R::KeyDown, 0x141},
        {R::KeyUp, 0x141},
        {R::MouseMove, 0, 65535, 65535},
        {515, 0, 1, 1},
        {R::LeftDown, 0, 5, 6},
        {R::LeftUp},
        {R::RightDown, 0, 0, 0, 1},
        {R::RightUp, 0, 0, 0, 1},
    };
    for (const R &r : records)
        Viewer.SendControlMessage(r);
    const QStringList expected = {"key 65 down",   "key 65 up",   "move 65535,65535",
                                  "button 0 down", "button 0 up", "button 1 down",
                                  "button 1 up"};
    ASSERT_TRUE(MainThreadWaitUntil([&] { return Desktop->Events().size() >= 7; }, Patience));
    EXPECT_EQ(Desktop->Events(), expected);
    EXPECT_EQ(Requester.LastInput().Message, uint32_t(R::RightUp));

    // Wire layout: 30 bytes, type 1007, all 32 bits of the channel id.
    const QByteArray d =
        P2PRD::BuildInputDatagram({}, 0x01020304u, {R::MouseMove, 7, 0xfffe, 3, 1});
    ASSERT_EQ(d.size(), 30);
    EXPECT_EQ(d.mid(0, 4), QByteArray::fromHex("1e00ef03"));
    EXPECT_EQ(d.mid(10, 20), QByteArray::fromHex("04030201"
                                                 "00020000"
                                                 "07000000"
                                                 "feff0300"
                                                 "01000000"));
}

TEST(RemoteDesktopViewer, MalformedPicturesLeaveTheImageAlone)
{
    TestViewer viewer;
    int repaints = 0;
    viewer.OnRepaint = [&](TP2PRDControler &) { ++repaints; };
    viewer.Start();
    const QByteArray block = P2PRD::EncodeJpeg(Tiles(10, 10, 3), 90);
    // A block before any screen has nowhere to go.
    viewer.Feed(Head(P2PRD::CmdBlockData, {0, 0, 10, 10}) + block);
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(viewer.DroppedMessages(), 1);
    EXPECT_TRUE(viewer.ScreenBitmap().isNull());

    const QImage screen = Tiles(40, 30, 1);
    viewer.Feed(ScreenInfo(screen, 40, 30));
    ASSERT_EQ(repaints, 1);
    const QImage assembled = viewer.ScreenBitmap().copy();

    const QByteArray garbage("not a picture at all");
    const QList<QByteArray> bad = {
        QByteArray(1, char(P2PRD::CmdScreenInfo)),
        ScreenInfo(screen, 40, 30).left(5),
        ScreenInfo(screen, 41, 30),                         // not the announced size
        ScreenInfo(screen, 40, 30).left(5) + garbage,       // undecodable
        ScreenInfo(screen, 40, 30).left(25),                // cut inside the JPEG head
        Head(P2PRD::CmdBlockData, {0, 0, 10}),              // head cut short
        Head(P2PRD::CmdBlockData, {0, 0, 10, 10}),          // no picture
        Head(P2PRD::CmdBlockData, {35, 0, 45, 10}) + block, // beyond the right edge
        Head(P2PRD::CmdBlockData, {0, 25, 10, 35}) + block, // beyond the bottom
        Head(P2PRD::CmdBlockData, {-5, 0, 5, 10}) + block,
        Head(P2PRD::CmdBlockData, {10, 0, 0, 10}) + block,
        Head(P2PRD::CmdBlockData, {0, 0, 12, 10}) + block, // picture of another size
        Head(P2PRD::CmdBlockData, {0, 0, 10, 10}) + garbage,
        Head(P2PRD::CmdBlockData, {0x7fffffff, 0, int32_t(0x80000009), 10}) + block,
    };
    for (int i = 0; i < bad.size(); ++i) {
        DebugOutput::Capture report;
        viewer.Feed(bad[i]);
        EXPECT_EQ(viewer.DroppedMessages(), i + 2) << "case " << i;
        EXPECT_EQ(viewer.ScreenBitmap(), assembled) << "case " << i;
        EXPECT_TRUE(report.Contains(QStringLiteral("message dropped"))) << "case " << i;
    }
    viewer.Feed(QByteArray(1, char(9))); // unknown command: ignored
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(viewer.RemoteScreenWidth(), 40);

    // A sound block inside the screen is drawn.
    viewer.Feed(Head(P2PRD::CmdBlockData, {30, 20, 40, 30}) + block);
    EXPECT_EQ(repaints, 2);
    EXPECT_LT(MeanDiff(viewer.ScreenBitmap().copy(30, 20, 10, 10), Tiles(10, 10, 3)), Tolerance);
    EXPECT_EQ(viewer.ScreenBitmap().copy(0, 0, 30, 20), assembled.copy(0, 0, 30, 20));

    // Nothing is drawn while the channel is inactive.
    viewer.Stop();
    viewer.Feed(Head(P2PRD::CmdBlockData, {0, 0, 10, 10}) + block);
    EXPECT_EQ(repaints, 2);
}
