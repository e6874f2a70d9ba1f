#include "Sounds.h"

#include "FileWriters.h"

#include <algorithm>
#include <cmath>

namespace vtassets
{

namespace
{

struct Tone {
    double start;  // seconds
    double length; // seconds
    double freq;   // Hz
    double decay;  // per second, exponential
    double level;  // 0..1
};

QList<qint16> Render(const QList<Tone> &tones, double seconds)
{
    const int n = int(seconds * kSoundRate);
    std::vector<double> mix(size_t(n), 0.0);
    for (const Tone &t : tones) {
        const int from = int(t.start * kSoundRate);
        const int count = int(t.length * kSoundRate);
        for (int i = 0; i < count && from + i < n; ++i) {
            const double s = double(i) / kSoundRate;
            const double attack = std::min(1.0, s / 0.005); // no click at the start
            const double release = std::min(1.0, (t.length - s) / 0.01);
            const double env = attack * release * std::exp(-t.decay * s);
            mix[size_t(from + i)] +=
                t.level * env *
                (std::sin(2 * M_PI * t.freq * s) + 0.25 * std::sin(4 * M_PI * t.freq * s));
        }
    }
    QList<qint16> out;
    out.reserve(n);
    for (const double v : mix)
        out.append(qint16(std::clamp(v, -1.0, 1.0) * 32767 * 0.8));
    return out;
}

} // namespace

QList<Sound> MakeSounds()
{
    // A two-note chime for a message.
    const QList<Tone> message = {{0.0, 0.25, 880.0, 9, 0.5}, {0.12, 0.35, 1318.5, 8, 0.45}};
    // Rising major triad when a contact logs in.
    const QList<Tone> login = {
        {0.0, 0.2, 523.25, 7, 0.4}, {0.1, 0.2, 659.25, 7, 0.4}, {0.2, 0.4, 783.99, 6, 0.45}};
    // A soft double ring for calls.
    QList<Tone> ring;
    for (int i = 0; i < 2; ++i) {
        ring.append({0.5 * i, 0.35, 440.0, 2, 0.3});
        ring.append({0.5 * i, 0.35, 480.0, 2, 0.3});
    }
    // A low rattle for the window shake.
    QList<Tone> shake;
    for (int i = 0; i < 8; ++i)
        shake.append({0.07 * i, 0.06, i % 2 ? 150.0 : 180.0, 20, 0.6});

    return {
        {QStringLiteral("Message.wav"), EncodeWav16Mono(Render(message, 0.5), kSoundRate)},
        {QStringLiteral("OtherUserLogin.wav"), EncodeWav16Mono(Render(login, 0.65), kSoundRate)},
        {QStringLiteral("Multimedia.wav"), EncodeWav16Mono(Render(ring, 1.0), kSoundRate)},
        {QStringLiteral("ShakeWindow.wav"), EncodeWav16Mono(Render(shake, 0.6), kSoundRate)}};
}

} // namespace vtassets
