// A call's media end to end on the fake devices: one side's microphone and
// camera are coded, carried over the peer-to-peer channels and decoded on
// the other side, which plays the voice and shows the pictures. The media
// descriptions cross as the 72-byte records the peers exchange.

#include "FakeDevice.h"
#include "P2PTestKit.h"
#include "TestP2PServer.h"
#include "TestWait.h"
#include "VTCore_AVChatBitmap.h"
#include "VTCore_AVChatVideo.h"
#include "VTCore_AVChatVoice.h"
#include "VTCore_P2PAVSClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

using namespace P2PTest;
using TestWait::WaitUntil;

namespace
{

void AudioDataCallProc(void *user, const uint8_t *buffer, int32_t length, int64_t, int64_t)
{
    static_cast<TAVChatVoiceCoder *>(user)->OnAudioDataCallProc(buffer, length);
}

void VideoDataCallProc(void *user, const uint8_t *buffer, int32_t length, int64_t, int64_t)
{
    static_cast<TAVChatVideoCoder *>(user)->OnVideoDataCallProc(buffer, length);
}

// Pictures one side showed of the other.
struct TShown {
    std::mutex Lock;
    QList<QByteArray> Pictures;
    QList<int> Types;
    qsizetype Count()
    {
        std::lock_guard guard(Lock);
        return Pictures.size();
    }
};

double Psnr(const QByteArray &a, const QByteArray &b)
{
    double squares = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const double d = double(uint8_t(a[i])) - double(uint8_t(b[i]));
        squares += d * d;
    }
    return squares == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * double(a.size()) / squares);
}

} // namespace

TEST(MediaCall, FakeMicrophoneAndCameraReachThePeersSpeakerAndWindow)
{
    // Two clients on the loopback network, directly connected.
    TestP2PServer server;
    ASSERT_TRUE(server.Start());
    TP2PAVSClient a, b;
    ASSERT_TRUE(Register(a, "127.0.0.2", server));
    ASSERT_TRUE(Register(b, "127.0.0.3", server));
    a.SetRemoteIP("127.0.0.3");
    a.SetRemotePort(b.LocalPort());
    a.SetP2PState(true);
    b.SetRemoteIP("127.0.0.2");
    b.SetRemotePort(a.LocalPort());
    b.SetP2PState(true);

    TFakeDeviceLibrary devicesA, devicesB;
    TAVChatVoiceCoder voiceA, voiceB;
    TAVChatVideoCoder videoA, videoB;
    TShown shown;
    {
        TP2PAudioSender audioOut;
        TP2PVideoSender videoOut;
        TP2PAudioReceiver audioIn;
        TP2PVideoReceiver videoIn;
        audioOut.SetP2PClient(&a);
        videoOut.SetP2PClient(&a);
        audioIn.SetP2PClient(&b);
        videoIn.SetP2PClient(&b);
        audioOut.SetRemoteChannelId(audioIn.ChannelId());
        videoOut.SetRemoteChannelId(videoIn.ChannelId());
        audioIn.SetRemoteChannelId(audioOut.ChannelId());
        videoIn.SetRemoteChannelId(videoOut.ChannelId());

        // A opens its devices and describes them.
        ASSERT_TRUE(devicesA.OpenAudioCapture(0, 1, 16000, 16, 640));
        ASSERT_TRUE(devicesA.OpenVideoCapture(0, 16, 24, 352, 288));
        TMediaType audioType, videoType;
        ASSERT_TRUE(devicesA.GetAudioCaptureMediaType(audioType));
        ASSERT_TRUE(devicesA.GetVideoCaptureMediaType(videoType));
        const QByteArray audioRecord = WriteMediaTypeRecord(audioType);
        const QByteArray videoRecord = WriteMediaTypeRecord(videoType);

        // B reads the descriptions, opens its player and decoders, starts
        // receiving.
        TMediaType remoteAudio, remoteVideo;
        ASSERT_TRUE(ReadMediaTypeRecord(audioRecord, audioType.Format, remoteAudio));
        ASSERT_TRUE(ReadMediaTypeRecord(videoRecord, videoType.Format, remoteVideo));
        const TAudioPlayer player = devicesB.CreateAudioPlayer();
        ASSERT_TRUE(devicesB.OpenAudioPlayer(player, 0, remoteAudio));
        voiceB.speex_InitDecoder();
        const TVideoGeometry geometry = VideoGeometryOf(remoteVideo);
        ASSERT_TRUE(videoB.CreateXvidDec(geometry));
        voiceB.Sinks.AudioPlayerInput = [&](const QByteArray &pcm) {
            devicesB.AudioPlayerInput(player, pcm.constData(), int(pcm.size()));
        };
        videoB.Sinks.RemoteVideoData = [&](const QByteArray &picture, int type) {
            std::lock_guard guard(shown.Lock);
            shown.Pictures.append(picture);
            shown.Types.append(type);
        };
        audioIn.OnRecvAudioData = [&](TP2PAudioReceiver *, const uint8_t *data, int n) {
            voiceB.OnRecvAudioData(data, n);
        };
        videoIn.OnRecvVideoData = [&](TP2PVideoReceiver *, const uint8_t *data, int n,
                                      uint8_t type) { videoB.OnRecvVideoData(data, n, type); };
        audioIn.Start();
        videoIn.Start();

        // A's coders go on and its senders start.
        voiceA.speex_InitEncoder();
        ASSERT_TRUE(videoA.CreateXvidEnc(VideoGeometryOf(videoType)));
        voiceA.Sinks.AudioSenderInput = [&](const QByteArray &coded) {
            audioOut.Input(coded.constData(), int(coded.size()));
        };
        videoA.Sinks.VideoSenderInput = [&](const QByteArray &coded, int type) {
            videoOut.Input(coded.constData(), int(coded.size()), uint8_t(type));
        };
        audioOut.Start();
        videoOut.Start();
        ASSERT_TRUE(devicesA.RegisterAudioDataCallProc(&AudioDataCallProc, &voiceA));
        ASSERT_TRUE(devicesA.RegisterVideoDataCallProc(&VideoDataCallProc, &videoA));

        // A second of voice and a few pictures.
        ASSERT_TRUE(WaitUntil([&] { return devicesB.Played(player).size() >= 50 * 640; }));
        ASSERT_TRUE(WaitUntil([&] { return shown.Count() >= 4; }));

        // The callbacks end before the channels and coders they feed.
        devicesA.UnRegisterAudioDataCallProc(&AudioDataCallProc, &voiceA);
        devicesA.UnRegisterVideoDataCallProc(&VideoDataCallProc, &videoA);
        devicesA.CloseAudioCapture();
        devicesA.CloseVideoCapture();

        const QByteArray played = devicesB.Played(player);
        EXPECT_EQ(played.size() % 640, 0);
        // Past the coder's start-up, the peer hears the microphone's tone.
        const auto *s = reinterpret_cast<const int16_t *>(played.constData()) + 16000 / 4;
        const int n = int(played.size() / 2) - 16000 / 4;
        double energy = 0;
        int rising = 0;
        for (int i = 1; i < n; ++i) {
            energy += double(s[i]) * s[i];
            rising += s[i - 1] < 0 && s[i] >= 0;
        }
        EXPECT_NEAR(rising * 16000.0 / n, TFakeDeviceLibrary::ToneHz, 15.0);
        EXPECT_GT(std::sqrt(energy / n), 1000.0);

        std::lock_guard guard(shown.Lock);
        EXPECT_EQ(shown.Types.first(), 1); // a key frame first
        const QByteArray camera = TFakeDeviceLibrary::Picture(352, 288);
        for (const QByteArray &picture : shown.Pictures) {
            ASSERT_EQ(picture.size(), geometry.ImageSize);
            EXPECT_GT(Psnr(picture, camera), 30.0);
        }
    }
}
