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
#include "VTCore_P2PSessions.h"
#include "VTCore_ServerRoutes.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class ISession;
class TAVChatManager;
class TBTDOC20;
class TBTNode20;
class TP2PAVSClient;
class TP2PAudioReceiver;
class TP2PAudioSender;
class TP2PClient;
class TP2PVideoReceiver;
class TP2PVideoSender;

inline constexpr const char *VTCore_AVChatUnit = "VTCore_AVChat";

// What the manager needs of the engine beyond the peer-to-peer server and
// the callers; read on the main thread.
class IAVChatHost : public IP2PSessionHost
{
public:
    // The multimedia options' devices.
    virtual int MicDeviceID() const = 0;
    virtual int CameraDeviceID() const = 0;
    virtual int SpeakerDeviceID() const = 0;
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

class TAVChatSession final : public TP2PSession
{
public:
    TAVChatSession(TAVChatManager &manager, qint32 userId, bool isCaller);
    ~TAVChatSession() override;

    TAVChatManager &Manager;
    bool AudioChat = true;
    bool VideoChat = true;
    // The chat window the frames are posted to; it cancels the call before
    // it goes.
    QObject *Handle = nullptr;
    uint32_t LocalAudioMsg = 0;
    uint32_t LocalVideoMsg = 0;
    uint32_t RemoteAudioMsg = 0;
    uint32_t RemoteVideoMsg = 0;

    // The channels, for the windows' figures and tests; null until made.
    const TP2PAVSClient *P2PClient() const { return FP2PClient.get(); }
    const TP2PAudioSender *AudioSender() const { return FAudioSender.get(); }
    const TP2PAudioReceiver *AudioReceiver() const { return FAudioReceiver.get(); }
    const TP2PVideoSender *VideoSender() const { return FVideoSender.get(); }
    const TP2PVideoReceiver *VideoReceiver() const { return FVideoReceiver.get(); }
    TAudioPlayer AudioPlayer() const { return FAudioPlayer; }

private:
    friend class TAVChatManager;

    void RunStep(TP2PSessionThread &thread) override;
    TP2PClient *Client() override;
    void SetRemoteChannelIds(const TBTDOC20 &doc) override;
    qint64 RequestValue() const override { return VideoChat ? 0 : 1; }
    void MakeChannels();
    void AddChannelIds(TBTNode20 &top) const;
    void WorkByThread_Step_P2PRequest(TP2PSessionThread &thread);
    void WorkByThread_Step_OnP2PRequest(TP2PSessionThread &thread);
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
    TAudioPlayer FAudioPlayer{};
    // The descriptions the frames are posted with; replaced, never changed.
    std::mutex FMediaLock;
    std::shared_ptr<const TMediaType> FLocalAudioMediaType;
    std::shared_ptr<const TMediaType> FRemoteAudioMediaType;
    std::shared_ptr<const TMediaType> FLocalVideoMediaType;
    std::shared_ptr<const TMediaType> FRemoteVideoMediaType;
};

using TAVChatSessionPtr = std::shared_ptr<TAVChatSession>;

class TAVChatManager final : public TP2PSessionManager
{
public:
    TAVChatManager(ISession &session, IAVChatHost &host, IDeviceLibrary &devices);
    ~TAVChatManager();

    TAVChatTuning Tuning;

    // ---- Called by the windows (main thread).
    void Request(qint32 userId, bool audioChat, bool videoChat, QObject *handle,
                 uint32_t localAudioMsg, uint32_t localVideoMsg, uint32_t remoteAudioMsg,
                 uint32_t remoteVideoMsg);
    void Accept(qint32 userId, bool accept, QObject *handle, uint32_t localAudioMsg,
                uint32_t localVideoMsg, uint32_t remoteAudioMsg, uint32_t remoteVideoMsg);
    TAVChatSessionPtr FindSession(qint32 userId, bool lock) const
    {
        return std::static_pointer_cast<TAVChatSession>(FindP2PSession(userId, lock));
    }
    // The frame records in flight to the windows.
    TAVChatFrameLists &Frames() { return FFrames; }
    void DeleteAudioReplayData(const void *item) { FFrames.DeleteAudioReplayData(item); }
    void DeleteVideoReplayData(const void *item) { FFrames.DeleteVideoReplayData(item); }
    bool GetBitmap(QImage &bitmap, const TVideoReplayData &item) const;

    // ---- Called by the engine.
    void InstallBindingEvents() { SubscribeRoutes(this); }

    // ---- Pushes (main thread); the document lives only during the call.
    static TServerRoutes<TAVChatManager> Routes();
    void HandleRequest(const TBTDOC20 &doc);
    void HandleStart(const TBTDOC20 &doc);
    void HandleStartAck(const TBTDOC20 &doc);
    void HandleOpenDevice(const TBTDOC20 &doc);
    void HandleOpenDeviceAck(const TBTDOC20 &doc);

private:
    friend class TAVChatSession;

    // From a work thread: fired on the main thread.
    void PostFire(const char *topic, qint32 userId);
    TAVChatSessionPtr StartedSessionOf(const TBTDOC20 &doc) const;

    IAVChatHost &FAVChatHost;
    IDeviceLibrary &FDevices;
    TAVChatFrameLists FFrames;
    // Lives on the main thread: the work threads' topics are posted to it.
    std::unique_ptr<QObject> FContext;
};
