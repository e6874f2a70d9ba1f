// A video call drawn in the one-to-one chat window: 60 s of a 352 x 288
// call at 25 pictures a second each way with voice both ways (50 frames a
// second each way), delivered as the call delivers them, a slot of 40 ms
// at a time, each slot's events handled and painted. The figure is the main
// thread's CPU time per second of call, as a fraction of one core, against
// the limit of 10 %. Offscreen, over the installation's pictures and skins.
#include "../tests/Main/support/TestP2PManagers.h"
#include "../tests/Main/support/TestSession.h"
#include "BenchClock.h"
#include "BenchInstallation.h"
#include "CallPages.h"
#include "ChatFrm.h"
#include "ClientSession.h"
#include "FakeDevice.h"
#include "VTCore_AVChatBitmap.h"
#include "VTCore_AVChatFrames.h"

#include <QCoreApplication>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace
{

constexpr qint32 PeerId = 10002;
constexpr int Seconds = 60, SlotsPerSecond = 25, Width = 352, Height = 288;
constexpr double CoreLimit = 0.10;
double gCoreFraction = 0;

struct TFixture {
    TFixture()
    {
        auto peer = std::make_shared<TOtherUser>();
        peer->UserId = PeerId;
        peer->NickName = QStringLiteral(u"陈芳");
        peer->LoginStatus = 1;
        Users.insert(PeerId, peer);
        // The call as the peer-to-peer road leaves it once both sides talk.
        Managers.OfferCall(PeerId, false);
        if (const TAVChatSessionPtr call = Managers.Calls.FindSession(PeerId, true))
            call->Stage = TP2PSession::TStage::Started;
        TChatLinks links;
        Windows = std::make_unique<TChatWindows>(Session, links);
        Media = std::make_shared<const TMediaType>(VideoMediaType(Width, Height, 24, 25));
        Picture = TFakeDeviceLibrary::Picture(Width, Height);
    }
    // One slot's frames: a picture each way and two voice frames each way.
    void PostSlot(QObject &to)
    {
        for (uint32_t message : {WM_LOCALVIDEODATA, WM_REMOTEVIDEODATA}) {
            auto &record = Video.emplace_back(std::make_unique<TVideoReplayData>());
            record->MediaType = Media;
            record->Data = Picture;
            record->Size = int32_t(Picture.size());
            QCoreApplication::postEvent(&to, new TAVChatFrameEvent(message, record.get()));
        }
        for (int i = 0; i < 2; ++i)
            for (uint32_t message : {WM_LOCALAUDIODATA, WM_REMOTEAUDIODATA}) {
                auto &record = Audio.emplace_back(std::make_unique<TAudioReplayData>());
                record->Data = Voice;
                record->Size = int32_t(Voice.size());
                QCoreApplication::postEvent(&to, new TAVChatFrameEvent(message, record.get()));
            }
    }

    // The peer and the call as the window finds them: through its session.
    // The records below stay the bench's: the call manager lets alone
    // records it did not make.
    QHash<qint32, TOtherUserPtr> Users;
    SessionTest::TP2PManagers Managers;
    TClientSession Session{[this] {
        TSessionParts parts = SessionTest::UsersParts(Users);
        Managers.AddTo(parts);
        return parts;
    }()};
    std::unique_ptr<TChatWindows> Windows;
    std::shared_ptr<const TMediaType> Media;
    QByteArray Picture;
    QByteArray Voice = QByteArray(640, char(0x20));
    std::vector<std::unique_ptr<TVideoReplayData>> Video;
    std::vector<std::unique_ptr<TAudioReplayData>> Audio;
};

void VideoCallSecond(benchmark::State &state)
{
    TFixture fixture;
    TfrmChat *window = fixture.Windows->Open(PeerId);
    if (!window)
        return state.SkipWithError("no window");
    QCoreApplication::processEvents();
    double cpu = 0;
    for (auto _ : state) {
        const double start = BenchClock::ThreadSeconds();
        for (int slot = 0; slot < SlotsPerSecond; ++slot) {
            fixture.PostSlot(window->Calls());
            QCoreApplication::processEvents();
        }
        cpu += BenchClock::ThreadSeconds() - start;
        state.PauseTiming();
        fixture.Video.clear();
        fixture.Audio.clear();
        state.ResumeTiming();
    }
    if (window->Calls().RemoteVideoRepaints() != Seconds * SlotsPerSecond)
        state.SkipWithError("pictures were not all taken");
    gCoreFraction = cpu / double(state.iterations());
    state.counters["main_core_fraction"] = gCoreFraction;
}

void PrintSummary()
{
    std::printf("\nsummary\n  video call %dx%d, %d pictures/s each way with voice: main thread "
                "%.1f %% of one core   limit %.0f %%%s\n",
                Width, Height, SlotsPerSecond, gCoreFraction * 100, CoreLimit * 100,
                gCoreFraction > CoreLimit ? "  OVER" : "");
}

} // namespace

BENCHMARK(VideoCallSecond)->Iterations(Seconds)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchInstallation::Run(argc, argv, VT_APPROOT, {.Skins = true, .After = PrintSummary});
}
