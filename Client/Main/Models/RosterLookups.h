#pragma once
// Who a key names among the users the session knows. Each manager is read
// under its own lock; what comes back is a plain id.

#include <QString>

class TClientSession;

// The id of the user the session knows by decimal id or login name: a
// contact first, then the organisation, then group and discussion-group
// members (the first hit wins); 0 for an empty key, a user nobody knows or a
// session without an engine.
qint32 FindOtherUserId(const TClientSession &session, const QString &key);
