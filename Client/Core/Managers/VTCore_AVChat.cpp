#include "VTCore_AVChat.h"

#include "BTDOC20.h"
#include "DebugOutput.h"
#include "VTBugReport.h"
#include "VTCore_AVChatBitmap.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_P2PAVSClient.h"
#include "VTCore_P2PNegotiate.h"
#include "VTCore_Session.h"
#include "VTThread.h"

#include <algorithm>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_AVChatUnit, method};
}

const QString CmdRequest = QStringLiteral("AVChat.Request");
const QString CmdAccept = QStringLiteral("AVChat.Accept");
const QString CmdCancel = QStringLiteral("AVChat.Cancel");
const QString CmdP2PRequest = QStringLiteral("AVChat.P2PRequest");
const QString CmdP2PResponse = QStringLiteral("AVChat.P2PResponse");
const QString CmdStart = QStringLiteral("AVChat.Start");
const QString CmdStartAck = QStringLiteral("AVChat.StartAck");
const QString CmdOpenDevice = QStringLiteral("AVChat.OpenDevice");
const QString CmdOpenDeviceAck = QStringLiteral("AVChat.OpenDeviceAck");

const QString NodeUserId = QStringLiteral("userid");
const QString NodeSenderUserId = QStringLiteral("sender_userid");
const QString NodeSenderNickName = QStringLiteral("sender_nickname");
const QString NodeSenderActualName = QStringLiteral("sender_actualname");
const QString NodeAudioChat = QStringLiteral("audiochat");
const QString NodeVideoChat = QStringLiteral("videochat");
const QString NodeAccept = QStringLiteral("accept");
const QString NodeRemoteNetIp = QStringLiteral("remotenetip");
const QString NodeRemoteNetPort = QStringLiteral("remotenetport");
const QString NodeRemoteLocalPort = QStringLiteral("remotelocalport");
const QString NodeAudioSender = QStringLiteral("channelid_audiosender");
const QString NodeAudioReceiver = QStringLiteral("channelid_audioreceiver");
const QString NodeVideoSender = QStringLiteral("channelid_videosender");
const QString NodeVideoReceiver = QStringLiteral("channelid_videoreceiver");
const QString NodeRemoteIp = QStringLiteral("remoteip");
const QString NodeRemotePort = QStringLiteral("remoteport");
const QString NodeP2PSuccess = QStringLiteral("p2psuccess");
const QString NodeAudioMediaType = QStringLiteral("audiomediatype");
const QString NodeAudioMediaFormat = QStringLiteral("audiomediaformat");
const QString NodeVideoMediaType = QStringLiteral("videomediatype");
const QString NodeVideoMediaFormat = QStringLiteral("videomediaformat");

const QString StepP2PRequest = QStringLiteral("WorkByThread_Step_P2PRequest");
const QString StepOnP2PRequest = QStringLiteral("WorkByThread_Step_OnP2PRequest");
const QString StepOpenDevice = QStringLiteral("WorkByThread_Step_OpenDevice");
const QString StepOnOpenDevice = QStringLiteral("WorkByThread_Step_OnOpenDevice");

// The microphone and camera formats a call asks for.
constexpr int AudioChannels = 1, AudioSamplesPerSec = 16000, AudioBitsPerSample = 16,
              AudioBufferSize = 640;
constexpr int VideoFramesPerSecond = 16, VideoBitCount = 24, VideoWidth = 352, VideoHeight = 288;

} // namespace

// A step of a session on a thread of its own.
class TAVChatWorkThread : public TThread
{
public:
    TAVChatWorkThread(TAVChatSession &session, QString stepName, std::shared_ptr<TBTDOC20> document)
        : Session(session), StepName(std::move(stepName)), Document(std::move(document))
    {
    }
    ~TAVChatWorkThread() override { Stop(); }
    bool Pause(std::chrono::milliseconds span) { return SleepFor(span); }

    TAVChatSession &Session;
    const QString StepName;
    const std::shared_ptr<TBTDOC20> Document; // a copy of the push, or none

protected:
    void Execute() override { Session.RunStep(*this); }
};

// ---- TAVChatSession --------------------------------------------------------------

TAVChatSession::TAVChatSession(TAVChatManager &manager, qint32 userId, bool isCaller)
    : Manager(manager), UserId(userId), IsCaller(isCaller), FDevices(manager.FDevices)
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
    Guarded(Site("TAVChatSession.Destroy"), [&] {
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
    Guarded(Site("AudioDataCallProc"), [&] {
        static_cast<TAVChatSession *>(userData)->FVoice.OnAudioDataCallProc(buffer, length);
    });
}

void TAVChatSession::VideoDataCallProc(void *userData, const uint8_t *buffer, int32_t length,
                                       int64_t, int64_t)
{
    Guarded(Site("VideoDataCallProc"), [&] {
        static_cast<TAVChatSession *>(userData)->FVideo.OnVideoDataCallProc(buffer, length);
    });
}

std::shared_ptr<const TMediaType>
TAVChatSession::Media(const std::shared_ptr<const TMediaType> &which)
{
    std::lock_guard guard(FMediaLock);
    return which;
}

void TAVChatSession::EndWorkThread(bool stop)
{
    if (!FWorkThread)
        return;
    if (stop)
        FWorkThread->Terminate();
    FWorkThread->WaitFor();
    FWorkThread.reset();
}

void TAVChatSession::StartStep(const QString &step, std::shared_ptr<TBTDOC20> document)
{
    // The device steps run to their end: a step cut short would leave the
    // peer without this side's description or acknowledgement.
    EndWorkThread(false);
    FWorkThread = std::make_unique<TAVChatWorkThread>(*this, step, std::move(document));
    FWorkThread->Start();
}

void TAVChatSession::RunStep(TAVChatWorkThread &thread)
{
    const QByteArray method = "TAVChatSession." + thread.StepName.toLatin1();
    Guarded(Site(method.constData()), [&] {
        if (thread.StepName == StepP2PRequest)
            WorkByThread_Step_P2PRequest(thread);
        else if (thread.StepName == StepOnP2PRequest)
            WorkByThread_Step_OnP2PRequest(thread);
        else if (thread.StepName == StepOpenDevice)
            WorkByThread_Step_OpenDevice();
        else if (thread.StepName == StepOnOpenDevice && thread.Document)
            WorkByThread_Step_OnOpenDevice(*thread.Document);
    });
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
        Guarded(Site("TAVChatSession.OnRecvAudioData"), [&] { FVoice.OnRecvAudioData(data, n); });
    };
    FVideoReceiver->OnRecvVideoData = [this](TP2PVideoReceiver *, const uint8_t *data, int n,
                                             uint8_t frameType) {
        Guarded(Site("TAVChatSession.OnRecvVideoData"),
                [&] { FVideo.OnRecvVideoData(data, n, frameType); });
    };
    FAudioSender->SetP2PClient(FP2PClient.get());
    FAudioReceiver->SetP2PClient(FP2PClient.get());
    FVideoSender->SetP2PClient(FP2PClient.get());
    FVideoReceiver->SetP2PClient(FP2PClient.get());
}

bool TAVChatSession::Register(TAVChatWorkThread &thread, int timeoutMs)
{
    IAVChatHost &host = Manager.FHost;
    return RegisterP2PClient(
        *FP2PClient, [&] { return host.P2PServerHost(); }, [&] { return host.P2PServerPort(); },
        timeoutMs, [&] { return thread.Terminated(); },
        [&](std::chrono::milliseconds span) { return thread.Pause(span); });
}

void TAVChatSession::SetRemoteChannelIds(const TBTDOC20 &doc)
{
    // Each own channel talks to the peer's opposite one.
    FAudioSender->SetRemoteChannelId(doc.ReadInt32(NodeAudioReceiver));
    FAudioReceiver->SetRemoteChannelId(doc.ReadInt32(NodeAudioSender));
    FVideoSender->SetRemoteChannelId(doc.ReadInt32(NodeVideoReceiver));
    FVideoReceiver->SetRemoteChannelId(doc.ReadInt32(NodeVideoSender));
}

void TAVChatSession::WorkByThread_Step_P2PRequest(TAVChatWorkThread &thread)
{
    MakeChannels();
    if (!Register(thread, Manager.Tuning.RegisterTimeoutMs))
        return;
    TP2PAVSClient &client = *FP2PClient;
    Manager.SendUserCommand(CmdP2PRequest, UserId, [&](TBTNode20 &top) {
        top.AddAnsiString(NodeRemoteNetIp, client.ReflexiveIP());
        top.AddInt32(NodeRemoteNetPort, client.ReflexivePort());
        top.AddInt32(NodeRemoteLocalPort, client.LocalPort());
        top.AddInt32(NodeAudioSender, FAudioSender->ChannelId());
        top.AddInt32(NodeAudioReceiver, FAudioReceiver->ChannelId());
        top.AddInt32(NodeVideoSender, FVideoSender->ChannelId());
        top.AddInt32(NodeVideoReceiver, FVideoReceiver->ChannelId());
        AddP2PNetworkDevices(top, client);
    });
}

void TAVChatSession::WorkByThread_Step_OnP2PRequest(TAVChatWorkThread &thread)
{
    MakeChannels();
    if (!Register(thread, Manager.Tuning.AnswerRegisterTimeoutMs))
        return;
    const TBTDOC20 &doc = *thread.Document;
    SetRemoteChannelIds(doc);
    const TP2PAnswer answer = AnswerP2POffer(
        *FP2PClient, ReadP2POffer(doc), [&] { return thread.Terminated(); },
        Manager.Tuning.LanTimeoutMs, Manager.Tuning.InternetTimeoutMs);
    if (answer.Path == TP2PPath::None || thread.Terminated())
        return;
    Manager.SendUserCommand(CmdP2PResponse, UserId, [&](TBTNode20 &top) {
        top.AddAnsiString(NodeRemoteIp, answer.IP);
        top.AddInt32(NodeRemotePort, answer.Port);
        top.AddInt32(NodeAudioSender, FAudioSender->ChannelId());
        top.AddInt32(NodeAudioReceiver, FAudioReceiver->ChannelId());
        top.AddInt32(NodeVideoSender, FVideoSender->ChannelId());
        top.AddInt32(NodeVideoReceiver, FVideoReceiver->ChannelId());
        top.AddBool32(NodeP2PSuccess, answer.Success);
    });
}

void TAVChatSession::WorkByThread_Step_OpenDevice()
{
    Manager.PostFire(AVChatTopics::OpenDevice, UserId);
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
    IAVChatHost &host = Manager.FHost;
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
            video = Guarded(Site("TAVChatSession.VideoGeometryOf"), [&] {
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
        if (!FDevices.OpenAudioPlayer(FAudioPlayer, Manager.FHost.SpeakerDeviceID(), audioType))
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
        Guarded(Site("TAVChatSession.CreateXvidEnc"),
                [&] { FVideo.CreateXvidEnc(VideoGeometryOf(*local)); });
        FVideoSender->Start();
        FVideoOut = FVideoSender.get();
    }
}

// ---- TAVChatManager ---------------------------------------------------------------

TAVChatManager::TAVChatManager(ISession &session, IAVChatHost &host, IDeviceLibrary &devices)
    : FSession(session), FHost(host), FDevices(devices), FContext(std::make_unique<QObject>())
{
}

TAVChatManager::~TAVChatManager()
{
    Guarded(Site("TAVChatManager.Destroy"), [&] {
        UnInstallBindingEvents();
        std::vector<TAVChatSessionPtr> sessions;
        {
            std::lock_guard guard(FLock);
            sessions.swap(FSessions);
        }
        sessions.clear();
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

void TAVChatManager::InstallBindingEvents()
{
    Guarded(Site("TAVChatManager.InstallBindingEvents"), [&] {
        if (!FBindingEvents.empty())
            return;
        SubscribeServerRoutes(this, Routes(), FBindingEvents);
    });
}

void TAVChatManager::UnInstallBindingEvents()
{
    FBindingEvents.clear();
}

void TAVChatManager::Fire(const char *topic, qint32 userId, qint64 value)
{
    BindingEventManager().Fire(0, QString::fromLatin1(topic),
                               reinterpret_cast<void *>(quintptr(quint32(userId))), value);
}

void TAVChatManager::PostFire(const char *topic, qint32 userId)
{
    QMetaObject::invokeMethod(
        FContext.get(),
        [this, topic, userId] {
            Guarded(Site("TAVChatManager.Fire"), [&] { Fire(topic, userId, 0); });
        },
        Qt::QueuedConnection);
}

void TAVChatManager::SendUserCommand(const QString &name, qint32 userId,
                                     const std::function<void(TBTNode20 &)> &fill)
{
    FSession.Request(name, [&](TBTNode20 &top) {
        top.AddInt32(NodeUserId, userId);
        if (fill)
            fill(top);
    });
}

TAVChatSessionPtr TAVChatManager::FindSession(qint32 userId, bool lock) const
{
    return Guarded(Site("TAVChatManager.FindSession"), [&] {
        std::unique_lock guard(FLock, std::defer_lock);
        if (lock)
            guard.lock();
        for (const TAVChatSessionPtr &s : FSessions)
            if (s->UserId == userId)
                return s;
        return TAVChatSessionPtr();
    });
}

TAVChatSessionPtr TAVChatManager::SessionOf(const TBTDOC20 &doc) const
{
    return FindSession(doc.ReadInt32(NodeSenderUserId), false);
}

void TAVChatManager::RemoveSession(qint32 userId)
{
    TAVChatSessionPtr gone;
    {
        std::lock_guard guard(FLock);
        const auto it =
            std::find_if(FSessions.begin(), FSessions.end(),
                         [&](const TAVChatSessionPtr &s) { return s->UserId == userId; });
        if (it == FSessions.end())
            return;
        gone = *it;
        FSessions.erase(it);
    }
    // Freed here, unless a handler up the stack still holds it.
}

bool TAVChatManager::GetBitmap(QImage &bitmap, const TVideoReplayData &item) const
{
    return Guarded(Site("TAVChatManager.GetBitmap"), [&] {
        return item.MediaType &&
               ::GetBitmap(bitmap, item.Data.constData(), item.Size, *item.MediaType);
    });
}

void TAVChatManager::Request(qint32 userId, bool audioChat, bool videoChat, QObject *handle,
                             uint32_t localAudioMsg, uint32_t localVideoMsg,
                             uint32_t remoteAudioMsg, uint32_t remoteVideoMsg)
{
    Guarded(Site("TAVChatManager.Request"), [&] {
        std::lock_guard guard(FLock);
        if (FindSession(userId, false))
            return;
        auto session = std::make_shared<TAVChatSession>(*this, userId, true);
        session->AudioChat = audioChat;
        session->VideoChat = videoChat;
        session->Handle = handle;
        session->LocalAudioMsg = localAudioMsg;
        session->LocalVideoMsg = localVideoMsg;
        session->RemoteAudioMsg = remoteAudioMsg;
        session->RemoteVideoMsg = remoteVideoMsg;
        FSessions.push_back(session);
        SendUserCommand(CmdRequest, userId, [&](TBTNode20 &top) {
            top.AddBool32(NodeAudioChat, audioChat);
            top.AddBool32(NodeVideoChat, videoChat);
        });
    });
}

void TAVChatManager::Accept(qint32 userId, bool accept, QObject *handle, uint32_t localAudioMsg,
                            uint32_t localVideoMsg, uint32_t remoteAudioMsg,
                            uint32_t remoteVideoMsg)
{
    Guarded(Site("TAVChatManager.Accept"), [&] {
        {
            std::lock_guard guard(FLock);
            const TAVChatSessionPtr session = FindSession(userId, false);
            // Only a call offered to this user, and only once.
            if (!session || session->IsCaller || session->Stage != TAVChatSession::TStage::Offered)
                return;
            if (accept) {
                session->Handle = handle;
                session->LocalAudioMsg = localAudioMsg;
                session->LocalVideoMsg = localVideoMsg;
                session->RemoteAudioMsg = remoteAudioMsg;
                session->RemoteVideoMsg = remoteVideoMsg;
                session->Stage = TAVChatSession::TStage::Accepted;
            } else {
                RemoveSession(userId);
            }
        }
        SendUserCommand(CmdAccept, userId,
                        [&](TBTNode20 &top) { top.AddBool32(NodeAccept, accept); });
    });
}

void TAVChatManager::Cancel(qint32 userId)
{
    Guarded(Site("TAVChatManager.Cancel"), [&] {
        if (!FindSession(userId, true))
            return;
        SendUserCommand(CmdCancel, userId);
        RemoveSession(userId);
    });
}

void TAVChatManager::HandleRequest(const TBTDOC20 &doc)
{
    Guarded(Site("TAVChatManager.OnServer_AVChatRequestExecute"), [&] {
        const qint32 userId = doc.ReadInt32(NodeSenderUserId);
        if (!FHost.KnownCaller(userId, doc.ReadString(NodeSenderNickName),
                               doc.ReadString(NodeSenderActualName)))
            return;
        const bool video = doc.ReadBool(NodeVideoChat);
        {
            std::lock_guard guard(FLock);
            if (FindSession(userId, false))
                return;
            auto session = std::make_shared<TAVChatSession>(*this, userId, false);
            session->AudioChat = doc.ReadBool(NodeAudioChat);
            session->VideoChat = video;
            FSessions.push_back(session);
        }
        Fire(AVChatTopics::Request, userId, video ? 0 : 1);
    });
}

void TAVChatManager::HandleAccept(const TBTDOC20 &doc)
{
    Guarded(Site("TAVChatManager.OnServer_AVChatAcceptExecute"), [&] {
        const bool accept = doc.ReadBool(NodeAccept);
        qint32 userId = 0;
        {
            std::lock_guard guard(FLock);
            const TAVChatSessionPtr session = SessionOf(doc);
            if (!session || !session->IsCaller || session->Stage != TAVChatSession::TStage::Offered)
                return;
            userId = session->UserId;
            if (accept) {
                session->Stage = TAVChatSession::TStage::Accepted;
                if (!session->FWorkThread)
                    session->StartStep(StepP2PRequest);
            }
        }
        Fire(AVChatTopics::Accept, userId, accept ? 1 : 0);
        if (accept)
            Fire(AVChatTopics::Connect, userId, 0);
        else
            RemoveSession(userId);
    });
}

void TAVChatManager::HandleCancel(const TBTDOC20 &doc)
{
    Guarded(Site("TAVChatManager.OnServer_AVChatCancelExecute"), [&] {
        const TAVChatSessionPtr session = FindSession(doc.ReadInt32(NodeSenderUserId), true);
        if (!session)
            return;
        Fire(AVChatTopics::Cancel, session->UserId, 0);
        RemoveSession(session->UserId);
    });
}

void TAVChatManager::HandleP2PRequest(const TBTDOC20 &doc)
{
    Guarded(Site("TAVChatManager.OnServer_AVChatP2PRequestExecute"), [&] {
        std::lock_guard guard(FLock);
        const TAVChatSessionPtr session = SessionOf(doc);
        // Not before the user accepted, and once.
        if (!session || session->IsCaller || session->Stage != TAVChatSession::TStage::Accepted ||
            session->FWorkThread)
            return;
        session->Stage = TAVChatSession::TStage::Connected;
        auto copy = std::make_shared<TBTDOC20>();
        copy->Assign(doc);
        session->StartStep(StepOnP2PRequest, copy);
    });
}

void TAVChatManager::HandleP2PResponse(const TBTDOC20 &doc)
{
    Guarded(Site("TAVChatManager.OnServer_AVChatP2PResponseExecute"), [&] {
        std::lock_guard guard(FLock);
        const TAVChatSessionPtr session = SessionOf(doc);
        if (!session || !session->IsCaller || session->Stage != TAVChatSession::TStage::Accepted)
            return;
        // The work thread has sent the request, so it has made the channels;
        // it ends right after.
        session->EndWorkThread(false);
        if (!session->FP2PClient)
            return;
        session->SetRemoteChannelIds(doc);
        AcceptP2PAnswer(*session->FP2PClient, doc.ReadString(NodeRemoteIp),
                        doc.ReadInt32(NodeRemotePort), doc.ReadBool(NodeP2PSuccess));
        session->Stage = TAVChatSession::TStage::Connected;
        SendUserCommand(CmdStart, session->UserId);
    });
}

void TAVChatManager::HandleStart(const TBTDOC20 &doc)
{
    Guarded(Site("TAVChatManager.OnServer_AVChatStartExecute"), [&] {
        std::lock_guard guard(FLock);
        const TAVChatSessionPtr session = SessionOf(doc);
        // Only once this side has answered the peer-to-peer request: an early
        // start would open the microphone and camera without consent.
        if (!session || session->IsCaller || session->Stage != TAVChatSession::TStage::Connected ||
            !session->FP2PClient)
            return;
        session->Stage = TAVChatSession::TStage::Started;
        SendUserCommand(CmdStartAck, session->UserId);
        session->StartStep(StepOpenDevice);
    });
}

void TAVChatManager::HandleStartAck(const TBTDOC20 &doc)
{
    Guarded(Site("TAVChatManager.OnServer_AVChatStartAckExecute"), [&] {
        std::lock_guard guard(FLock);
        const TAVChatSessionPtr session = SessionOf(doc);
        if (!session || !session->IsCaller || session->Stage != TAVChatSession::TStage::Connected)
            return;
        session->Stage = TAVChatSession::TStage::Started;
        session->StartStep(StepOpenDevice);
    });
}

void TAVChatManager::HandleOpenDevice(const TBTDOC20 &doc)
{
    Guarded(Site("TAVChatManager.OnServer_AVChatOpenDeviceExecute"), [&] {
        std::lock_guard guard(FLock);
        const TAVChatSessionPtr session = SessionOf(doc);
        if (!session || session->Stage != TAVChatSession::TStage::Started)
            return;
        auto copy = std::make_shared<TBTDOC20>();
        copy->Assign(doc);
        session->StartStep(StepOnOpenDevice, copy);
    });
}

void TAVChatManager::HandleOpenDeviceAck(const TBTDOC20 &doc)
{
    Guarded(Site("TAVChatManager.OnServer_AVChatOpenDeviceAckExecute"), [&] {
        qint32 userId = 0;
        {
            std::lock_guard guard(FLock);
            const TAVChatSessionPtr session = SessionOf(doc);
            if (!session || session->Stage != TAVChatSession::TStage::Started)
                return;
            session->OnOpenDeviceAck();
            userId = session->UserId;
        }
        Fire(AVChatTopics::Start, userId, 0);
    });
}
