// The device library's binding, its fake back-end's contract (what the calls
// rely on) and the media-type record that travels to the peer.

#include "FakeDevice.h"
#include "Lib_Device.h"
#include "SystemDevice.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using TestWait::WaitUntil;

namespace
{

// Every buffer one registered pair was handed.
class TCaptured
{
public:
    static void Proc(void *user, const uint8_t *buffer, int32_t length, int64_t, int64_t)
    {
        auto *self = static_cast<TCaptured *>(user);
        std::lock_guard guard(self->FLock);
        self->FBuffers.append(QByteArray(reinterpret_cast<const char *>(buffer), length));
    }
    QList<QByteArray> Buffers() const
    {
        std::lock_guard guard(FLock);
        return FBuffers;
    }
    qsizetype Count() const { return Buffers().size(); }

private:
    mutable std::mutex FLock;
    QList<QByteArray> FBuffers;
};

QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray Samples(const std::vector<int16_t> &s)
{
    return QByteArray(reinterpret_cast<const char *>(s.data()), qsizetype(s.size() * 2));
}

} // namespace

TEST(DeviceBinding, BoundOnceUntilUnbound)
{
    EXPECT_EQ(VTDevice(), nullptr);
    ASSERT_TRUE(InitLibrary_VTDevice(TDeviceBackEnd::Fake));
    IDeviceLibrary *bound = VTDevice();
    ASSERT_NE(bound, nullptr);
    EXPECT_NE(dynamic_cast<TFakeDeviceLibrary *>(bound), nullptr);
    EXPECT_FALSE(InitLibrary_VTDevice(TDeviceBackEnd::System));
    EXPECT_EQ(VTDevice(), bound);
    UnInitLibrary_VTDevice();
    EXPECT_EQ(VTDevice(), nullptr);
    UnInitLibrary_VTDevice(); // unbinding twice is harmless
    EXPECT_EQ(DeviceBackEndNamed(QStringLiteral("Fake")), TDeviceBackEnd::Fake);
    EXPECT_EQ(DeviceBackEndNamed(QString()), TDeviceBackEnd::System);
}

TEST(FakeDevices, AudioCaptureFeedsEveryRegisteredPairWholeBuffersOfTheTone)
{
    TFakeDeviceLibrary devices;
    TDeviceInfo list[MaxDevices];
    int count = -1;
    ASSERT_TRUE(devices.GetAudioCaptureDevices(list, MaxDevices, count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(QString::fromUtf16(list[0].Name), QStringLiteral("Fake Microphone"));

    TMediaType type;
    EXPECT_FALSE(devices.GetAudioCaptureMediaType(type));         // not open
    EXPECT_FALSE(devices.OpenAudioCapture(1, 1, 16000, 16, 640)); // no such device
    EXPECT_FALSE(devices.OpenAudioCapture(0, 1, 16000, 16, 641)); // not whole samples
    EXPECT_FALSE(devices.IsActiveAudioCapture());

    TCaptured first, second;
    // A pair that leaves from inside its first call.
    struct TOnce {
        TFakeDeviceLibrary *Devices;
        std::atomic<int> Calls{0};
        static void Proc(void *user, const uint8_t *, int32_t, int64_t, int64_t)
        {
            auto *self = static_cast<TOnce *>(user);
            ++self->Calls;
            self->Devices->UnRegisterAudioDataCallProc(&TOnce::Proc, self);
        }
    } once{&devices};
    ASSERT_TRUE(devices.RegisterAudioDataCallProc(&TOnce::Proc, &once));
    ASSERT_TRUE(devices.RegisterAudioDataCallProc(&TCaptured::Proc, &first));
    ASSERT_TRUE(devices.RegisterAudioDataCallProc(&TCaptured::Proc, &second));
    EXPECT_FALSE(devices.RegisterAudioDataCallProc(&TCaptured::Proc, &second)); // once only
    ASSERT_TRUE(devices.OpenAudioCapture(0, 1, 16000, 16, 640));
    EXPECT_TRUE(devices.IsActiveAudioCapture());
    EXPECT_TRUE(devices.CanCloseAudioCapture());
    ASSERT_TRUE(devices.GetAudioCaptureMediaType(type));
    TWaveFormat wave;
    ASSERT_TRUE(ReadPcmFormat(type, wave));
    EXPECT_EQ(wave.Channels, 1);
    EXPECT_EQ(wave.SamplesPerSec, 16000u);
    EXPECT_EQ(wave.BitsPerSample, 16);

    ASSERT_TRUE(WaitUntil([&] { return first.Count() >= 3 && second.Count() >= 3; }));
    ASSERT_TRUE(devices.UnRegisterAudioDataCallProc(&TCaptured::Proc, &first));
    const qsizetype stopped = first.Count();
    const qsizetype going = second.Count();
    ASSERT_TRUE(WaitUntil([&] { return second.Count() >= going + 3; }));
    EXPECT_EQ(first.Count(), stopped);
    EXPECT_FALSE(devices.UnRegisterAudioDataCallProc(&TCaptured::Proc, &first));
    EXPECT_EQ(once.Calls, 1);
    devices.CloseAudioCapture();
    EXPECT_FALSE(devices.IsActiveAudioCapture());
    EXPECT_FALSE(devices.CanCloseAudioCapture());

    const QList<QByteArray> buffers = second.Buffers();
    for (int i = 0; i < buffers.size(); ++i) {
        ASSERT_EQ(buffers[i].size(), 640);
        EXPECT_EQ(buffers[i], Samples(TFakeDeviceLibrary::Tone(i * 320, 320, 16000))) << i;
    }
}

TEST(FakeDevices, CameraShowsTheKnownPictureAndPlayersKeepWhatTheyPlay)
{
    TFakeDeviceLibrary devices;
    TCaptured pictures;
    ASSERT_TRUE(devices.RegisterVideoDataCallProc(&TCaptured::Proc, &pictures));
    EXPECT_FALSE(devices.OpenVideoCapture(0, 16, 32, 352, 288)); // 24-bit only
    ASSERT_TRUE(devices.OpenVideoCapture(0, 16, 24, 352, 288));
    TMediaType type;
    ASSERT_TRUE(devices.GetVideoCaptureMediaType(type));
    TBitmapHeader header;
    ASSERT_TRUE(ReadBitmapHeader(type, header));
    EXPECT_EQ(type.FormatType, MediaGuid::FormatVideoInfo);
    EXPECT_EQ(header.Width, 352);
    EXPECT_EQ(header.Height, 288); // positive: rows bottom-up
    EXPECT_EQ(header.BitCount, 24);
    ASSERT_TRUE(WaitUntil([&] { return pictures.Count() >= 2; }));
    devices.CloseVideoCapture();
    for (const QByteArray &picture : pictures.Buffers())
        EXPECT_EQ(picture, TFakeDeviceLibrary::Picture(352, 288));
    EXPECT_EQ(pictures.Buffers().first().size(), qsizetype(header.ImageSize));

    const TAudioPlayer player = devices.CreateAudioPlayer();
    ASSERT_NE(player, 0);
    const QByteArray pcm = Samples(TFakeDeviceLibrary::Tone(0, 320, 16000));
    EXPECT_FALSE(devices.AudioPlayerInput(player, pcm.constData(), 640)); // not open
    EXPECT_FALSE(devices.OpenAudioPlayer(player, 0, type));               // not audio
    ASSERT_TRUE(devices.OpenAudioPlayer(player, 0, PcmMediaType(1, 16000, 16)));
    EXPECT_TRUE(devices.AudioPlayerInput(player, pcm.constData(), 640));
    EXPECT_TRUE(devices.AudioPlayerInput(player, pcm.constData(), 640));
    ASSERT_TRUE(devices.CloseAudioPlayer(player));
    EXPECT_FALSE(devices.AudioPlayerInput(player, pcm.constData(), 640));
    EXPECT_EQ(devices.Played(player), pcm + pcm);
    EXPECT_TRUE(devices.DestroyAudioPlayer(player));
    EXPECT_FALSE(devices.OpenAudioPlayer(player, 0, PcmMediaType(1, 16000, 16)));
}

TEST(MediaTypeRecord, BytesOfTheDescriptionsTheDevicesFill)
{
    const TMediaType audio = PcmMediaType(1, 16000, 16);
    EXPECT_EQ(WriteMediaTypeRecord(audio),
              Hex("61756473 0000 1000 800000aa00389b71" // audio
                  "01000000 0000 1000 800000aa00389b71" // PCM
                  "01000000 00000000 02000000"          // fixed size, not compressed, 2 bytes
                  "819f5805 56c3 ce11 bf0100aa0055595a" // wave format block
                  "00000000 12000000 00000000"));       // no pointers, 18 bytes
    EXPECT_EQ(audio.Format, Hex("0100 0100 803e0000 007d0000 0200 1000 0000"));

    const TMediaType video = VideoMediaType(352, 288, 24, 16);
    const QByteArray record = WriteMediaTypeRecord(video);
    ASSERT_EQ(record.size(), 72);
    EXPECT_EQ(record.mid(0, 16), Hex("76696473 0000 1000 800000aa00389b71"));
    EXPECT_EQ(record.mid(16, 16), Hex("7deb36e4 4f52 ce11 9f530020af0ba770"));
    EXPECT_EQ(record.mid(40, 4), Hex("00a40400")); // 352 * 3 * 288
    EXPECT_EQ(record.mid(44, 16), Hex("809f5805 56c3 ce11 bf0100aa0055595a"));
    EXPECT_EQ(record.mid(64, 4), Hex("58000000")); // 88 bytes
    ASSERT_EQ(video.Format.size(), 88);
    EXPECT_EQ(video.Format.mid(40, 8), Hex("6889090000000000")); // 1/16 s in 100 ns
    EXPECT_EQ(video.Format.mid(48, 24),
              Hex("28000000 60010000 20010000 0100 1800 00000000 00a40400"));

    TMediaType back;
    ASSERT_TRUE(ReadMediaTypeRecord(record, video.Format, back));
    EXPECT_EQ(WriteMediaTypeRecord(back), record);
    EXPECT_EQ(back.Format, video.Format);
    EXPECT_EQ(VideoMediaType(352, 288, 24, 16, true).Format.size(), 112);
}

TEST(MediaTypeRecord, PeerRecordsThatDisagreeWithTheirBlockAreRefused)
{
    const TMediaType audio = PcmMediaType(1, 16000, 16);
    const QByteArray record = WriteMediaTypeRecord(audio);
    QByteArray huge = record;
    huge[64] = char(0x01);
    huge[65] = char(0x10); // 4097 bytes named
    const struct {
        QByteArray Record, Format;
    } refused[] = {
        {record.left(71), audio.Format}, {record + '\0', audio.Format},
        {record, audio.Format.left(17)}, // shorter than named
        {record, audio.Format + "x"},    // longer than named
        {huge, QByteArray(4097, '\0')},  // above any block of ours
    };
    for (const auto &row : refused) {
        TMediaType kept = VideoMediaType(16, 16, 24, 16);
        QString error;
        EXPECT_FALSE(ReadMediaTypeRecord(row.Record, row.Format, kept, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(kept.FormatType, MediaGuid::FormatVideoInfo); // left as it was
    }
    // A peer's wave format is checked before a player is opened with it.
    TWaveFormat wave;
    TMediaType odd = audio;
    odd.Format[2] = 9; // nine channels
    EXPECT_FALSE(ReadPcmFormat(odd, wave));
    EXPECT_FALSE(ReadPcmFormat(VideoMediaType(16, 16, 24, 16), wave));
    TBitmapHeader header;
    TMediaType shortBlock = VideoMediaType(16, 16, 24, 16);
    shortBlock.Format.truncate(87);
    EXPECT_FALSE(ReadBitmapHeader(shortBlock, header));
    EXPECT_FALSE(ReadBitmapHeader(audio, header));
}

TEST(SystemDevices, WhatCannotOpenFailsAtTheCallAndNothingRuns)
{
    // No test machine is known to have devices: only what must fail on any.
    TSystemDeviceLibrary devices;
    TDeviceInfo list[MaxDevices];
    int count = -1;
    ASSERT_TRUE(devices.GetVideoCaptureDevices(list, MaxDevices, count));
    EXPECT_GE(count, 0);
    EXPECT_FALSE(devices.OpenVideoCapture(MaxDevices, 16, 24, 352, 288));
    EXPECT_FALSE(devices.OpenVideoCapture(0, 16, 24, 352, 100000));
    EXPECT_FALSE(devices.IsActiveVideoCapture());
    EXPECT_FALSE(devices.OpenAudioCapture(-1, 1, 16000, 16, 640));
    EXPECT_FALSE(devices.OpenAudioCapture(0, 1, 16000, 16, 0));
    EXPECT_FALSE(devices.IsActiveAudioCapture());
    TMediaType type;
    EXPECT_FALSE(devices.GetAudioCaptureMediaType(type));
    const TAudioPlayer player = devices.CreateAudioPlayer();
    EXPECT_FALSE(devices.OpenAudioPlayer(player, 0, VideoMediaType(16, 16, 24, 16)));
    const char pcm[640] = {};
    EXPECT_FALSE(devices.AudioPlayerInput(player, pcm, 640)); // never opened
    EXPECT_TRUE(devices.DestroyAudioPlayer(player));
    EXPECT_FALSE(devices.AudioPlayerInput(player, pcm, 640));
}
