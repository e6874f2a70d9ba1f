#pragma once
// Unit VTCore_AVChat: voice and video calls between the logged-in user and
// other users, at most one per peer. The two clients negotiate through the
// server (request, answer, peer-to-peer addresses, start, media
// descriptions); voice and pictures go over four peer-to-peer channels,
// straight between the clients or relayed by the server.
//
// Pushes reach the Handle... methods on the main thread. A session keeps how
// far the call has come and takes each push only in its turn: the callee's
// client opens no device and sends nothing of the user's before the user
// accepted. The work threads never wait for the main thread (what they fire
// is posted to it), so the main thread may wait for them.

#include "DeviceLibrary.h"
#include "MediaType.h"
#include "VTCore_AVChatFrames.h"
#include "VTCore_AVChatVideo.h"
#include "VTCore_AVChatVoice.h"
#include "VTCore_ServerRoutes.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ISession;
class TAVChatManager;
class TAVChatWorkThread;
class TBindingEvent;
class TBTDOC20;
class TBTNode20;
class TP2PAVSClient;
class TP2PAudioReceiver;
class TP2PAudioSender;
class TP2PClient;
class TP2PVideoReceiver;
class TP2PVideoSender;

inline constexpr const char *VTCore_AVChatUnit = "VTCore_AVChat";

namespace AVChatTopics
{
inline constexpr const char *Request = "Client:OnAVChatRequest";
inline constexpr const char *Accept = "Client:OnAVChatAccept";
inline constexpr const char *Connect = "Client:OnAVChatConnect";
inline constexpr const char *Cancel = "Client:OnAVChatCancel";
inline constexpr const char *OpenDevice = "Client:OnAVChatOpenDevice";
inline constexpr const char *Start = "Client:OnAVChatStart";
} // namespace AVChatTopics

// What the manager needs of the engine beyond the session. The server values
// are read by the work threads; the rest on the main thread.
class IAVChatHost
{
public:
    virtual ~IAVChatHost() = default;
    virtual QString P2PServerHost() const = 0;
    virtual int P2PServerPort() const = 0;
    // The multimedia options' devices.
    virtual int MicDeviceID() const = 0;
    virtual int CameraDeviceID() const = 0;
    virtual int SpeakerDeviceID() const = 0;
    // Makes a caller who is not a contact a stranger; false when the user is
    // still unknown afterwards.
    virtual bool KnownCaller(qint32 userId, const QString &nickName, const QString &actualName) = 0;
};

// Time-outs and test hooks; set before the first session.
struct TAVChatTuning {
    int RegisterTimeoutMs = 2000;       // the caller's tries
    int AnswerRegisterTimeoutMs = 3000; // the callee's tries
    int LanTimeoutMs = 2000;
    int InternetTimeoutMs = 3000;
    // Called for each new peer-to-peer client before it registers.
    std::function<void(TP2PClient &)> PrepareClient;
};

class TAVChatSession
{
public:
    // How far the call has come; each push is taken only at its stage.
    enum class TStage { Offered, Accepted, Connected, Started };

    TAVChatSession(TAVChatManager &manager, qint32 userId, bool isCaller);
    ~TAVChatSession();
    TAVChatSession(const TAVChatSession &) = delete;
    TAVChatSession &operator=(const TAVChatSession &) = delete;

    TAVChatManager &Manager;
    const qint32 UserId;
    const bool IsCaller;
    bool AudioChat = true;
    bool VideoChat = true;
    // The chat window the frames are posted to; it cancels the call before
    // it goes.
    QObject *Handle = nullptr;
    uint32_t LocalAudioMsg = 0;
    uint32_t LocalVideoMsg = 0;
    uint32_t RemoteAudioMsg = 0;
    uint32_t RemoteVideoMsg = 0;
    TStage Stage = TStage::Offered;

    // The channels, for the windows' figures and tests; null until made.
    const TP2PAVSClient *P2PClient() const { return FP2PClient.get(); }
    const TP2PAudioSender *AudioSender() const { return FAudioSender.get(); }
    const TP2PAudioReceiver *AudioReceiver() const { return FAudioReceiver.get(); }
    const TP2PVideoSender *VideoSender() const { return FVideoSender.get(); }
    const TP2PVideoReceiver *VideoReceiver() const { return FVideoReceiver.get(); }
    TAudioPlayer AudioPlayer() const { return FAudioPlayer; }

private:
    friend class TAVChatManager;
    friend class TAVChatWorkThread;

    // Ends the previous work thread (stop asks it to give up its tries) and
    // runs step on a new one.
    void StartStep(const QString &step, std::shared_ptr<TBTDOC20> document = {});
    void EndWorkThread(bool stop);
    void RunStep(TAVChatWorkThread &thread);
    void MakeChannels();
    bool Register(TAVChatWorkThread &thread, int timeoutMs);
    void SetRemoteChannelIds(const TBTDOC20 &doc);
    void WorkByThread_Step_P2PRequest(TAVChatWorkThread &thread);
    void WorkByThread_Step_OnP2PRequest(TAVChatWorkThread &thread);
    void WorkByThread_Step_OpenDevice();
    void WorkByThread_Step_OnOpenDevice(const TBTDOC20 &doc);
    void OnOpenDeviceAck();
    // The device library's callbacks; they forward to the coders.
    static void AudioDataCallProc(void *userData, const uint8_t *buffer, int32_t length, int64_t,
                                  int64_t);
    static void VideoDataCallProc(void *userData, const uint8_t *buffer, int32_t length, int64_t,
                                  int64_t);
    std::shared_ptr<const TMediaType> Media(const std::shared_ptr<const TMediaType> &which);

    IDeviceLibrary &FDevices;
    // The coders are declared before the channels that feed them, so the
    // channels go first.
    TAVChatVoiceCoder FVoice;
    TAVChatVideoCoder FVideo;
    std::unique_ptr<TP2PAVSClient> FP2PClient;
    std::unique_ptr<TP2PAudioSender> FAudioSender;
    std::unique_ptr<TP2PAudioReceiver> FAudioReceiver;
    std::unique_ptr<TP2PVideoSender> FVideoSender;
    std::unique_ptr<TP2PVideoReceiver> FVideoReceiver;
    // The senders the coded media goes to once started (device threads).
    std::atomic<TP2PAudioSender *> FAudioOut{nullptr};
    std::atomic<TP2PVideoSender *> FVideoOut{nullptr};
    std::unique_ptr<TAVChatWorkThread> FWorkThread;
    TAudioPlayer FAudioPlayer{};
    // The descriptions the frames are posted with; replaced, never changed.
    std::mutex FMediaLock;
    std::shared_ptr<const TMediaType> FLocalAudioMediaType;
    std::shared_ptr<const TMediaType> FRemoteAudioMediaType;
    std::shared_ptr<const TMediaType> FLocalVideoMediaType;
    std::shared_ptr<const TMediaType> FRemoteVideoMediaType;
};

using TAVChatSessionPtr = std::shared_ptr<TAVChatSession>;

class TAVChatManager
{
public:
    TAVChatManager(ISession &session, IAVChatHost &host, IDeviceLibrary &devices);
    ~TAVChatManager();
    TAVChatManager(const TAVChatManager &) = delete;
    TAVChatManager &operator=(const TAVChatManager &) = delete;

    TAVChatTuning Tuning;

    // ---- Called by the windows (main thread).
    void Request(qint32 userId, bool audioChat, bool videoChat, QObject *handle,
                 uint32_t localAudioMsg, uint32_t localVideoMsg, uint32_t remoteAudioMsg,
                 uint32_t remoteVideoMsg);
    void Accept(qint32 userId, bool accept, QObject *handle, uint32_t localAudioMsg,
                uint32_t localVideoMsg, uint32_t remoteAudioMsg, uint32_t remoteVideoMsg);
    void Cancel(qint32 userId);
    TAVChatSessionPtr FindSession(qint32 userId, bool lock) const;
    void DeleteAudioReplayData(const void *item) { FFrames.DeleteAudioReplayData(item); }
    void DeleteVideoReplayData(const void *item) { FFrames.DeleteVideoReplayData(item); }
    bool GetBitmap(QImage &bitmap, const TVideoReplayData &item) const;
    void Lock() const { FLock.lock(); }
    void UnLock() const { FLock.unlock(); }

    // ---- Called by the engine. Sessions outlive a logout until their window
    // cancels them.
    void InstallBindingEvents();
    void UnInstallBindingEvents();
    void InitWhenLoginSuccess() {}
    void UpdateDataWhenLogout() {}

    // ---- Pushes (main thread); the document lives only during the call.
    static TServerRoutes<TAVChatManager> Routes();
    void HandleRequest(const TBTDOC20 &doc);
    void HandleAccept(const TBTDOC20 &doc);
    void HandleCancel(const TBTDOC20 &doc);
    void HandleP2PRequest(const TBTDOC20 &doc);
    void HandleP2PResponse(const TBTDOC20 &doc);
    void HandleStart(const TBTDOC20 &doc);
    void HandleStartAck(const TBTDOC20 &doc);
    void HandleOpenDevice(const TBTDOC20 &doc);
    void HandleOpenDeviceAck(const TBTDOC20 &doc);

private:
    friend class TAVChatSession;

    void Fire(const char *topic, qint32 userId, qint64 value);
    // From a work thread: fired on the main thread.
    void PostFire(const char *topic, qint32 userId);
    void RemoveSession(qint32 userId);
    TAVChatSessionPtr SessionOf(const TBTDOC20 &doc) const;
    void SendUserCommand(const QString &name, qint32 userId,
                         const std::function<void(TBTNode20 &)> &fill = {});

    ISession &FSession;
    IAVChatHost &FHost;
    IDeviceLibrary &FDevices;
    mutable std::recursive_mutex FLock;
    std::vector<TAVChatSessionPtr> FSessions;
    TAVChatFrameLists FFrames;
    // Lives on the main thread: the work threads' topics are posted to it.
    std::unique_ptr<QObject> FContext;
    std::vector<std::unique_ptr<TBindingEvent>> FBindingEvents;
};
