#pragma once
// What the chat window's call pages use of the call manager, as functions:
// the program's come from the session (DefaultCallLinks), the tests' from a
// fake manager. The window hands each its own receiver of frames. Ending a
// call goes to the session's manager itself.

#include "CallReads.h"

#include <QImage>
#include <QObject>

#include <functional>

class TClientSession;
struct TVideoReplayData;

struct TCallLinks {
    // The call with the peer, read under the manager's lock.
    std::function<TCallFacts(qint32 userId)> Find;
    // Offers a call; frames go to receiver.
    std::function<void(qint32 userId, bool voice, QObject *receiver)> Request;
    // Accepts (frames to receiver; pictures too unless voice) or refuses.
    std::function<void(qint32 userId, bool accept, bool voice, QObject *receiver)> Accept;
    // The checked picture of a frame; false when it is none.
    std::function<bool(QImage &picture, const TVideoReplayData &frame)> GetBitmap;
    // Hands a frame record back to the manager.
    std::function<void(const void *record)> DeleteAudio;
    std::function<void(const void *record)> DeleteVideo;
    // Asks for the multimedia sound once.
    std::function<void()> Ring;
    // The clock of the voice repaint throttle, in ms.
    std::function<qint64()> NowMs;
};
class TAVChatManager;
// The links to a call manager (null: no calls), ringing through ring.
TCallLinks CallLinksOf(std::function<TAVChatManager *()> calls, std::function<void()> ring);
// The session's manager, ringing with its sound options.
TCallLinks DefaultCallLinks(TClientSession &session);
