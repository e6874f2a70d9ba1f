#include "FakeDevice.h"

#include <cmath>
#include <cstring>

namespace
{

void FillOne(TDeviceInfo *devices, int capacity, int &count, const char16_t *name)
{
    count = 0;
    if (!devices || capacity < 1)
        return;
    devices[0] = {};
    for (int i = 0; name[i] && i < 255; ++i)
        devices[0].Name[i] = name[i];
    count = 1;
}

} // namespace

TFakeDeviceLibrary::~TFakeDeviceLibrary()
{
    CloseAudioCapture();
    CloseVideoCapture();
}

std::vector<int16_t> TFakeDeviceLibrary::Tone(int64_t first, int count, int samplesPerSec)
{
    std::vector<int16_t> out(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        out[size_t(i)] = int16_t(std::lround(
            ToneAmplitude * std::sin(2.0 * M_PI * ToneHz * double(first + i) / samplesPerSec)));
    return out;
}

QByteArray TFakeDeviceLibrary::Picture(int width, int height)
{
    const int stride = (24 * width + 31) / 32 * 4;
    QByteArray p(stride * height, '\0');
    auto *d = reinterpret_cast<uint8_t *>(p.data());
    // Smooth gradients with a bright square and a dark disc: detail a coder
    // must keep, and nothing it cannot.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *px = d + y * stride + x * 3;
            const bool square = x > width / 8 && x < width / 3 && y > height / 6 && y < height / 2;
            const int dx = x - 2 * width / 3, dy = y - height / 2;
            const bool disc = dx * dx + dy * dy < (height / 5) * (height / 5);
            px[0] = square ? 230 : disc ? 20 : uint8_t(x * 255 / std::max(width - 1, 1));
            px[1] = square ? 230 : disc ? 40 : uint8_t(y * 255 / std::max(height - 1, 1));
            px[2] = square ? 230 : disc ? 60 : 128;
        }
    return p;
}

bool TFakeDeviceLibrary::GetAudioCaptureDevices(TDeviceInfo *devices, int capacity, int &count)
{
    FillOne(devices, capacity, count, u"Fake Microphone");
    return true;
}

bool TFakeDeviceLibrary::GetAudioRenderDevices(TDeviceInfo *devices, int capacity, int &count)
{
    FillOne(devices, capacity, count, u"Fake Speaker");
    return true;
}

bool TFakeDeviceLibrary::GetVideoCaptureDevices(TDeviceInfo *devices, int capacity, int &count)
{
    FillOne(devices, capacity, count, u"Fake Camera");
    return true;
}

bool TFakeDeviceLibrary::OpenAudioCapture(int device, int channels, int samplesPerSec,
                                          int bitsPerSample, int bufferSize)
{
    std::lock_guard control(FAudioControl);
    if (IsActiveAudioCapture())
        return true;
    const int blockAlign = channels * bitsPerSample / 8;
    if (device != 0 || channels < 1 || channels > 2 || bitsPerSample != 16 ||
        samplesPerSec < 8000 || samplesPerSec > 48000 || bufferSize <= 0 ||
        bufferSize > (1 << 20) || bufferSize % blockAlign != 0)
        return false;
    std::lock_guard guard(FAudioLock);
    FAudioMediaType = PcmMediaType(channels, samplesPerSec, bitsPerSample);
    FAudioOpen = true;
    const int frames = bufferSize / blockAlign;
    const auto period =
        std::chrono::microseconds(int64_t(frames) * 1000000 / int64_t(samplesPerSec));
    FAudioThread.Start([this, channels, samplesPerSec, frames, bufferSize, period,
                        position = int64_t(0)]() mutable {
        const std::vector<int16_t> mono = Tone(position, frames, samplesPerSec);
        std::vector<int16_t> buffer(size_t(bufferSize / 2));
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[size_t(i * channels + c)] = mono[size_t(i)];
        const int64_t start = position * 10000000 / samplesPerSec;
        position += frames;
        FAudioCallbacks.Deliver(reinterpret_cast<const uint8_t *>(buffer.data()), bufferSize, start,
                                position * 10000000 / samplesPerSec);
        return period;
    });
    return true;
}

bool TFakeDeviceLibrary::CloseAudioCapture()
{
    std::lock_guard control(FAudioControl);
    {
        std::lock_guard guard(FAudioLock);
        FAudioOpen = false;
    }
    FAudioThread.Stop();
    return true;
}

bool TFakeDeviceLibrary::IsActiveAudioCapture()
{
    std::lock_guard guard(FAudioLock);
    return FAudioOpen;
}

bool TFakeDeviceLibrary::CanCloseAudioCapture()
{
    return IsActiveAudioCapture();
}

bool TFakeDeviceLibrary::GetAudioCaptureMediaType(TMediaType &mediaType)
{
    std::lock_guard guard(FAudioLock);
    if (!FAudioOpen)
        return false;
    mediaType = FAudioMediaType;
    return true;
}

bool TFakeDeviceLibrary::RegisterAudioDataCallProc(TDeviceDataCallProc proc, void *userData)
{
    return FAudioCallbacks.Register(proc, userData);
}

bool TFakeDeviceLibrary::UnRegisterAudioDataCallProc(TDeviceDataCallProc proc, void *userData)
{
    return FAudioCallbacks.UnRegister(proc, userData);
}

bool TFakeDeviceLibrary::OpenVideoCapture(int device, int framesPerSecond, int bitCount, int width,
                                          int height)
{
    std::lock_guard control(FVideoControl);
    if (IsActiveVideoCapture())
        return true;
    if (device != 0 || bitCount != 24 || framesPerSecond < 1 || framesPerSecond > 60 ||
        width < 16 || width > 1920 || height < 16 || height > 1080)
        return false;
    std::lock_guard guard(FVideoLock);
    FVideoMediaType = VideoMediaType(width, height, 24, framesPerSecond);
    FVideoOpen = true;
    const auto period = std::chrono::microseconds(1000000 / framesPerSecond);
    FVideoThread.Start(
        [this, picture = Picture(width, height), period, frame = int64_t(0)]() mutable {
            const int64_t start = frame * period.count() * 10;
            ++frame;
            FVideoCallbacks.Deliver(reinterpret_cast<const uint8_t *>(picture.constData()),
                                    int32_t(picture.size()), start, start + period.count() * 10);
            return period;
        });
    return true;
}

bool TFakeDeviceLibrary::CloseVideoCapture()
{
    std::lock_guard control(FVideoControl);
    {
        std::lock_guard guard(FVideoLock);
        FVideoOpen = false;
    }
    FVideoThread.Stop();
    return true;
}

bool TFakeDeviceLibrary::IsActiveVideoCapture()
{
    std::lock_guard guard(FVideoLock);
    return FVideoOpen;
}

bool TFakeDeviceLibrary::CanCloseVideoCapture()
{
    return IsActiveVideoCapture();
}

bool TFakeDeviceLibrary::GetVideoCaptureMediaType(TMediaType &mediaType)
{
    std::lock_guard guard(FVideoLock);
    if (!FVideoOpen)
        return false;
    mediaType = FVideoMediaType;
    return true;
}

bool TFakeDeviceLibrary::RegisterVideoDataCallProc(TDeviceDataCallProc proc, void *userData)
{
    return FVideoCallbacks.Register(proc, userData);
}

bool TFakeDeviceLibrary::UnRegisterVideoDataCallProc(TDeviceDataCallProc proc, void *userData)
{
    return FVideoCallbacks.UnRegister(proc, userData);
}

TAudioPlayer TFakeDeviceLibrary::CreateAudioPlayer()
{
    std::lock_guard guard(FPlayerLock);
    FPlayers[++FLastPlayer] = {};
    return FLastPlayer;
}

bool TFakeDeviceLibrary::DestroyAudioPlayer(TAudioPlayer player)
{
    std::lock_guard guard(FPlayerLock);
    return FPlayers.erase(player) > 0;
}

bool TFakeDeviceLibrary::OpenAudioPlayer(TAudioPlayer player, int device,
                                         const TMediaType &mediaType)
{
    std::lock_guard guard(FPlayerLock);
    const auto p = FPlayers.find(player);
    TWaveFormat wave;
    if (p == FPlayers.end() || device != 0 || !ReadPcmFormat(mediaType, wave))
        return false;
    p->second.Open = true;
    p->second.MediaType = mediaType;
    return true;
}

bool TFakeDeviceLibrary::GetAudioPlayerVolume(TAudioPlayer player, int &volume)
{
    std::lock_guard guard(FPlayerLock);
    const auto p = FPlayers.find(player);
    if (p == FPlayers.end())
        return false;
    volume = p->second.Volume;
    return true;
}

bool TFakeDeviceLibrary::SetAudioPlayerVolume(TAudioPlayer player, int volume)
{
    std::lock_guard guard(FPlayerLock);
    const auto p = FPlayers.find(player);
    if (p == FPlayers.end())
        return false;
    p->second.Volume = std::clamp(volume, 0, 100);
    return true;
}

bool TFakeDeviceLibrary::AudioPlayerInput(TAudioPlayer player, const void *buffer, int length)
{
    std::lock_guard guard(FPlayerLock);
    const auto p = FPlayers.find(player);
    if (p == FPlayers.end() || !p->second.Open || !buffer || length <= 0)
        return false;
    p->second.Played.append(static_cast<const char *>(buffer), length);
    return true;
}

bool TFakeDeviceLibrary::CloseAudioPlayer(TAudioPlayer player)
{
    std::lock_guard guard(FPlayerLock);
    const auto p = FPlayers.find(player);
    if (p == FPlayers.end())
        return false;
    p->second.Open = false;
    return true;
}

QByteArray TFakeDeviceLibrary::Played(TAudioPlayer player) const
{
    std::lock_guard guard(FPlayerLock);
    const auto p = FPlayers.find(player);
    return p == FPlayers.end() ? QByteArray() : p->second.Played;
}

bool TFakeDeviceLibrary::PlayerOpen(TAudioPlayer player) const
{
    std::lock_guard guard(FPlayerLock);
    const auto p = FPlayers.find(player);
    return p != FPlayers.end() && p->second.Open;
}
