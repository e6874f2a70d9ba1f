#pragma once
// The fake back-end: one microphone that captures a known tone, one camera
// that shows a known picture, one speaker whose players keep every byte they
// were given. Capture runs at the device's pace on a thread of its own, so a
// call can run end to end on a machine without devices.

#include "DeviceCallbacks.h"

#include <QByteArray>

#include <map>

class TFakeDeviceLibrary : public IDeviceLibrary
{
public:
    static constexpr double ToneHz = 440.0;
    static constexpr int ToneAmplitude = 8000;

    ~TFakeDeviceLibrary() override;

    // The tone's samples from sample index first on, at the given rate.
    static std::vector<int16_t> Tone(int64_t first, int count, int samplesPerSec);
    // The camera's picture: rows padded to 4 bytes, bottom-up BGR.
    static QByteArray Picture(int width, int height);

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

    // What a player was given while open, in order, and whether it is open.
    QByteArray Played(TAudioPlayer player) const;
    bool PlayerOpen(TAudioPlayer player) const;

private:
    struct TPlayer {
        bool Open = false;
        int Volume = 100;
        TMediaType MediaType;
        QByteArray Played;
    };

    // Opens and closes take the control lock, queries only the state lock, so
    // a callback may ask for the state while a close waits for its thread.
    std::mutex FAudioControl;
    std::mutex FAudioLock;
    TDeviceThread FAudioThread;
    TDeviceCallbacks FAudioCallbacks;
    TMediaType FAudioMediaType;
    bool FAudioOpen = false;

    std::mutex FVideoControl;
    std::mutex FVideoLock;
    TDeviceThread FVideoThread;
    TDeviceCallbacks FVideoCallbacks;
    TMediaType FVideoMediaType;
    bool FVideoOpen = false;

    mutable std::mutex FPlayerLock;
    std::map<TAudioPlayer, TPlayer> FPlayers;
    TAudioPlayer FLastPlayer = 0;
};
