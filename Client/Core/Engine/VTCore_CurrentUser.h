#pragma once
// The logged-in user's own profile and folder. Filled at every login
// success; values stay after logout.

#include "DateTime.h"

#include <QString>

class TCurrentUser
{
public:
    // The folder of a user's own files: <AppRoot>Users/<id>/.
    static QString DefaultUserRoot(qint32 userId);

    QString GetUserRoot() const;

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
    QString NewPassword; // in clear while a password change is pending
};
