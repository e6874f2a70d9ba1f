#pragma once
// Contact groups and contacts of a login answer, written briefly for the
// contacts view's tests.

#include "PeerRoster.h"

namespace ContactRoster
{

inline TestPeer::TRosterContact Contact(qint32 id, const QString &name, qint32 status = 0,
                                        qint32 order = 0)
{
    TestPeer::TRosterContact c;
    c.User.UserId = id;
    c.User.UserName = QStringLiteral("u%1").arg(id);
    c.User.ActualName = name;
    c.User.LoginStatus = status;
    c.User.OrderValue = order;
    return c;
}

inline TestPeer::TRosterContactGroup Group(qint32 id, const QString &name,
                                           QList<TestPeer::TRosterContact> contacts = {})
{
    TestPeer::TRosterContactGroup g;
    g.ContactGroupId = id;
    g.ContactGroupName = name;
    g.Contacts = std::move(contacts);
    return g;
}

} // namespace ContactRoster
