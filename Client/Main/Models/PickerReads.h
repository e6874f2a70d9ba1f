#pragma once
// What the contact picker reads of the managers, each list under its own
// manager's lock: the organisation tree, the contact groups with each
// contact's name and desktop status, the address list, and the names a
// picked user is answered with. The picker keeps these copies and no record.

#include "AddressListReads.h"
#include "DepartmentReads.h"

#include <QString>
#include <memory>
#include <vector>

class TClientSession;

struct TPickerContact {
    qint32 UserId = 0;
    QString Name; // the display name without the id
    quint8 Sex = 0;
    quint8 LoginStatus = 0;
    std::weak_ptr<TOtherUser> Person; // for the face
    QString Account;                  // the login name
};

struct TPickerContactGroup {
    qint32 Id = 0;
    QString Name;
    std::vector<TPickerContact> Contacts; // in the manager's order
};

struct TPickerSources {
    TDepartTreeCopy Departs;
    std::vector<TPickerContactGroup> ContactGroups; // in the manager's order
    TAddrLstTreeCopy AddressList;
};

// The session's lists; the address list only when asked for.
TPickerSources ReadPickerSources(TClientSession &session, bool withAddressList);
std::vector<TPickerContactGroup> ReadPickerContacts(TClientSession &session);

// A user's nickname and actual name, wherever the session knows him; empty
// for a user it does not.
struct TPickedUserNames {
    QString NickName;
    QString ActualName;
};
TPickedUserNames ReadPickedUserNames(TClientSession &session, qint32 userId);
