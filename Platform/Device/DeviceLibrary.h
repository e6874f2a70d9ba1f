#pragma once
// The audio and video device library: lists the capture and playback
// devices, opens the microphone and the camera, hands every captured buffer
// to each registered (callback, user data) pair, and plays PCM audio. Two
// back-ends: the system's devices, and a fake that needs no hardware
// (a known tone, a known picture, players that keep what they were given).

#include "MediaType.h"

#include <cstdint>
#include <memory>

// One device of a list: a field the system does not read, then a name of at
// most 255 UTF-16 characters and its terminating NUL.
struct TDeviceInfo {
    int32_t Reserved = 0;
    char16_t Name[256] = {};
};
static_assert(sizeof(TDeviceInfo) == 516);

// Called on a thread of the library with each captured buffer; the buffer is
// valid only during the call. The two 64-bit values are the capture's start
// and end time (100 ns units); callers need not read them.
using TDeviceDataCallProc = void (*)(void *userData, const uint8_t *buffer, int32_t length,
                                     int64_t startTime, int64_t endTime);

using TAudioPlayer = intptr_t; // 0 = none

inline constexpr int MaxDevices = 99;

class IDeviceLibrary
{
public:
    virtual ~IDeviceLibrary() = default;

    // Fill up to capacity entries; count is how many; an entry's position is
    // the device index for the open calls.
    virtual bool GetAudioCaptureDevices(TDeviceInfo *devices, int capacity, int &count) = 0;
    virtual bool GetAudioRenderDevices(TDeviceInfo *devices, int capacity, int &count) = 0;
    virtual bool GetVideoCaptureDevices(TDeviceInfo *devices, int capacity, int &count) = 0;

    // Every buffer handed to the audio callbacks holds bufferSize bytes.
    virtual bool OpenAudioCapture(int device, int channels, int samplesPerSec, int bitsPerSample,
                                  int bufferSize) = 0;
    virtual bool CloseAudioCapture() = 0;
    virtual bool IsActiveAudioCapture() = 0;
    virtual bool CanCloseAudioCapture() = 0;
    virtual bool GetAudioCaptureMediaType(TMediaType &mediaType) = 0;
    // After an unregister returns, the pair is never called again.
    virtual bool RegisterAudioDataCallProc(TDeviceDataCallProc proc, void *userData) = 0;
    virtual bool UnRegisterAudioDataCallProc(TDeviceDataCallProc proc, void *userData) = 0;

    // Every video callback gets one whole picture laid out as the capture's
    // media type describes.
    virtual bool OpenVideoCapture(int device, int framesPerSecond, int bitCount, int width,
                                  int height) = 0;
    virtual bool CloseVideoCapture() = 0;
    virtual bool IsActiveVideoCapture() = 0;
    virtual bool CanCloseVideoCapture() = 0;
    virtual bool GetVideoCaptureMediaType(TMediaType &mediaType) = 0;
    virtual bool RegisterVideoDataCallProc(TDeviceDataCallProc proc, void *userData) = 0;
    virtual bool UnRegisterVideoDataCallProc(TDeviceDataCallProc proc, void *userData) = 0;

    virtual TAudioPlayer CreateAudioPlayer() = 0;
    virtual bool DestroyAudioPlayer(TAudioPlayer player) = 0;
    // The player accepts PCM of the given description from then on; false
    // for a description that is not plain PCM or a device that cannot open.
    virtual bool OpenAudioPlayer(TAudioPlayer player, int device, const TMediaType &mediaType) = 0;
    virtual bool GetAudioPlayerVolume(TAudioPlayer player, int &volume) = 0;
    virtual bool SetAudioPlayerVolume(TAudioPlayer player, int volume) = 0;
    // Queues the bytes for playing; false when the player is not open.
    virtual bool AudioPlayerInput(TAudioPlayer player, const void *buffer, int length) = 0;
    virtual bool CloseAudioPlayer(TAudioPlayer player) = 0;
};

enum class TDeviceBackEnd { System, Fake };

// The back-end a start-up setting names: "fake" selects the fake, anything
// else the system's devices.
TDeviceBackEnd DeviceBackEndNamed(const QString &name);
std::unique_ptr<IDeviceLibrary> CreateDeviceLibrary(TDeviceBackEnd backEnd);
