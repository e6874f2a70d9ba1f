// Cost of a call's media coding against real time: speex wideband encode +
// decode of one second of voice (50 frames of 320 samples, preprocessor
// on), and xvid encode + decode of one 352 x 288 picture of the camera's
// size at the call's coder settings. The "realtime" column is the fraction
// of real time spent (seconds of work per second of media; the camera's
// budget is 1/16 s a picture), by the wall clock; CPU time per media
// second is the CPU column divided by media_s per iteration (on a loaded
// machine the wall clock overstates the cost). "bytes" is the average coded
// frame.

#include "FakeDevice.h"
#include "VTCore_AVChatVideo.h"
#include "VTCore_AVChatVoice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

void VoiceSecond(benchmark::State &state)
{
    TAVChatVoiceCoder sender, receiver;
    sender.speex_InitEncoder();
    receiver.speex_InitDecoder();
    const std::vector<int16_t> tone = TFakeDeviceLibrary::Tone(0, SpeexSampleRate, SpeexSampleRate);
    int64_t codedBytes = 0, frames = 0;
    for (auto _ : state) {
        for (int f = 0; f < SpeexSampleRate / SpeexFrameSamples; ++f) {
            const QByteArray coded =
                sender.EncodeFrame(tone.data() + f * SpeexFrameSamples, SpeexFrameBytes);
            benchmark::DoNotOptimize(receiver.DecodeFrame(coded.constData(), int(coded.size())));
            codedBytes += coded.size();
            ++frames;
        }
    }
    state.counters["realtime"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes"] = double(codedBytes) / double(std::max<int64_t>(frames, 1));
}
BENCHMARK(VoiceSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

void VideoFrame(benchmark::State &state)
{
    const TVideoGeometry g = MakeVideoGeometry(352, 288, 24);
    TAVChatVideoCoder sender, receiver;
    sender.CreateXvidEnc(g);
    receiver.CreateXvidDec(g);
    // The scene pans two rows a picture under a camera's sensor noise, so
    // predicted frames differ from their reference as a camera's do.
    const QByteArray still = TFakeDeviceLibrary::Picture(g.Width, g.Height);
    std::vector<QByteArray> scenes(32, still);
    uint32_t noise = 12345;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const int shift = int(i * 2) * g.Stride;
        char *d = scenes[i].data();
        std::memcpy(d, still.constData() + shift, size_t(g.ImageSize - shift));
        std::memcpy(d + g.ImageSize - shift, still.constData(), size_t(shift));
        for (int k = 0; k < g.ImageSize; ++k) {
            noise = noise * 1664525u + 1013904223u;
            d[k] = char(std::clamp(int(uint8_t(d[k])) + int(noise >> 30) - 2, 0, 255));
        }
    }
    int64_t codedBytes = 0, frame = 0;
    for (auto _ : state) {
        const QByteArray &moving = scenes[size_t(frame) % scenes.size()];
        QByteArray coded, picture;
        int type = 0;
        sender.EncodePicture(moving.constData(), int(moving.size()), coded, type);
        benchmark::DoNotOptimize(
            receiver.DecodeFrame(coded.constData(), int(coded.size()), picture));
        codedBytes += coded.size();
        ++frame;
    }
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) / 16.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes"] = double(codedBytes) / double(std::max<int64_t>(frame, 1));
}
BENCHMARK(VideoFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
