#pragma once
// What a chat window reads of its call with a peer, copied under the call
// manager's lock: the window keeps only the peer's id, never the call
// itself, which the manager may free at any moment.

#include <QtGlobal>

class TAVChatManager;

struct TCallFacts {
    bool Exists = false;
    bool Voice = false; // audio without pictures: the voice page
    bool IsCaller = false;
    bool Answered = false; // past the offer: accepted or further
    bool Started = false;  // the devices are being or have been opened
};

// Nothing (Exists false) without a manager or a call with userId.
TCallFacts ReadCall(const TAVChatManager *calls, qint32 userId);
