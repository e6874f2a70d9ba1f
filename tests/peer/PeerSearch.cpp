#include "PeerSearch.h"

#include <algorithm>

namespace TestPeer
{

namespace
{

bool TextMatches(const TBTDOC20 &request, const char *node, const QString &value)
{
    const QString wanted = request.ReadString(QLatin1String(node));
    return wanted.isEmpty() || value.contains(wanted, Qt::CaseInsensitive);
}

bool NumberMatches(const TBTDOC20 &request, const char *node, qint64 value)
{
    const qint64 wanted = request.ReadInt64(QLatin1String(node), -1);
    return wanted == -1 || wanted == value;
}

// The page the request asks for, of the matching entries; pages count from
// 1, as the search window numbers them (0 and below: the first).
template <class T> QList<T> Page(const QList<T> &matches, const TBTDOC20 &request)
{
    const qint64 size =
        std::clamp<qint64>(request.ReadInt64(QStringLiteral("pagesize"), 15), 1, 1000);
    const qint64 index =
        std::clamp<qint64>(request.ReadInt64(QStringLiteral("pageindex"), 1), 1, 1000000) - 1;
    return matches.mid(qsizetype(size * index), qsizetype(size));
}

void BeginAnswer(TBTDOC20 &doc, const QString &name, qint32 errorCode)
{
    doc.SetName(name);
    doc.TopNode()->AddInt32(QStringLiteral("errorcode"), errorCode);
}

} // namespace

TPeerMessage MakeSearchUsersAnswer(const TSearchModel &model, const TBTDOC20 &request)
{
    TBTDOC20 doc;
    BeginAnswer(doc, QStringLiteral("Search.SearchUsers[ACK]"), model.ErrorCode);
    if (model.ErrorCode != 0)
        return MakeMessage(doc);
    QList<TRosterUser> matches;
    for (const TRosterUser &u : model.Users) {
        const bool onlineOnly = request.ReadInt64(QStringLiteral("param_online"), -1) == 1;
        if (NumberMatches(request, "param_userid", u.UserId) &&
            TextMatches(request, "param_username", u.UserName) &&
            TextMatches(request, "param_nickname", u.NickName) &&
            TextMatches(request, "param_actualname", u.ActualName) &&
            TextMatches(request, "param_departname", u.DepartName) &&
            TextMatches(request, "param_jobnumber", u.JobNumber) &&
            NumberMatches(request, "param_sex", u.Sex) && (!onlineOnly || u.LoginStatus != 0))
            matches.append(u);
    }
    TBTNode20 *list = doc.TopNode()->AddDirectory(QStringLiteral("users"));
    int i = 0;
    for (const TRosterUser &u : Page(matches, request)) {
        TBTNode20 *row = list->AddDirectory(QStringLiteral("user%1").arg(i++));
        row->AddInt32(QStringLiteral("userid"), u.UserId);
        row->AddWideString(QStringLiteral("username"), u.UserName);
        row->AddInt16(QStringLiteral("usertype"), u.UserType);
        row->AddWideString(QStringLiteral("nickname"), u.NickName);
        row->AddWideString(QStringLiteral("signature"), u.Signature);
        row->AddWideString(QStringLiteral("actualname"), u.ActualName);
        row->AddInt16(QStringLiteral("sex"), u.Sex);
        row->AddWideString(QStringLiteral("telephone"), u.Telephone);
        row->AddWideString(QStringLiteral("mobile"), u.Mobile);
        row->AddWideString(QStringLiteral("fax"), QString());
        row->AddWideString(QStringLiteral("email"), QString());
        row->AddWideString(QStringLiteral("roomnumber"), u.RoomNumber);
        row->AddWideString(QStringLiteral("carnumber"), u.CarNumber);
        row->AddInt32(QStringLiteral("departid"), u.DepartId);
        row->AddWideString(QStringLiteral("departname"), u.DepartName);
        row->AddWideString(QStringLiteral("jobtitle"), u.JobTitle);
        row->AddWideString(QStringLiteral("jobnumber"), u.JobNumber);
        row->AddWideString(QStringLiteral("facefile"), u.FaceFile);
        row->AddWideString(QStringLiteral("photofile"), u.PhotoFile);
        row->AddInt16(QStringLiteral("loginstatus"), qint16(u.LoginStatus));
        row->AddInt16(QStringLiteral("mobileloginstatus"), qint16(u.MobileLoginStatus));
    }
    return MakeMessage(doc);
}

TPeerMessage MakeSearchGroupsAnswer(const TSearchModel &model, const TBTDOC20 &request)
{
    TBTDOC20 doc;
    BeginAnswer(doc, QStringLiteral("Search.SearchGroups[ACK]"), model.ErrorCode);
    if (model.ErrorCode != 0)
        return MakeMessage(doc);
    const qint64 type = request.ReadInt64(QStringLiteral("searchtype"), 0);
    QList<TRosterGroup> matches;
    for (const TRosterGroup &g : model.Groups)
        if (type == 0 ||
            (type == 1 && request.ReadInt64(QStringLiteral("param_groupid"), -1) == g.Id) ||
            (type == 2 && TextMatches(request, "param_groupname", g.Name)))
            matches.append(g);
    TBTNode20 *list = doc.TopNode()->AddDirectory(QStringLiteral("groups"));
    int i = 0;
    for (const TRosterGroup &g : Page(matches, request)) {
        TBTNode20 *row = list->AddDirectory(QStringLiteral("group%1").arg(i++));
        row->AddInt32(QStringLiteral("groupid"), g.Id);
        row->AddWideString(QStringLiteral("groupname"), g.Name);
        row->AddWideString(QStringLiteral("introduction"), g.Introduction);
        row->AddWideString(QStringLiteral("notice"), g.Notice);
        row->AddInt16(QStringLiteral("joinsetting"), qint16(g.JoinSetting));
        row->AddInt32(QStringLiteral("creatorid"), g.CreatorId);
        row->AddInt32(QStringLiteral("ownerid"), g.OwnerId);
        row->AddInt16(QStringLiteral("ownerusertype"), g.OwnerUserType);
        row->AddDateTime(QStringLiteral("createtime"), g.CreateTime);
    }
    return MakeMessage(doc);
}

TPeerMessage MakeJoinSettingAnswer(const TSearchModel &model, const TBTDOC20 &request)
{
    TBTDOC20 doc;
    BeginAnswer(doc, QStringLiteral("Search.GetUserJoinSetting[ACK]"), model.ErrorCode);
    if (model.ErrorCode != 0)
        return MakeMessage(doc);
    const qint32 userId = request.ReadInt32(QStringLiteral("userid"));
    const TJoinSetting setting = model.JoinSettings.value(userId);
    doc.TopNode()->AddInt32(QStringLiteral("userid"), userId);
    doc.TopNode()->AddInt16(QStringLiteral("joinsetting"), setting.Setting);
    doc.TopNode()->AddWideString(QStringLiteral("joinquestion"), setting.Question);
    return MakeMessage(doc);
}

TPeerMessage MakeValidateJoinAnswer(const TSearchModel &model, const TBTDOC20 &request)
{
    TBTDOC20 doc;
    BeginAnswer(doc, QStringLiteral("Search.ValidateUserJoinQuestion[ACK]"), model.ErrorCode);
    if (model.ErrorCode != 0)
        return MakeMessage(doc);
    const qint32 userId = request.ReadInt32(QStringLiteral("userid"));
    const TJoinSetting setting = model.JoinSettings.value(userId);
    const bool right = setting.Answer == request.ReadString(QStringLiteral("joinanswer"));
    doc.TopNode()->AddInt32(QStringLiteral("userid"), userId);
    doc.TopNode()->AddInt32(QStringLiteral("validateresult"), right ? 0 : 1);
    return MakeMessage(doc);
}

void InstallSearchScript(TTestPeerServer &server, const TSearchModel &model)
{
    server.Script().On(QStringLiteral("Search.GetUserJoinSetting"),
                       [model](const TBTDOC20 &request) {
                           return QList<TPeerMessage>{MakeJoinSettingAnswer(model, request)};
                       });
    server.Script().On(QStringLiteral("Search.ValidateUserJoinQuestion"),
                       [model](const TBTDOC20 &request) {
                           return QList<TPeerMessage>{MakeValidateJoinAnswer(model, request)};
                       });
    server.Script().On(QStringLiteral("Search.SearchUsers"), [model](const TBTDOC20 &request) {
        return QList<TPeerMessage>{MakeSearchUsersAnswer(model, request)};
    });
    server.Script().On(QStringLiteral("Search.SearchGroups"), [model](const TBTDOC20 &request) {
        return QList<TPeerMessage>{MakeSearchGroupsAnswer(model, request)};
    });
}

} // namespace TestPeer
