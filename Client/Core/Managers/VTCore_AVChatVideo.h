#pragma once
// Video half of a call's media: the xvidcore (MPEG-4) coders a call session
// owns over 24-bit BGR pictures, and the two steps that move a captured
// picture to the video channel and a peer's frame to the window. The session's
// window messages are callbacks here (the core has no windows).

#include <QByteArray>
#include <functional>
#include <mutex>

inline constexpr int XvidColorSpaceBGR = 512; // 24-bit BGR, packed rows

// Geometry of a picture format, from a bitmap header's width, height and bit
// count.
struct TVideoGeometry {
    int Width = 0;
    int Height = 0;
    int ImageSize = 0; // rows padded to 4 bytes
    int BytesPerPixel = 0;
    int Stride = 0; // bytes of one row in ImageSize
    int ColorSpace = XvidColorSpaceBGR;
};

// Throws Exception for a format the coders cannot take: anything but a
// 24-bit picture of at most 1920 x 1080 (|height|: a positive height
// stores rows bottom-up).
TVideoGeometry MakeVideoGeometry(int width, int height, int bitCount);

struct TAVChatVideoSinks {
    std::function<void(const QByteArray &coded, int frameType)> VideoSenderInput;
    std::function<void(const QByteArray &picture)> LocalVideoData; // raw capture, FrameType 0
    std::function<void(const QByteArray &picture, int frameType)> RemoteVideoData;
};

class TAVChatVideoCoder
{
public:
    TAVChatVideoCoder() = default;
    ~TAVChatVideoCoder();
    TAVChatVideoCoder(const TAVChatVideoCoder &) = delete;
    TAVChatVideoCoder &operator=(const TAVChatVideoCoder &) = delete;

    TAVChatVideoSinks Sinks;

    // A set-up does nothing when the coder exists, a free when it does not.
    bool CreateXvidEnc(const TVideoGeometry &geometry);
    void FreeXvidEnc();
    bool CreateXvidDec(const TVideoGeometry &geometry);
    void FreeXvidDec();
    bool HasEncoder() const { return FEncHandle != nullptr; }
    bool HasDecoder() const { return FDecHandle != nullptr; }
    const TVideoGeometry &EncoderGeometry() const { return FEncGeometry; }
    const TVideoGeometry &DecoderGeometry() const { return FDecGeometry; }

    // Codes one picture (at least the encoder's image size); false without an
    // encoder, for a short picture or when nothing was coded. frameType: 1
    // intra, 2 predicted, 3 bidirectional.
    bool EncodePicture(const void *buffer, int length, QByteArray &coded, int &frameType);
    // Decodes one coded frame into a picture of the decoder's image size;
    // false without a decoder, on a rejected frame or a frame of another size.
    bool DecodeFrame(const void *buffer, int length, QByteArray &picture);

    // Device thread: the raw picture to the local sink, its coded frame to the
    // sender.
    void OnVideoDataCallProc(const void *buffer, int length);
    // Replay thread: a decoded peer frame to the remote sink.
    void OnRecvVideoData(const void *buffer, int length, int frameType);

private:
    bool CreateDecoder(const TVideoGeometry &geometry); // with FDecLock held
    void FreeDecoder();

    // A step may free a coder while a device or replay thread uses it: each
    // direction's coder is used and freed under its own lock.
    std::mutex FEncLock;
    std::mutex FDecLock;
    void *FEncHandle = nullptr;
    void *FDecHandle = nullptr;
    TVideoGeometry FEncGeometry;
    TVideoGeometry FDecGeometry;
    QByteArray FEncOutput;
    QByteArray FDecOutput;
};
