#pragma once
// The frame records a call hands to its chat window: a captured or decoded
// voice frame or picture with the media description it was made under,
// posted to the window as an event numbered by the window's message number.
// The records stay owned by the lists until the window hands them back; a
// record keeps its own reference to the description, so a record posted
// just before its call ends stays drawable.

#include "MediaType.h"

#include <QByteArray>
#include <QEvent>
#include <QObject>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

inline constexpr uint32_t WM_LOCALAUDIODATA = 1425;
inline constexpr uint32_t WM_LOCALVIDEODATA = 1426;
inline constexpr uint32_t WM_REMOTEAUDIODATA = 1427;
inline constexpr uint32_t WM_REMOTEVIDEODATA = 1428;

struct TAudioReplayData {
    std::shared_ptr<const TMediaType> MediaType;
    QByteArray Data; // 640 bytes: 320 samples, 16-bit, mono, 16000 Hz
    int32_t Size = 0;
};

struct TVideoReplayData {
    std::shared_ptr<const TMediaType> MediaType;
    QByteArray Data; // one picture
    int32_t Size = 0;
    int32_t FrameType = 0; // 0 for a local picture; the coded frame's type otherwise
};

// The event a record arrives in; its type is the message number the window
// passed (above QEvent::User).
class TAVChatFrameEvent : public QEvent
{
public:
    TAVChatFrameEvent(uint32_t message, void *record)
        : QEvent(QEvent::Type(message)), Record(record)
    {
    }
    void *const Record; // a TAudioReplayData or TVideoReplayData of the lists
};

class TAVChatFrameLists
{
public:
    // Records handed out and not yet given back, beyond which new ones are
    // dropped: a window slower than its devices (a busy or debug build) would
    // otherwise queue pictures without end. About two seconds of every stream
    // of two calls.
    static constexpr size_t MaxAudioInFlight = 400;
    static constexpr size_t MaxVideoInFlight = 100;

    ~TAVChatFrameLists();

    // Adds a record with a copy of the data and posts it. Nothing is made
    // for message number 0 or without a window (no window would hand such a
    // record back), nor while the in-flight limit is reached. Any thread.
    void PostAudio(QObject *window, uint32_t message, std::shared_ptr<const TMediaType> mediaType,
                   const QByteArray &pcm);
    void PostVideo(QObject *window, uint32_t message, std::shared_ptr<const TMediaType> mediaType,
                   const QByteArray &picture, int frameType);

    void AddAudioReplayData(std::unique_ptr<TAudioReplayData> item);
    void AddVideoReplayData(std::unique_ptr<TVideoReplayData> item);
    // Frees the record when it is in the list; anything else is ignored.
    void DeleteAudioReplayData(const void *item);
    void DeleteVideoReplayData(const void *item);
    void ClearAudioReplayDataList();
    void ClearVideoReplayDataList();
    size_t AudioCount() const;
    size_t VideoCount() const;

private:
    mutable std::mutex FAudioLock;
    std::vector<std::unique_ptr<TAudioReplayData>> FAudio;
    mutable std::mutex FVideoLock;
    std::vector<std::unique_ptr<TVideoReplayData>> FVideo;
};
