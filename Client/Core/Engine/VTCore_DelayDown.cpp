#include "VTCore_DelayDown.h"

#include "VTBugReport.h"

namespace
{

// The queue is the engine's: its failures are reported under the engine's unit.
TErrorSite Site(const char *method)
{
    return {CorePackage, "VTCore_VelotalkClient", method};
}

} // namespace

void TDelayDownItemList::DelayDown(qint32 userId, bool getUserInfo, const QString &faceFile,
                                   const QString &photoFile)
{
    Guarded(Site("TVelotalkClient.DelayDown"), [&] {
        std::lock_guard guard(FLock);
        const auto found = FIndex.constFind(userId);
        if (found != FIndex.cend()) {
            TDelayDownItem &item = *found.value();
            if (getUserInfo)
                item.GetUserInfo = true;
            if (!faceFile.isEmpty())
                item.FaceFile = faceFile;
            if (!photoFile.isEmpty())
                item.PhotoFile = photoFile;
            return;
        }
        FItems.push_back(TDelayDownItem{userId, getUserInfo, faceFile, photoFile});
        FIndex.insert(userId, std::prev(FItems.end()));
    });
}

std::optional<TDelayDownItem> TDelayDownItemList::TakeFirst()
{
    return Guarded(Site("TVelotalkClient.OnDelayDownTimer"),
                   [&]() -> std::optional<TDelayDownItem> {
                       std::lock_guard guard(FLock);
                       if (FItems.empty())
                           return std::nullopt;
                       TDelayDownItem item = std::move(FItems.front());
                       FItems.pop_front();
                       FIndex.remove(item.UserId);
                       return item;
                   });
}

void TDelayDownItemList::Clear()
{
    Guarded(Site("TVelotalkClient.ClearDelayDownItemList"), [&] {
        std::list<TDelayDownItem> gone;
        std::lock_guard guard(FLock);
        gone.swap(FItems);
        FIndex.clear();
    });
}

int TDelayDownItemList::Count() const
{
    return Guarded(Site("TVelotalkClient.DelayDownItemList.Count"), [&] {
        std::lock_guard guard(FLock);
        return int(FItems.size());
    });
}

std::vector<TDelayDownItem> TDelayDownItemList::Items() const
{
    return Guarded(Site("TVelotalkClient.DelayDownItemList.Items"), [&] {
        std::lock_guard guard(FLock);
        return std::vector<TDelayDownItem>(FItems.begin(), FItems.end());
    });
}
