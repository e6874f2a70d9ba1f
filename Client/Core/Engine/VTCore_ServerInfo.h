#pragma once
// What the login answer says about the server: ports, single sign-on
// settings, the banned words and the base of the server clock. Filled at
// every login success; values stay after logout.

#include "DateTime.h"

#include <QString>

class TServerInfo
{
public:
    // The clock base is the moment of creation until a login sets it.
    TServerInfo();

    quint32 BaseTick = 0;     // tick count when "Users.Login" was sent
    TDateTime ServerTime = 0; // local server time at BaseTick
    qint32 SubCmd = 5802;     // TCP port of block transfers
    qint32 P2PService = 5803; // UDP port of the peer-to-peer service
    qint32 Http_Port = 5880;  // port of the server's web site
    qint32 ExpDay_OfflineFiles = 0;
    qint32 SSO_Type = 0; // 0 token address, 1 form login
    QString Cas_LoginUrl;
    QString Cas_AddCookieUrl;
    QString SimpleAuth_LoginUrl;
    QString ChatFilter_KeyWords; // banned words checked before sending
};
