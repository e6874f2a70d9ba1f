#pragma once
// The logged-in user's own profile and folder, and the requests that change
// the own account. Filled at every login success; values stay after logout
// (except the statuses, which logout resets). Main thread.

#include "DateTime.h"
#include "VTCore_FaceTransfers.h"
#include "VTCore_ServerRoutes.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>

class ISession;
class TBTDOC20;
class TBTNode20;
class TLocalUserManager;

// What the current user asks of its owner (the engine): the session its
// requests go through, the login and logout a status change starts, and the
// remembered users its answers update.
class ICurrentUserOwner
{
public:
    virtual ~ICurrentUserOwner() = default;
    virtual ISession &Session() = 0;
    // Logs in with that status (the user was offline).
    virtual void LoginWithStatus(quint8 status) = 0;
    virtual void Logout() = 0;
    virtual TLocalUserManager &LocalUserManager() const = 0;
    // The copies of users whose faces an own new face rebuilds, and the
    // time-outs of the picture transfers.
    virtual TFaceCopies FaceCopies() const { return {}; }
    virtual TPictureTransferSettings PictureTransferSettings() const { return {}; }
};

// The editable profile handed to ChangeUserInfo; every field is sent.
struct TUserInfoChangeItems {
    QString NickName;
    QString Signature;
    QString ActualName;
    qint16 Sex = 0;
    QString Telephone;
    QString Mobile;
    QString Fax;
    QString Email;
    QString RoomNumber;
    QString CarNumber;
    QString JobTitle;
    QString JobNumber;
};

class TCurrentUser
{
public:
    // Without an owner (a test's profile) nothing is sent.
    explicit TCurrentUser(ICurrentUserOwner *owner = nullptr) : FOwner(owner) {}

    // The folder of a user's own files: <AppRoot>Users/<id>/.
    static QString DefaultUserRoot(qint32 userId);

    // Reads the "userdata_*" nodes of the login answer one by one (a missing
    // one gives its default) and sets UserRoot. False when the answer names
    // no user, so that the login cannot go on.
    bool InitWhenLoginSuccess(const TBTDOC20 &doc);
    // "Received Files/", "ChatFiles/" and "ShareFiles/" under UserRoot;
    // false when one is missing afterwards.
    bool CreateUserRootSubDirectories() const;
    QString GetUserRoot() const;
    // The cached own face and photo ("Temp/Faces/" and "Temp/Photos/" under
    // the installation root); empty when the name is empty or not a plain
    // file name.
    QString GetLocalFaceFile() const;
    QString GetLocalPhotoFile() const;
    // ActualName, else NickName; with withUserName followed by "(UserName)".
    QString GetShowName(bool withUserName) const;
    // The multi-send window may send SMS to typed numbers.
    bool CanSendSMSToMobile() const { return true; }

    // Status 0 logs out; another status changes it while logged in, and
    // logs in with it while logged out.
    void ChangeLoginStatus(quint8 status);
    void ChangeLinkDepart(qint32 departId);
    // oldPassword and newPassword as the dialog passes them (40-digit SHA-1);
    // newPasswordClear is held until the answer arrives.
    void ChangePassword(const QString &oldPassword, const QString &newPassword,
                        const QString &newPasswordClear);
    void ChangeSignature(const QString &signature);
    void ChangeUserInfo(const TUserInfoChangeItems &items);
    void GetPwdProtection();
    void SetPwdProtection(const QString &question1, const QString &answer1,
                          const QString &question2, const QString &answer2,
                          const QString &question3, const QString &answer3);
    void ValidatePwdProtection(const QString &answer1, const QString &answer2,
                               const QString &answer3);
    void UpdateJoinSetting(bool onlyFindMeById, quint8 joinSetting, const QString &joinQuestion,
                           const QString &joinAnswer);
    // Both statuses := 0 (logout).
    void ResetLoginStatus();

    // Uploads a new own face (at most 102,400 bytes) or photo (at most
    // 307,200 bytes) on a thread of its own, once logged in; a missing or
    // larger file is ignored. On success the server's new name replaces
    // FaceFile or PhotoFile (on the main thread), the file is cached under it
    // and Topics::OtherUserFaceChanged or OtherUserPhotoChanged is fired with
    // the own id. A running upload of the same kind is waited for first.
    void ChangeFaceFile(const QString &path);
    void ChangePhotoFile(const QString &path);
    // Waits for a running upload and frees it.
    void FreeChangeFaceFileThread();
    void FreeChangePhotoFileThread();

    // The answers of the requests above (reached through the route table).
    static TServerRoutes<TCurrentUser> Routes();
    void OnChangeLinkDepartAck(const TBTDOC20 &doc);
    void OnChangePasswordAck(const TBTDOC20 &doc);
    void OnChangeSignatureAck(const TBTDOC20 &doc);
    void OnChangeUserInfoAck(const TBTDOC20 &doc);
    void OnGetPwdProtectionAck(const TBTDOC20 &doc);
    void OnSetPwdProtectionAck(const TBTDOC20 &doc);
    void OnValidatePwdProtectionAck(const TBTDOC20 &doc);
    void OnUpdateUserJoinSettingAck(const TBTDOC20 &doc);
    // The status is taken and announced as its request goes out, and the SMS
    // allowance is the server's to enforce: these two answers change nothing.
    void OnChangeLoginStatusAck(const TBTDOC20 &doc);
    void OnUpdateSMSLimitAck(const TBTDOC20 &doc);

    qint32 UserId = 0;
    QString UserName; // login name as the server gives it
    qint32 UserType = 0;
    bool CanFound = false;
    QString NickName;
    QString Signature;
    QString ActualName;
    quint8 Sex = 0; // 1, 2 or 3; 0 unknown
    QString Telephone;
    QString Mobile;
    QString Fax;
    QString Email;
    QString RoomNumber;
    QString CarNumber;
    qint32 DepartId = 0;
    QString DepartName;
    QString JobTitle;
    QString JobNumber;
    QString FaceFile;  // server file name of the own face
    QString PhotoFile; // server file name of the own photo
    quint8 LoginStatus = 0;
    qint32 LoginTimes = 0;
    TDateTime LastLoginTime = 0;
    QString ClientIpAddr;
    QString ClientLocation;
    QString LastClientIpAddr;
    QString LastClientLocation;
    quint8 MobileLoginStatus = 0;
    QString Token;
    bool OnlyFindMeById = false;
    // 0 anyone may add the user, 1 nobody, 2 needs confirmation, 3 needs
    // the answer to JoinQuestion.
    quint8 JoinSetting = 2;
    QString JoinQuestion;
    QString JoinAnswer;
    qint32 LinkDepartId = 0;
    TDateTime ModifyTime = 0;
    TDateTime CreateTime = 0;
    QString UserRoot; // ends with '/'
    bool HasPwdProtection = false;
    QString PwdQuestion1;
    QString PwdQuestion2;
    QString PwdQuestion3;
    QString NewPassword; // in clear while a password change is pending; never logged

private:
    bool Logined() const;
    // Sends the request while logged in (ISession::Request).
    void Request(QStringView name, const std::function<void(TBTNode20 &)> &fill);

    ICurrentUserOwner *FOwner;
    void ChangePicture(TPictureKind kind, const QString &path);
    // Declared last: a running upload ends before the fields it sets go.
    TThreadPtr<TChangePictureThread> FChangeFaceFileThread;
    TThreadPtr<TChangePictureThread> FChangePhotoFileThread;
};
