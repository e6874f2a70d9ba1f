#pragma once
// Voice half of a call's media: the speexdsp preprocessor and the speex
// wideband coders a call session owns, and the two steps that move a captured
// frame to the audio channel and a peer's frame to the player. The session's
// window messages are callbacks here (the core has no windows).

#include <QByteArray>
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

struct SpeexPreprocessState_;
struct SpeexBits;

inline constexpr int SpeexFrameSamples = 320; // 20 ms at 16000 Hz
inline constexpr int SpeexFrameBytes = SpeexFrameSamples * 2;
inline constexpr int SpeexSampleRate = 16000;
inline constexpr int SpeexEncodedCapacity = 4097;

// Where coded and decoded voice goes; any may be empty.
struct TAVChatVoiceSinks {
    std::function<void(const QByteArray &coded)> AudioSenderInput;
    std::function<void(const QByteArray &pcm)> AudioPlayerInput;
    std::function<void(const QByteArray &pcm)> LocalAudioData;  // the preprocessed captured frame
    std::function<void(const QByteArray &pcm)> RemoteAudioData; // the decoded peer frame
};

class TAVChatVoiceCoder
{
public:
    using TFrame = std::array<int16_t, SpeexFrameSamples>;

    TAVChatVoiceCoder(); // sets up the preprocessor
    ~TAVChatVoiceCoder();
    TAVChatVoiceCoder(const TAVChatVoiceCoder &) = delete;
    TAVChatVoiceCoder &operator=(const TAVChatVoiceCoder &) = delete;

    TAVChatVoiceSinks Sinks;

    // Set-ups do nothing when the coder exists, frees when it does not.
    void speex_Init();
    void speex_UnInit();
    void speex_InitEncoder();
    void speex_UnInitEncoder();
    void speex_InitDecoder();
    void speex_UnInitDecoder();
    bool HasEncoder() const { return FEncoder != nullptr; }
    bool HasDecoder() const { return FDecoder != nullptr; }

    // Preprocesses the first 320 samples of a capture buffer (a shorter
    // buffer is padded with silence) and encodes them; the coded bytes, empty
    // without an encoder. preprocessed gets the 640 bytes that were coded.
    QByteArray EncodeFrame(const void *buffer, int length, QByteArray *preprocessed = nullptr);
    // Decodes one coded frame into 640 bytes of PCM; false without a decoder
    // or when the frame is rejected.
    bool DecodeFrame(const void *buffer, int length, QByteArray *pcm = nullptr);

    // Device thread: a captured frame goes to the sender and the local sink.
    void OnAudioDataCallProc(const void *buffer, int length);
    // Replay thread: a peer frame goes to the player and the remote sink.
    void OnRecvAudioData(const void *buffer, int length);

private:
    // A step may free a coder while a device or replay thread uses it: each
    // direction's state is used and freed under its own lock.
    std::mutex FEncLock; // preprocessor, encoder, capture frame
    std::mutex FDecLock; // decoder, decoded frame
    SpeexPreprocessState_ *FPreprocess = nullptr;
    void *FEncoder = nullptr;
    SpeexBits *FEncBits = nullptr;
    void *FDecoder = nullptr;
    SpeexBits *FDecBits = nullptr;
    TFrame FCaptureFrame{};
    TFrame FDecodedFrame{};
    std::array<char, SpeexEncodedCapacity> FEncoded{};
    int FEncodedLength = 0;
};
