#pragma once
// What the login window chose for the next login; kept for later logins
// (reconnection).

#include <QString>

class TLoginParams
{
public:
    QString LoginName;      // login name or decimal user id
    QString Password;       // in clear; never logged
    quint8 LoginStatus = 1; // Online
    bool RememberPWD = false;
    bool AutoLogin = false;
};
