#include "SystemDevice.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{

snd_pcm_t *Pcm(void *p)
{
    return static_cast<snd_pcm_t *>(p);
}

void FillDevices(const QStringList &names, TDeviceInfo *devices, int capacity, int &count)
{
    count = 0;
    if (!devices)
        return;
    for (const QString &name : names) {
        if (count >= std::min(capacity, MaxDevices))
            break;
        TDeviceInfo &info = devices[count++];
        info = {};
        const int n = std::min<int>(int(name.size()), 255);
        for (int i = 0; i < n; ++i)
            info.Name[i] = name[i].unicode();
    }
}

// Opens an ALSA device for interleaved samples of the given format.
snd_pcm_t *OpenPcm(const QString &name, snd_pcm_stream_t stream, int mode, int channels,
                   int samplesPerSec, int bitsPerSample, unsigned latencyMicroseconds)
{
    snd_pcm_t *pcm = nullptr;
    if (snd_pcm_open(&pcm, name.toLocal8Bit().constData(), stream, mode) < 0)
        return nullptr;
    const snd_pcm_format_t format = bitsPerSample == 16 ? SND_PCM_FORMAT_S16_LE : SND_PCM_FORMAT_U8;
    if (snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, unsigned(channels),
                           unsigned(samplesPerSec), 1, latencyMicroseconds) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return pcm;
}

int Ioctl(int fd, unsigned long request, void *arg)
{
    int r;
    do
        r = ioctl(fd, request, arg);
    while (r < 0 && errno == EINTR);
    return r;
}

uint8_t Clamp(int v)
{
    return uint8_t(std::clamp(v, 0, 255));
}

} // namespace

// An open camera streaming into mapped driver buffers.
struct TSystemDeviceLibrary::TCamera {
    int Fd = -1;
    std::vector<std::pair<void *, size_t>> Buffers;
    uint32_t PixelFormat = 0;
    int Width = 0, Height = 0, BytesPerLine = 0;
    bool Streaming = false;

    ~TCamera()
    {
        if (Streaming) {
            v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            Ioctl(Fd, VIDIOC_STREAMOFF, &type);
        }
        for (const auto &[start, length] : Buffers)
            munmap(start, length);
        if (Fd >= 0)
            close(Fd);
    }

    bool Open(const QString &path, int width, int height, int framesPerSecond);
    // One captured picture converted to width x height BGR24, rows padded to
    // 4 bytes and stored bottom-up; false when none was ready.
    bool Capture(QByteArray &picture, int width, int height);
};

bool TSystemDeviceLibrary::TCamera::Open(const QString &path, int width, int height,
                                         int framesPerSecond)
{
    Fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK);
    if (Fd < 0)
        return false;
    v4l2_capability cap{};
    if (Ioctl(Fd, VIDIOC_QUERYCAP, &cap) < 0)
        return false;
    const uint32_t caps =
        (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING))
        return false;
    for (const uint32_t wanted : {uint32_t(V4L2_PIX_FMT_BGR24), uint32_t(V4L2_PIX_FMT_YUYV)}) {
        v4l2_format f{};
        f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        f.fmt.pix.width = uint32_t(width);
        f.fmt.pix.height = uint32_t(height);
        f.fmt.pix.pixelformat = wanted;
        f.fmt.pix.field = V4L2_FIELD_ANY;
        if (Ioctl(Fd, VIDIOC_S_FMT, &f) == 0 && f.fmt.pix.pixelformat == wanted) {
            PixelFormat = wanted;
            Width = int(f.fmt.pix.width);
            Height = int(f.fmt.pix.height);
            BytesPerLine = int(f.fmt.pix.bytesperline);
            break;
        }
    }
    // The driver's answer is checked like any outside data.
    const int pixelBytes = PixelFormat == V4L2_PIX_FMT_BGR24 ? 3 : 2;
    if (!PixelFormat || Width < 1 || Width > 8192 || Height < 1 || Height > 8192 ||
        BytesPerLine < Width * pixelBytes)
        return false;
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parm.parm.capture.timeperframe = {1, uint32_t(framesPerSecond)};
    Ioctl(Fd, VIDIOC_S_PARM, &parm); // a camera of fixed rate keeps its own

    v4l2_requestbuffers req{};
    req.count = 4;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(Fd, VIDIOC_REQBUFS, &req) < 0 || req.count < 1)
        return false;
    for (uint32_t i = 0; i < req.count; ++i) {
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        b.index = i;
        if (Ioctl(Fd, VIDIOC_QUERYBUF, &b) < 0)
            return false;
        void *start = mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, b.m.offset);
        if (start == MAP_FAILED)
            return false;
        Buffers.emplace_back(start, b.length);
        if (Ioctl(Fd, VIDIOC_QBUF, &b) < 0)
            return false;
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Ioctl(Fd, VIDIOC_STREAMON, &type) < 0)
        return false;
    Streaming = true;
    return true;
}

bool TSystemDeviceLibrary::TCamera::Capture(QByteArray &picture, int width, int height)
{
    pollfd p{Fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0)
        return false;
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(Fd, VIDIOC_DQBUF, &b) < 0)
        return false;
    bool ok = false;
    if (b.index < Buffers.size() && size_t(b.bytesused) >= size_t(BytesPerLine) * size_t(Height) &&
        b.bytesused <= Buffers[b.index].second) {
        const auto *src = static_cast<const uint8_t *>(Buffers[b.index].first);
        const int stride = (24 * width + 31) / 32 * 4;
        picture.resize(stride * height);
        auto *out = reinterpret_cast<uint8_t *>(picture.data());
        for (int row = 0; row < height; ++row) {
            const int y = (height - 1 - row) * Height / height; // bottom-up
            const uint8_t *line = src + size_t(y) * size_t(BytesPerLine);
            uint8_t *o = out + size_t(row) * size_t(stride);
            for (int x = 0; x < width; ++x, o += 3) {
                const int sx = x * Width / width;
                if (PixelFormat == V4L2_PIX_FMT_BGR24) {
                    std::memcpy(o, line + sx * 3, 3);
                    continue;
                }
                const uint8_t *pair = line + (sx / 2) * 4;
                const int c = (sx & 1 ? pair[2] : pair[0]) - 16;
                const int d = pair[1] - 128, e = pair[3] - 128;
                o[0] = Clamp((298 * c + 516 * d + 128) >> 8);
                o[1] = Clamp((298 * c - 100 * d - 208 * e + 128) >> 8);
                o[2] = Clamp((298 * c + 409 * e + 128) >> 8);
            }
        }
        ok = true;
    }
    Ioctl(Fd, VIDIOC_QBUF, &b);
    return ok;
}

struct TSystemDeviceLibrary::TPlayer {
    std::mutex Lock;
    snd_pcm_t *Pcm = nullptr;
    int BlockAlign = 0;
    int BitsPerSample = 0;
    int Volume = 100;

    ~TPlayer() { Close(); }
    void Close()
    {
        if (Pcm)
            snd_pcm_close(Pcm);
        Pcm = nullptr;
    }
};

TSystemDeviceLibrary::TSystemDeviceLibrary() = default;

TSystemDeviceLibrary::~TSystemDeviceLibrary()
{
    CloseAudioCapture();
    CloseVideoCapture();
}

QStringList TSystemDeviceLibrary::PcmNames(bool capture)
{
    QStringList names{QStringLiteral("default")};
    void **hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0)
        return names;
    for (void **h = hints; *h && names.size() < MaxDevices; ++h) {
        char *name = snd_device_name_get_hint(*h, "NAME");
        char *ioid = snd_device_name_get_hint(*h, "IOID");
        // No direction given: the device does both.
        const bool fits = !ioid || std::strcmp(ioid, capture ? "Input" : "Output") == 0;
        if (name && fits && std::strcmp(name, "null") != 0 && std::strcmp(name, "default") != 0)
            names << QString::fromLocal8Bit(name);
        std::free(name);
        std::free(ioid);
    }
    snd_device_name_free_hint(hints);
    return names;
}

QStringList TSystemDeviceLibrary::CameraPaths()
{
    QStringList paths;
    const QStringList entries =
        QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System);
    for (const QString &entry : entries) {
        const QString path = QStringLiteral("/dev/") + entry;
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK);
        if (fd < 0)
            continue;
        v4l2_capability cap{};
        const bool capture =
            Ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0 &&
            (((cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities) &
             V4L2_CAP_VIDEO_CAPTURE);
        close(fd);
        if (capture && paths.size() < MaxDevices)
            paths << path;
    }
    return paths;
}

bool TSystemDeviceLibrary::GetAudioCaptureDevices(TDeviceInfo *devices, int capacity, int &count)
{
    FillDevices(PcmNames(true), devices, capacity, count);
    return true;
}

bool TSystemDeviceLibrary::GetAudioRenderDevices(TDeviceInfo *devices, int capacity, int &count)
{
    FillDevices(PcmNames(false), devices, capacity, count);
    return true;
}

bool TSystemDeviceLibrary::GetVideoCaptureDevices(TDeviceInfo *devices, int capacity, int &count)
{
    FillDevices(CameraPaths(), devices, capacity, count);
    return true;
}

bool TSystemDeviceLibrary::OpenAudioCapture(int device, int channels, int samplesPerSec,
                                            int bitsPerSample, int bufferSize)
{
    std::lock_guard control(FAudioControl);
    if (IsActiveAudioCapture())
        return true;
    const int blockAlign = channels * bitsPerSample / 8;
    const QStringList names = PcmNames(true);
    if (device < 0 || device >= names.size() || channels < 1 || channels > 2 ||
        (bitsPerSample != 8 && bitsPerSample != 16) || samplesPerSec < 8000 ||
        samplesPerSec > 48000 || bufferSize <= 0 || bufferSize > (1 << 20) ||
        bufferSize % blockAlign != 0)
        return false;
    snd_pcm_t *pcm = OpenPcm(names[device], SND_PCM_STREAM_CAPTURE, 0, channels, samplesPerSec,
                             bitsPerSample, 100000);
    if (!pcm)
        return false;
    // Started here: the thread waits for data before it reads, and a
    // capture that was never started would never have any.
    if (snd_pcm_start(pcm) < 0) {
        snd_pcm_close(pcm);
        return false;
    }
    std::lock_guard guard(FAudioLock);
    FCapturePcm = pcm;
    FAudioMediaType = PcmMediaType(channels, samplesPerSec, bitsPerSample);
    FAudioOpen = true;
    const snd_pcm_uframes_t frames = snd_pcm_uframes_t(bufferSize / blockAlign);
    FAudioThread.Start([this, pcm, frames, blockAlign, samplesPerSec,
                        buffer = std::vector<uint8_t>(size_t(bufferSize)),
                        filled = snd_pcm_uframes_t(0), position = int64_t(0)]() mutable {
        using std::chrono::microseconds;
        // A stalled device cannot hold a close back longer than this wait.
        if (snd_pcm_wait(pcm, 100) == 0)
            return microseconds(0);
        const snd_pcm_sframes_t n = snd_pcm_readi(
            pcm, buffer.data() + filled * snd_pcm_uframes_t(blockAlign), frames - filled);
        if (n < 0) {
            // An overrun leaves the capture prepared but stopped.
            if (snd_pcm_recover(pcm, int(n), 1) < 0)
                return microseconds(-1);
            snd_pcm_start(pcm);
            filled = 0;
            return microseconds(0);
        }
        filled += snd_pcm_uframes_t(n);
        if (filled < frames)
            return microseconds(0);
        filled = 0;
        const int64_t start = position * 10000000 / samplesPerSec;
        position += int64_t(frames);
        FAudioCallbacks.Deliver(buffer.data(), int32_t(buffer.size()), start,
                                position * 10000000 / samplesPerSec);
        return microseconds(0);
    });
    return true;
}

bool TSystemDeviceLibrary::CloseAudioCapture()
{
    std::lock_guard control(FAudioControl);
    {
        std::lock_guard guard(FAudioLock);
        FAudioOpen = false;
    }
    FAudioThread.Stop();
    if (FCapturePcm)
        snd_pcm_close(Pcm(FCapturePcm));
    FCapturePcm = nullptr;
    return true;
}

bool TSystemDeviceLibrary::IsActiveAudioCapture()
{
    std::lock_guard guard(FAudioLock);
    return FAudioOpen;
}

bool TSystemDeviceLibrary::CanCloseAudioCapture()
{
    return IsActiveAudioCapture();
}

bool TSystemDeviceLibrary::GetAudioCaptureMediaType(TMediaType &mediaType)
{
    std::lock_guard guard(FAudioLock);
    if (!FAudioOpen)
        return false;
    mediaType = FAudioMediaType;
    return true;
}

bool TSystemDeviceLibrary::RegisterAudioDataCallProc(TDeviceDataCallProc proc, void *userData)
{
    return FAudioCallbacks.Register(proc, userData);
}

bool TSystemDeviceLibrary::UnRegisterAudioDataCallProc(TDeviceDataCallProc proc, void *userData)
{
    return FAudioCallbacks.UnRegister(proc, userData);
}

bool TSystemDeviceLibrary::OpenVideoCapture(int device, int framesPerSecond, int bitCount,
                                            int width, int height)
{
    std::lock_guard control(FVideoControl);
    if (IsActiveVideoCapture())
        return true;
    const QStringList paths = CameraPaths();
    if (device < 0 || device >= paths.size() || bitCount != 24 || framesPerSecond < 1 ||
        framesPerSecond > 60 || width < 16 || width > 1920 || height < 16 || height > 1080)
        return false;
    auto camera = std::make_unique<TCamera>();
    if (!camera->Open(paths[device], width, height, framesPerSecond))
        return false;
    std::lock_guard guard(FVideoLock);
    FCamera = std::move(camera);
    FVideoMediaType = VideoMediaType(width, height, 24, framesPerSecond);
    FVideoOpen = true;
    FVideoThread.Start([this, camera = FCamera.get(), width, height, picture = QByteArray(),
                        frame = int64_t(0), period = 10000000 / framesPerSecond]() mutable {
        if (camera->Capture(picture, width, height)) {
            const int64_t start = frame++ * period;
            FVideoCallbacks.Deliver(reinterpret_cast<const uint8_t *>(picture.constData()),
                                    int32_t(picture.size()), start, start + period);
        }
        return std::chrono::microseconds(0); // the camera paces the thread
    });
    return true;
}

bool TSystemDeviceLibrary::CloseVideoCapture()
{
    std::lock_guard control(FVideoControl);
    {
        std::lock_guard guard(FVideoLock);
        FVideoOpen = false;
    }
    FVideoThread.Stop();
    FCamera.reset();
    return true;
}

bool TSystemDeviceLibrary::IsActiveVideoCapture()
{
    std::lock_guard guard(FVideoLock);
    return FVideoOpen;
}

bool TSystemDeviceLibrary::CanCloseVideoCapture()
{
    return IsActiveVideoCapture();
}

bool TSystemDeviceLibrary::GetVideoCaptureMediaType(TMediaType &mediaType)
{
    std::lock_guard guard(FVideoLock);
    if (!FVideoOpen)
        return false;
    mediaType = FVideoMediaType;
    return true;
}

bool TSystemDeviceLibrary::RegisterVideoDataCallProc(TDeviceDataCallProc proc, void *userData)
{
    return FVideoCallbacks.Register(proc, userData);
}

bool TSystemDeviceLibrary::UnRegisterVideoDataCallProc(TDeviceDataCallProc proc, void *userData)
{
    return FVideoCallbacks.UnRegister(proc, userData);
}

TAudioPlayer TSystemDeviceLibrary::CreateAudioPlayer()
{
    std::lock_guard guard(FPlayerLock);
    FPlayers[++FLastPlayer] = std::make_shared<TPlayer>();
    return FLastPlayer;
}

bool TSystemDeviceLibrary::DestroyAudioPlayer(TAudioPlayer player)
{
    std::lock_guard guard(FPlayerLock);
    return FPlayers.erase(player) > 0;
}

bool TSystemDeviceLibrary::OpenAudioPlayer(TAudioPlayer player, int device,
                                           const TMediaType &mediaType)
{
    std::shared_ptr<TPlayer> p;
    {
        std::lock_guard guard(FPlayerLock);
        const auto found = FPlayers.find(player);
        if (found == FPlayers.end())
            return false;
        p = found->second;
    }
    TWaveFormat wave;
    const QStringList names = PcmNames(false);
    if (!ReadPcmFormat(mediaType, wave) || device < 0 || device >= names.size())
        return false;
    std::lock_guard guard(p->Lock);
    p->Close();
    // Non-blocking: a full device drops input rather than hold up the
    // thread that decodes the peer's voice.
    p->Pcm = OpenPcm(names[device], SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK, wave.Channels,
                     int(wave.SamplesPerSec), wave.BitsPerSample, 200000);
    p->BlockAlign = wave.Channels * wave.BitsPerSample / 8;
    p->BitsPerSample = wave.BitsPerSample;
    return p->Pcm != nullptr;
}

bool TSystemDeviceLibrary::GetAudioPlayerVolume(TAudioPlayer player, int &volume)
{
    std::lock_guard guard(FPlayerLock);
    const auto found = FPlayers.find(player);
    if (found == FPlayers.end())
        return false;
    volume = found->second->Volume;
    return true;
}

bool TSystemDeviceLibrary::SetAudioPlayerVolume(TAudioPlayer player, int volume)
{
    std::lock_guard guard(FPlayerLock);
    const auto found = FPlayers.find(player);
    if (found == FPlayers.end())
        return false;
    found->second->Volume = std::clamp(volume, 0, 100);
    return true;
}

bool TSystemDeviceLibrary::AudioPlayerInput(TAudioPlayer player, const void *buffer, int length)
{
    std::shared_ptr<TPlayer> p;
    {
        std::lock_guard guard(FPlayerLock);
        const auto found = FPlayers.find(player);
        if (found == FPlayers.end())
            return false;
        p = found->second;
    }
    std::lock_guard guard(p->Lock);
    if (!p->Pcm || !buffer || length <= 0 || p->BlockAlign <= 0)
        return false;
    std::vector<uint8_t> samples(static_cast<const uint8_t *>(buffer),
                                 static_cast<const uint8_t *>(buffer) + length);
    if (p->BitsPerSample == 16 && p->Volume < 100)
        for (size_t i = 0; i + 1 < samples.size(); i += 2) {
            int16_t s;
            std::memcpy(&s, &samples[i], 2);
            s = int16_t(s * p->Volume / 100);
            std::memcpy(&samples[i], &s, 2);
        }
    const snd_pcm_uframes_t frames = snd_pcm_uframes_t(length / p->BlockAlign);
    snd_pcm_sframes_t n = snd_pcm_writei(p->Pcm, samples.data(), frames);
    if (n == -EPIPE && snd_pcm_prepare(p->Pcm) == 0) // ran dry: start again
        n = snd_pcm_writei(p->Pcm, samples.data(), frames);
    return n >= 0;
}

bool TSystemDeviceLibrary::CloseAudioPlayer(TAudioPlayer player)
{
    std::shared_ptr<TPlayer> p;
    {
        std::lock_guard guard(FPlayerLock);
        const auto found = FPlayers.find(player);
        if (found == FPlayers.end())
            return false;
        p = found->second;
    }
    std::lock_guard guard(p->Lock);
    p->Close();
    return true;
}
