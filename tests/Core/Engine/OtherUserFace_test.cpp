// Faces of other users: decoding the cached file (every frame of a GIF) on
// first use only, the animation's timing on an injected clock, the default
// faces, the kept icon, and rebuilds on a worker while the main thread draws.
#include "AppRootFixture.h"
#include "VTCore_OtherUserFace.h"
#include "VTUI_Services.h"

#include <QBuffer>
#include <atomic>
#include <thread>
#include <vector>

namespace
{

// A 1 x 1 GIF89a with one frame per delay (in GIF units of 10 ms); frame i
// shows palette entry i % 2 (black, white).
QByteArray MakeGif(const QList<int> &delays)
{
    QByteArray gif("GIF89a");
    gif.append("\x01\x00\x01\x00", 4); // 1 x 1
    gif.append("\x80\x00\x00", 3);     // global table of two colours
    gif.append("\x00\x00\x00\xff\xff\xff", 6);
    for (int i = 0; i < delays.size(); ++i) {
        gif.append("\x21\xf9\x04\x00", 4); // graphic control: no disposal
        gif.append(char(delays[i] & 0xff)).append(char(delays[i] >> 8));
        gif.append("\x00\x00", 2);
        gif.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        // LZW, minimum code size 2: clear, the pixel, end.
        gif.append(i % 2 ? QByteArray("\x02\x02\x4c\x01\x00", 5)
                         : QByteArray("\x02\x02\x44\x01\x00", 5));
    }
    gif.append('\x3b');
    return gif;
}

QByteArray MakePng(QRgb colour)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage Scaled(const QImage &image, int w, int h)
{
    return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

// The plain services, counting the pictures loaded; installed while alive.
class CountingUiServices : public TPlainUiServices
{
public:
    CountingUiServices() : FPrevious(SetUiServices(this)) {}
    ~CountingUiServices() override { SetUiServices(FPrevious); }
    QImage CreateBitmap(const QString &fileName) const override
    {
        ++Loads;
        return TPlainUiServices::CreateBitmap(fileName);
    }
    mutable std::atomic<int> Loads{0};

private:
    IUiServices *FPrevious;
};

class OtherUserFaceTest : public AppRootFixture
{
protected:
    void SetUp() override
    {
        AppRootFixture::SetUp();
        SetFaceTickSource([this] { return Tick.load(); });
        User.UserId = 42;
    }
    void TearDown() override
    {
        SetFaceTickSource({});
        AppRootFixture::TearDown();
    }
    void PlaceFace(const QString &name, const QByteArray &bytes)
    {
        User.FaceFile = name;
        WriteBytes(QStringLiteral("Temp/Faces/") + name, bytes);
    }
    // Advances the clock to ms and steps the animation once.
    bool StepAt(qint64 ms)
    {
        Tick = ms;
        return NextFaceImageFrame(User);
    }

    std::atomic<qint64> Tick{1000};
    TOtherUser User;
};

TEST_F(OtherUserFaceTest, GifFramesRunForTheirDelaysTimesSeven)
{
    PlaceFace(QStringLiteral("anim.GIF"), MakeGif({5, 20, 0}));
    RebuildFaceImage(User);
    ASSERT_TRUE(FaceImageBuilt(User));
    ASSERT_EQ(User.Face->FrameCount, 3);
    EXPECT_TRUE(User.Face->FaceAnimated);
    EXPECT_EQ(User.Face->FrameDelays, QList<quint32>({10, 20, 10}));

    // Delay 5 is raised to 10 units: 70 ms; 20 units: 140 ms; 0: 70 ms.
    EXPECT_FALSE(StepAt(1069));
    EXPECT_TRUE(StepAt(1070));
    EXPECT_EQ(User.Face->FrameIndex, 1);
    EXPECT_EQ(GetFaceImage(User).pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_FALSE(StepAt(1209));
    EXPECT_TRUE(StepAt(1210));
    EXPECT_FALSE(StepAt(1279));
    EXPECT_TRUE(StepAt(1280));
    EXPECT_EQ(User.Face->FrameIndex, 0);
    EXPECT_EQ(GetFaceImage(User).pixel(0, 0), qRgb(0, 0, 0));

    EXPECT_TRUE(StepAt(1350));
    ResetFaceImageFrame(User);
    EXPECT_EQ(User.Face->FrameIndex, 0);
}

TEST_F(OtherUserFaceTest, TheClockRunsPastThe32BitRange)
{
    Tick = 0xFFFFFFF0LL;
    PlaceFace(QStringLiteral("anim.gif"), MakeGif({10, 10}));
    RebuildFaceImage(User);
    EXPECT_FALSE(StepAt(0xFFFFFFF0LL + 60));
    EXPECT_TRUE(StepAt(0xFFFFFFF0LL + 70)); // where a 32-bit tick wraps
}

TEST_F(OtherUserFaceTest, StillPicturesAreNotAnimated)
{
    PlaceFace(QStringLiteral("face.png"), MakePng(qRgb(200, 10, 10)));
    RebuildFaceImage(User);
    ASSERT_TRUE(FaceImageBuilt(User));
    EXPECT_FALSE(User.Face->FaceAnimated);
    EXPECT_FALSE(StepAt(5000));
    EXPECT_EQ(GetFaceIcon(User, 8, 8).pixel(3, 3), qRgb(200, 10, 10));
}

TEST_F(OtherUserFaceTest, NoUsableFileMeansTheDefaultFace)
{
    struct Case {
        const char *Name;
        QByteArray Bytes;
    };
    WriteBytes(QStringLiteral("Config/x.png"), MakePng(qRgb(1, 2, 3)));
    const Case cases[] = {
        {"", {}},
        {"missing.png", {}},
        {"broken.png", QByteArray("not a picture")},
        {"../../Config/x.png", {}}, // exists, but outside the cache folder
    };
    for (const Case &c : cases) {
        TOtherUser user;
        user.FaceFile = QString::fromUtf8(c.Name);
        if (!c.Bytes.isEmpty())
            WriteBytes(QStringLiteral("Temp/Faces/") + user.FaceFile, c.Bytes);
        RebuildFaceImage(user);
        EXPECT_FALSE(FaceImageBuilt(user)) << c.Name;
        EXPECT_EQ(CreateFaceIcon(user, 16, 16),
                  Scaled(UiServices().DefaultFace(false, true), 16, 16))
            << c.Name;
    }
}

TEST_F(OtherUserFaceTest, DefaultFaceBySexAndAnyOnlineStatus)
{
    struct Case {
        quint8 Sex, Desktop, Mobile, Ext;
        bool Woman, Gray;
    };
    const Case cases[] = {
        {2, 0, 1, 0, true, false}, // offline on the desktop, online on mobile
        {2, 0, 0, 0, true, true},   {1, 5, 0, 0, false, true}, // hidden counts as offline
        {0, 3, 0, 0, false, false}, {3, 0, 0, 1, false, false},
    };
    for (const Case &c : cases) {
        TOtherUser user;
        user.Sex = c.Sex;
        user.LoginStatus = c.Desktop;
        user.MobileLoginStatus = c.Mobile;
        user.ExtLoginStatus = c.Ext;
        EXPECT_EQ(CreateFaceIcon(user, 20, 20),
                  Scaled(UiServices().DefaultFace(c.Woman, c.Gray), 20, 20))
            << int(c.Sex) << ' ' << int(c.Desktop) << int(c.Mobile) << int(c.Ext);
    }
    TOtherUser user;
    EXPECT_TRUE(CreateFaceIcon(user, 0, 16).isNull());
}

TEST_F(OtherUserFaceTest, TheFirstIconIsKeptUntilARebuild)
{
    const QImage first = GetFaceIcon(User, 16, 16);
    EXPECT_EQ(first.size(), QSize(16, 16));
    EXPECT_EQ(GetFaceIcon(User, 32, 32).size(), QSize(16, 16));

    PlaceFace(QStringLiteral("face.png"), MakePng(qRgb(0, 0, 255)));
    RebuildFaceImage(User);
    const QImage second = GetFaceIcon(User, 32, 32);
    EXPECT_EQ(second.size(), QSize(32, 32));
    EXPECT_EQ(second.pixel(5, 5), qRgb(0, 0, 255));

    // The face goes away: the icon of the old face goes with it.
    User.FaceFile.clear();
    RebuildFaceImage(User);
    EXPECT_EQ(GetFaceIcon(User, 16, 16), Scaled(UiServices().DefaultFace(false, true), 16, 16));
}

TEST_F(OtherUserFaceTest, ARebuildDecodesOnFirstUseOnly)
{
    CountingUiServices counting;
    PlaceFace(QStringLiteral("face.png"), MakePng(qRgb(10, 200, 30)));
    RebuildFaceImage(User);
    RebuildFaceImage(User);
    EXPECT_EQ(counting.Loads, 0);

    // Threads meeting the pending face at once decode it once, all alike.
    QImage seen[4];
    {
        std::vector<std::jthread> drawers;
        for (QImage &image : seen)
            drawers.emplace_back([&image, this] { image = GetFaceImage(User); });
    }
    EXPECT_EQ(counting.Loads, 1);
    const QImage direct = counting.TPlainUiServices::CreateBitmap(Root() + "Temp/Faces/face.png");
    ASSERT_FALSE(direct.isNull());
    for (const QImage &image : seen)
        EXPECT_EQ(image, direct);
    EXPECT_TRUE(FaceImageBuilt(User));
    EXPECT_EQ(GetFaceIcon(User, 8, 8), Scaled(direct, 8, 8));
    EXPECT_EQ(counting.Loads, 1);

    // The next rebuild loads the file again, still only when asked.
    PlaceFace(QStringLiteral("face.png"), MakePng(qRgb(1, 2, 250)));
    RebuildFaceImage(User);
    EXPECT_EQ(counting.Loads, 1);
    EXPECT_EQ(GetFaceIcon(User, 8, 8).pixel(4, 4), qRgb(1, 2, 250));
    EXPECT_EQ(counting.Loads, 2);
}

TEST_F(OtherUserFaceTest, ADeferredFaceIsBuiltOnFirstUseFromTheFileThen)
{
    CountingUiServices counting;
    TOtherUser still;
    still.FaceFile = QStringLiteral("still.png");
    WriteBytes(QStringLiteral("Temp/Faces/still.png"), MakePng(qRgb(5, 5, 5)));
    DeferFaceImage(still);
    const auto deferred = still.Face;
    // The animation timers pass a still face by without making its record.
    EXPECT_FALSE(NextFaceImageFrame(still));
    ResetFaceImageFrame(still);
    EXPECT_EQ(still.Face, deferred);
    EXPECT_EQ(counting.Loads, 0);

    still.FaceFile = QStringLiteral("renamed.png");
    WriteBytes(QStringLiteral("Temp/Faces/renamed.png"), MakePng(qRgb(7, 70, 170)));
    EXPECT_EQ(GetFaceIcon(still, 4, 4).pixel(2, 2), qRgb(7, 70, 170));
    EXPECT_EQ(counting.Loads, 1);
    EXPECT_NE(still.Face, deferred);

    // A deferred GIF animates from its first step on.
    PlaceFace(QStringLiteral("anim.gif"), MakeGif({10, 10}));
    DeferFaceImage(User);
    EXPECT_FALSE(StepAt(1069));
    EXPECT_TRUE(StepAt(1140));
    EXPECT_EQ(GetFaceImage(User).pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(OtherUserFaceTest, RebuildsOnAWorkerNeverPullAPictureFromUnderADrawer)
{
    PlaceFace(QStringLiteral("anim.gif"), MakeGif({1, 1, 1, 1}));
    RebuildFaceImage(User);
    std::atomic<bool> stop{false};
    std::thread downloader([&] {
        while (!stop)
            RebuildFaceImage(User);
    });
    for (int i = 0; i < 300; ++i) {
        const QImage frame = GetFaceImage(User); // held while the worker rebuilds
        const QImage icon = GetFaceIcon(User, 8, 8);
        Tick += 70;
        NextFaceImageFrame(User);
        if (!frame.isNull()) {
            EXPECT_EQ(frame.size(), QSize(1, 1));
        }
        EXPECT_FALSE(icon.isNull());
    }
    stop = true;
    downloader.join();
}

} // namespace
