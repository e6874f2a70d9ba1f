#include "VTCore_PresenceEvents.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_Contacts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Departments.h"
#include "VTCore_Groups.h"
#include "VTCore_LoginAnswerRows.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_Rooms.h"
#include "VTCore_RosterCommon.h"
#include "VTCore_Search.h"
#include "VTCore_SessionRoles.h"
#include "VTCore_SessionState.h"
#include "VTCore_SoundQueue.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_TopicsSession.h"
#include "VTCore_UserCopies.h"
#include "VTCore_VelotalkClient.h"
#include "VTException.h"

namespace
{

// The handlers are the dispatcher's, and report under its unit.
template <class Body> void Run(const char *method, Body &&body)
{
    Guarded(TErrorSite{CorePackage, VTCore_VelotalkClientUnit, method}, std::forward<Body>(body));
}

// Login status codes; "visible" is neither offline nor hidden.
constexpr quint8 StatusOffline = 0;
constexpr quint8 StatusOnline = 1;
constexpr quint8 StatusHide = 5;
// Status types of the department manager.
constexpr quint8 DesktopStatus = 0;
constexpr quint8 MobileStatus = 1;

bool Visible(quint8 status)
{
    return status != StatusOffline && status != StatusHide;
}

void TryDownloads(TOtherUser &user)
{
    user.TryDownloadFaceFile(false);
    user.TryDownloadPhotoFile(false);
}

// The profile of the info push: thirteen fields, every one required.
struct TInfoFields {
    explicit TInfoFields(const TLoginAnswerRow &row)
        : NickName(row.Text("nickname")), ActualName(row.Text("actualname")),
          Sex(NormalizeSex(row.Int16("sex"))), Telephone(row.Text("telephone")),
          Mobile(row.Text("mobile")), Fax(row.Text("fax")), Email(row.Text("email")),
          RoomNumber(row.Text("roomnumber")), CarNumber(row.Text("carnumber")),
          DepartId(row.Int32("departid")), DepartName(row.Text("departname")),
          JobTitle(row.Text("jobtitle")), JobNumber(row.Text("jobnumber"))
    {
    }
    // A user record or the current user.
    template <class Record> void ApplyTo(Record &r) const
    {
        r.NickName = NickName;
        r.ActualName = ActualName;
        r.Sex = Sex;
        r.Telephone = Telephone;
        r.Mobile = Mobile;
        r.Fax = Fax;
        r.Email = Email;
        r.RoomNumber = RoomNumber;
        r.CarNumber = CarNumber;
        r.DepartId = DepartId;
        r.DepartName = DepartName;
        r.JobTitle = JobTitle;
        r.JobNumber = JobNumber;
    }
    QString NickName, ActualName;
    quint8 Sex;
    QString Telephone, Mobile, Fax, Email, RoomNumber, CarNumber;
    qint32 DepartId;
    QString DepartName, JobTitle, JobNumber;
};

// The profile answer's copy onto a record (the current user takes the same
// fields, without the modify time).
template <class Record> void CopyProfile(const TOtherUser &from, Record &to)
{
    to.NickName = from.NickName;
    to.Signature = from.Signature;
    to.ActualName = from.ActualName;
    to.Sex = from.Sex;
    to.Telephone = from.Telephone;
    to.Mobile = from.Mobile;
    to.Fax = from.Fax;
    to.Email = from.Email;
    to.RoomNumber = from.RoomNumber;
    to.CarNumber = from.CarNumber;
    to.DepartId = from.DepartId;
    to.DepartName = from.DepartName;
    to.JobTitle = from.JobTitle;
    to.JobNumber = from.JobNumber;
    to.FaceFile = from.FaceFile;
    to.PhotoFile = from.PhotoFile;
    to.LoginStatus = from.LoginStatus;
    to.MobileLoginStatus = from.MobileLoginStatus;
}

class TCopies
{
public:
    TCopies(const TPresenceEventTargets &targets, qint32 userId) : FT(targets), FUserId(userId) {}

    // The contact, then the group and room members: visit(user), and for
    // the contact afterwards the online count of its group.
    template <class Visit> void ContactAndMembers(Visit &&visit, bool countOnline = false)
    {
        {
            TManagerLock lock(FT.Contacts);
            const auto [contact, group] = HeldContactAndGroup(FT.Contacts, FUserId);
            if (contact) {
                visit(static_cast<TOtherUser &>(*contact));
                if (countOnline && group)
                    group->UpdateOnlineCount();
            }
        }
        ForEachMemberCopy(FT.Groups, FUserId, visit);
        ForEachMemberCopy(FT.Rooms, FUserId, visit);
    }
    // The department nodes: body runs under the manager's lock.
    template <class Body> void Departments(Body &&body)
    {
        TManagerLock lock(FT.Departments);
        body(FT.Departments);
    }
    template <class Visit> void SearchResult(Visit &&visit)
    {
        if (const TContactPtr found = FT.Search.FindUserResult(FUserId))
            visit(static_cast<TOtherUser &>(*found));
    }
    // Everything but the department nodes, in order.
    template <class Visit> void AllButDepartments(Visit &&visit)
    {
        ContactAndMembers(visit);
        SearchResult(visit);
    }

private:
    const TPresenceEventTargets &FT;
    const qint32 FUserId;
};

void UpdateDepartStatus(TCopies &copies, qint32 userId, quint8 status, quint8 statusType)
{
    copies.Departments([&](TDepartmentManager &departments) {
        departments.UpdateUserLoginStatus(userId, status, statusType);
        departments.UpdateOnlineCount();
    });
}

// The key of a queued chat request names the user by decimal id or login name.
bool Names(const QString &key, qint32 userId, const QString &userName)
{
    return key == QString::number(userId) || (!userName.isEmpty() && key == userName);
}

} // namespace

TPresenceEvents TPresenceEvents::For(TVelotalkClient &client)
{
    const auto required = []<class T>(T *manager) -> T & {
        if (!manager)
            throw Exception(QStringLiteral("the engine's managers are gone"));
        return *manager;
    };
    return TPresenceEvents({required(client.ContactManager()), required(client.GroupManager()),
                            required(client.RoomManager()), required(client.DepartmentManager()),
                            required(client.SearchManager()), client.CurrentUser(),
                            client.SessionState(), client.Session(),
                            &client.SystemConfig().SoundOptions});
}

void TPresenceEvents::OnServer_OtherUserLoginExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnServer_OtherUserLoginExecute", [&] {
        const TLoginAnswerRow row(*doc.TopNode(), doc.Name());
        const qint32 userId = row.Int32("userid");
        const qint16 given = row.Int16("loginstatus");
        const quint8 status =
            given == 0 || (given >= 2 && given <= 5) ? quint8(given) : StatusOnline;
        const bool visible = Visible(status);
        bool remind = false;
        bool sound = false;
        {
            TManagerLock lock(FT.Contacts);
            const auto [contact, group] = HeldContactAndGroup(FT.Contacts, userId);
            if (contact) {
                if (visible)
                    TryDownloads(*contact);
                contact->LoginStatus = status;
                if (group)
                    group->UpdateOnlineCount();
                const auto holds = [userId](const TContactGroupPtr &g) {
                    return g && g->FindContactById(userId);
                };
                if (visible && !holds(FT.Contacts.GetStrangerGroup()) &&
                    !holds(FT.Contacts.GetBlackListGroup())) {
                    sound = true;
                    // Announced once the lock is released: a handler that
                    // waits for a thread taking this lock must not hang.
                    remind = contact->RemindMeWhenLogin == 1;
                }
            }
        }
        const auto apply = [&](TOtherUser &user) {
            if (visible)
                TryDownloads(user);
            user.LoginStatus = status;
        };
        TCopies copies(FT, userId);
        ForEachMemberCopy(FT.Groups, userId, apply);
        ForEachMemberCopy(FT.Rooms, userId, apply);
        UpdateDepartStatus(copies, userId, status, DesktopStatus);
        copies.SearchResult([&](TOtherUser &user) { user.LoginStatus = status; });
        if (sound && FT.Sound)
            FT.Sound->PlaySound_OtherUserLogin();
        if (remind)
            FireClientTopic(Topics::RemindMeWhenLogin, userId, 0);
        FireClientTopic(Topics::OtherUserLogin, userId, 0);
    });
}

void TPresenceEvents::OnServer_OtherUserMobileLoginExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnServer_OtherUserMobileLoginExecute", [&] {
        const TLoginAnswerRow row(*doc.TopNode(), doc.Name());
        const qint32 userId = row.Int32("userid");
        const quint8 status = row.Bool("mobileloginstatus") ? 1 : 0;
        TCopies copies(FT, userId);
        const auto apply = [&](TOtherUser &user) {
            if (status == 1)
                TryDownloads(user);
            user.MobileLoginStatus = status;
        };
        copies.ContactAndMembers(apply, true);
        UpdateDepartStatus(copies, userId, status, MobileStatus);
        copies.SearchResult(apply);
        FireClientTopic(Topics::OtherUserLogin, userId, 0);
    });
}

void TPresenceEvents::OnServer_OtherUserLoginStatusChangedExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnServer_OtherUserLoginStatusChangedExecute", [&] {
        const TLoginAnswerRow row(*doc.TopNode(), doc.Name());
        const qint32 userId = row.Int32("userid");
        const qint16 given = row.Int16("loginstatus");
        if (given < 0 || given > 5)
            return;
        const quint8 status = quint8(given);
        TCopies copies(FT, userId);
        copies.ContactAndMembers(
            [&](TOtherUser &user) {
                if (!Visible(user.LoginStatus) && Visible(status))
                    TryDownloads(user);
                user.LoginStatus = status;
            },
            true);
        UpdateDepartStatus(copies, userId, status, DesktopStatus);
        copies.SearchResult([&](TOtherUser &user) { user.LoginStatus = status; });
        FireClientTopic(Topics::OtherUserLoginStatusChanged, userId, 0);
    });
}

void TPresenceEvents::OnServer_OtherUserLogoutExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnServer_OtherUserLogoutExecute", [&] {
        const TLoginAnswerRow row(*doc.TopNode(), doc.Name());
        const qint32 userId = row.Int32("userid");
        TCopies copies(FT, userId);
        const auto apply = [](TOtherUser &user) { user.LoginStatus = StatusOffline; };
        copies.ContactAndMembers(apply, true);
        UpdateDepartStatus(copies, userId, StatusOffline, DesktopStatus);
        copies.SearchResult(apply);
        FireClientTopic(Topics::OtherUserLogout, userId, 0);
    });
}

void TPresenceEvents::OnServer_OtherUserMobileLogoutExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnServer_OtherUserMobileLogoutExecute", [&] {
        const TLoginAnswerRow row(*doc.TopNode(), doc.Name());
        const qint32 userId = row.Int32("userid");
        TCopies copies(FT, userId);
        const auto apply = [](TOtherUser &user) { user.MobileLoginStatus = StatusOffline; };
        copies.ContactAndMembers(apply, true);
        UpdateDepartStatus(copies, userId, StatusOffline, MobileStatus);
        copies.SearchResult(apply);
        FireClientTopic(Topics::OtherUserLogout, userId, 0);
    });
}

void TPresenceEvents::OnServer_OtherUserInfoChangedExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnServer_OtherUserInfoChangedExecute", [&] {
        const TLoginAnswerRow row(*doc.TopNode(), doc.Name());
        const qint32 userId = row.Int32("userid");
        const TInfoFields fields(row);
        const bool self = userId == FT.Self.UserId;
        if (self)
            fields.ApplyTo(FT.Self);
        TCopies copies(FT, userId);
        copies.AllButDepartments([&](TOtherUser &user) { fields.ApplyTo(user); });
        copies.Departments(
            [&](TDepartmentManager &departments) { departments.UpdateUserInfo(userId, doc); });
        if (self)
            FireClientTopic(Topics::ChangeUserInfo, 0, 0);
        FireClientTopic(Topics::OtherUserInfoChanged, userId, 0);
    });
}

void TPresenceEvents::OnServer_OtherUserFaceChangedExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnServer_OtherUserFaceChangedExecute", [&] {
        const TLoginAnswerRow row(*doc.TopNode(), doc.Name());
        const qint32 userId = row.Int32("userid");
        const QString faceFile = row.Text("facefile");
        TCopies copies(FT, userId);
        copies.AllButDepartments([&](TOtherUser &user) {
            user.FaceFile = faceFile;
            // A face already cached is shown at once; a missing one when
            // its download completes.
            RebuildFaceImage(user);
            user.TryDownloadFaceFile(false);
        });
        copies.Departments([&](TDepartmentManager &departments) {
            departments.UpdateUserFaceFile(userId, faceFile);
        });
    });
}

void TPresenceEvents::OnServer_OtherUserPhotoChangedExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnServer_OtherUserPhotoChangedExecute", [&] {
        const TLoginAnswerRow row(*doc.TopNode(), doc.Name());
        const qint32 userId = row.Int32("userid");
        const QString photoFile = row.Text("photofile");
        TCopies copies(FT, userId);
        copies.AllButDepartments([&](TOtherUser &user) {
            user.PhotoFile = photoFile;
            user.TryDownloadPhotoFile(false);
        });
        copies.Departments([&](TDepartmentManager &departments) {
            departments.UpdateUserPhotoFile(userId, photoFile);
        });
    });
}

void TPresenceEvents::OnServer_OtherUserSignatureChangedExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnServer_OtherUserSignatureChangedExecute", [&] {
        const TLoginAnswerRow row(*doc.TopNode(), doc.Name());
        const qint32 userId = row.Int32("userid");
        const QString signature = row.Text("signature");
        TCopies copies(FT, userId);
        copies.AllButDepartments([&](TOtherUser &user) { user.Signature = signature; });
        copies.Departments([&](TDepartmentManager &departments) {
            departments.UpdateUserSignature(userId, signature);
        });
        FireClientTopic(Topics::OtherUserSignatureChanged, userId, 0);
    });
}

void TPresenceEvents::OnGetUserInfoAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnGetUserInfoAckExecute", [&] {
        const TLoginAnswerRow row(*doc.TopNode(), doc.Name());
        if (row.Int32("errorcode") != 0)
            return;
        // Read whole before anything changes.
        TOtherUser answer;
        answer.UserId = row.Int32("userid");
        answer.UserName = row.Text("username");
        answer.UserType = row.Int16("usertype");
        answer.NickName = row.Text("nickname");
        answer.Signature = row.Text("signature");
        answer.ActualName = row.Text("actualname");
        answer.Sex = NormalizeSex(row.Int16("sex"));
        answer.Telephone = row.Text("telephone");
        answer.Mobile = row.Text("mobile");
        answer.Fax = row.Text("fax");
        answer.Email = row.Text("email");
        answer.RoomNumber = row.Text("roomnumber");
        answer.CarNumber = row.Text("carnumber");
        answer.DepartId = row.Int32("departid");
        answer.DepartName = row.Text("departname");
        answer.JobTitle = row.Text("jobtitle");
        answer.JobNumber = row.Text("jobnumber");
        answer.FaceFile = row.Text("facefile");
        answer.PhotoFile = row.Text("photofile");
        answer.LoginStatus = row.LowByte("loginstatus");
        answer.MobileLoginStatus = row.LowByte("mobileloginstatus");
        answer.ModifyTime = row.DateTime("modifytime");
        const qint32 userId = answer.UserId;

        if (userId == FT.Self.UserId)
            CopyProfile(answer, FT.Self);
        TCopies copies(FT, userId);
        copies.AllButDepartments([&](TOtherUser &user) {
            const bool faceChanged = user.FaceFile != answer.FaceFile;
            CopyProfile(answer, user);
            user.ModifyTime = answer.ModifyTime;
            if (faceChanged)
                RebuildFaceImage(user);
        });
        copies.Departments(
            [&](TDepartmentManager &departments) { departments.UpdateUserInfo(userId, doc); });
        if (answer.FaceFileLoss())
            FT.DelayDown.DelayDown(userId, false, answer.FaceFile, QString());
        if (answer.PhotoFileLoss())
            FT.DelayDown.DelayDown(userId, false, QString(), answer.PhotoFile);
        FireClientTopic(Topics::OtherUserInfoChanged, userId, 0);

        // Chats asked for before the user was known open now. The list is
        // stored before the topics, so that their handlers see it done.
        QStringList pending = FT.State.DelayStartChatList();
        int resolved = 0;
        for (qsizetype i = pending.size() - 1; i >= 0; --i) {
            const QString key = pending.at(i);
            if (Names(key, FT.Self.UserId, FT.Self.UserName)) {
                pending.removeAt(i);
            } else if (Names(key, userId, answer.UserName)) {
                pending.removeAt(i);
                ++resolved;
            }
        }
        FT.State.SetDelayStartChatList(pending);
        if (resolved > 0)
            FT.Contacts.StrangerNeeded(userId, answer.UserName, answer.NickName, answer.ActualName,
                                       true);
        for (int i = 0; i < resolved; ++i)
            FireClientTopic(Topics::DelayStartChat, userId, 0);
    });
}

void TPresenceEvents::OnRegisterAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnRegisterAckExecute", [&] {
        const TLoginAnswerRow row(*doc.TopNode(), doc.Name());
        const qint32 errorCode = row.Int32("errorcode");
        const qint32 userId = errorCode == 0 ? row.Int32("userid") : 0;
        FireClientTopic(Topics::RegisterResult, errorCode, userId);
    });
}

// ---- The route table -------------------------------------------------------

namespace
{

// clang-format off
const TServerRoute<TPresenceEvents> RouteRows[]{
    {u"Users.Register[ACK]", "TNotifyFromServer.OnRegisterAckExecute", &TPresenceEvents::OnRegisterAckExecute},
    {u"Users.GetUserInfo[ACK]", "TNotifyFromServer.OnGetUserInfoAckExecute", &TPresenceEvents::OnGetUserInfoAckExecute},
    {u"Server:OtherUserLogin", "TNotifyFromServer.OnServer_OtherUserLoginExecute", &TPresenceEvents::OnServer_OtherUserLoginExecute},
    {u"Server:OtherUserLogout", "TNotifyFromServer.OnServer_OtherUserLogoutExecute", &TPresenceEvents::OnServer_OtherUserLogoutExecute},
    {u"Server:OtherUserMobileLogin", "TNotifyFromServer.OnServer_OtherUserMobileLoginExecute", &TPresenceEvents::OnServer_OtherUserMobileLoginExecute},
    {u"Server:OtherUserMobileLogout", "TNotifyFromServer.OnServer_OtherUserMobileLogoutExecute", &TPresenceEvents::OnServer_OtherUserMobileLogoutExecute},
    {u"Server:OtherUserLoginStatusChanged", "TNotifyFromServer.OnServer_OtherUserLoginStatusChangedExecute", &TPresenceEvents::OnServer_OtherUserLoginStatusChangedExecute},
    {u"Server:OtherUserInfoChanged", "TNotifyFromServer.OnServer_OtherUserInfoChangedExecute", &TPresenceEvents::OnServer_OtherUserInfoChangedExecute},
    {u"Server:OtherUserSignatureChanged", "TNotifyFromServer.OnServer_OtherUserSignatureChangedExecute", &TPresenceEvents::OnServer_OtherUserSignatureChangedExecute},
    {u"Server:OtherUserFaceChanged", "TNotifyFromServer.OnServer_OtherUserFaceChangedExecute", &TPresenceEvents::OnServer_OtherUserFaceChangedExecute},
    {u"Server:OtherUserPhotoChanged", "TNotifyFromServer.OnServer_OtherUserPhotoChangedExecute", &TPresenceEvents::OnServer_OtherUserPhotoChangedExecute},
};
// clang-format on

} // namespace

TServerRoutes<TPresenceEvents> TPresenceEvents::Routes()
{
    return RouteRows;
}
