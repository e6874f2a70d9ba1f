#pragma once
// A session over a real engine's managers whose users are the bench's own,
// found by id as the engine finds its contacts: the windows read them through
// the session, as the program's do.

#include "../tests/Main/support/TestSession.h"
#include "EngineSession.h"

#include <QHash>

namespace BenchSession
{

// engine and users outlive the session built from the parts.
inline TSessionParts EngineParts(TVelotalkClient &engine, const QHash<qint32, TOtherUserPtr> &users)
{
    TSessionParts parts = EngineSessionParts(engine);
    parts.Engine = SessionTest::UsersEngine(users);
    return parts;
}

} // namespace BenchSession
