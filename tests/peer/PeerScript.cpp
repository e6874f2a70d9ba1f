#include "PeerScript.h"

namespace TestPeer
{

void TPeerScript::On(const QString &requestName, THandler handler)
{
    std::lock_guard lock(FLock);
    FRules.insert(requestName, std::move(handler));
}

void TPeerScript::Answer(const QString &requestName, const QList<TPeerMessage> &messages)
{
    On(requestName, [messages](const TBTDOC20 &) { return messages; });
}

void TPeerScript::Remove(const QString &requestName)
{
    std::lock_guard lock(FLock);
    FRules.remove(requestName);
}

void TPeerScript::SetFallback(THandler handler)
{
    std::lock_guard lock(FLock);
    FFallback = std::move(handler);
}

QList<TPeerMessage> TPeerScript::Reply(const TBTDOC20 &request) const
{
    THandler handler;
    {
        std::lock_guard lock(FLock);
        handler = FRules.value(request.Name(), FFallback);
    }
    return handler ? handler(request) : QList<TPeerMessage>{};
}

} // namespace TestPeer
