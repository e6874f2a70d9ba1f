#pragma once
// The search side of the test peer: answers "Search.SearchUsers" and
// "Search.SearchGroups" from a list of users and groups as a server would
// (criteria matched, one page cut out), and the questions about a user's
// join setting.

#include "PeerRoster.h"
#include "TestPeerServer.h"

#include <QHash>
#include <QList>

namespace TestPeer
{

// How others may add a user as a contact (0 anyone, 1 nobody, 2 confirm,
// 3 answer the question).
struct TJoinSetting {
    quint8 Setting = 0;
    QString Question;
    QString Answer;
};

struct TSearchModel {
    QList<TRosterUser> Users;
    QList<TRosterGroup> Groups;
    // By user id; a user not listed lets anyone add him.
    QHash<qint32, TJoinSetting> JoinSettings;
    // Non-zero: every search is refused with this code and no list.
    qint32 ErrorCode = 0;
};

// Installs the search and join-setting rules on the server. Users match when
// every given criterion matches (-1 or an empty text: not used; names
// compared as substrings, "param_online" 1 keeps users whose status is not
// 0); groups by the search type (1 id, 2 name substring, 0 all).
// "Search.ValidateUserJoinQuestion" answers "validateresult" 0 (passed) when
// the answer given is the user's (compared exactly), else 1, as the
// add-contact wizard reads it.
void InstallSearchScript(TTestPeerServer &server, const TSearchModel &model);

// The answers themselves, for tests that hand them to the client directly.
TPeerMessage MakeSearchUsersAnswer(const TSearchModel &model, const TBTDOC20 &request);
TPeerMessage MakeSearchGroupsAnswer(const TSearchModel &model, const TBTDOC20 &request);
TPeerMessage MakeJoinSettingAnswer(const TSearchModel &model, const TBTDOC20 &request);
TPeerMessage MakeValidateJoinAnswer(const TSearchModel &model, const TBTDOC20 &request);

} // namespace TestPeer
