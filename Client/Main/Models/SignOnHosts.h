#pragma once
// The hosts a link may carry the user's sign-on to: the messaging server's
// and those of the web applications in the catalogue (read under the
// catalogue's lock).

#include <QStringList>

class TClientSession;

// Empty without an engine.
QStringList SignOnHosts(const TClientSession &session);
