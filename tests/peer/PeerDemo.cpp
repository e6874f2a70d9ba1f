#include "PeerDemo.h"

#include "PeerJoinRelay.h"

#include "PeerLogin.h"
#include "PeerSearch.h"
#include "PeerWebApps.h"
#include "SHA1.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>

namespace TestPeer
{

namespace
{
constexpr int DemoAccountCount = 5;
constexpr int DemoActorCount = 4;
// Contact groups whose people do not talk to the user: strangers, black list.
constexpr qint32 StrangerGroupId = 1;
constexpr qint32 BlackListGroupId = 2;

// A face of the demo: a head and shoulders on a round coloured ground, as a
// PNG of size pixels. Shapes only: the peer runs without a font database.
QByteArray DemoFace(QRgb ground, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath round;
        round.addEllipse(QRectF(0, 0, size, size));
        painter.setClipPath(round);
        painter.fillRect(image.rect(), QColor(ground));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 230));
        painter.drawEllipse(QRectF(size * 0.32, size * 0.16, size * 0.36, size * 0.36));
        painter.drawEllipse(QRectF(size * 0.14, size * 0.58, size * 0.72, size * 0.70));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every demo user's face and photo is one of a few pictures, chosen by the
// file's name, so a large organisation costs no more than a small one.
void InstallDemoPictures(TPeerPictures &pictures)
{
    static constexpr std::array<QRgb, 6> Grounds = {0xff3b82c4, 0xffd9822b, 0xff4caf50,
                                                    0xff9c5bb5, 0xffd8534f, 0xff3aa6a0};
    std::array<QByteArray, Grounds.size()> faces, photos;
    for (size_t i = 0; i < Grounds.size(); ++i) {
        faces[i] = DemoFace(Grounds[i], 96);
        photos[i] = DemoFace(Grounds[i], 240);
    }
    pictures.SetFallback([faces, photos](const QString &kind, const QString &fileName) {
        const size_t pick = qHash(fileName) % faces.size();
        return kind == u"face" ? faces[pick] : photos[pick];
    });
}
bool IsAccount(const TDemoOrganisation &organisation, qint32 userId)
{
    return std::any_of(organisation.Accounts.cbegin(), organisation.Accounts.cend(),
                       [userId](const TDemoAccount &a) { return a.UserId == userId; });
}

bool OrdinaryGroup(const TRosterContactGroup &group)
{
    return group.ContactGroupId != StrangerGroupId && group.ContactGroupId != BlackListGroupId;
}

void PickActors(TDemoOrganisation &organisation)
{
    for (const TRosterContactGroup &group : std::as_const(organisation.Roster.ContactGroups)) {
        if (!OrdinaryGroup(group))
            continue;
        for (const TRosterContact &contact : group.Contacts) {
            const qint32 id = contact.User.UserId;
            if (IsAccount(organisation, id) || organisation.Actors.contains(id))
                continue;
            if (organisation.Actors.size() < DemoActorCount)
                organisation.Actors.append(id);
            else if (!organisation.Silent)
                organisation.Silent = id;
        }
    }
    for (const qint32 id : std::as_const(organisation.Actors))
        SetLoginStatus(organisation.Roster, id, 1);
    if (organisation.Silent)
        SetLoginStatus(organisation.Roster, organisation.Silent, 1);
}

// Whose clients acknowledge a line the user sends: everybody shown online
// but the silent one.
QSet<qint32> Acknowledging(const TDemoOrganisation &organisation)
{
    QSet<qint32> ids;
    for (const TRosterUser &user : organisation.Roster.DepartmentUsers)
        if ((user.LoginStatus != 0 || user.MobileLoginStatus != 0) &&
            user.UserId != organisation.Silent)
            ids.insert(user.UserId);
    return ids;
}

QList<TRosterUser> Users(const TPeerRoster &roster, const QList<qint32> &ids)
{
    QList<TRosterUser> users;
    for (const TRosterUser &user : roster.DepartmentUsers)
        if (ids.contains(user.UserId))
            users.append(user);
    return users;
}

} // namespace

QList<TRosterGroup> DemoOpenGroups(const TDemoOrganisation &organisation)
{
    const qint32 owner = organisation.Actors.isEmpty() ? 0 : organisation.Actors.first();
    const struct {
        const char16_t *Name;
        const char16_t *Introduction;
        qint32 JoinSetting;
    } rows[] = {
        {u"羽毛球俱乐部", u"每周三晚上七点，体育馆二楼，欢迎任何人加入。", 0},
        {u"摄影爱好者", u"分享照片与拍摄技巧，加入请简单介绍自己。", 1},
        {u"年会筹备组", u"年会筹备的工作群，不接受加入申请。", 2},
    };
    QList<TRosterGroup> groups;
    qint32 id = DemoOpenGroupIds;
    for (const auto &row : rows) {
        TRosterGroup group;
        group.Id = id++;
        group.Name = QString::fromUtf16(row.Name);
        group.Introduction = QString::fromUtf16(row.Introduction);
        group.JoinSetting = row.JoinSetting;
        group.CreatorId = owner;
        group.OwnerId = owner;
        group.OwnerUserType = 1;
        group.CreateTime = 45000;
        groups.append(group);
    }
    return groups;
}

TDemoOrganisation MakeDemoOrganisation(int users)
{
    TRosterShape shape;
    shape.DepartmentUsers = std::max(10, users);
    shape.Departments = std::max(3, shape.DepartmentUsers / 10);
    shape.Contacts = std::min(40, shape.DepartmentUsers - 1);
    shape.MembersPerGroup = std::min(10, shape.DepartmentUsers);
    shape.AddrLstCategories = 4;
    shape.AddrLstCardsPerCategory = 3;
    TDemoOrganisation organisation;
    organisation.Roster = MakeRoster(shape);
    for (const TRosterUser &user : std::as_const(organisation.Roster.DepartmentUsers)) {
        if (organisation.Accounts.size() == DemoAccountCount)
            break;
        organisation.Accounts.append({user.UserId, user.UserName, user.ActualName});
    }
    // People here go by their names, as in a company's own directory.
    ForEveryUser(organisation.Roster, [](TRosterUser &user) { user.NickName = user.ActualName; });
    PickActors(organisation);
    for (TRosterGroup &group : organisation.Roster.Groups)
        group.MyMsgHintSetting = 1;
    return organisation;
}

TDemoPeer::TDemoPeer(int users, QString password, TDemoLifeOptions life)
    : FOrganisation(MakeDemoOrganisation(users)), FPassword(std::move(password)),
      FAccount(TAccountState{{}, {}, SHA1Print(SHA1String(FPassword)), 0}),
      FLife(std::make_unique<TDemoLife>(FServer, Users(FOrganisation.Roster, FOrganisation.Actors),
                                        FOrganisation.Roster.Groups, life)),
      FVisitors(std::make_unique<TDemoVisitors>(
          FServer, life.Lively ? 2 * life.GroupPost : std::chrono::milliseconds(0)))
{
}

TDemoPeer::~TDemoPeer()
{
    Stop();
}

bool TDemoPeer::Start()
{
    InstallDemoPictures(FPictures);
    // The block server serves the pictures and the shelves' transfers; a
    // completed upload is told to the members.
    FBlock.SetResponder([this](const TBTDOC20 &request) {
        return TPeerBlockFiles::Serves(request.Name()) ? FShareFiles.Answer(request)
                                                       : FPictures.Answer(request);
    });
    FShareFiles.OnComplete = [this](const TStoredTree &tree) {
        if (tree.Kind != QLatin1String("FileTrans"))
            FServer.Send(TPeerShareShelves::UploadCompletePush(tree));
    };
    // The web applications' pages and the sign-on page the token address
    // leads to.
    for (const TPeerWebApp &app : DemoWebApps(QString()))
        FWebPages.SetPage(app.AppUrl, DemoWebAppPage(app.AppName));
    FWebPages.SetPage(QStringLiteral("/auth"), DemoSignOnPage());
    if (!FServer.Start() || !FBlock.Start() || !FWebPages.Start())
        return false;
    // The safe session and the logout as the login script plays them; the
    // login answers each account with its own profile.
    InstallLoginScript(FServer, TLoginScript());
    FServer.Script().On(QStringLiteral("Users.Login"),
                        [this](const TBTDOC20 &request) { return AnswerLogin(request); });
    const qint32 owner =
        FOrganisation.Accounts.isEmpty() ? 0 : FOrganisation.Accounts.first().UserId;
    FRosterService = std::make_unique<TPeerRosterService>(FOrganisation.Roster, owner);
    FRosterService->Install(FServer.Script());
    // Every group and room has a few shared files.
    FShelves = std::make_unique<TPeerShareShelves>(FOrganisation.Roster.Groups,
                                                   FOrganisation.Roster.Rooms);
    FShelves->SetBlockFiles(&FShareFiles);
    FShelves->Install(FServer.Script());
    // The catalogue the login answer carries, which the application
    // dialogs' edits change and push again.
    FWebApps = std::make_unique<TPeerWebAppStore>(owner, DemoWebApps(FWebPages.Url(QString())));
    FWebApps->Install(FServer.Script());
    // The search window finds the organisation's people and groups; each
    // lets anyone add him, so "add contact" lists him at once.
    TSearchModel search;
    search.Users = FOrganisation.Roster.DepartmentUsers;
    search.Groups = FOrganisation.Roster.Groups + DemoOpenGroups(FOrganisation);
    InstallSearchScript(FServer, search);
    // Their owners answer a request to join at once, and agree.
    QHash<qint32, TJoinGroupReply> joinReplies;
    for (const TRosterGroup &group : DemoOpenGroups(FOrganisation))
        joinReplies.insert(group.Id, {group.OwnerId, 1, QStringLiteral(u"欢迎加入！")});
    InstallJoinGroupRelay(FServer, joinReplies);
    // The own profile, join settings, password and its protection.
    FAccount.Install(FServer.Script());
    FLife->SetRooms(FOrganisation.Roster.Rooms);
    FLife->SetAcknowledging(Acknowledging(FOrganisation));
    FLife->Install(FServer.Script());
    FVisitors->Install(FServer.Script());
    // Yesterday's lines of every group and room, for the roaming pages.
    AddDemoRoamingHistory(FRoaming, FOrganisation.Roster.Groups, FOrganisation.Roster.Rooms,
                          DateTime::FromQDateTime(QDateTime::currentDateTimeUtc()));
    // And a few lines with each contact for the chat windows' server page.
    QList<TPeerChatUser> contacts;
    for (const TRosterContactGroup &group : FOrganisation.Roster.ContactGroups)
        for (const TRosterContact &contact : group.Contacts)
            contacts.append({contact.User.UserId, contact.User.NickName, contact.User.ActualName});
    const TDemoAccount self = FOrganisation.Accounts.value(0);
    AddDemoChatRoamingHistory(FRoaming, {owner, self.LoginName, self.ActualName}, contacts,
                              DateTime::FromQDateTime(QDateTime::currentDateTimeUtc()));
    FRoaming.Install(FServer.Script(), owner);
    FLife->Start();
    return true;
}

void TDemoPeer::Stop()
{
    FLife->Stop();
    FVisitors->Stop();
    FServer.Stop();
    FBlock.Stop();
    FWebPages.Stop();
}

QList<TPeerMessage> TDemoPeer::AnswerLogin(const TBTDOC20 &request)
{
    const QString loginName = request.ReadString(QStringLiteral("LoginName"));
    const QString digest = request.ReadString(QStringLiteral("Password"));

    TLoginAnswerBuilder answer;
    const auto account = std::find_if(
        FOrganisation.Accounts.cbegin(), FOrganisation.Accounts.cend(), [&](const TDemoAccount &a) {
            return a.LoginName.compare(loginName, Qt::CaseInsensitive) == 0 ||
                   QString::number(a.UserId) == loginName;
        });
    const bool known = account != FOrganisation.Accounts.cend();
    if (!known || digest.compare(SHA1Print(SHA1String(FPassword)), Qt::CaseInsensitive) != 0) {
        // The refused connection is now the latest: nothing more is pushed
        // until a login is let in again.
        FLife->LoginRefused();
        FVisitors->LoginRefused();
        return {answer.ErrorCode(known ? WrongPasswordCode : UnknownAccountCode).Message()};
    }

    TPeerUser user;
    user.UserId = account->UserId;
    user.UserName = account->LoginName;
    user.ActualName = account->ActualName;
    user.NickName = account->ActualName;
    user.Signature = QStringLiteral(u"欢迎使用");
    TPeerRoster roster = FRosterService ? FRosterService->Roster() : FOrganisation.Roster;
    // The account's own department, face and photo, as its colleagues see them.
    const auto self = std::find_if(roster.DepartmentUsers.cbegin(), roster.DepartmentUsers.cend(),
                                   [&](const TRosterUser &u) { return u.UserId == user.UserId; });
    if (self != roster.DepartmentUsers.cend()) {
        user.DepartId = self->DepartId;
        user.DepartName = self->DepartName;
        user.FaceFile = self->FaceFile;
        user.PhotoFile = self->PhotoFile;
    }
    FLife->ApplyPresence(roster);
    FLife->LoginAnswered(account->UserId);
    answer.User(user).Ports(FBlock.Port(), 0);
    answer.AddSection([this](TBTNode20 &answerTop) { FVisitors->AppendToLoginAnswer(answerTop); });
    answer.SignOnPage(FWebPages.Url(QStringLiteral("/auth")) + QStringLiteral("?app="));
    answer.AddSection(
        [apps = FWebApps->Apps()](TBTNode20 &answerTop) { AppendWebAppNodes(answerTop, apps); });
    // The roster's lists come last, encoded once while the roster stays the
    // same.
    return {MessageWithNodes(*answer.Build(), EncodedRoster(roster))};
}

TEncodedNodes TDemoPeer::EncodedRoster(const TPeerRoster &roster)
{
    QMutexLocker lock(&FEncodedRosterLock);
    if (!FEncodedRoster || FEncodedRoster->Roster != roster)
        FEncodedRoster = std::make_unique<TEncodedRoster>(TEncodedRoster{
            roster, EncodeTopNodes([&](TBTNode20 &top) { AppendRosterNodes(top, roster); })});
    return FEncodedRoster->Nodes;
}

} // namespace TestPeer
