#pragma once
// What the contact dialogs read of the session: a user by id wherever the
// session knows him (the engine's lists, then the last user search), whether
// he is a contact, the contact groups a new contact may go into, and the
// last search pages. Each copies what it returns under the managers' locks.

#include "VTCore_OtherUser.h"

#include <QString>
#include <memory>
#include <vector>

class TClientSession;
class TContact;
class TGroup;

struct TContactGroupChoice {
    qint32 Id = 0;
    QString Name;
    friend bool operator==(const TContactGroupChoice &, const TContactGroupChoice &) = default;
};

// The engine's lists first, then the last user search; null when neither
// knows userId.
TOtherUserPtr FindProfileUser(TClientSession &session, qint32 userId);
bool IsContactOf(TClientSession &session, qint32 userId);
// The contact groups in the manager's order.
std::vector<TContactGroupChoice> ContactGroupChoices(TClientSession &session);
std::vector<std::shared_ptr<TContact>> LastUserResults(TClientSession &session);
std::vector<std::shared_ptr<TGroup>> LastGroupResults(TClientSession &session);
bool IsGroupMemberOf(TClientSession &session, qint32 groupId);
