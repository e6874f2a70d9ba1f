#include "VTCore_AVChat.h"

#include "BTDOC20.h"
#include "DebugOutput.h"
#include "VTBugReport.h"
#include "VTCore_AVChatBitmap.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_P2PAVSClient.h"
#include "VTCore_TopicsMedia.h"
#include "VTQueuedCall.h"

namespace
{

TErrorSite UnitSite(const char *method)
{
    return {CorePackage, VTCore_AVChatUnit, method};
}

const TP2PSessionKind Kind = {VTCore_AVChatUnit,     "AVChat",
                              Topics::AVChatRequest, Topics::AVChatAccept,
                              Topics::AVChatConnect, Topics::AVChatCancel};

const QString CmdStartAck = QStringLiteral("AVChat.StartAck");
const QString CmdOpenDevice = QStringLiteral("AVChat.OpenDevice");
const QString CmdOpenDeviceAck = QStringLiteral("AVChat.OpenDeviceAck");

const QString NodeAudioChat = QStringLiteral("audiochat");
const QString NodeVideoChat = QStringLiteral("videochat");
const QString NodeAudioSender = QStringLiteral("channelid_audiosender");
const QString NodeAudioReceiver = QStringLiteral("channelid_audioreceiver");
const QString NodeVideoSender = QStringLiteral("channelid_videosender");
const QString NodeVideoReceiver = QStringLiteral("channelid_videoreceiver");
const QString NodeAudioMediaType = QStringLiteral("audiomediatype");
const QString NodeAudioMediaFormat = QStringLiteral("audiomediaformat");
const QString NodeVideoMediaType = QStringLiteral("videomediatype");
const QString NodeVideoMediaFormat = QStringLiteral("videomediaformat");

const QString StepOpenDevice = QStringLiteral("WorkByThread_Step_OpenDevice");
const QString StepOnOpenDevice = QStringLiteral("WorkByThread_Step_OnOpenDevice");

// The microphone and camera formats a call asks for.
constexpr int AudioChannels = 1, AudioSamplesPerSec = 16000, AudioBitsPerSample = 16,
              AudioBufferSize = 640;
constexpr int VideoFramesPerSecond = 16, VideoBitCount = 24, VideoWidth = 352, VideoHeight = 288;

} // namespace

// ---- TAVChatSession --------------------------------------------------------------

TAVChatSession::TAVChatSession(TAVChatManager &manager, qint32 userId, bool isCaller)
    : TP2PSession(manager, userId, isCaller), Manager(manager), FDevices(manager.FDevices)
{
    FAudioPlayer = FDevices.CreateAudioPlayer();
    FVoice.speex_Init();
    TAVChatFrameLists &frames = manager.FFrames;
    FVoice.Sinks.AudioSenderInput = [this](const QByteArray &coded) {
        if (TP2PAudioSender *out = FAudioOut.load())
            out->Input(coded.constData(), int(coded.size()));
    };
    FVoice.Sinks.AudioPlayerInput = [this](const QByteArray &pcm) {
        FDevices.AudioPlayerInput(FAudioPlayer, pcm.constData(), int(pcm.size()));
    };
    FVoice.Sinks.LocalAudioData = [this, &frames](const QByteArray &pcm) {
        frames.PostAudio(Handle, LocalAudioMsg, Media(FLocalAudioMediaType), pcm);
    };
    FVoice.Sinks.RemoteAudioData = [this, &frames](const QByteArray &pcm) {
        frames.PostAudio(Handle, RemoteAudioMsg, Media(FRemoteAudioMediaType), pcm);
    };
    FVideo.Sinks.VideoSenderInput = [this](const QByteArray &coded, int frameType) {
        if (TP2PVideoSender *out = FVideoOut.load())
            out->Input(coded.constData(), int(coded.size()), uint8_t(frameType));
    };
    FVideo.Sinks.LocalVideoData = [this, &frames](const QByteArray &picture) {
        frames.PostVideo(Handle, LocalVideoMsg, Media(FLocalVideoMediaType), picture, 0);
    };
    FVideo.Sinks.RemoteVideoData = [this, &frames](const QByteArray &picture, int frameType) {
        frames.PostVideo(Handle, RemoteVideoMsg, Media(FRemoteVideoMediaType), picture, frameType);
    };
    FDevices.RegisterAudioDataCallProc(&AudioDataCallProc, this);
    FDevices.RegisterVideoDataCallProc(&VideoDataCallProc, this);
}

TAVChatSession::~TAVChatSession()
{
    Guarded(UnitSite("TAVChatSession.Destroy"), [&] {
        // No device callback runs after these return, so the coders and
        // channels below can go.
        FDevices.UnRegisterAudioDataCallProc(&AudioDataCallProc, this);
        FDevices.UnRegisterVideoDataCallProc(&VideoDataCallProc, this);
        EndWorkThread(true);
        FAudioOut = nullptr;
        FVideoOut = nullptr;
        FAudioSender.reset();
        FAudioReceiver.reset();
        FVideoSender.reset();
        FVideoReceiver.reset();
        FP2PClient.reset();
        if (FDevices.CanCloseAudioCapture())
            FDevices.CloseAudioCapture();
        if (FDevices.CanCloseVideoCapture())
            FDevices.CloseVideoCapture();
        FDevices.DestroyAudioPlayer(FAudioPlayer);
    });
}

void TAVChatSession::AudioDataCallProc(void *userData, const uint8_t *buffer, int32_t length,
                                       int64_t, int64_t)
{
    Guarded(UnitSite("AudioDataCallProc"), [&] {
        static_cast<TAVChatSession *>(userData)->FVoice.OnAudioDataCallProc(buffer, length);
    });
}

void TAVChatSession::VideoDataCallProc(void *userData, const uint8_t *buffer, int32_t length,
                                       int64_t, int64_t)
{
    Guarded(UnitSite("VideoDataCallProc"), [&] {
        static_cast<TAVChatSession *>(userData)->FVideo.OnVideoDataCallProc(buffer, length);
    });
}

std::shared_ptr<const TMediaType>
TAVChatSession::Media(const std::shared_ptr<const TMediaType> &which)
{
    std::lock_guard guard(FMediaLock);
    return which;
}

void TAVChatSession::RunStep(TP2PSessionThread &thread)
{
    if (thread.StepName == StepP2PRequest)
        WorkByThread_Step_P2PRequest(thread);
    else if (thread.StepName == StepOnP2PRequest)
        WorkByThread_Step_OnP2PRequest(thread);
    else if (thread.StepName == StepOpenDevice)
        WorkByThread_Step_OpenDevice();
    else if (thread.StepName == StepOnOpenDevice && thread.Document)
        WorkByThread_Step_OnOpenDevice(*thread.Document);
}

TP2PClient *TAVChatSession::Client()
{
    return FP2PClient.get();
}

void TAVChatSession::MakeChannels()
{
    if (FP2PClient)
        return;
    FP2PClient = std::make_unique<TP2PAVSClient>();
    if (Manager.Tuning.PrepareClient)
        Manager.Tuning.PrepareClient(*FP2PClient);
    FAudioSender = std::make_unique<TP2PAudioSender>();
    FAudioReceiver = std::make_unique<TP2PAudioReceiver>();
    FVideoSender = std::make_unique<TP2PVideoSender>();
    FVideoReceiver = std::make_unique<TP2PVideoReceiver>();
    FAudioReceiver->OnRecvAudioData = [this](TP2PAudioReceiver *, const uint8_t *data, int n) {
        Guarded(UnitSite("TAVChatSession.OnRecvAudioData"),
                [&] { FVoice.OnRecvAudioData(data, n); });
    };
    FVideoReceiver->OnRecvVideoData = [this](TP2PVideoReceiver *, const uint8_t *data, int n,
                                             uint8_t frameType) {
        Guarded(UnitSite("TAVChatSession.OnRecvVideoData"),
                [&] { FVideo.OnRecvVideoData(data, n, frameType); });
    };
    FAudioSender->SetP2PClient(FP2PClient.get());
    FAudioReceiver->SetP2PClient(FP2PClient.get());
    FVideoSender->SetP2PClient(FP2PClient.get());
    FVideoReceiver->SetP2PClient(FP2PClient.get());
}

void TAVChatSession::SetRemoteChannelIds(const TBTDOC20 &doc)
{
    // Each own channel talks to the peer's opposite one.
    FAudioSender->SetRemoteChannelId(doc.ReadInt32(NodeAudioReceiver));
    FAudioReceiver->SetRemoteChannelId(doc.ReadInt32(NodeAudioSender));
    FVideoSender->SetRemoteChannelId(doc.ReadInt32(NodeVideoReceiver));
    FVideoReceiver->SetRemoteChannelId(doc.ReadInt32(NodeVideoSender));
}

void TAVChatSession::AddChannelIds(TBTNode20 &top) const
{
    top.AddInt32(NodeAudioSender, FAudioSender->ChannelId());
    top.AddInt32(NodeAudioReceiver, FAudioReceiver->ChannelId());
    top.AddInt32(NodeVideoSender, FVideoSender->ChannelId());
    top.AddInt32(NodeVideoReceiver, FVideoReceiver->ChannelId());
}

void TAVChatSession::WorkByThread_Step_P2PRequest(TP2PSessionThread &thread)
{
    MakeChannels();
    if (!Register(thread, Manager.Tuning.RegisterTimeoutMs))
        return;
    SendP2POffer([&](TBTNode20 &top) { AddChannelIds(top); });
}

void TAVChatSession::WorkByThread_Step_OnP2PRequest(TP2PSessionThread &thread)
{
    MakeChannels();
    if (!Register(thread, Manager.Tuning.AnswerRegisterTimeoutMs))
        return;
    SetRemoteChannelIds(*thread.Document);
    SendP2PAnswer(thread, Manager.Tuning.LanTimeoutMs, Manager.Tuning.InternetTimeoutMs,
                  [&](TBTNode20 &top) { AddChannelIds(top); });
}

void TAVChatSession::WorkByThread_Step_OpenDevice()
{
    Manager.PostFire(Topics::AVChatOpenDevice, UserId);
    if (!AudioChat) {
        FAudioOut = nullptr;
        FAudioSender->Stop();
        FVoice.speex_UnInitEncoder();
    }
    if (!VideoChat) {
        FVideoOut = nullptr;
        FVideoSender->Stop();
        FVideo.FreeXvidEnc();
    }
    IAVChatHost &host = Manager.FAVChatHost;
    TMediaType audioType, videoType;
    bool audioReady = false, videoReady = false;
    if (AudioChat) {
        if (!FDevices.IsActiveAudioCapture())
            FDevices.OpenAudioCapture(host.MicDeviceID(), AudioChannels, AudioSamplesPerSec,
                                      AudioBitsPerSample, AudioBufferSize);
        audioReady =
            FDevices.IsActiveAudioCapture() && FDevices.GetAudioCaptureMediaType(audioType);
    } else if (FDevices.CanCloseAudioCapture()) {
        FDevices.CloseAudioCapture();
    }
    if (VideoChat) {
        if (!FDevices.IsActiveVideoCapture())
            FDevices.OpenVideoCapture(host.CameraDeviceID(), VideoFramesPerSecond, VideoBitCount,
                                      VideoWidth, VideoHeight);
        videoReady =
            FDevices.IsActiveVideoCapture() && FDevices.GetVideoCaptureMediaType(videoType);
    } else if (FDevices.CanCloseVideoCapture()) {
        FDevices.CloseVideoCapture();
    }
    {
        std::lock_guard guard(FMediaLock);
        if (audioReady)
            FLocalAudioMediaType = std::make_shared<const TMediaType>(audioType);
        if (videoReady)
            FLocalVideoMediaType = std::make_shared<const TMediaType>(videoType);
    }
    if (!audioReady && !videoReady)
        return;
    Manager.SendUserCommand(CmdOpenDevice, UserId, [&](TBTNode20 &top) {
        top.AddBool32(NodeAudioChat, AudioChat);
        top.AddBool32(NodeVideoChat, VideoChat);
        top.AddBinary(NodeAudioMediaType, WriteMediaTypeRecord(audioType));
        top.AddBinary(NodeAudioMediaFormat, audioType.Format);
        top.AddBinary(NodeVideoMediaType, WriteMediaTypeRecord(videoType));
        top.AddBinary(NodeVideoMediaFormat, videoType.Format);
    });
}

void TAVChatSession::WorkByThread_Step_OnOpenDevice(const TBTDOC20 &doc)
{
    bool audio = doc.ReadBool(NodeAudioChat);
    bool video = doc.ReadBool(NodeVideoChat);
    // A description that is not one of ours turns its medium off, rather than
    // feed the player or the decoder a format they were not made for.
    TMediaType audioType, videoType;
    QString why;
    TWaveFormat wave;
    if (audio && (!ReadMediaTypeRecord(doc.ReadBytes(NodeAudioMediaType),
                                       doc.ReadBytes(NodeAudioMediaFormat), audioType, &why) ||
                  !ReadPcmFormat(audioType, wave))) {
        DebugOutput::WriteLine(QStringLiteral("AVChat: the peer's voice format is refused: ") +
                               why);
        audio = false;
    }
    TVideoGeometry geometry;
    if (video) {
        video = ReadMediaTypeRecord(doc.ReadBytes(NodeVideoMediaType),
                                    doc.ReadBytes(NodeVideoMediaFormat), videoType, &why);
        if (video)
            video = Guarded(UnitSite("TAVChatSession.VideoGeometryOf"), [&] {
                geometry = VideoGeometryOf(videoType);
                return true;
            });
        if (!video)
            DebugOutput::WriteLine(
                QStringLiteral("AVChat: the peer's picture format is refused: ") + why);
    }
    if (!audio) {
        FAudioReceiver->Stop();
        if (!FDevices.CloseAudioPlayer(FAudioPlayer))
            DebugOutput::WriteLine(QStringLiteral("AVChat: CloseAudioPlayer failed"));
        FVoice.speex_UnInitDecoder();
    }
    if (!video) {
        FVideoReceiver->Stop();
        FVideo.FreeXvidDec();
    }
    {
        std::lock_guard guard(FMediaLock);
        if (audio)
            FRemoteAudioMediaType = std::make_shared<const TMediaType>(audioType);
        if (video)
            FRemoteVideoMediaType = std::make_shared<const TMediaType>(videoType);
    }
    if (audio) {
        if (!FDevices.OpenAudioPlayer(FAudioPlayer, Manager.FAVChatHost.SpeakerDeviceID(),
                                      audioType))
            DebugOutput::WriteLine(QStringLiteral("AVChat: OpenAudioPlayer failed"));
        FVoice.speex_InitDecoder();
        FAudioReceiver->Start();
    }
    if (video) {
        FVideo.CreateXvidDec(geometry);
        FVideoReceiver->Start();
    }
    Manager.SendUserCommand(CmdOpenDeviceAck, UserId);
}

void TAVChatSession::OnOpenDeviceAck()
{
    EndWorkThread(false);
    if (AudioChat && Media(FLocalAudioMediaType)) {
        FVoice.speex_InitEncoder();
        FAudioSender->Start();
        FAudioOut = FAudioSender.get();
    }
    if (const auto local = Media(FLocalVideoMediaType); VideoChat && local) {
        Guarded(UnitSite("TAVChatSession.CreateXvidEnc"),
                [&] { FVideo.CreateXvidEnc(VideoGeometryOf(*local)); });
        FVideoSender->Start();
        FVideoOut = FVideoSender.get();
    }
}

// ---- TAVChatManager ---------------------------------------------------------------

TAVChatManager::TAVChatManager(ISession &session, IAVChatHost &host, IDeviceLibrary &devices)
    : TP2PSessionManager(Kind, session, host), FAVChatHost(host), FDevices(devices),
      FContext(std::make_unique<QObject>())
{
}

TAVChatManager::~TAVChatManager()
{
    Guarded(UnitSite("TAVChatManager.Destroy"), [&] {
        // The sessions' coders post into the frame lists.
        DropSessions();
        FFrames.ClearAudioReplayDataList();
        FFrames.ClearVideoReplayDataList();
    });
}

TServerRoutes<TAVChatManager> TAVChatManager::Routes()
{
    using M = TAVChatManager;
    static const TServerRoute<M> routes[] = {
        {u"Server:AVChatRequest", "TAVChatManager.OnServer_AVChatRequestExecute",
         &M::HandleRequest},
        {u"Server:AVChatAccept", "TAVChatManager.OnServer_AVChatAcceptExecute", &M::HandleAccept},
        {u"Server:AVChatCancel", "TAVChatManager.OnServer_AVChatCancelExecute", &M::HandleCancel},
        {u"Server:AVChatP2PRequest", "TAVChatManager.OnServer_AVChatP2PRequestExecute",
         &M::HandleP2PRequest},
        {u"Server:AVChatP2PResponse", "TAVChatManager.OnServer_AVChatP2PResponseExecute",
         &M::HandleP2PResponse},
        {u"Server:AVChatStart", "TAVChatManager.OnServer_AVChatStartExecute", &M::HandleStart},
        {u"Server:AVChatStartAck", "TAVChatManager.OnServer_AVChatStartAckExecute",
         &M::HandleStartAck},
        {u"Server:AVChatOpenDevice", "TAVChatManager.OnServer_AVChatOpenDeviceExecute",
         &M::HandleOpenDevice},
        {u"Server:AVChatOpenDeviceAck", "TAVChatManager.OnServer_AVChatOpenDeviceAckExecute",
         &M::HandleOpenDeviceAck},
    };
    return routes;
}

void TAVChatManager::PostFire(const char *topic, qint32 userId)
{
    PostQueuedCall(FContext.get(), [this, topic, userId] {
        Guarded(UnitSite("TAVChatManager.Fire"), [&] { Fire(topic, userId, 0); });
    });
}

bool TAVChatManager::GetBitmap(QImage &bitmap, const TVideoReplayData &item) const
{
    return Guarded(UnitSite("TAVChatManager.GetBitmap"), [&] {
        return item.MediaType &&
               ::GetBitmap(bitmap, item.Data.constData(), item.Size, *item.MediaType);
    });
}

void TAVChatManager::Request(qint32 userId, bool audioChat, bool videoChat, QObject *handle,
                             uint32_t localAudioMsg, uint32_t localVideoMsg,
                             uint32_t remoteAudioMsg, uint32_t remoteVideoMsg)
{
    Offer(
        userId,
        [&] {
            auto session = std::make_shared<TAVChatSession>(*this, userId, true);
            session->AudioChat = audioChat;
            session->VideoChat = videoChat;
            session->Handle = handle;
            session->LocalAudioMsg = localAudioMsg;
            session->LocalVideoMsg = localVideoMsg;
            session->RemoteAudioMsg = remoteAudioMsg;
            session->RemoteVideoMsg = remoteVideoMsg;
            return session;
        },
        [&](TBTNode20 &top) {
            top.AddBool32(NodeAudioChat, audioChat);
            top.AddBool32(NodeVideoChat, videoChat);
        });
}

void TAVChatManager::Accept(qint32 userId, bool accept, QObject *handle, uint32_t localAudioMsg,
                            uint32_t localVideoMsg, uint32_t remoteAudioMsg,
                            uint32_t remoteVideoMsg)
{
    Answer(userId, accept, [&](TP2PSession &base) {
        auto &session = static_cast<TAVChatSession &>(base);
        session.Handle = handle;
        session.LocalAudioMsg = localAudioMsg;
        session.LocalVideoMsg = localVideoMsg;
        session.RemoteAudioMsg = remoteAudioMsg;
        session.RemoteVideoMsg = remoteVideoMsg;
    });
}

void TAVChatManager::HandleRequest(const TBTDOC20 &doc)
{
    HandleOffer(doc, [&](qint32 userId) {
        auto session = std::make_shared<TAVChatSession>(*this, userId, false);
        session->AudioChat = doc.ReadBool(NodeAudioChat);
        session->VideoChat = doc.ReadBool(NodeVideoChat);
        return session;
    });
}

void TAVChatManager::HandleStart(const TBTDOC20 &doc)
{
    Guarded(PushSite("Start"), [&] {
        std::lock_guard guard(FLock);
        const auto session = SessionAt<TAVChatSession>(doc, false, TP2PSession::TStage::Connected);
        // Only once this side has answered the peer-to-peer request: an early
        // start would open the microphone and camera without consent.
        if (!session || !session->FP2PClient)
            return;
        session->Stage = TP2PSession::TStage::Started;
        SendUserCommand(CmdStartAck, session->UserId);
        session->StartStep(StepOpenDevice);
    });
}

void TAVChatManager::HandleStartAck(const TBTDOC20 &doc)
{
    Guarded(PushSite("StartAck"), [&] {
        std::lock_guard guard(FLock);
        const auto session = SessionAt<TAVChatSession>(doc, true, TP2PSession::TStage::Connected);
        if (!session)
            return;
        session->Stage = TP2PSession::TStage::Started;
        session->StartStep(StepOpenDevice);
    });
}

TAVChatSessionPtr TAVChatManager::StartedSessionOf(const TBTDOC20 &doc) const
{
    const TP2PSessionPtr session = SessionOf(doc);
    if (!session || session->Stage != TP2PSession::TStage::Started)
        return {};
    return std::static_pointer_cast<TAVChatSession>(session);
}

void TAVChatManager::HandleOpenDevice(const TBTDOC20 &doc)
{
    Guarded(PushSite("OpenDevice"), [&] {
        std::lock_guard guard(FLock);
        const TAVChatSessionPtr session = StartedSessionOf(doc);
        if (!session)
            return;
        auto copy = std::make_shared<TBTDOC20>();
        copy->Assign(doc);
        session->StartStep(StepOnOpenDevice, copy);
    });
}

void TAVChatManager::HandleOpenDeviceAck(const TBTDOC20 &doc)
{
    Guarded(PushSite("OpenDeviceAck"), [&] {
        qint32 userId = 0;
        {
            std::lock_guard guard(FLock);
            const TAVChatSessionPtr session = StartedSessionOf(doc);
            if (!session)
                return;
            session->OnOpenDeviceAck();
            userId = session->UserId;
        }
        Fire(Topics::AVChatStart, userId, 0);
    });
}
