// Call media coding over speex, speexdsp and xvidcore: round trips stay close
// to their input, and hostile coded input is rejected without harm.

#include "TestWait.h"
#include "VTCore_AVChatBitmap.h"
#include "VTCore_AVChatFrames.h"
#include "VTCore_AVChatVideo.h"
#include "VTCore_AVChatVoice.h"

#include "MediaType.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace
{

std::vector<int16_t> Tone(int samples)
{
    std::vector<int16_t> out(samples);
    for (int i = 0; i < samples; ++i)
        out[i] = int16_t(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / SpeexSampleRate));
    return out;
}

double Energy(const int16_t *s, int n)
{
    double e = 0;
    for (int i = 0; i < n; ++i)
        e += double(s[i]) * s[i];
    return e;
}

// Best normalised correlation of b against a over small lags (the codec
// delays the signal).
double BestCorrelation(const std::vector<int16_t> &a, const std::vector<int16_t> &b, int maxLag)
{
    double best = 0;
    const int n = int(a.size()) - maxLag;
    for (int lag = 0; lag <= maxLag; ++lag) {
        double ab = 0, aa = 0, bb = 0;
        for (int i = 0; i < n; ++i) {
            ab += double(a[i]) * b[i + lag];
            aa += double(a[i]) * a[i];
            bb += double(b[i + lag]) * b[i + lag];
        }
        if (aa > 0 && bb > 0)
            best = std::max(best, ab / std::sqrt(aa * bb));
    }
    return best;
}

std::vector<unsigned char> Picture(const TVideoGeometry &g)
{
    // A smooth gradient with a bright square: easy to code, easy to compare.
    std::vector<unsigned char> p(g.ImageSize);
    for (int y = 0; y < g.Height; ++y)
        for (int x = 0; x < g.Width; ++x) {
            unsigned char *px = &p[y * g.Stride + x * 3];
            const bool square = x > 40 && x < 100 && y > 30 && y < 90;
            px[0] = square ? 230 : (unsigned char)(x);
            px[1] = square ? 230 : (unsigned char)(y);
            px[2] = square ? 230 : 128;
        }
    return p;
}

} // namespace

TEST(MediaCodingVoice, ToneRoundTripStaysCloseAndFramesAreSized)
{
    TAVChatVoiceCoder sender, receiver;
    sender.speex_InitEncoder();
    sender.speex_InitEncoder(); // a second set-up keeps the coder
    receiver.speex_InitDecoder();
    int sent = 0, local = 0, played = 0, remote = 0;
    std::vector<int16_t> decoded;
    std::vector<int16_t> preprocessed;
    sender.Sinks.AudioSenderInput = [&](const QByteArray &coded) {
        ++sent;
        EXPECT_GT(coded.size(), 0);
        EXPECT_LE(coded.size(), SpeexEncodedCapacity);
        receiver.OnRecvAudioData(coded.constData(), int(coded.size()));
    };
    sender.Sinks.LocalAudioData = [&](const QByteArray &pcm) {
        ++local;
        ASSERT_EQ(pcm.size(), SpeexFrameBytes);
        auto *s = reinterpret_cast<const int16_t *>(pcm.constData());
        preprocessed.insert(preprocessed.end(), s, s + SpeexFrameSamples);
    };
    receiver.Sinks.AudioPlayerInput = [&](const QByteArray &pcm) {
        ++played;
        EXPECT_EQ(pcm.size(), SpeexFrameBytes);
    };
    receiver.Sinks.RemoteAudioData = [&](const QByteArray &pcm) {
        ++remote;
        auto *s = reinterpret_cast<const int16_t *>(pcm.constData());
        decoded.insert(decoded.end(), s, s + SpeexFrameSamples);
    };

    const auto tone = Tone(SpeexSampleRate);
    for (int f = 0; f < SpeexSampleRate / SpeexFrameSamples; ++f)
        sender.OnAudioDataCallProc(tone.data() + f * SpeexFrameSamples, SpeexFrameBytes);

    EXPECT_EQ(sent, 50);
    EXPECT_EQ(local, 50);
    EXPECT_EQ(played, 50);
    EXPECT_EQ(remote, 50);
    ASSERT_EQ(decoded.size(), preprocessed.size());
    // Skip the codec's start-up; compare the decoded voice with what was coded.
    const std::vector<int16_t> a(preprocessed.begin() + 3200, preprocessed.end() - 400);
    const std::vector<int16_t> b(decoded.begin() + 3200, decoded.end());
    EXPECT_GT(Energy(b.data(), int(b.size())), 0.25 * Energy(a.data(), int(a.size())));
    EXPECT_GT(BestCorrelation(a, b, 400), 0.8);
    // The pitch survives: rising zero crossings of the decoded voice.
    int rising = 0;
    for (size_t i = 1; i < b.size(); ++i)
        rising += b[i - 1] < 0 && b[i] >= 0;
    const double hz = rising * double(SpeexSampleRate) / double(b.size());
    EXPECT_NEAR(hz, 440.0, 15.0);
}

TEST(MediaCodingVoice, NoCoderOrShortBufferMakesNothingUnsafe)
{
    TAVChatVoiceCoder coder;
    int sent = 0;
    coder.Sinks.AudioSenderInput = [&](const QByteArray &) { ++sent; };
    coder.Sinks.LocalAudioData = [&](const QByteArray &) { ++sent; };
    const auto tone = Tone(SpeexFrameSamples);
    coder.OnAudioDataCallProc(tone.data(), SpeexFrameBytes); // preprocessor only
    EXPECT_EQ(sent, 0);

    coder.speex_InitEncoder();
    // A short capture buffer is copied only as far as it goes (ASan checks).
    std::vector<int16_t> shortBuffer(10, 1000);
    coder.OnAudioDataCallProc(shortBuffer.data(), int(shortBuffer.size() * 2));
    EXPECT_EQ(sent, 2);
    coder.speex_UnInitEncoder();
    coder.speex_UnInitEncoder();
    coder.OnAudioDataCallProc(tone.data(), SpeexFrameBytes);
    EXPECT_EQ(sent, 2);
}

TEST(MediaCodingVoice, HostileFramesAreRejectedWithoutHarm)
{
    TAVChatVoiceCoder coder;
    EXPECT_FALSE(coder.DecodeFrame("abc", 3)); // no decoder yet
    coder.speex_InitDecoder();
    std::mt19937 rng(7);
    std::vector<char> junk(SpeexEncodedCapacity + 100);
    for (auto &c : junk)
        c = char(rng());
    EXPECT_FALSE(coder.DecodeFrame(junk.data(), int(junk.size())));
    EXPECT_FALSE(coder.DecodeFrame(junk.data(), 0));
    EXPECT_FALSE(coder.DecodeFrame(nullptr, 10));
    for (int len : {1, 2, 5, 17, 60, 300, SpeexEncodedCapacity})
        coder.DecodeFrame(junk.data(), len); // any result, never a fault
}

TEST(MediaCodingVideo, GeometryFollowsTheBitmapRules)
{
    const auto g = MakeVideoGeometry(174, -144, 24);
    EXPECT_EQ(g.Width, 174);
    EXPECT_EQ(g.Height, 144);
    EXPECT_EQ(g.BytesPerPixel, 3);
    EXPECT_EQ(g.Stride, 524); // 522 rounded up to whole words
    EXPECT_EQ(g.ImageSize, 524 * 144);
    EXPECT_EQ(g.ColorSpace, 512);
    EXPECT_THROW(MakeVideoGeometry(176, 144, 32), std::exception);
    EXPECT_THROW(MakeVideoGeometry(0, 144, 24), std::exception);
    EXPECT_THROW(MakeVideoGeometry(176, 100000, 24), std::exception);
    // A peer cannot make the decoder allocate beyond the largest picture.
    EXPECT_NO_THROW(MakeVideoGeometry(1920, -1080, 24));
    EXPECT_THROW(MakeVideoGeometry(1921, 288, 24), std::exception);
    EXPECT_THROW(MakeVideoGeometry(352, 1081, 24), std::exception);
}

TEST(MediaCodingVideo, KeyFrameRoundTripKeepsThePicture)
{
    const auto g = MakeVideoGeometry(352, 288, 24); // the size calls capture
    TAVChatVideoCoder sender, receiver;
    ASSERT_TRUE(sender.CreateXvidEnc(g));
    ASSERT_TRUE(receiver.CreateXvidDec(g));
    const auto picture = Picture(g);

    int localPictures = 0;
    QByteArray firstCoded;
    int firstType = -1;
    QByteArray decoded;
    int decodedType = -1;
    sender.Sinks.LocalVideoData = [&](const QByteArray &raw) {
        ++localPictures;
        EXPECT_EQ(raw.size(), g.ImageSize);
    };
    sender.Sinks.VideoSenderInput = [&](const QByteArray &coded, int type) {
        if (firstType < 0) {
            firstCoded = coded;
            firstType = type;
        }
        receiver.OnRecvVideoData(coded.constData(), int(coded.size()), type);
    };
    receiver.Sinks.RemoteVideoData = [&](const QByteArray &pic, int type) {
        decoded = pic;
        decodedType = type;
    };
    for (int i = 0; i < 3; ++i)
        sender.OnVideoDataCallProc(picture.data(), int(picture.size()));

    EXPECT_EQ(localPictures, 3);
    EXPECT_EQ(firstType, 1); // the first coded frame is a key frame
    EXPECT_GT(firstCoded.size(), 0);
    ASSERT_EQ(decoded.size(), g.ImageSize);
    EXPECT_GT(decodedType, 0);
    double squares = 0;
    for (int i = 0; i < g.ImageSize; ++i) {
        const double d = int((unsigned char)decoded[i]) - int(picture[i]);
        squares += d * d;
    }
    const double psnr = 10.0 * std::log10(255.0 * 255.0 / (squares / g.ImageSize));
    EXPECT_GT(psnr, 30.0);

    // A key frame alone also decodes on a fresh decoder.
    TAVChatVideoCoder fresh;
    ASSERT_TRUE(fresh.CreateXvidDec(g));
    QByteArray alone;
    EXPECT_TRUE(fresh.DecodeFrame(firstCoded.constData(), int(firstCoded.size()), alone));
    EXPECT_EQ(alone.size(), g.ImageSize);
}

TEST(MediaCodingVideo, NoEncoderShortPictureAndHostileFrames)
{
    const auto g = MakeVideoGeometry(176, 144, 24);
    TAVChatVideoCoder coder;
    int local = 0, sent = 0;
    coder.Sinks.LocalVideoData = [&](const QByteArray &) { ++local; };
    coder.Sinks.VideoSenderInput = [&](const QByteArray &, int) { ++sent; };
    const auto picture = Picture(g);
    coder.OnVideoDataCallProc(picture.data(), int(picture.size()));
    EXPECT_EQ(local, 1); // the local picture is shown even without an encoder
    EXPECT_EQ(sent, 0);

    ASSERT_TRUE(coder.CreateXvidEnc(g));
    coder.OnVideoDataCallProc(picture.data(), 100); // shorter than a picture
    EXPECT_EQ(sent, 0);
    QByteArray key;
    int type = 0;
    ASSERT_TRUE(coder.EncodePicture(picture.data(), int(picture.size()), key, type));

    // A stream of another size is refused, and the decoder keeps its size.
    const auto small = MakeVideoGeometry(64, 48, 24);
    TAVChatVideoCoder smallDec;
    ASSERT_TRUE(smallDec.CreateXvidDec(small));
    QByteArray out;
    EXPECT_FALSE(smallDec.DecodeFrame(key.constData(), int(key.size()), out));
    EXPECT_TRUE(smallDec.HasDecoder());

    ASSERT_TRUE(coder.CreateXvidDec(g));
    std::mt19937 rng(11);
    for (int len : {1, 3, 8, int(key.size()) / 2, int(key.size()) - 1}) {
        coder.DecodeFrame(key.constData(), len, out); // truncated: any result, never a fault
        if (!out.isEmpty()) {
            EXPECT_EQ(out.size(), g.ImageSize);
        }
    }
    for (int round = 0; round < 20; ++round) {
        QByteArray bad = key;
        for (int k = 0; k < 8; ++k)
            bad[int(rng() % bad.size())] = char(rng());
        if (round % 2)
            bad = bad.mid(int(rng() % 20)); // start inside the stream
        coder.DecodeFrame(bad.constData(), int(bad.size()), out);
        if (!out.isEmpty()) {
            EXPECT_EQ(out.size(), g.ImageSize);
        }
    }
    EXPECT_FALSE(coder.DecodeFrame(nullptr, 10, out));
    EXPECT_FALSE(coder.DecodeFrame(key.constData(), 0, out));
}

namespace
{

TMediaType MediaType(const TGuid &formatType, int blockSize, int offset, int width, int height,
                     int bitCount)
{
    TMediaType m;
    m.MajorType = MediaGuid::MediaTypeVideo;
    m.FormatType = formatType;
    m.Format = QByteArray(blockSize, '\0');
    auto *p = reinterpret_cast<uchar *>(m.Format.data()) + offset;
    qToLittleEndian<qint32>(40, p);
    qToLittleEndian<qint32>(width, p + 4);
    qToLittleEndian<qint32>(height, p + 8);
    qToLittleEndian<quint16>(1, p + 12);
    qToLittleEndian<quint16>(quint16(bitCount), p + 14);
    return m;
}

} // namespace

TEST(MediaCodingBitmap, SmoothingChangesOnlyInnerPixels)
{
    QImage image(3, 3, QImage::Format_BGR888);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            uchar *px = image.scanLine(y) + x * 3;
            px[0] = uchar(10 * (y * 3 + x));
            px[1] = (x == 1 && y == 1) ? 160 : 0;
            px[2] = 255;
        }
    const QImage before = image.copy();
    SmoothBitmap(image);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if (x != 1 || y != 1) {
                EXPECT_EQ(image.pixel(x, y), before.pixel(x, y)) << x << "," << y;
            }
    const uchar *centre = image.constScanLine(1) + 3;
    EXPECT_EQ(centre[0], (0 + 2 * 10 + 20 + 2 * 30 + 4 * 40 + 2 * 50 + 60 + 2 * 70 + 80) / 16);
    EXPECT_EQ(centre[1], 4 * 160 / 16);
    EXPECT_EQ(centre[2], 255);
}

TEST(MediaCodingBitmap, SmoothingEqualsTheWholeKernelOnAnyPicture)
{
    QImage image(37, 23, QImage::Format_BGR888);
    quint32 seed = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() * 3; ++x) {
            seed = seed * 1103515245u + 12345u;
            image.scanLine(y)[x] = uchar(seed >> 24);
        }
    QImage expected = image.copy();
    static constexpr int Weights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    for (int y = 1; y < image.height() - 1; ++y)
        for (int x = 3; x < (image.width() - 1) * 3; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += Weights[dy + 1][dx + 1] * image.constScanLine(y + dy)[x + dx * 3];
            expected.scanLine(y)[x] = uchar(sum / 16);
        }
    SmoothBitmap(image);
    EXPECT_EQ(image, expected);
}

TEST(MediaCodingBitmap, DescriptionsAndSizesDecideTheBitmap)
{
    const auto info = MediaType(MediaGuid::FormatVideoInfo, 88, 48, 8, 4, 24);
    const auto info2 = MediaType(MediaGuid::FormatVideoInfo2, 112, 72, 8, -4, 24);
    const auto mpeg = MediaType(MediaGuid::FormatMPEGVideo, 88, 48, 8, 4, 24);
    EXPECT_EQ(VideoGeometryOf(mpeg).ImageSize, 24 * 4);
    EXPECT_THROW(VideoGeometryOf(MediaType(MediaGuid::FormatVideoInfo2, 80, 48, 8, 4, 24)),
                 std::exception); // block too short for its header

    std::vector<uchar> data(24 * 4);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uchar(i / 24 * 50); // one shade per stored row
    QImage bitmap;
    EXPECT_FALSE(GetBitmap(bitmap, data.data(), int(data.size()), mpeg));
    EXPECT_FALSE(GetBitmap(bitmap, data.data(), 0, info));
    EXPECT_FALSE(GetBitmap(bitmap, data.data(), int(data.size()),
                           MediaType(MediaGuid::FormatVideoInfo, 88, 48, 8, 4, 32)));

    ASSERT_TRUE(GetBitmap(bitmap, data.data(), int(data.size()), info));
    EXPECT_EQ(bitmap.size(), QSize(8, 4));
    EXPECT_EQ(bitmap.constScanLine(0)[0], 150); // bottom-up: the last stored row on top
    ASSERT_TRUE(GetBitmap(bitmap, data.data(), int(data.size()), info2));
    EXPECT_EQ(bitmap.constScanLine(0)[0], 0); // top-down
    // More data than the picture holds is not read past one picture; less is
    // copied as far as it goes (ASan checks both).
    std::vector<uchar> big(10000, 7);
    EXPECT_TRUE(GetBitmap(bitmap, big.data(), int(big.size()), info));
    EXPECT_TRUE(GetBitmap(bitmap, data.data(), 30, info));
}

namespace
{

// A chat window: keeps the records it was posted, by message number.
class TFrameWindow : public QObject
{
public:
    QList<std::pair<int, void *>> Got;
    bool event(QEvent *e) override
    {
        if (e->type() <= QEvent::User)
            return QObject::event(e);
        Got.append({int(e->type()), static_cast<TAVChatFrameEvent *>(e)->Record});
        return true;
    }
};

} // namespace

TEST(MediaCodingFrames, RecordsArePostedKeptUntilHandedBackAndNeverMadeForNoMessage)
{
    TAVChatFrameLists lists;
    TFrameWindow window;
    auto description = std::make_shared<const TMediaType>(VideoMediaType(4, 4, 24, 16));
    std::thread device([&] {
        lists.PostAudio(&window, WM_LOCALAUDIODATA, nullptr, QByteArray(640, 'a'));
        lists.PostVideo(&window, WM_REMOTEVIDEODATA, description, QByteArray(48, 'v'), 1);
        // A voice call's window asks for no pictures: no record, no event.
        lists.PostVideo(&window, 0, description, QByteArray(48, 'v'), 0);
        lists.PostAudio(nullptr, WM_REMOTEAUDIODATA, nullptr, QByteArray(640, 'a'));
    });
    device.join();
    EXPECT_EQ(lists.AudioCount(), 1u);
    EXPECT_EQ(lists.VideoCount(), 1u);
    ASSERT_TRUE(TestWait::WaitUntil([&] { return window.Got.size() == 2; }));
    EXPECT_EQ(window.Got[0].first, 1425);
    EXPECT_EQ(window.Got[1].first, 1428);
    auto *picture = static_cast<TVideoReplayData *>(window.Got[1].second);
    description.reset(); // the call ends: the record keeps its description
    ASSERT_NE(picture->MediaType, nullptr);
    EXPECT_EQ(picture->MediaType->Format.size(), 88);
    EXPECT_EQ(picture->Size, 48);
    EXPECT_EQ(picture->FrameType, 1);

    lists.DeleteVideoReplayData(window.Got[0].second); // not a picture record: ignored
    EXPECT_EQ(lists.VideoCount(), 1u);
    lists.DeleteVideoReplayData(picture);
    lists.DeleteVideoReplayData(picture); // handed back twice: the second is ignored
    EXPECT_EQ(lists.VideoCount(), 0u);
    lists.DeleteAudioReplayData(window.Got[0].second);
    EXPECT_EQ(lists.AudioCount(), 0u);
}

TEST(MediaCodingFrames, AWindowThatFallsBehindGetsNoMoreThanTheLimitInFlight)
{
    TAVChatFrameLists lists;
    TFrameWindow window;
    auto description = std::make_shared<const TMediaType>(VideoMediaType(4, 4, 24, 16));
    for (size_t i = 0; i < TAVChatFrameLists::MaxVideoInFlight + 10; ++i)
        lists.PostVideo(&window, WM_REMOTEVIDEODATA, description, QByteArray(48, 'v'), 1);
    for (size_t i = 0; i < TAVChatFrameLists::MaxAudioInFlight + 10; ++i)
        lists.PostAudio(&window, WM_REMOTEAUDIODATA, nullptr, QByteArray(640, 'a'));
    EXPECT_EQ(lists.VideoCount(), TAVChatFrameLists::MaxVideoInFlight);
    EXPECT_EQ(lists.AudioCount(), TAVChatFrameLists::MaxAudioInFlight);
    const size_t posted = TAVChatFrameLists::MaxVideoInFlight + TAVChatFrameLists::MaxAudioInFlight;
    ASSERT_TRUE(TestWait::WaitUntil([&] { return size_t(window.Got.size()) == posted; }));

    // A record handed back makes room for the next picture.
    lists.DeleteVideoReplayData(window.Got.front().second);
    lists.PostVideo(&window, WM_REMOTEVIDEODATA, description, QByteArray(48, 'v'), 1);
    EXPECT_EQ(lists.VideoCount(), TAVChatFrameLists::MaxVideoInFlight);
    ASSERT_TRUE(TestWait::WaitUntil([&] { return size_t(window.Got.size()) == posted + 1; }));
    lists.ClearVideoReplayDataList();
    lists.ClearAudioReplayDataList();
}
