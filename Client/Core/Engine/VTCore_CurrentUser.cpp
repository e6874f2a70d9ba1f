#include "VTCore_CurrentUser.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_Common.h"
#include "VTCore_DocReader.h"
#include "VTCore_EventData.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_Session.h"
#include "VTCore_TopicsSession.h"
#include "VTCore_VelotalkClient.h"
#include "VTMainThread.h"

#include <QDir>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_VelotalkClientUnit, method};
}

// Requests and their nodes.
const QString CmdChangeLinkDepart = QStringLiteral("Users.ChangeLinkDepart");
const QString CmdChangeLoginStatus = QStringLiteral("Users.ChangeLoginStatus");
const QString CmdChangePassword = QStringLiteral("Users.ChangePassword");
const QString CmdChangeSignature = QStringLiteral("Users.ChangeSignature");
const QString CmdChangeUserInfo = QStringLiteral("Users.ChangeUserInfo");
const QString CmdGetPwdProtection = QStringLiteral("Users.GetPwdProtection");
const QString CmdSetPwdProtection = QStringLiteral("Users.SetPwdProtection");
const QString CmdValidatePwdProtection = QStringLiteral("Users.ValidatePwdProtection");
const QString CmdUpdateUserJoinSetting = QStringLiteral("Users.UpdateUserJoinSetting");

const QString NodeErrorCode = QStringLiteral("errorcode");
const QString NodeLinkDepartId = QStringLiteral("linkdepartid");
const QString NodeLoginStatus = QStringLiteral("loginstatus");
const QString NodeOldPassword = QStringLiteral("oldpassword");
const QString NodeNewPassword = QStringLiteral("newpassword");
const QString NodeNickName = QStringLiteral("nickname");
const QString NodeSignature = QStringLiteral("signature");
const QString NodeActualName = QStringLiteral("actualname");
const QString NodeSex = QStringLiteral("sex");
const QString NodeTelephone = QStringLiteral("telephone");
const QString NodeMobile = QStringLiteral("mobile");
const QString NodeFax = QStringLiteral("fax");
const QString NodeEmail = QStringLiteral("email");
const QString NodeRoomNumber = QStringLiteral("roomnumber");
const QString NodeCarNumber = QStringLiteral("carnumber");
const QString NodeJobTitle = QStringLiteral("jobtitle");
const QString NodeJobNumber = QStringLiteral("jobnumber");
const QString NodeQuestion[3] = {QStringLiteral("question1"), QStringLiteral("question2"),
                                 QStringLiteral("question3")};
const QString NodeAnswer[3] = {QStringLiteral("answer1"), QStringLiteral("answer2"),
                               QStringLiteral("answer3")};
const QString NodeOnlyFindMeById = QStringLiteral("onlyfindmebyid");
const QString NodeJoinSetting = QStringLiteral("joinsetting");
const QString NodeJoinQuestion = QStringLiteral("joinquestion");
const QString NodeJoinAnswer = QStringLiteral("joinanswer");

// Lengths the server keeps.
constexpr int ShortText = 20;
constexpr int LongText = 50;
constexpr int SignatureText = 120;

// The own folders under the user root.
const QString UserRootSubDirectories[] = {
    QStringLiteral("Received Files/"), QStringLiteral("ChatFiles/"), QStringLiteral("ShareFiles/")};

// The "userdata_*" nodes of the login answer.
const QString UserData = QStringLiteral("userdata_");

constexpr quint8 StatusOffline = 0;
constexpr quint8 CodeNoProtection = 5;

void Fire(const QString &topic, qint64 data = 0)
{
    BindingEventManager().Fire(0, topic, IntToEventData(data), 0);
}

QString Cut(const QString &text, int length)
{
    return LimitStrLength(text.trimmed(), length);
}

quint8 SexOf(qint64 value)
{
    return value >= 1 && value <= 3 ? quint8(value) : 0;
}

TDateTime LocalTimeOf(const TDocReader &doc, const QString &node)
{
    const TDateTime utc = doc.DateTime(node, 0);
    return utc == 0 ? 0 : UTCToLocal(utc);
}

// A missing code reads as a failure.
qint32 ErrorCodeOf(const TBTDOC20 &doc)
{
    return TDocReader(doc).Int32(NodeErrorCode, -1);
}

bool Succeeded(const TBTDOC20 &doc)
{
    return ErrorCodeOf(doc) == 0;
}

} // namespace

QString TCurrentUser::DefaultUserRoot(qint32 userId)
{
    return Guarded(Site("TCurrentUser.DefaultUserRoot"),
                   [&] { return GetAppRoot() + QStringLiteral("Users/%1/").arg(userId); });
}

bool TCurrentUser::InitWhenLoginSuccess(const TBTDOC20 &doc)
{
    return Guarded(Site("TCurrentUser.InitWhenLoginSuccess"), [&] {
        // A missing profile node reads as empty or 0.
        const TDocReader answer(doc);
        const auto text = [&](const char *name) {
            return answer.Text(UserData + QLatin1String(name), QString());
        };
        const auto number = [&](const char *name, qint64 fallback = 0) {
            return answer.Int64(UserData + QLatin1String(name), fallback);
        };
        const bool hasUserId = answer.Has(UserData + QLatin1String("userid"));
        UserId = qint32(number("userid"));
        UserName = text("username");
        UserType = qint32(number("usertype"));
        CanFound = number("canfound") == 1;
        NickName = text("nickname");
        Signature = text("signature");
        ActualName = text("actualname");
        Sex = SexOf(number("sex"));
        Telephone = text("telephone");
        Mobile = text("mobile");
        Fax = text("fax");
        Email = text("email");
        RoomNumber = text("roomnumber");
        CarNumber = text("carnumber");
        DepartId = qint32(number("departid"));
        DepartName = text("departname");
        JobTitle = text("jobtitle");
        JobNumber = text("jobnumber");
        FaceFile = text("facefile");
        PhotoFile = text("photofile");
        LoginStatus = quint8(number("loginstatus"));
        LoginTimes = qint32(number("logintimes"));
        LastLoginTime = LocalTimeOf(answer, UserData + QLatin1String("lastlogintime"));
        ClientIpAddr = text("clientipaddr");
        ClientLocation = text("clientlocation");
        LastClientIpAddr = text("lastclientipaddr");
        LastClientLocation = text("lastclientlocation");
        MobileLoginStatus = quint8(number("mobileloginstatus"));
        Token = text("token");
        OnlyFindMeById = number("onlyfindmebyid") == 1;
        JoinSetting = quint8(number("joinsetting", 2));
        JoinQuestion = text("joinquestion");
        JoinAnswer = text("joinanswer");
        ModifyTime = LocalTimeOf(answer, UserData + QLatin1String("modifytime"));
        CreateTime = LocalTimeOf(answer, UserData + QLatin1String("createtime"));
        if (!hasUserId || UserId == 0) {
            UserRoot.clear();
            return false;
        }
        UserRoot = DefaultUserRoot(UserId);
        return !UserRoot.isEmpty();
    });
}

bool TCurrentUser::CreateUserRootSubDirectories() const
{
    return Guarded(Site("TCurrentUser.CreateUserRootSubDirectories"), [&] {
        if (UserRoot.isEmpty())
            return false;
        bool all = true;
        for (const QString &folder : UserRootSubDirectories)
            all = QDir().mkpath(UserRoot + folder) && all;
        return all;
    });
}

QString TCurrentUser::GetUserRoot() const
{
    return Guarded(Site("TCurrentUser.GetUserRoot"), [&] { return UserRoot; });
}

QString TCurrentUser::GetLocalFaceFile() const
{
    return Guarded(Site("TCurrentUser.GetLocalFaceFile"), [&] {
        return FaceFile.isEmpty()
                   ? QString()
                   : SafeJoinPath(GetAppRoot() + QStringLiteral("Temp/Faces/"), FaceFile);
    });
}

QString TCurrentUser::GetLocalPhotoFile() const
{
    return Guarded(Site("TCurrentUser.GetLocalPhotoFile"), [&] {
        return PhotoFile.isEmpty()
                   ? QString()
                   : SafeJoinPath(GetAppRoot() + QStringLiteral("Temp/Photos/"), PhotoFile);
    });
}

QString TCurrentUser::GetShowName(bool withUserName) const
{
    return Guarded(Site("TCurrentUser.GetShowName"), [&] {
        QString name = ActualName.isEmpty() ? NickName : ActualName;
        if (withUserName)
            name += u'(' + UserName + u')';
        return name;
    });
}

bool TCurrentUser::Logined() const
{
    return FOwner && FOwner->Session().Logined();
}

void TCurrentUser::Request(QStringView name, const std::function<void(TBTNode20 &)> &fill)
{
    if (FOwner)
        FOwner->Session().Request(name, fill);
}

void TCurrentUser::ChangeLoginStatus(quint8 status)
{
    Guarded(Site("TCurrentUser.ChangeLoginStatus"), [&] {
        if (!FOwner)
            return;
        if (status == StatusOffline) {
            LoginStatus = StatusOffline;
            Fire(Topics::ChangeLoginStatus);
            FOwner->Logout();
            return;
        }
        if (!Logined()) {
            FOwner->LoginWithStatus(status);
            return;
        }
        LoginStatus = status;
        Fire(Topics::ChangeLoginStatus);
        Request(CmdChangeLoginStatus,
                [&](TBTNode20 &top) { top.AddInt16(NodeLoginStatus, status); });
    });
}

void TCurrentUser::ChangeLinkDepart(qint32 departId)
{
    Guarded(Site("TCurrentUser.ChangeLinkDepart"), [&] {
        Request(CmdChangeLinkDepart,
                [&](TBTNode20 &top) { top.AddInt32(NodeLinkDepartId, departId); });
    });
}

void TCurrentUser::ChangePassword(const QString &oldPassword, const QString &newPassword,
                                  const QString &newPasswordClear)
{
    Guarded(Site("TCurrentUser.ChangePassword"), [&] {
        if (!Logined())
            return;
        NewPassword = newPasswordClear;
        Request(CmdChangePassword, [&](TBTNode20 &top) {
            top.AddWideString(NodeOldPassword, oldPassword);
            top.AddWideString(NodeNewPassword, newPassword);
        });
    });
}

void TCurrentUser::ChangeSignature(const QString &signature)
{
    Guarded(Site("TCurrentUser.ChangeSignature"), [&] {
        Request(CmdChangeSignature, [&](TBTNode20 &top) {
            top.AddWideString(NodeSignature, Cut(signature, SignatureText));
        });
    });
}

void TCurrentUser::ChangeUserInfo(const TUserInfoChangeItems &items)
{
    Guarded(Site("TCurrentUser.ChangeUserInfo"), [&] {
        Request(CmdChangeUserInfo, [&](TBTNode20 &top) {
            top.AddWideString(NodeNickName, Cut(items.NickName, ShortText));
            top.AddWideString(NodeSignature, Cut(items.Signature, SignatureText));
            top.AddWideString(NodeActualName, Cut(items.ActualName, ShortText));
            top.AddInt16(NodeSex, items.Sex);
            top.AddWideString(NodeTelephone, Cut(items.Telephone, ShortText));
            top.AddWideString(NodeMobile, Cut(items.Mobile, ShortText));
            top.AddWideString(NodeFax, Cut(items.Fax, ShortText));
            top.AddWideString(NodeEmail, Cut(items.Email, LongText));
            top.AddWideString(NodeRoomNumber, Cut(items.RoomNumber, LongText));
            top.AddWideString(NodeCarNumber, Cut(items.CarNumber, LongText));
            top.AddWideString(NodeJobTitle, Cut(items.JobTitle, ShortText));
            top.AddWideString(NodeJobNumber, Cut(items.JobNumber, ShortText));
        });
    });
}

void TCurrentUser::GetPwdProtection()
{
    Guarded(Site("TCurrentUser.GetPwdProtection"),
            [&] { Request(CmdGetPwdProtection, [](TBTNode20 &) {}); });
}

void TCurrentUser::SetPwdProtection(const QString &question1, const QString &answer1,
                                    const QString &question2, const QString &answer2,
                                    const QString &question3, const QString &answer3)
{
    Guarded(Site("TCurrentUser.SetPwdProtection"), [&] {
        Request(CmdSetPwdProtection, [&](TBTNode20 &top) {
            top.AddWideString(NodeQuestion[0], question1);
            top.AddWideString(NodeAnswer[0], answer1);
            top.AddWideString(NodeQuestion[1], question2);
            top.AddWideString(NodeAnswer[1], answer2);
            top.AddWideString(NodeQuestion[2], question3);
            top.AddWideString(NodeAnswer[2], answer3);
        });
    });
}

void TCurrentUser::ValidatePwdProtection(const QString &answer1, const QString &answer2,
                                         const QString &answer3)
{
    Guarded(Site("TCurrentUser.ValidatePwdProtection"), [&] {
        Request(CmdValidatePwdProtection, [&](TBTNode20 &top) {
            top.AddWideString(NodeAnswer[0], answer1);
            top.AddWideString(NodeAnswer[1], answer2);
            top.AddWideString(NodeAnswer[2], answer3);
        });
    });
}

void TCurrentUser::UpdateJoinSetting(bool onlyFindMeById, quint8 joinSetting,
                                     const QString &joinQuestion, const QString &joinAnswer)
{
    Guarded(Site("TCurrentUser.UpdateJoinSetting"), [&] {
        Request(CmdUpdateUserJoinSetting, [&](TBTNode20 &top) {
            top.AddInt16(NodeOnlyFindMeById, onlyFindMeById ? 1 : 0);
            top.AddInt16(NodeJoinSetting, joinSetting);
            top.AddWideString(NodeJoinQuestion, Cut(joinQuestion, LongText));
            top.AddWideString(NodeJoinAnswer, Cut(joinAnswer, LongText));
        });
    });
}

void TCurrentUser::ResetLoginStatus()
{
    Guarded(Site("TCurrentUser.ResetLoginStatus"), [&] {
        LoginStatus = StatusOffline;
        MobileLoginStatus = StatusOffline;
    });
}

void TCurrentUser::ChangeFaceFile(const QString &path)
{
    Guarded(Site("TCurrentUser.ChangeFaceFile"), [&] { ChangePicture(TPictureKind::Face, path); });
}

void TCurrentUser::ChangePhotoFile(const QString &path)
{
    Guarded(Site("TCurrentUser.ChangePhotoFile"),
            [&] { ChangePicture(TPictureKind::Photo, path); });
}

void TCurrentUser::FreeChangeFaceFileThread()
{
    // The thread's destructor stops it and waits, running its hand-offs.
    Guarded(Site("TCurrentUser.FreeChangeFaceFileThread"), [&] { FChangeFaceFileThread.reset(); });
}

void TCurrentUser::FreeChangePhotoFileThread()
{
    Guarded(Site("TCurrentUser.FreeChangePhotoFileThread"),
            [&] { FChangePhotoFileThread.reset(); });
}

void TCurrentUser::ChangePicture(TPictureKind kind, const QString &path)
{
    if (!Logined())
        return;
    const bool face = kind == TPictureKind::Face;
    face ? FreeChangeFaceFileThread() : FreeChangePhotoFileThread();
    const qint32 userId = UserId;
    const TFaceCopies copies = FOwner->FaceCopies();
    auto thread = MakeThread<TChangePictureThread>(
        kind, userId, FOwner->PictureTransferSettings(),
        [this, face, userId, copies](const QString &newName) {
            if (newName.isEmpty())
                return;
            // The fields are the main thread's.
            RunOnMainThread([&] { (face ? FaceFile : PhotoFile) = newName; });
            if (face)
                RebuildUserFaceImages(copies, userId);
            Fire(face ? Topics::OtherUserFaceChanged : Topics::OtherUserPhotoChanged, userId);
        });
    if (!thread->SetNewFileName(path))
        return;
    thread->Start();
    (face ? FChangeFaceFileThread : FChangePhotoFileThread) = std::move(thread);
}

void TCurrentUser::OnChangeLinkDepartAck(const TBTDOC20 &doc)
{
    if (!Succeeded(doc))
        return;
    LinkDepartId = TDocReader(doc).Int32(NodeLinkDepartId, 0);
    Fire(Topics::ChangeLinkDepart, LinkDepartId);
}

void TCurrentUser::OnChangePasswordAck(const TBTDOC20 &doc)
{
    const qint32 code = ErrorCodeOf(doc);
    // The clear password is needed for this answer only.
    const QString newPassword = std::exchange(NewPassword, QString());
    if (code == 0 && FOwner) {
        TLocalUserManager &localUsers = FOwner->LocalUserManager();
        if (const TLocalUserPtr user = localUsers.FindLocalUser(UserId)) {
            user->Password = newPassword;
            localUsers.SaveLocalUsers();
        }
    }
    Fire(Topics::ChangePassword, code);
}

void TCurrentUser::OnChangeSignatureAck(const TBTDOC20 &doc)
{
    if (!Succeeded(doc))
        return;
    Signature = TDocReader(doc).Text(NodeSignature, QString());
    Fire(Topics::ChangeSignature);
}

void TCurrentUser::OnChangeUserInfoAck(const TBTDOC20 &doc)
{
    if (!Succeeded(doc))
        return;
    const TDocReader answer(doc);
    NickName = answer.Text(NodeNickName, QString());
    Signature = answer.Text(NodeSignature, QString());
    ActualName = answer.Text(NodeActualName, QString());
    Sex = SexOf(answer.Int64(NodeSex, 0));
    Telephone = answer.Text(NodeTelephone, QString());
    Mobile = answer.Text(NodeMobile, QString());
    Fax = answer.Text(NodeFax, QString());
    Email = answer.Text(NodeEmail, QString());
    RoomNumber = answer.Text(NodeRoomNumber, QString());
    CarNumber = answer.Text(NodeCarNumber, QString());
    JobTitle = answer.Text(NodeJobTitle, QString());
    JobNumber = answer.Text(NodeJobNumber, QString());
    Fire(Topics::ChangeUserInfo);
    if (FOwner) {
        TLocalUserManager &localUsers = FOwner->LocalUserManager();
        if (const TLocalUserPtr user = localUsers.FindLocalUser(UserId)) {
            user->NickName = NickName;
            user->ActualName = ActualName;
            localUsers.SaveLocalUsers();
        }
    }
}

void TCurrentUser::OnGetPwdProtectionAck(const TBTDOC20 &doc)
{
    const qint32 code = ErrorCodeOf(doc);
    if (code == 0) {
        const TDocReader answer(doc);
        PwdQuestion1 = answer.Text(NodeQuestion[0], QString());
        PwdQuestion2 = answer.Text(NodeQuestion[1], QString());
        PwdQuestion3 = answer.Text(NodeQuestion[2], QString());
        HasPwdProtection = true;
    } else if (code == CodeNoProtection) {
        HasPwdProtection = false;
        PwdQuestion1.clear();
        PwdQuestion2.clear();
        PwdQuestion3.clear();
    }
    Fire(Topics::GetPwdProtection);
}

void TCurrentUser::OnSetPwdProtectionAck(const TBTDOC20 &doc)
{
    if (Succeeded(doc))
        Fire(Topics::SetPwdProtection);
}

void TCurrentUser::OnValidatePwdProtectionAck(const TBTDOC20 &doc)
{
    Fire(Topics::ValidatePwdProtection, Succeeded(doc) ? 0 : 1);
}

void TCurrentUser::OnUpdateUserJoinSettingAck(const TBTDOC20 &doc)
{
    if (!Succeeded(doc))
        return;
    const TDocReader answer(doc);
    OnlyFindMeById = answer.Int64(NodeOnlyFindMeById, 0) == 1;
    JoinSetting = answer.LowByte(NodeJoinSetting, 0);
    JoinQuestion = answer.Text(NodeJoinQuestion, QString());
    JoinAnswer = answer.Text(NodeJoinAnswer, QString());
}

void TCurrentUser::OnChangeLoginStatusAck(const TBTDOC20 &) {}

void TCurrentUser::OnUpdateSMSLimitAck(const TBTDOC20 &) {}

// ------------------------------------------------------------ the route table

namespace
{

// clang-format off
const TServerRoute<TCurrentUser> RouteRows[]{
    {u"Users.ChangeUserInfo[ACK]", "TNotifyFromServer.OnChangeUserInfoAckExecute", &TCurrentUser::OnChangeUserInfoAck},
    {u"Users.ChangeSignature[ACK]", "TNotifyFromServer.OnChangeSignatureAckExecute", &TCurrentUser::OnChangeSignatureAck},
    {u"Users.UpdateUserJoinSetting[ACK]", "TNotifyFromServer.OnUpdateUserJoinSettingAckExecute", &TCurrentUser::OnUpdateUserJoinSettingAck},
    {u"Users.GetPwdProtection[ACK]", "TNotifyFromServer.OnGetPwdProtectionAckExecute", &TCurrentUser::OnGetPwdProtectionAck},
    {u"Users.SetPwdProtection[ACK]", "TNotifyFromServer.OnSetPwdProtectionAckExecute", &TCurrentUser::OnSetPwdProtectionAck},
    {u"Users.ValidatePwdProtection[ACK]", "TNotifyFromServer.OnValidatePwdProtectionAckExecute", &TCurrentUser::OnValidatePwdProtectionAck},
    {u"Users.ChangePassword[ACK]", "TNotifyFromServer.OnChangePasswordAckExecute", &TCurrentUser::OnChangePasswordAck},
    {u"Users.ChangeLinkDepart[ACK]", "TNotifyFromServer.OnChangeLinkDepartAckExecute", &TCurrentUser::OnChangeLinkDepartAck},
    {u"Users.ChangeLoginStatus[ACK]", "TNotifyFromServer.OnChangeLoginStatusAckExecute", &TCurrentUser::OnChangeLoginStatusAck},
    {u"Users.UpdateSMSLimit[ACK]", "TNotifyFromServer.OnUpdateSMSLimitAckExecute", &TCurrentUser::OnUpdateSMSLimitAck},
};
// clang-format on

} // namespace

TServerRoutes<TCurrentUser> TCurrentUser::Routes()
{
    return RouteRows;
}
