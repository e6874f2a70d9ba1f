#pragma once
// What a server says about other users' presence and profiles: sign-ins and
// sign-outs (desktop and mobile), status changes, profile, face, photo and
// signature changes, and the answers to a profile request and to a
// registration. The profile comes from a roster user; fax and e-mail, which
// the roster does not keep, go out empty.

#include "PeerFrames.h"
#include "PeerRoster.h"

namespace TestPeer
{

TPeerMessage MakeOtherUserLoginPush(qint32 userId, qint16 loginStatus);
TPeerMessage MakeOtherUserMobileLoginPush(qint32 userId, qint16 mobileLoginStatus);
TPeerMessage MakeOtherUserLoginStatusChangedPush(qint32 userId, qint16 loginStatus);
TPeerMessage MakeOtherUserLogoutPush(qint32 userId, bool mobile);
// "Server:OtherUserInfoChanged": the thirteen profile nodes of user.
TPeerMessage MakeOtherUserInfoChangedPush(const TRosterUser &user);
TPeerMessage MakeOtherUserFaceChangedPush(qint32 userId, const QString &faceFile);
TPeerMessage MakeOtherUserPhotoChangedPush(qint32 userId, const QString &photoFile);
TPeerMessage MakeOtherUserSignatureChangedPush(qint32 userId, const QString &signature);
// "Users.GetUserInfo[ACK]": on errorCode 0 the whole profile of user.
TPeerMessage MakeGetUserInfoAnswer(qint32 errorCode, const TRosterUser &user);
// "Users.Register[ACK]": the new user id on errorCode 0.
TPeerMessage MakeRegisterAnswer(qint32 errorCode, qint32 userId);

} // namespace TestPeer
