// Cost of a call's media coding against real time: speex wideband encode +
// decode of one second of voice (50 frames of 320 samples, preprocessor
// on), and xvid encode + decode of one 352 x 288 picture of the camera's
// size at the call's coder settings. The "realtime" column is the fraction
// of real time spent (seconds of work per second of media; the camera's
// budget is 1/16 s a picture); "bytes" is the average coded frame.

#include "FakeDevice.h"
#include "VTCore_AVChatVideo.h"
#include "VTCore_AVChatVoice.h"

#include <benchmark/benchmark.h>

#include <cstring>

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
    const QByteArray still = TFakeDeviceLibrary::Picture(g.Width, g.Height);
    QByteArray moving = still;
    int64_t codedBytes = 0, frame = 0;
    for (auto _ : state) {
        // The scene pans two rows a picture, so most frames are predicted
        // from a picture that differs.
        const int shift = int((frame * 2) % g.Height) * g.Stride;
        std::memcpy(moving.data(), still.constData() + shift, size_t(g.ImageSize - shift));
        std::memcpy(moving.data() + g.ImageSize - shift, still.constData(), size_t(shift));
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
