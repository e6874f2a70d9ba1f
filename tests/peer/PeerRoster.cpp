#include "PeerRoster.h"

#include <QDateTime>

#include <algorithm>

namespace TestPeer
{

namespace
{

const QString AckSuffix = QStringLiteral("[ACK]");

TDateTime UtcNow()
{
    return DateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
}

// ---- Row writers ----------------------------------------------------------------

// The profile columns of a contact row from "$8" on; department-user rows
// carry them 6 lower.
void AddProfileColumns(TBTNode20 &row, const TRosterUser &u, int shift)
{
    const auto key = [shift](int column, int sub = -1) {
        QString k = u'$' + QString::number(column - shift);
        if (sub >= 0)
            k += u'.' + QString::number(sub);
        return k;
    };
    row.AddWideString(key(8), u.UserName);
    row.AddInt16(key(9), u.UserType);
    row.AddWideString(key(10), u.NickName);
    row.AddWideString(key(10, 1), u.Signature);
    row.AddWideString(key(11), u.ActualName);
    row.AddInt16(key(12), u.Sex);
    row.AddWideString(key(12, 1), u.Telephone);
    row.AddWideString(key(12, 5), u.Mobile);
    row.AddWideString(key(12, 9), u.RoomNumber);
    row.AddInt32(key(13), u.DepartId);
    row.AddWideString(key(14), u.DepartName);
    row.AddWideString(key(14, 1), u.JobTitle);
    row.AddWideString(key(14, 2), u.JobNumber);
    row.AddWideString(key(14, 3), u.CarNumber);
    row.AddWideString(key(15), u.FaceFile);
    row.AddWideString(key(16), u.PhotoFile);
    // "integer" columns: the server's width varies; the client keeps the low byte.
    row.AddInt32(key(17), u.LoginStatus);
    row.AddInt32(key(17, 1), u.MobileLoginStatus);
    row.AddInt32(key(18), u.OrderValue);
    row.AddDateTime(key(20), u.ModifyTime);
}

// The profile as named nodes (answers and pushes).
void AddProfileNodes(TBTNode20 &top, const TRosterUser &u)
{
    top.AddWideString(QStringLiteral("username"), u.UserName);
    top.AddInt16(QStringLiteral("usertype"), u.UserType);
    top.AddWideString(QStringLiteral("nickname"), u.NickName);
    top.AddWideString(QStringLiteral("signature"), u.Signature);
    top.AddWideString(QStringLiteral("actualname"), u.ActualName);
    top.AddInt16(QStringLiteral("sex"), u.Sex);
    top.AddWideString(QStringLiteral("telephone"), u.Telephone);
    top.AddWideString(QStringLiteral("mobile"), u.Mobile);
    top.AddWideString(QStringLiteral("fax"), QString());
    top.AddWideString(QStringLiteral("email"), QString());
    top.AddWideString(QStringLiteral("roomnumber"), u.RoomNumber);
    top.AddWideString(QStringLiteral("carnumber"), u.CarNumber);
    top.AddInt32(QStringLiteral("departid"), u.DepartId);
    top.AddWideString(QStringLiteral("departname"), u.DepartName);
    top.AddWideString(QStringLiteral("jobtitle"), u.JobTitle);
    top.AddWideString(QStringLiteral("jobnumber"), u.JobNumber);
    top.AddWideString(QStringLiteral("facefile"), u.FaceFile);
    top.AddWideString(QStringLiteral("photofile"), u.PhotoFile);
    top.AddUInt8(QStringLiteral("loginstatus"), quint8(u.LoginStatus));
    top.AddUInt8(QStringLiteral("mobileloginstatus"), quint8(u.MobileLoginStatus));
}

// ---- Generator helpers --------------------------------------------------------------

// A small deterministic generator, so every run builds the same roster.
class TRandom
{
public:
    explicit TRandom(quint32 seed) : FState(seed) {}
    quint32 Next(quint32 bound)
    {
        FState = FState * 1664525u + 1013904223u;
        return bound ? (FState >> 8) % bound : 0;
    }

private:
    quint32 FState;
};

const char16_t *const Surnames[] = {u"王", u"李", u"张", u"刘", u"陈", u"杨", u"赵", u"黄"};
const char16_t *const GivenNames[] = {u"伟", u"芳", u"娜", u"敏", u"静", u"强", u"磊", u"洋"};
const char16_t *const JobTitles[] = {u"工程师", u"经理", u"主管", u"助理", u"总监"};
// The order value of each title: directors, then managers, then leads head
// their department's list; everybody else keeps the roster's order.
const qint32 JobOrderValues[] = {0, 20, 10, 0, 30};

TRosterUser MakeUser(qint32 id, const TRosterDepartment &department, TRandom &random,
                     int onlinePercent)
{
    TRosterUser u;
    u.UserId = id;
    u.UserName = QStringLiteral("user%1").arg(id);
    u.NickName = QStringLiteral("nick%1").arg(id);
    u.Signature = QStringLiteral(u"今天也要加油 %1").arg(id);
    u.ActualName = QString::fromUtf16(Surnames[random.Next(8)]) +
                   QString::fromUtf16(GivenNames[random.Next(8)]) + QString::number(id % 1000);
    u.Sex = qint16(1 + random.Next(2));
    u.Telephone = QStringLiteral("010-6%1").arg(id, 7, 10, QLatin1Char('0'));
    u.Mobile = QStringLiteral("138%1").arg(id, 8, 10, QLatin1Char('0'));
    u.RoomNumber = QStringLiteral("A-%1").arg(100 + id % 900);
    u.DepartId = qint32(department.DepartId);
    u.DepartName = department.DepartName;
    const quint32 job = random.Next(5);
    u.JobTitle = QString::fromUtf16(JobTitles[job]);
    u.OrderValue = JobOrderValues[job];
    u.JobNumber = QStringLiteral("E%1").arg(id);
    u.CarNumber = id % 5 == 0 ? QStringLiteral(u"京A%1").arg(id % 100000) : QString();
    u.FaceFile = QStringLiteral("face_%1.png").arg(id);
    u.PhotoFile = QStringLiteral("photo_%1.jpg").arg(id);
    u.LoginStatus = int(random.Next(100)) < onlinePercent ? 1 : 0;
    u.MobileLoginStatus = 0;
    u.ModifyTime = 45000.5;
    return u;
}

TRosterGroup MakeGroup(qint32 id, const QString &name, qint32 ownId, qint32 ownerId,
                       const QList<TRosterUser> &users, int firstUser, int members)
{
    TRosterGroup g;
    g.Id = id;
    g.Name = name;
    g.Introduction = QStringLiteral(u"%1 的介绍").arg(name);
    g.Notice = QStringLiteral(u"本周例会改到周三");
    g.JoinSetting = 1;
    g.CreatorId = ownerId;
    g.OwnerId = ownerId;
    g.CreateTime = 45000.0;
    g.MyIsManager = ownerId == ownId ? 1 : 0;
    g.MyLastRecvMsgSid = 5000000000LL + id;
    g.MyLastReadMsgSid = 5000000000LL + id - 3;
    g.MyMsgHintSetting = 0;
    g.MyJoinTime = 45001.0;
    if (users.isEmpty())
        return g;
    for (int k = 0; k < members; ++k) {
        const TRosterUser &u = users[(firstUser + k) % users.size()];
        g.Members.append(MakeMember(u, u.UserId == ownerId));
    }
    return g;
}

} // namespace

void AddMemberNodes(TBTNode20 &top, const TRosterMember &m)
{
    top.AddInt32(QStringLiteral("memberid"), m.User.UserId);
    top.AddInt16(QStringLiteral("ismanager"), m.IsManager);
    top.AddUInt8(QStringLiteral("msghintsetting"), quint8(m.MsgHintSetting));
    top.AddInt16(QStringLiteral("modifycardbymng"), m.ModifyCardByMng);
    top.AddInt64(QStringLiteral("lastrecvmsgsid"), m.LastRecvMsgSid);
    top.AddWideString(QStringLiteral("card_name"), m.CardName);
    top.AddUInt8(QStringLiteral("card_sex"), quint8(m.CardSex));
    top.AddWideString(QStringLiteral("card_number"), m.CardNumber);
    top.AddWideString(QStringLiteral("card_email"), m.CardEmail);
    top.AddWideString(QStringLiteral("card_remark"), m.CardRemark);
    top.AddDateTime(QStringLiteral("jointime"), m.JoinTime);
    AddProfileNodes(top, m.User);
}

TRosterMember MakeMember(const TRosterUser &user, bool manager)
{
    TRosterMember m;
    m.User = user;
    m.IsManager = manager ? 1 : 0;
    m.CardName = user.ActualName;
    m.CardSex = user.Sex;
    m.JoinTime = 45100.25;
    return m;
}

// ---- Login answer lists ----------------------------------------------------------------

void AddDepartmentRows(TBTNode20 &top, const QList<TRosterDepartment> &departments)
{
    TBTNode20 *list = top.AddDirectory(QStringLiteral("departments"));
    for (const TRosterDepartment &d : departments) {
        TBTNode20 *row = list->AddDirectory(QStringLiteral("department"));
        row->AddInt64(QStringLiteral("$1"), d.DepartId);
        row->AddWideString(QStringLiteral("$2"), d.DepartName);
        row->AddInt64(QStringLiteral("$3"), d.ParentDepartId);
        row->AddInt16(QStringLiteral("$4"), d.DepartType);
    }
}

void AddDepartmentUserRows(TBTNode20 &top, const QList<TRosterUser> &users)
{
    TBTNode20 *list = top.AddDirectory(QStringLiteral("departmentusers"));
    for (const TRosterUser &u : users) {
        TBTNode20 *row = list->AddDirectory(QStringLiteral("user"));
        row->AddInt32(QStringLiteral("$1"), u.UserId);
        AddProfileColumns(*row, u, 6);
    }
}

void AddContactGroupRows(TBTNode20 &top, const QList<TRosterContactGroup> &groups)
{
    TBTNode20 *list = top.AddDirectory(QStringLiteral("contactgroups"));
    for (const TRosterContactGroup &g : groups) {
        TBTNode20 *row = list->AddDirectory(QStringLiteral("contactgroup"));
        row->AddInt32(QStringLiteral("$1"), g.ContactGroupId);
        row->AddWideString(QStringLiteral("$2"), g.ContactGroupName);
        row->AddInt16(QStringLiteral("$3"), g.HideWhenOnline);
        row->AddInt16(QStringLiteral("$4"), g.OnlineWhenHide);
        row->AddInt16(QStringLiteral("$5"), g.RemindMeWhenLogin);
        row->AddInt16(QStringLiteral("$6"), g.NoMessage);
        TBTNode20 *contacts = row->AddDirectory(QStringLiteral("contacts"));
        for (const TRosterContact &c : g.Contacts) {
            TBTNode20 *contact = contacts->AddDirectory(QStringLiteral("contact"));
            contact->AddInt32(QStringLiteral("$1"), c.User.UserId);
            contact->AddInt32(QStringLiteral("$2"), g.ContactGroupId);
            contact->AddWideString(QStringLiteral("$3"), c.RemarkName);
            contact->AddInt16(QStringLiteral("$4"), c.HideWhenOnline);
            contact->AddInt16(QStringLiteral("$5"), c.OnlineWhenHide);
            contact->AddInt16(QStringLiteral("$6"), c.RemindMeWhenLogin);
            contact->AddInt16(QStringLiteral("$7"), c.NoMessage);
            AddProfileColumns(*contact, c.User, 0);
        }
    }
}

void AddGroupRows(TBTNode20 &top, const QString &listNode, const QList<TRosterGroup> &groups)
{
    TBTNode20 *list = top.AddDirectory(listNode);
    for (const TRosterGroup &g : groups) {
        TBTNode20 *row = list->AddDirectory(QStringLiteral("entry"));
        row->AddInt32(QStringLiteral("$1"), g.Id);
        row->AddWideString(QStringLiteral("$2"), g.Name);
        row->AddWideString(QStringLiteral("$3"), g.Introduction);
        row->AddWideString(QStringLiteral("$4"), g.Notice);
        row->AddInt32(QStringLiteral("$5"), g.JoinSetting);
        row->AddInt32(QStringLiteral("$6"), g.CreatorId);
        row->AddInt32(QStringLiteral("$7"), g.OwnerId);
        row->AddInt16(QStringLiteral("$8"), g.OwnerUserType);
        row->AddDateTime(QStringLiteral("$9"), g.CreateTime);
        row->AddInt16(QStringLiteral("$10"), g.MyIsManager);
        row->AddInt64(QStringLiteral("$11"), g.MyLastRecvMsgSid);
        row->AddInt64(QStringLiteral("$11.1"), g.MyLastReadMsgSid);
        row->AddInt32(QStringLiteral("$12"), g.MyMsgHintSetting);
        row->AddInt16(QStringLiteral("$13"), g.MyModifyCardByMng);
        row->AddWideString(QStringLiteral("$14"), g.MyCardName);
        row->AddInt16(QStringLiteral("$15"), qint16(g.MyCardSex));
        row->AddWideString(QStringLiteral("$16"), g.MyCardNumber);
        row->AddWideString(QStringLiteral("$17"), g.MyCardEmail);
        row->AddWideString(QStringLiteral("$18"), g.MyCardRemark);
        row->AddDateTime(QStringLiteral("$19"), g.MyJoinTime);
    }
}

void AddRecentItemRows(TBTNode20 &top, const QList<TRosterRecentItem> &items)
{
    TBTNode20 *list = top.AddDirectory(QStringLiteral("items"));
    for (const TRosterRecentItem &i : items) {
        TBTNode20 *row = list->AddDirectory(QStringLiteral("item"));
        row->AddInt32(QStringLiteral("itemtype"), i.ItemType);
        row->AddWideString(QStringLiteral("itemvalue"), i.ItemValue);
        row->AddInt64(QStringLiteral("sid"), i.Sid);
        row->AddDateTime(QStringLiteral("createtime"), i.CreateTime);
    }
}

void AppendRosterNodes(TBTNode20 &top, const TPeerRoster &roster)
{
    AddDepartmentRows(top, roster.Departments);
    AddDepartmentUserRows(top, roster.DepartmentUsers);
    AddContactGroupRows(top, roster.ContactGroups);
    AddGroupRows(top, QStringLiteral("groups"), roster.Groups);
    AddGroupRows(top, QStringLiteral("rooms"), roster.Rooms);
    AddRecentItemRows(top, roster.RecentItems);
    AddAddressBookRows(top, roster.AddressBook);
}

// ---- Generated rosters ------------------------------------------------------------------

TRosterUser MakeRosterUser(qint32 userId, qint32 departId, const QString &actualName,
                           qint32 loginStatus)
{
    TRosterUser user;
    user.UserId = userId;
    user.UserName = QStringLiteral("u%1").arg(userId);
    user.ActualName = actualName;
    user.DepartId = departId;
    user.LoginStatus = loginStatus;
    return user;
}

TPeerRoster MakeRoster(const TRosterShape &shape)
{
    TPeerRoster roster;
    TRandom random(20240601u);

    const int topLevel = std::max(1, shape.Departments / 10);
    for (int i = 0; i < shape.Departments; ++i) {
        TRosterDepartment d;
        d.DepartId = 100 + i;
        d.DepartName = QStringLiteral(u"研发中心第%1部").arg(i + 1);
        d.ParentDepartId = i < topLevel ? 0 : 100 + qint64(random.Next(quint32(i)));
        d.DepartType = i < topLevel ? 1 : 0;
        roster.Departments.append(d);
    }

    for (int i = 0; i < shape.DepartmentUsers && !roster.Departments.isEmpty(); ++i) {
        const TRosterDepartment &d = roster.Departments[i % roster.Departments.size()];
        roster.DepartmentUsers.append(
            MakeUser(shape.OwnUserId + i, d, random, i == 0 ? 100 : shape.OnlinePercent));
    }

    const QString fixedGroupNames[] = {QStringLiteral(u"我的好友"), QStringLiteral(u"陌生人"),
                                       QStringLiteral(u"黑名单")};
    for (int k = 0; k < shape.ContactGroups; ++k) {
        TRosterContactGroup g;
        g.ContactGroupId = k < 3 ? k : 100 + k;
        g.ContactGroupName = k < 3 ? fixedGroupNames[k] : QStringLiteral(u"同事%1").arg(k);
        roster.ContactGroups.append(g);
    }
    // Contacts come from the organisation, the logged-in user left out.
    const QList<TRosterUser> others = roster.DepartmentUsers.mid(1);
    for (int j = 0; j < shape.Contacts && !others.isEmpty() && shape.ContactGroups > 0; ++j) {
        TRosterContact c;
        c.User = others[j % others.size()];
        c.RemarkName = j % 4 == 0 ? QStringLiteral(u"老%1").arg(j) : QString();
        roster.ContactGroups[j % shape.ContactGroups].Contacts.append(c);
    }

    for (int k = 0; k < shape.Groups; ++k) {
        const qint32 owner =
            k % 3 == 0 ? shape.OwnUserId
                       : (others.isEmpty() ? shape.OwnUserId : others[k % others.size()].UserId);
        TRosterGroup g = MakeGroup(200000 + k, QStringLiteral(u"项目群%1").arg(k), shape.OwnUserId,
                                   owner, roster.DepartmentUsers, k * 7, shape.MembersPerGroup);
        roster.Groups.append(g);
    }
    for (int k = 0; k < shape.Rooms; ++k) {
        TRosterGroup r =
            MakeGroup(300000 + k, QStringLiteral(u"讨论组%1").arg(k), shape.OwnUserId,
                      shape.OwnUserId, roster.DepartmentUsers, k * 5, shape.MembersPerGroup);
        roster.Rooms.append(r);
    }

    for (int i = 0; i < shape.RecentItems; ++i) {
        TRosterRecentItem item;
        item.Sid = 7000 + i;
        item.CreateTime = 45200.0 - i;
        const int kind = i % 3;
        if (kind == 0 && shape.Contacts > 0 && !others.isEmpty()) {
            item.ItemType = 1;
            item.ItemValue = QString::number(
                others[(i / 3) % std::min<qsizetype>(shape.Contacts, others.size())].UserId);
        } else if (kind == 1 && !roster.Groups.isEmpty()) {
            item.ItemType = 2;
            item.ItemValue = QString::number(roster.Groups[(i / 3) % roster.Groups.size()].Id);
        } else if (!roster.Rooms.isEmpty()) {
            item.ItemType = 3;
            item.ItemValue = QString::number(roster.Rooms[(i / 3) % roster.Rooms.size()].Id);
        } else {
            continue;
        }
        roster.RecentItems.append(item);
    }
    roster.AddressBook = MakeAddressBook(shape.AddrLstCategories, shape.AddrLstCardsPerCategory);
    return roster;
}

// ---- Answers ---------------------------------------------------------------------------

// The names in which the group and room answers differ.
namespace
{

// The owner, or a member made manager (the own record's flag when the
// member list was never filled).
bool ManagesGroup(const TRosterGroup &group, qint32 requester)
{
    const auto own =
        std::find_if(group.Members.cbegin(), group.Members.cend(),
                     [&](const TRosterMember &m) { return m.User.UserId == requester; });
    return group.OwnerId == requester ||
           (own != group.Members.cend() ? own->IsManager == 1 : group.MyIsManager == 1);
}

} // namespace

qint32 MemberRequestRefusal(TMemberRequest request, const TRosterGroup *group,
                            const TRosterMember *member, qint32 addedUserId, qint32 requester)
{
    if (request == TMemberRequest::None)
        return 0;
    if (!group)
        return MemberRefusedCode;
    if (!ManagesGroup(*group, requester))
        return MemberRefusedCode;
    if (request == TMemberRequest::Add) {
        const bool already =
            std::any_of(group->Members.cbegin(), group->Members.cend(),
                        [&](const TRosterMember &m) { return m.User.UserId == addedUserId; });
        return addedUserId <= 0 || already ? MemberRefusedCode : 0;
    }
    if (!member || member->User.UserId == group->OwnerId || member->User.UserId == requester)
        return MemberRefusedCode;
    // An outside user never manages an enterprise owner's group.
    if (request == TMemberRequest::SetManager && group->OwnerUserType == 1 &&
        member->User.UserType == 0)
        return MemberRefusedCode;
    return 0;
}

qint32 ManageRequestRefusal(TManageRequest request, const TRosterGroup *group,
                            const TRosterMember *member, qint32 userId, qint32 requester)
{
    if (request == TManageRequest::None)
        return 0;
    if (!group)
        return MemberRefusedCode;
    switch (request) {
    case TManageRequest::Modify:
        return ManagesGroup(*group, requester) ? 0 : MemberRefusedCode;
    case TManageRequest::ChangeOwner:
        return group->OwnerId == requester && userId != requester && member ? 0 : MemberRefusedCode;
    case TManageRequest::ModifyMember:
        return userId == requester || (member && ManagesGroup(*group, requester))
                   ? 0
                   : MemberRefusedCode;
    case TManageRequest::None:
        break;
    }
    return 0;
}

struct TPeerRosterService::TSide {
    QString Module;      // "Groups"
    QString Word;        // "Group"
    QString IdNode;      // "groupid"
    QString NameNode;    // "groupname"
    QString MembersNode; // "groupmembers"
    QList<TRosterGroup> TPeerRoster::*List;
};

TPeerRosterService::TPeerRosterService(TPeerRoster roster, qint32 ownUserId)
    : FRoster(std::move(roster)), FOwnUserId(ownUserId)
{
}

void TPeerRosterService::Install(TPeerScript &script)
{
    const QStringList names = {
        QStringLiteral("Contacts.AddContact"),
        QStringLiteral("Contacts.AddContactGroup"),
        QStringLiteral("Contacts.ChangeContactGroupName"),
        QStringLiteral("Contacts.ChangeContactGroupSetting"),
        QStringLiteral("Contacts.ChangeContactRemarkName"),
        QStringLiteral("Contacts.ChangeContactSetting"),
        QStringLiteral("Contacts.MoveContact"),
        QStringLiteral("Contacts.MoveToBlackList"),
        QStringLiteral("Contacts.RemoveContact"),
        QStringLiteral("Contacts.RemoveContactGroup"),
        QStringLiteral("RecentItems.AddRecentItem"),
        QStringLiteral("RecentItems.RemoveRecentItem"),
        QStringLiteral("Users.ChangeLinkDepart"),
    };
    for (const QString &name : names + AddressBookRequestNames())
        script.On(name, [this](const TBTDOC20 &request) { return Answer(request); });
    for (const QString &module : {QStringLiteral("Groups"), QStringLiteral("Rooms")}) {
        const QString word = module.chopped(1);
        for (const QString &action :
             {QStringLiteral("Add%1"), QStringLiteral("Modify%1"), QStringLiteral("Remove%1"),
              QStringLiteral("Exit%1"), QStringLiteral("Change%1Owner"),
              QStringLiteral("Get%1Members"), QStringLiteral("Add%1Member"),
              QStringLiteral("Remove%1Member"), QStringLiteral("Set%1Manager"),
              QStringLiteral("Modify%1Member")})
            script.On(module + u'.' + action.arg(word),
                      [this](const TBTDOC20 &request) { return Answer(request); });
    }
}

void TPeerRosterService::SetErrorCode(const QString &requestName, qint32 code)
{
    std::lock_guard guard(FLock);
    if (code == 0)
        FErrorCodes.remove(requestName);
    else
        FErrorCodes.insert(requestName, code);
}

TPeerRoster TPeerRosterService::Roster() const
{
    std::lock_guard guard(FLock);
    return FRoster;
}

TRosterUser TPeerRosterService::ProfileOf(qint32 userId) const
{
    for (const TRosterUser &u : FRoster.DepartmentUsers)
        if (u.UserId == userId)
            return u;
    TRosterUser u;
    u.UserId = userId;
    u.UserName = QStringLiteral("user%1").arg(userId);
    u.NickName = QStringLiteral("nick%1").arg(userId);
    return u;
}

QList<TPeerMessage> TPeerRosterService::Answer(const TBTDOC20 &request)
{
    std::lock_guard guard(FLock);
    const QString name = request.Name();
    TBTDOC20 ack;
    ack.SetName(name + AckSuffix);
    const auto error = FErrorCodes.constFind(name);
    ack.TopNode()->AddInt32(QStringLiteral("errorcode"),
                            error == FErrorCodes.cend() ? 0 : error.value());
    if (error != FErrorCodes.cend())
        return {MakeMessage(ack)};
    const qsizetype dot = name.indexOf(u'.');
    const QString module = name.left(dot);
    const QString action = name.mid(dot + 1);
    static const TSide groups{QStringLiteral("Groups"),       QStringLiteral("Group"),
                              QStringLiteral("groupid"),      QStringLiteral("groupname"),
                              QStringLiteral("groupmembers"), &TPeerRoster::Groups};
    static const TSide rooms{QStringLiteral("Rooms"),       QStringLiteral("Room"),
                             QStringLiteral("roomid"),      QStringLiteral("roomname"),
                             QStringLiteral("roommembers"), &TPeerRoster::Rooms};
    if (module == QLatin1String("Contacts"))
        return AnswerContacts(action, request, ack);
    if (module == QLatin1String("Groups"))
        return AnswerGroups(groups, action, request, ack);
    if (module == QLatin1String("Rooms"))
        return AnswerGroups(rooms, action, request, ack);
    if (module == QLatin1String("RecentItems"))
        return AnswerRecentItems(action, request, ack);
    if (name == QLatin1String("Users.ChangeLinkDepart"))
        return AnswerChangeLinkDepart(request, ack);
    if (module == QLatin1String("AddressList"))
        return AnswerAddressBook(FRoster.AddressBook, action, request, ack);
    return {};
}

QList<TPeerMessage> TPeerRosterService::AnswerChangeLinkDepart(const TBTDOC20 &request,
                                                               TBTDOC20 &ack)
{
    // The linked department must be one of the organisation's (0 clears it).
    const qint32 departId = request.ReadInt32(QStringLiteral("linkdepartid"));
    const bool known =
        departId == 0 || std::any_of(FRoster.Departments.cbegin(), FRoster.Departments.cend(),
                                     [departId](const TRosterDepartment &depart) {
                                         return depart.DepartId == departId;
                                     });
    TBTDOC20 answer;
    answer.SetName(ack.Name());
    answer.TopNode()->AddInt32(QStringLiteral("errorcode"), known ? 0 : 1);
    if (known)
        answer.TopNode()->AddInt32(QStringLiteral("linkdepartid"), departId);
    return {MakeMessage(answer)};
}

QList<TPeerMessage> TPeerRosterService::AnswerContacts(const QString &action,
                                                       const TBTDOC20 &request, TBTDOC20 &ack)
{
    TBTNode20 &top = *ack.TopNode();
    auto &groups = FRoster.ContactGroups;
    const auto findGroup = [&groups](qint32 id) -> TRosterContactGroup * {
        for (TRosterContactGroup &g : groups)
            if (g.ContactGroupId == id)
                return &g;
        return nullptr;
    };
    // Takes a contact out of whatever group holds it.
    const auto takeContact = [&groups](qint32 id, TRosterContact &out) {
        for (TRosterContactGroup &g : groups)
            for (qsizetype i = 0; i < g.Contacts.size(); ++i)
                if (g.Contacts[i].User.UserId == id) {
                    out = g.Contacts.takeAt(i);
                    return true;
                }
        return false;
    };
    const qint32 contactId = request.ReadInt32(QStringLiteral("contactid"));
    const qint32 groupId = request.ReadInt32(QStringLiteral("contactgroupid"));
    const auto settings = [&](TBTNode20 &to) {
        for (const char *s : {"hidewhenonline", "onlinewhenhide", "remindmewhenlogin", "nomessage"})
            to.AddInt16(QLatin1String(s), qint16(request.ReadInt32(QLatin1String(s))));
    };

    if (action == QLatin1String("AddContact")) {
        TRosterContact contact;
        if (!takeContact(contactId, contact))
            contact.User = ProfileOf(contactId);
        contact.RemarkName = request.ReadString(QStringLiteral("remarkname"));
        if (TRosterContactGroup *g = findGroup(groupId))
            g->Contacts.append(contact);
        top.AddInt32(QStringLiteral("contactid"), contactId);
        top.AddInt32(QStringLiteral("contactgroupid"), groupId);
        top.AddWideString(QStringLiteral("remarkname"), contact.RemarkName);
        top.AddInt16(QStringLiteral("hidewhenonline"), contact.HideWhenOnline);
        top.AddInt16(QStringLiteral("onlinewhenhide"), contact.OnlineWhenHide);
        top.AddInt16(QStringLiteral("remindmewhenlogin"), contact.RemindMeWhenLogin);
        top.AddInt16(QStringLiteral("nomessage"), contact.NoMessage);
        AddProfileNodes(top, contact.User);
    } else if (action == QLatin1String("AddContactGroup")) {
        TRosterContactGroup g;
        g.ContactGroupId = FNextContactGroupId++;
        g.ContactGroupName = request.ReadString(QStringLiteral("contactgroupname"));
        groups.append(g);
        top.AddInt32(QStringLiteral("contactgroupid"), g.ContactGroupId);
        top.AddWideString(QStringLiteral("contactgroupname"), g.ContactGroupName);
        for (const char *s : {"hidewhenonline", "onlinewhenhide", "remindmewhenlogin", "nomessage"})
            top.AddInt16(QLatin1String(s), 0);
        top.AddInt16(QStringLiteral("ordervalue"), qint16(groups.size()));
        top.AddDateTime(QStringLiteral("createtime"), UtcNow());
    } else if (action == QLatin1String("ChangeContactGroupName")) {
        const QString newName = request.ReadString(QStringLiteral("contactgroupname"));
        if (TRosterContactGroup *g = findGroup(groupId))
            g->ContactGroupName = newName;
        top.AddInt32(QStringLiteral("contactgroupid"), groupId);
        top.AddWideString(QStringLiteral("contactgroupname"), newName);
    } else if (action == QLatin1String("ChangeContactGroupSetting")) {
        if (TRosterContactGroup *g = findGroup(groupId)) {
            g->HideWhenOnline = qint16(request.ReadInt32(QStringLiteral("hidewhenonline")));
            g->OnlineWhenHide = qint16(request.ReadInt32(QStringLiteral("onlinewhenhide")));
            g->RemindMeWhenLogin = qint16(request.ReadInt32(QStringLiteral("remindmewhenlogin")));
            g->NoMessage = qint16(request.ReadInt32(QStringLiteral("nomessage")));
        }
        top.AddInt32(QStringLiteral("contactgroupid"), groupId);
        settings(top);
    } else if (action == QLatin1String("ChangeContactRemarkName")) {
        const QString remark = request.ReadString(QStringLiteral("remarkname"));
        for (TRosterContactGroup &g : groups)
            for (TRosterContact &c : g.Contacts)
                if (c.User.UserId == contactId)
                    c.RemarkName = remark;
        top.AddInt32(QStringLiteral("contactid"), contactId);
        top.AddWideString(QStringLiteral("remarkname"), remark);
    } else if (action == QLatin1String("ChangeContactSetting")) {
        for (TRosterContactGroup &g : groups)
            for (TRosterContact &c : g.Contacts)
                if (c.User.UserId == contactId) {
                    c.HideWhenOnline = qint16(request.ReadInt32(QStringLiteral("hidewhenonline")));
                    c.OnlineWhenHide = qint16(request.ReadInt32(QStringLiteral("onlinewhenhide")));
                    c.RemindMeWhenLogin =
                        qint16(request.ReadInt32(QStringLiteral("remindmewhenlogin")));
                    c.NoMessage = qint16(request.ReadInt32(QStringLiteral("nomessage")));
                }
        top.AddInt32(QStringLiteral("contactid"), contactId);
        settings(top);
    } else if (action == QLatin1String("MoveContact") ||
               action == QLatin1String("MoveToBlackList")) {
        const qint32 target = action == QLatin1String("MoveContact") ? groupId : 2;
        TRosterContact contact;
        if (TRosterContactGroup *g = findGroup(target); g && takeContact(contactId, contact))
            g->Contacts.append(contact);
        top.AddInt32(QStringLiteral("contactid"), contactId);
        if (action == QLatin1String("MoveContact"))
            top.AddInt32(QStringLiteral("contactgroupid"), target);
    } else if (action == QLatin1String("RemoveContact")) {
        TRosterContact gone;
        takeContact(contactId, gone);
        top.AddInt32(QStringLiteral("contactid"), contactId);
    } else if (action == QLatin1String("RemoveContactGroup")) {
        for (qsizetype i = 0; i < groups.size(); ++i)
            if (groups[i].ContactGroupId == groupId && groupId != 0) {
                const TRosterContactGroup g = groups.takeAt(i);
                if (TRosterContactGroup *defaults = findGroup(0))
                    defaults->Contacts.append(g.Contacts);
                break;
            }
        top.AddInt32(QStringLiteral("contactgroupid"), groupId);
    } else {
        return {};
    }
    return {MakeMessage(ack)};
}

QList<TPeerMessage> TPeerRosterService::AnswerGroups(const TSide &side, const QString &action,
                                                     const TBTDOC20 &request, TBTDOC20 &ack)
{
    TBTNode20 &top = *ack.TopNode();
    QList<TRosterGroup> &list = FRoster.*side.List;
    const qint32 id = request.ReadInt32(side.IdNode);
    TRosterGroup *group = nullptr;
    for (TRosterGroup &g : list)
        if (g.Id == id)
            group = &g;
    const auto is = [&](const char *pattern) {
        return action == QLatin1String(pattern).arg(side.Word);
    };
    const auto memberOf = [group](qint32 userId) -> TRosterMember * {
        if (group)
            for (TRosterMember &m : group->Members)
                if (m.User.UserId == userId)
                    return &m;
        return nullptr;
    };
    const qint32 memberId = request.ReadInt32(QStringLiteral("memberid"));
    TRosterMember *member = memberOf(memberId);

    const auto refuse = [&](qint32 code) -> QList<TPeerMessage> {
        TBTDOC20 refused;
        refused.SetName(ack.Name());
        refused.TopNode()->AddInt32(QStringLiteral("errorcode"), code);
        refused.TopNode()->AddInt32(side.IdNode, id);
        return {MakeMessage(refused)};
    };
    // The member requests are the managers': a forged one changes nothing.
    if (const qint32 refusal = MemberRequestRefusal(
            is("Add%1Member")      ? TMemberRequest::Add
            : is("Remove%1Member") ? TMemberRequest::Remove
            : is("Set%1Manager")   ? TMemberRequest::SetManager
                                   : TMemberRequest::None,
            group, member, request.ReadInt32(QStringLiteral("userid")), FOwnUserId)) {
        return refuse(refusal);
    }
    // So are a profile change and a transfer; a member's settings are his.
    const qint32 newOwnerId = request.ReadInt32(QStringLiteral("newownerid"));
    const TRosterMember *newOwner = memberOf(newOwnerId);
    const bool transfer = is("Change%1Owner");
    if (const qint32 refusal = ManageRequestRefusal(
            is("Modify%1")         ? TManageRequest::Modify
            : transfer             ? TManageRequest::ChangeOwner
            : is("Modify%1Member") ? TManageRequest::ModifyMember
                                   : TManageRequest::None,
            group, transfer ? newOwner : member, transfer ? newOwnerId : memberId, FOwnUserId)) {
        return refuse(refusal);
    }
    if (is("Add%1")) {
        TRosterGroup g;
        g.Id = FNextGroupId++;
        g.Name = request.ReadString(side.NameNode);
        g.Introduction = request.ReadString(QStringLiteral("introduction"));
        g.Notice = request.ReadString(QStringLiteral("notice"));
        g.JoinSetting = request.ReadInt32(QStringLiteral("joinsetting"));
        g.CreatorId = g.OwnerId = FOwnUserId;
        g.CreateTime = g.MyJoinTime = UtcNow();
        g.MyIsManager = 1;
        g.Members.append(MakeMember(ProfileOf(FOwnUserId), true));
        // The first members the creator chose, each once.
        for (const QString &item : request.ReadString(QStringLiteral("members")).split(u',')) {
            bool number = false;
            const qint32 userId = item.trimmed().toInt(&number);
            const bool held =
                std::any_of(g.Members.cbegin(), g.Members.cend(),
                            [userId](const TRosterMember &m) { return m.User.UserId == userId; });
            if (number && userId > 0 && !held)
                g.Members.append(MakeMember(ProfileOf(userId), false));
        }
        list.append(g);
        top.AddInt32(side.IdNode, g.Id);
        top.AddWideString(side.NameNode, g.Name);
        top.AddWideString(QStringLiteral("introduction"), g.Introduction);
        top.AddWideString(QStringLiteral("notice"), g.Notice);
        top.AddUInt8(QStringLiteral("joinsetting"), quint8(g.JoinSetting));
        top.AddInt32(QStringLiteral("creatorid"), g.CreatorId);
        top.AddInt32(QStringLiteral("ownerid"), g.OwnerId);
        top.AddInt16(QStringLiteral("ownerusertype"), g.OwnerUserType);
        top.AddDateTime(QStringLiteral("createtime"), g.CreateTime);
        top.AddInt16(QStringLiteral("me_ismanager"), g.MyIsManager);
        top.AddInt64(QStringLiteral("me_lastrecvmsgsid"), g.MyLastRecvMsgSid);
        top.AddUInt8(QStringLiteral("me_msghintsetting"), quint8(g.MyMsgHintSetting));
        top.AddInt16(QStringLiteral("me_modifycardbymng"), g.MyModifyCardByMng);
        top.AddWideString(QStringLiteral("me_card_name"), g.MyCardName);
        top.AddUInt8(QStringLiteral("me_card_sex"), quint8(g.MyCardSex));
        top.AddWideString(QStringLiteral("me_card_number"), g.MyCardNumber);
        top.AddWideString(QStringLiteral("me_card_email"), g.MyCardEmail);
        top.AddWideString(QStringLiteral("me_card_remark"), g.MyCardRemark);
        top.AddDateTime(QStringLiteral("me_jointime"), g.MyJoinTime);
    } else if (is("Modify%1")) {
        if (group) {
            group->Name = request.ReadString(side.NameNode);
            group->Introduction = request.ReadString(QStringLiteral("introduction"));
            group->Notice = request.ReadString(QStringLiteral("notice"));
            group->JoinSetting = request.ReadInt32(QStringLiteral("joinsetting"));
        }
        top.AddInt32(side.IdNode, id);
        top.AddWideString(side.NameNode, request.ReadString(side.NameNode));
        top.AddWideString(QStringLiteral("introduction"),
                          request.ReadString(QStringLiteral("introduction")));
        top.AddWideString(QStringLiteral("notice"), request.ReadString(QStringLiteral("notice")));
        top.AddUInt8(QStringLiteral("joinsetting"),
                     quint8(request.ReadInt32(QStringLiteral("joinsetting"))));
    } else if (is("Remove%1") || is("Exit%1")) {
        list.removeIf([id](const TRosterGroup &g) { return g.Id == id; });
        top.AddInt32(side.IdNode, id);
    } else if (is("Change%1Owner")) {
        const qint32 newOwner = request.ReadInt32(QStringLiteral("newownerid"));
        const qint32 oldOwner = group ? group->OwnerId : 0;
        if (group) {
            group->OwnerId = newOwner;
            // The new owner manages it; the old one stays a plain member.
            for (TRosterMember &m : group->Members)
                if (m.User.UserId == newOwner || m.User.UserId == oldOwner)
                    m.IsManager = m.User.UserId == newOwner ? 1 : 0;
            if (oldOwner == FOwnUserId)
                group->MyIsManager = 0;
        }
        top.AddInt32(side.IdNode, id);
        top.AddInt32(QStringLiteral("oldowner_userid"), oldOwner);
        top.AddInt32(QStringLiteral("newowner_userid"), newOwner);
        top.AddInt16(QStringLiteral("newowner_usertype"), ProfileOf(newOwner).UserType);
    } else if (is("Get%1Members")) {
        TBTNode20 *members = top.AddDirectory(side.MembersNode);
        if (group)
            for (const TRosterMember &m : group->Members) {
                TBTNode20 *row = members->AddDirectory(QStringLiteral("member"));
                row->AddInt32(side.IdNode, id);
                AddMemberNodes(*row, m);
            }
    } else if (is("Add%1Member")) {
        const qint32 userId = request.ReadInt32(QStringLiteral("userid"));
        const TRosterMember added = MakeMember(ProfileOf(userId), false);
        if (group)
            group->Members.append(added);
        top.AddInt32(side.IdNode, id);
        AddMemberNodes(top, added);
    } else if (is("Remove%1Member")) {
        if (group)
            group->Members.removeIf(
                [memberId](const TRosterMember &m) { return m.User.UserId == memberId; });
        top.AddInt32(side.IdNode, id);
        top.AddInt32(QStringLiteral("memberid"), memberId);
    } else if (is("Set%1Manager")) {
        const qint16 flag = qint16(request.ReadInt32(QStringLiteral("ismanager")));
        if (member)
            member->IsManager = flag;
        top.AddInt32(side.IdNode, id);
        top.AddInt32(QStringLiteral("memberid"), memberId);
        top.AddInt16(QStringLiteral("ismanager"), flag);
    } else if (is("Modify%1Member")) {
        if (member) {
            member->MsgHintSetting = qint16(request.ReadInt32(QStringLiteral("msghintsetting")));
            member->CardName = request.ReadString(QStringLiteral("card_name"));
        }
        top.AddInt32(side.IdNode, id);
        top.AddInt32(QStringLiteral("memberid"), memberId);
        top.AddUInt8(QStringLiteral("msghintsetting"),
                     quint8(request.ReadInt32(QStringLiteral("msghintsetting"))));
        top.AddInt16(QStringLiteral("modifycardbymng"),
                     qint16(request.ReadInt32(QStringLiteral("modifycardbymng"))));
        top.AddWideString(QStringLiteral("card_name"),
                          request.ReadString(QStringLiteral("card_name")));
        top.AddUInt8(QStringLiteral("card_sex"),
                     quint8(request.ReadInt32(QStringLiteral("card_sex"))));
        for (const char *s : {"card_number", "card_email", "card_remark"})
            top.AddWideString(QLatin1String(s), request.ReadString(QLatin1String(s)));
    } else {
        return {};
    }
    return {MakeMessage(ack)};
}

QList<TPeerMessage> TPeerRosterService::AnswerRecentItems(const QString &action,
                                                          const TBTDOC20 &request, TBTDOC20 &ack)
{
    TBTNode20 &top = *ack.TopNode();
    auto &items = FRoster.RecentItems;
    if (action == QLatin1String("AddRecentItem")) {
        const qint32 type = request.ReadInt32(QStringLiteral("itemtype"));
        const QString value = request.ReadString(QStringLiteral("itemvalue"));
        TRosterRecentItem item{FNextSid, type, value, UtcNow()};
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].ItemType == type &&
                items[i].ItemValue.compare(value, Qt::CaseInsensitive) == 0) {
                item.Sid = items.takeAt(i).Sid;
                break;
            }
        if (item.Sid == FNextSid)
            ++FNextSid;
        items.prepend(item);
        top.AddInt64(QStringLiteral("sid"), item.Sid);
        top.AddInt16(QStringLiteral("itemtype"), qint16(type));
        top.AddWideString(QStringLiteral("itemvalue"), value);
        top.AddDateTime(QStringLiteral("createtime"), item.CreateTime);
        top.AddInt32(QStringLiteral("userid"), FOwnUserId);
    } else if (action == QLatin1String("RemoveRecentItem")) {
        const qint64 sid = request.ReadInt64(QStringLiteral("sid"));
        items.removeIf([sid](const TRosterRecentItem &i) { return i.Sid == sid; });
        top.AddInt64(QStringLiteral("sid"), sid);
    } else {
        return {};
    }
    return {MakeMessage(ack)};
}

} // namespace TestPeer
