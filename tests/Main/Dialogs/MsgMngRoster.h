#pragma once
// Roster pieces the message-manager tests build their peers from.
#include "PeerRoster.h"

namespace MsgMngRoster
{

// The logged-in user of the tests.
inline constexpr qint32 Own = 10001;

inline TestPeer::TRosterContactGroup ContactGroup(qint32 id, const QString &name,
                                                  const QList<TestPeer::TRosterUser> &users)
{
    TestPeer::TRosterContactGroup group;
    group.ContactGroupId = id;
    group.ContactGroupName = name;
    for (const TestPeer::TRosterUser &user : users) {
        TestPeer::TRosterContact contact;
        contact.User = user;
        group.Contacts.append(contact);
    }
    return group;
}

// A group or room the own user made.
inline TestPeer::TRosterGroup Record(qint32 id, const QString &name)
{
    TestPeer::TRosterGroup group;
    group.Id = id;
    group.Name = name;
    group.CreatorId = group.OwnerId = Own;
    return group;
}

} // namespace MsgMngRoster
