#pragma once
// The system back-end: microphones and speakers through ALSA, cameras
// through Video4Linux2 (BGR24 or YUYV capture, converted and scaled to the
// asked size, rows bottom-up as the media type describes). A device that
// cannot be opened makes its open call fail; nothing is opened before.

#include "DeviceCallbacks.h"

#include <QByteArray>
#include <QStringList>

#include <map>

class TSystemDeviceLibrary : public IDeviceLibrary
{
public:
    TSystemDeviceLibrary();
    ~TSystemDeviceLibrary() override;

    bool GetAudioCaptureDevices(TDeviceInfo *devices, int capacity, int &count) override;
    bool GetAudioRenderDevices(TDeviceInfo *devices, int capacity, int &count) override;
    bool GetVideoCaptureDevices(TDeviceInfo *devices, int capacity, int &count) override;

    bool OpenAudioCapture(int device, int channels, int samplesPerSec, int bitsPerSample,
                          int bufferSize) override;
    bool CloseAudioCapture() override;
    bool IsActiveAudioCapture() override;
    bool CanCloseAudioCapture() override;
    bool GetAudioCaptureMediaType(TMediaType &mediaType) override;
    bool RegisterAudioDataCallProc(TDeviceDataCallProc proc, void *userData) override;
    bool UnRegisterAudioDataCallProc(TDeviceDataCallProc proc, void *userData) override;

    bool OpenVideoCapture(int device, int framesPerSecond, int bitCount, int width,
                          int height) override;
    bool CloseVideoCapture() override;
    bool IsActiveVideoCapture() override;
    bool CanCloseVideoCapture() override;
    bool GetVideoCaptureMediaType(TMediaType &mediaType) override;
    bool RegisterVideoDataCallProc(TDeviceDataCallProc proc, void *userData) override;
    bool UnRegisterVideoDataCallProc(TDeviceDataCallProc proc, void *userData) override;

    TAudioPlayer CreateAudioPlayer() override;
    bool DestroyAudioPlayer(TAudioPlayer player) override;
    bool OpenAudioPlayer(TAudioPlayer player, int device, const TMediaType &mediaType) override;
    bool GetAudioPlayerVolume(TAudioPlayer player, int &volume) override;
    bool SetAudioPlayerVolume(TAudioPlayer player, int volume) override;
    bool AudioPlayerInput(TAudioPlayer player, const void *buffer, int length) override;
    bool CloseAudioPlayer(TAudioPlayer player) override;

private:
    struct TPlayer;
    struct TCamera;

    // The device names behind the indexes last listed.
    QStringList PcmNames(bool capture);
    QStringList CameraPaths();

    std::mutex FAudioControl;
    std::mutex FAudioLock;
    TDeviceThread FAudioThread;
    TDeviceCallbacks FAudioCallbacks;
    TMediaType FAudioMediaType;
    void *FCapturePcm = nullptr; // snd_pcm_t
    bool FAudioOpen = false;

    std::mutex FVideoControl;
    std::mutex FVideoLock;
    TDeviceThread FVideoThread;
    TDeviceCallbacks FVideoCallbacks;
    TMediaType FVideoMediaType;
    std::unique_ptr<TCamera> FCamera;
    bool FVideoOpen = false;

    std::mutex FPlayerLock;
    std::map<TAudioPlayer, std::shared_ptr<TPlayer>> FPlayers;
    TAudioPlayer FLastPlayer = 0;
};
