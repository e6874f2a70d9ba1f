#include "WavePlayer.h"

#include <alsa/asoundlib.h>

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace
{

constexpr qint64 MaxWaveFileBytes = 64 * 1024 * 1024;
constexpr unsigned LatencyMicroseconds = 200000;
constexpr snd_pcm_uframes_t FramesPerWrite = 2048;

// ALSA's own complaints (no sound card, say) would land on the program's
// standard error, where its debug lines go.
void QuietAlsaError(const char *, int, const char *, int, const char *, ...) {}

quint32 Le32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 Le16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// One worker that plays the latest file asked for; asking again stops the
// sound playing at its next write.
class TWaveWorker
{
public:
    ~TWaveWorker()
    {
        {
            std::lock_guard lock(FLock);
            FStop = true;
        }
        FWake.notify_all();
        if (FThread.joinable())
            FThread.join();
    }

    void Play(const QString &fileName)
    {
        {
            std::lock_guard lock(FLock);
            FNext = fileName;
            if (!FThread.joinable())
                FThread = std::thread([this] { Run(); });
        }
        FWake.notify_all();
    }

private:
    void Run()
    {
        snd_lib_error_set_handler(QuietAlsaError);
        for (;;) {
            QString fileName;
            {
                std::unique_lock lock(FLock);
                FWake.wait(lock, [this] { return FStop || FNext.has_value(); });
                if (FStop)
                    return;
                fileName = *FNext;
                FNext.reset();
            }
            PlayFile(fileName);
        }
    }

    bool Interrupted()
    {
        std::lock_guard lock(FLock);
        return FStop || FNext.has_value();
    }

    void PlayFile(const QString &fileName)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly) || file.size() > MaxWaveFileBytes)
            return;
        const QByteArray bytes = file.readAll();
        TWaveSound sound;
        if (!ReadWaveSound(bytes, sound))
            return;
        snd_pcm_t *pcm = nullptr;
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0)
            return;
        const snd_pcm_format_t format =
            sound.BitsPerSample == 16 ? SND_PCM_FORMAT_S16_LE : SND_PCM_FORMAT_U8;
        if (snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, unsigned(sound.Channels),
                               unsigned(sound.SamplesPerSec), 1, LatencyMicroseconds) == 0) {
            const qsizetype frameBytes = sound.Channels * sound.BitsPerSample / 8;
            const char *data = bytes.constData() + sound.DataOffset;
            snd_pcm_uframes_t left = snd_pcm_uframes_t(sound.DataSize / frameBytes);
            while (left > 0 && !Interrupted()) {
                const snd_pcm_uframes_t count = std::min(left, FramesPerWrite);
                snd_pcm_sframes_t written = snd_pcm_writei(pcm, data, count);
                if (written < 0)
                    written = snd_pcm_recover(pcm, int(written), 1) < 0 ? -1 : 0;
                if (written < 0)
                    break;
                data += written * frameBytes;
                left -= snd_pcm_uframes_t(written);
            }
            if (Interrupted())
                snd_pcm_drop(pcm);
            else
                snd_pcm_drain(pcm);
        }
        snd_pcm_close(pcm);
    }

    std::mutex FLock;
    std::condition_variable FWake;
    std::optional<QString> FNext;
    bool FStop = false;
    std::thread FThread;
};

} // namespace

bool ReadWaveSound(const QByteArray &file, TWaveSound &sound)
{
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return false;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        const qint64 size = Le32(file, at + 4);
        const qsizetype body = at + 8;
        const qsizetype available = file.size() - body;
        if (id == "fmt ") {
            if (size < 16 || available < 16 || Le16(file, body) != 1)
                return false;
            sound.Channels = Le16(file, body + 2);
            sound.SamplesPerSec = int(Le32(file, body + 4));
            sound.BitsPerSample = Le16(file, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || (sound.Channels != 1 && sound.Channels != 2) ||
                (sound.BitsPerSample != 8 && sound.BitsPerSample != 16) ||
                sound.SamplesPerSec < 1000 || sound.SamplesPerSec > 192000)
                return false;
            const qsizetype frameBytes = sound.Channels * sound.BitsPerSample / 8;
            const qsizetype kept = qsizetype(std::min<qint64>(size, available));
            sound.DataOffset = body;
            sound.DataSize = kept - kept % frameBytes;
            return sound.DataSize > 0;
        }
        // Chunks are padded to an even length.
        at = body + qsizetype(size + (size & 1));
    }
    return false;
}

void PlayWaveFile(const QString &fileName)
{
    static TWaveWorker worker;
    worker.Play(fileName);
}
