#pragma once
// The search side of the test peer: answers "Search.SearchUsers" and
// "Search.SearchGroups" from a list of users and groups as a server would
// (criteria matched, one page cut out).

#include "PeerRoster.h"
#include "TestPeerServer.h"

#include <QList>

namespace TestPeer
{

struct TSearchModel {
    QList<TRosterUser> Users;
    QList<TRosterGroup> Groups;
    // Non-zero: every search is refused with this code and no list.
    qint32 ErrorCode = 0;
};

// Installs the two search rules on the server. Users match when every given
// criterion matches (-1 or an empty text: not used; names compared as
// substrings, "param_online" 1 keeps users whose status is not 0); groups by
// the search type (1 id, 2 name substring, 0 all).
void InstallSearchScript(TTestPeerServer &server, const TSearchModel &model);

// The answers themselves, for tests that hand them to the client directly.
TPeerMessage MakeSearchUsersAnswer(const TSearchModel &model, const TBTDOC20 &request);
TPeerMessage MakeSearchGroupsAnswer(const TSearchModel &model, const TBTDOC20 &request);

} // namespace TestPeer
