// The test peer checks the member requests of groups and rooms as a server
// would, whatever the client checked: a request the requester has no right
// to make (a forged one from a plain member, one about the owner or himself,
// an outside user made manager of an enterprise owner's record) is answered
// with an error and changes nothing; a manager's request goes through.
#include "PeerRoster.h"

#include <gtest/gtest.h>

namespace
{

using namespace TestPeer;

constexpr qint32 Owner = 7;
constexpr qint32 Manager = 8;
constexpr qint32 Plain = 9;
constexpr qint32 Outsider = 10;

TRosterMember Member(qint32 id, bool manager, qint16 userType = 1)
{
    TRosterUser user;
    user.UserId = id;
    user.UserType = userType;
    return MakeMember(user, manager);
}

TPeerRoster Roster()
{
    TPeerRoster roster;
    for (const auto &[list, id] :
         {std::pair{&TPeerRoster::Groups, 40}, std::pair{&TPeerRoster::Rooms, 60}}) {
        TRosterGroup record;
        record.Id = id;
        record.OwnerId = Owner;
        record.OwnerUserType = 1;
        record.Members = {Member(Owner, true), Member(Manager, true), Member(Plain, false),
                          Member(Outsider, false, 0)};
        (roster.*list).append(record);
    }
    return roster;
}

struct TAnswer {
    qint32 ErrorCode = -1;
    QList<qint32> Members;
    QList<qint32> Managers;
};

TAnswer Ask(qint32 requester, bool room, const QString &action, const char *idNode, qint32 id)
{
    TPeerRosterService service(Roster(), requester);
    const QString word = room ? QStringLiteral("Room") : QStringLiteral("Group");
    TBTDOC20 request;
    request.SetName(word + QStringLiteral("s.") + action.arg(word));
    request.TopNode()->AddInt32(word.toLower() + QStringLiteral("id"), room ? 60 : 40);
    request.TopNode()->AddInt32(QLatin1String(idNode), id);
    request.TopNode()->AddInt32(QStringLiteral("ismanager"), 1);
    TAnswer answer;
    const QList<TPeerMessage> messages = service.Answer(request);
    if (messages.size() != 1)
        return answer;
    TBTDOC20 ack;
    ack.LoadFromBytes(messages[0].Document);
    answer.ErrorCode = ack.ReadInt32(QStringLiteral("errorcode"));
    const TPeerRoster after = service.Roster();
    for (const TRosterMember &m : (room ? after.Rooms : after.Groups).at(0).Members) {
        answer.Members << m.User.UserId;
        if (m.IsManager)
            answer.Managers << m.User.UserId;
    }
    return answer;
}

TEST(MemberRights, ThePeerRefusesWhatOnlyAManagerMayAskAndChangesNothing)
{
    const QList<qint32> all{Owner, Manager, Plain, Outsider};
    const QList<qint32> managers{Owner, Manager};
    struct TCase {
        const char *Name;
        qint32 Requester;
        const char *Action;
        const char *IdNode;
        qint32 Id;
        bool Refused;
    } cases[] = {
        {"a plain member adds (forged)", Plain, "Add%1Member", "userid", 50, true},
        {"a plain member removes (forged)", Plain, "Remove%1Member", "memberid", Manager, true},
        {"a plain member sets a manager (forged)", Plain, "Set%1Manager", "memberid", Plain, true},
        {"a manager removes the owner", Manager, "Remove%1Member", "memberid", Owner, true},
        {"a manager removes himself", Manager, "Remove%1Member", "memberid", Manager, true},
        {"a manager sets the owner", Manager, "Set%1Manager", "memberid", Owner, true},
        {"an outsider made manager", Owner, "Set%1Manager", "memberid", Outsider, true},
        {"a member added twice", Owner, "Add%1Member", "userid", Plain, true},
        {"a manager adds", Manager, "Add%1Member", "userid", 50, false},
        {"the owner removes", Owner, "Remove%1Member", "memberid", Plain, false},
        {"the owner sets a manager", Owner, "Set%1Manager", "memberid", Plain, false},
    };
    for (const bool room : {false, true})
        for (const TCase &c : cases) {
            const TAnswer answer = Ask(c.Requester, room, QLatin1String(c.Action), c.IdNode, c.Id);
            EXPECT_EQ(answer.ErrorCode, c.Refused ? MemberRefusedCode : 0) << c.Name << room;
            if (c.Refused) {
                EXPECT_EQ(answer.Members, all) << c.Name;
                EXPECT_EQ(answer.Managers, managers) << c.Name;
            }
        }
    EXPECT_TRUE(
        Ask(Owner, false, QStringLiteral("Add%1Member"), "userid", 50).Members.contains(50));
    EXPECT_FALSE(Ask(Owner, true, QStringLiteral("Remove%1Member"), "memberid", Plain)
                     .Members.contains(Plain));
    EXPECT_TRUE(Ask(Owner, false, QStringLiteral("Set%1Manager"), "memberid", Plain)
                    .Managers.contains(Plain));
}

} // namespace
