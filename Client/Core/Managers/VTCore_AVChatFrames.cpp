#include "VTCore_AVChatFrames.h"

#include "VTBugReport.h"
#include "VTPostEvent.h"

#include <algorithm>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, "VTCore_AVChat", method};
}

bool Postable(QObject *window, uint32_t message)
{
    return window && message > uint32_t(QEvent::User) && message <= uint32_t(QEvent::MaxUser);
}

template <typename Item>
void Remove(std::mutex &lock, std::vector<std::unique_ptr<Item>> &list, const void *item)
{
    std::unique_ptr<Item> freed; // freed outside the lock
    std::lock_guard guard(lock);
    const auto at = std::find_if(list.begin(), list.end(),
                                 [&](const std::unique_ptr<Item> &p) { return p.get() == item; });
    if (at == list.end())
        return;
    freed = std::move(*at);
    list.erase(at);
}

} // namespace

TAVChatFrameLists::~TAVChatFrameLists()
{
    ClearAudioReplayDataList();
    ClearVideoReplayDataList();
}

void TAVChatFrameLists::PostAudio(QObject *window, uint32_t message,
                                  std::shared_ptr<const TMediaType> mediaType,
                                  const QByteArray &pcm)
{
    Guarded(Site("TAVChatSession.PostAudioData"), [&] {
        if (!Postable(window, message) || AudioCount() >= MaxAudioInFlight)
            return;
        auto item = std::make_unique<TAudioReplayData>();
        item->MediaType = std::move(mediaType);
        item->Data = pcm;
        item->Size = int32_t(pcm.size());
        void *record = item.get();
        AddAudioReplayData(std::move(item));
        PostEvent(window, new TAVChatFrameEvent(message, record));
    });
}

void TAVChatFrameLists::PostVideo(QObject *window, uint32_t message,
                                  std::shared_ptr<const TMediaType> mediaType,
                                  const QByteArray &picture, int frameType)
{
    Guarded(Site("TAVChatSession.PostVideoData"), [&] {
        if (!Postable(window, message) || VideoCount() >= MaxVideoInFlight)
            return;
        auto item = std::make_unique<TVideoReplayData>();
        item->MediaType = std::move(mediaType);
        item->Data = picture;
        item->Size = int32_t(picture.size());
        item->FrameType = frameType;
        void *record = item.get();
        AddVideoReplayData(std::move(item));
        PostEvent(window, new TAVChatFrameEvent(message, record));
    });
}

void TAVChatFrameLists::AddAudioReplayData(std::unique_ptr<TAudioReplayData> item)
{
    std::lock_guard guard(FAudioLock);
    FAudio.push_back(std::move(item));
}

void TAVChatFrameLists::AddVideoReplayData(std::unique_ptr<TVideoReplayData> item)
{
    std::lock_guard guard(FVideoLock);
    FVideo.push_back(std::move(item));
}

void TAVChatFrameLists::DeleteAudioReplayData(const void *item)
{
    Guarded(Site("TAVChatManager.DeleteAudioReplayData"),
            [&] { Remove(FAudioLock, FAudio, item); });
}

void TAVChatFrameLists::DeleteVideoReplayData(const void *item)
{
    Guarded(Site("TAVChatManager.DeleteVideoReplayData"),
            [&] { Remove(FVideoLock, FVideo, item); });
}

void TAVChatFrameLists::ClearAudioReplayDataList()
{
    std::vector<std::unique_ptr<TAudioReplayData>> freed;
    std::lock_guard guard(FAudioLock);
    freed.swap(FAudio);
}

void TAVChatFrameLists::ClearVideoReplayDataList()
{
    std::vector<std::unique_ptr<TVideoReplayData>> freed;
    std::lock_guard guard(FVideoLock);
    freed.swap(FVideo);
}

size_t TAVChatFrameLists::AudioCount() const
{
    std::lock_guard guard(FAudioLock);
    return FAudio.size();
}

size_t TAVChatFrameLists::VideoCount() const
{
    std::lock_guard guard(FVideoLock);
    return FVideo.size();
}
