#include "CallReads.h"

#include "VTCore_AVChat.h"

namespace
{

// The manager's list lock for one read.
class TCallsLock
{
public:
    explicit TCallsLock(const TAVChatManager &calls) : FCalls(calls) { FCalls.Lock(); }
    ~TCallsLock() { FCalls.UnLock(); }
    TCallsLock(const TCallsLock &) = delete;
    TCallsLock &operator=(const TCallsLock &) = delete;

private:
    const TAVChatManager &FCalls;
};

} // namespace

TCallFacts ReadCall(const TAVChatManager *calls, qint32 userId)
{
    TCallFacts facts;
    if (!calls)
        return facts;
    TCallsLock guard(*calls);
    const TAVChatSessionPtr session = calls->FindSession(userId, false);
    if (!session)
        return facts;
    facts.Exists = true;
    facts.Voice = session->AudioChat && !session->VideoChat;
    facts.IsCaller = session->IsCaller;
    facts.Answered = session->Stage != TP2PSession::TStage::Offered;
    facts.Started = session->Stage == TP2PSession::TStage::Started;
    return facts;
}
