#pragma once
// What the test peer's main server answers: a request name maps to the
// messages sent back, the answer first and then any pushes.

#include "PeerFrames.h"

#include <QHash>
#include <QList>
#include <functional>
#include <mutex>

namespace TestPeer
{

class TPeerScript
{
public:
    using THandler = std::function<QList<TPeerMessage>(const TBTDOC20 &request)>;

    // Replaces any rule for requestName.
    void On(const QString &requestName, THandler handler);
    // A fixed reply: the same messages for every such request.
    void Answer(const QString &requestName, const QList<TPeerMessage> &messages);
    void Remove(const QString &requestName);
    // Used for requests that no rule names; none by default.
    void SetFallback(THandler handler);

    // The messages for a request; none when no rule matches.
    QList<TPeerMessage> Reply(const TBTDOC20 &request) const;

private:
    mutable std::mutex FLock;
    QHash<QString, THandler> FRules;
    THandler FFallback;
};

} // namespace TestPeer
