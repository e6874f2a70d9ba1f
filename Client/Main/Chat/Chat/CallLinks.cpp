#include "CallLinks.h"

#include "ClientSession.h"
#include "VTCore_AVChat.h"
#include "VTCore_SystemConfig.h"

#include <QDeadlineTimer>

TCallLinks CallLinksOf(std::function<TAVChatManager *()> calls, std::function<void()> ring)
{
    // The message numbers the frames arrive as: local voice, local picture,
    // remote voice, remote picture; 0 for none.
    TCallLinks links;
    links.Find = [calls](qint32 userId) { return ReadCall(calls(), userId); };
    links.Request = [calls](qint32 userId, bool voice, QObject *receiver) {
        if (TAVChatManager *manager = calls())
            manager->Request(userId, true, !voice, receiver, WM_LOCALAUDIODATA,
                             voice ? 0 : WM_LOCALVIDEODATA, WM_REMOTEAUDIODATA,
                             voice ? 0 : WM_REMOTEVIDEODATA);
    };
    links.Accept = [calls](qint32 userId, bool accept, bool voice, QObject *receiver) {
        TAVChatManager *manager = calls();
        if (!manager)
            return;
        if (!accept)
            return manager->Accept(userId, false, nullptr, 0, 0, 0, 0);
        manager->Accept(userId, true, receiver, WM_LOCALAUDIODATA, voice ? 0 : WM_LOCALVIDEODATA,
                        WM_REMOTEAUDIODATA, voice ? 0 : WM_REMOTEVIDEODATA);
    };
    links.GetBitmap = [calls](QImage &picture, const TVideoReplayData &frame) {
        const TAVChatManager *manager = calls();
        return manager && manager->GetBitmap(picture, frame);
    };
    links.DeleteAudio = [calls](const void *record) {
        if (TAVChatManager *manager = calls())
            manager->DeleteAudioReplayData(record);
    };
    links.DeleteVideo = [calls](const void *record) {
        if (TAVChatManager *manager = calls())
            manager->DeleteVideoReplayData(record);
    };
    links.Ring = std::move(ring);
    links.NowMs = [] { return QDeadlineTimer::current().deadline(); };
    return links;
}

TCallLinks DefaultCallLinks(TClientSession &session)
{
    return CallLinksOf([&session] { return session.AVChat(); },
                       [&session] {
                           if (TSystemConfig *config = session.SystemConfig())
                               config->SoundOptions.PlaySound_Multimedia();
                       });
}
