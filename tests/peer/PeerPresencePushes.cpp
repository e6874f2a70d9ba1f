#include "PeerPresencePushes.h"

namespace TestPeer
{

namespace
{

TBTNode20 &Begin(TBTDOC20 &doc, const char *name, qint32 userId)
{
    doc.SetName(QString::fromLatin1(name));
    TBTNode20 &top = *doc.TopNode();
    top.AddInt32(QStringLiteral("userid"), userId);
    return top;
}

// The profile nodes the info push and the profile answer share.
void AddInfoNodes(TBTNode20 &top, const TRosterUser &user)
{
    top.AddWideString(QStringLiteral("nickname"), user.NickName);
    top.AddWideString(QStringLiteral("actualname"), user.ActualName);
    top.AddInt16(QStringLiteral("sex"), user.Sex);
    top.AddWideString(QStringLiteral("telephone"), user.Telephone);
    top.AddWideString(QStringLiteral("mobile"), user.Mobile);
    top.AddWideString(QStringLiteral("fax"), QString());
    top.AddWideString(QStringLiteral("email"), QString());
    top.AddWideString(QStringLiteral("roomnumber"), user.RoomNumber);
    top.AddWideString(QStringLiteral("carnumber"), user.CarNumber);
    top.AddInt32(QStringLiteral("departid"), user.DepartId);
    top.AddWideString(QStringLiteral("departname"), user.DepartName);
    top.AddWideString(QStringLiteral("jobtitle"), user.JobTitle);
    top.AddWideString(QStringLiteral("jobnumber"), user.JobNumber);
}

} // namespace

TPeerMessage MakeOtherUserLoginPush(qint32 userId, qint16 loginStatus)
{
    TBTDOC20 doc;
    Begin(doc, "Server:OtherUserLogin", userId)
        .AddInt16(QStringLiteral("loginstatus"), loginStatus);
    return MakeMessage(doc);
}

TPeerMessage MakeOtherUserMobileLoginPush(qint32 userId, qint16 mobileLoginStatus)
{
    TBTDOC20 doc;
    Begin(doc, "Server:OtherUserMobileLogin", userId)
        .AddInt16(QStringLiteral("mobileloginstatus"), mobileLoginStatus);
    return MakeMessage(doc);
}

TPeerMessage MakeOtherUserLoginStatusChangedPush(qint32 userId, qint16 loginStatus)
{
    TBTDOC20 doc;
    Begin(doc, "Server:OtherUserLoginStatusChanged", userId)
        .AddInt16(QStringLiteral("loginstatus"), loginStatus);
    return MakeMessage(doc);
}

TPeerMessage MakeOtherUserLogoutPush(qint32 userId, bool mobile)
{
    TBTDOC20 doc;
    Begin(doc, mobile ? "Server:OtherUserMobileLogout" : "Server:OtherUserLogout", userId);
    return MakeMessage(doc);
}

TPeerMessage MakeOtherUserInfoChangedPush(const TRosterUser &user)
{
    TBTDOC20 doc;
    AddInfoNodes(Begin(doc, "Server:OtherUserInfoChanged", user.UserId), user);
    return MakeMessage(doc);
}

TPeerMessage MakeOtherUserFaceChangedPush(qint32 userId, const QString &faceFile)
{
    TBTDOC20 doc;
    Begin(doc, "Server:OtherUserFaceChanged", userId)
        .AddWideString(QStringLiteral("facefile"), faceFile);
    return MakeMessage(doc);
}

TPeerMessage MakeOtherUserPhotoChangedPush(qint32 userId, const QString &photoFile)
{
    TBTDOC20 doc;
    Begin(doc, "Server:OtherUserPhotoChanged", userId)
        .AddWideString(QStringLiteral("photofile"), photoFile);
    return MakeMessage(doc);
}

TPeerMessage MakeOtherUserSignatureChangedPush(qint32 userId, const QString &signature)
{
    TBTDOC20 doc;
    Begin(doc, "Server:OtherUserSignatureChanged", userId)
        .AddWideString(QStringLiteral("signature"), signature);
    return MakeMessage(doc);
}

TPeerMessage MakeGetUserInfoAnswer(qint32 errorCode, const TRosterUser &user)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Users.GetUserInfo[ACK]"));
    TBTNode20 &top = *doc.TopNode();
    top.AddInt32(QStringLiteral("errorcode"), errorCode);
    if (errorCode != 0)
        return MakeMessage(doc);
    top.AddInt32(QStringLiteral("userid"), user.UserId);
    top.AddWideString(QStringLiteral("username"), user.UserName);
    top.AddInt16(QStringLiteral("usertype"), user.UserType);
    top.AddWideString(QStringLiteral("signature"), user.Signature);
    AddInfoNodes(top, user);
    top.AddWideString(QStringLiteral("facefile"), user.FaceFile);
    top.AddWideString(QStringLiteral("photofile"), user.PhotoFile);
    top.AddUInt8(QStringLiteral("loginstatus"), quint8(user.LoginStatus));
    top.AddUInt8(QStringLiteral("mobileloginstatus"), quint8(user.MobileLoginStatus));
    top.AddDateTime(QStringLiteral("modifytime"), user.ModifyTime);
    return MakeMessage(doc);
}

TPeerMessage MakeRegisterAnswer(qint32 errorCode, qint32 userId)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Users.Register[ACK]"));
    TBTNode20 &top = *doc.TopNode();
    top.AddInt32(QStringLiteral("errorcode"), errorCode);
    if (errorCode == 0)
        top.AddInt32(QStringLiteral("userid"), userId);
    return MakeMessage(doc);
}

} // namespace TestPeer
