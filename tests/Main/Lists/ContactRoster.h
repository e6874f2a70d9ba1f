#pragma once
// The roster of a login answer (contact groups and contacts, groups and
// rooms), written briefly for the list views' tests.

#include "PeerLogin.h"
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

// A group or a room owned (and made) by owner.
inline TestPeer::TRosterGroup GroupRecord(qint32 id, const QString &name, qint32 owner = 55)
{
    TestPeer::TRosterGroup g;
    g.Id = id;
    g.Name = name;
    g.CreatorId = owner;
    g.OwnerId = owner;
    g.MyMsgHintSetting = 1;
    return g;
}

// The login answer of the test peer's user with roster's lists.
inline TestPeer::TLoginScript RosterLogin(const TestPeer::TPeerRoster &roster)
{
    TestPeer::TLoginScript script;
    script.Answer.User(TestPeer::TPeerUser{});
    script.Answer.AddSection(
        [roster](TBTNode20 &top) { TestPeer::AppendRosterNodes(top, roster); });
    return script;
}

} // namespace ContactRoster
