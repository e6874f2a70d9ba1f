#pragma once
// The remote-desktop channel between two clients. The shared side
// (TP2PRDRequester) sends its whole screen once as a JPEG picture, then in
// every cycle the changed rectangle of each band of scan lines as a JPEG
// block, and replays the viewer's input on its desktop. The viewing side
// (TP2PRDControler) assembles the pictures into one image and sends input
// events as single unacknowledged type-1007 datagrams.

#include "DesktopAccess.h"
#include "VTCore_P2PBase.h"
#include "VTCore_P2PNoLossChannel.h"
#include "VTThread.h"

#include <QByteArray>
#include <QImage>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

// One mouse or keyboard event of the viewer (16 bytes on the wire).
struct TRemoteDesktopInputRecord {
    enum : uint32_t {
        KeyDown = 256,
        KeyUp = 257,
        MouseMove = 512,
        LeftDown = 513,
        LeftUp = 514,
        RightDown = 516,
        RightUp = 517,
    };
    uint32_t Message = 0;
    uint32_t KeyCode = 0;
    uint16_t X = 0;
    uint16_t Y = 0;
    uint32_t Button = 0; // 0 left, 1 right
};

namespace P2PRD
{
enum : uint8_t { CmdScreenInfo = 1, CmdBlockData = 2 };
enum : uint16_t { InputDatagram = 1007 };
inline constexpr size_t ScreenInfoHeadSize = 5;
inline constexpr size_t BlockDataHeadSize = 17;
inline constexpr size_t InputRecordSize = 16;
inline constexpr size_t InputDatagramSize = 30;
inline constexpr size_t InputRecordAt = 14;
inline constexpr int JpegQuality = 50;
// Largest picture the viewer decodes, in pixels.
inline constexpr qint64 MaxPicturePixels = 8192LL * 8192;

QByteArray BuildInputDatagram(const P2P::TEndpoint &destination, uint32_t channelId,
                              const TRemoteDesktopInputRecord &record);
void WriteInputRecord(uint8_t *p, const TRemoteDesktopInputRecord &record);
TRemoteDesktopInputRecord ReadInputRecord(const uint8_t *p);
// JPEG bytes of the image; throws Exception when it cannot be coded.
QByteArray EncodeJpeg(const QImage &image, int quality);
} // namespace P2PRD

// The client of a remote-desktop session: replays type-1007 input datagrams
// on the requester they name.
class TP2PRDClient : public TP2PClient
{
public:
    ~TP2PRDClient() override;

protected:
    void ProcP2PMsgItem(P2P::Bytes datagram, const sockaddr_in &from) override;

private:
    void ProcMouseOrKeyEventMsg(P2P::Bytes datagram);
};

class TP2PRDRequester : public TP2PNoLossChannel
{
public:
    static constexpr std::chrono::milliseconds DefaultScanInterval{300};
    static constexpr int DefaultBandHeight = 300;

    // Without a desktop the installed backend (DesktopAccess()) is used.
    explicit TP2PRDRequester(std::shared_ptr<TDesktopAccess> desktop = {});
    ~TP2PRDRequester() override;

    // Set before Start.
    std::chrono::milliseconds ScanInterval = DefaultScanInterval;
    int BandHeight = DefaultBandHeight;

    void Start() override;
    void Stop() override;

    // Called by the client's receive thread for an input record addressed to
    // this channel; applied only while the channel is active.
    void OnMouseOrKeyEvent(const TRemoteDesktopInputRecord &record);
    TRemoteDesktopInputRecord LastInput() const;
    // Input records refused because the channel was not active.
    int IgnoredInputs() const { return FIgnoredInputs.load(); }

private:
    class TWorkThread;
    friend class TWorkThread;

    void WorkByThread(const TWorkThread &thread);
    int Band() const { return BandHeight > 0 ? BandHeight : 1; }
    // Each step runs on the main thread; false when it could not be run.
    bool OnMain(const char *method, const std::function<void()> &step);
    bool ScreenSizeChanged();
    void CaptureScreen();
    void CaptureScreenTwice();
    void SendScreen();
    void ScanScreen(const TWorkThread &thread);
    void SendBlock(const QImage &block, int left, int top);
    void ProcessMouseOrKeyEvent(const TRemoteDesktopInputRecord &record);

    std::shared_ptr<TDesktopAccess> FDesktop;
    // Touched on the main thread only.
    QImage FPreviousScreen;
    QImage FCurrentScreen;
    int FScreenWidth = 0;
    int FScreenHeight = 0;
    int FBandTop = 0;

    TThreadPtr<TWorkThread> FWorkThread;
    std::mutex FThreadLock;
    mutable std::mutex FInputLock; // one input applied at a time
    TRemoteDesktopInputRecord FLastInput;
    std::atomic<int> FIgnoredInputs{0};
};

class TP2PRDControler : public TP2PNoLossChannel
{
public:
    TP2PRDControler();
    ~TP2PRDControler() override;

    void Start() override;
    void Stop() override;

    // Queues one input datagram when the client is registered.
    void SendControlMessage(const TRemoteDesktopInputRecord &input);

    // Read on the main thread, where the pictures are assembled.
    const QImage &ScreenBitmap() const { return FScreenBitmap; }
    int RemoteScreenWidth() const { return FRemoteScreenWidth; }
    int RemoteScreenHeight() const { return FRemoteScreenHeight; }
    // Called after each picture was drawn, with the channel.
    std::function<void(TP2PRDControler &)> OnRepaint;

    // Messages dropped as malformed (sizes, rectangle, undecodable picture).
    int DroppedMessages() const { return FDropped; }

protected:
    void RecvData(const uint8_t *buffer, uint32_t length) override;

private:
    void ProcessRDCmd_ScreenInfo(const uint8_t *buffer, uint32_t length);
    void ProcessRDCmd_BlockData(const uint8_t *buffer, uint32_t length);
    void Repaint();
    // Counts and reports a message that is not drawn.
    void Drop(const char *method, const QString &why);

    QImage FScreenBitmap;
    int FRemoteScreenWidth = 0;
    int FRemoteScreenHeight = 0;
    int FDropped = 0;
};
