#pragma once
// What the login answer says about the server: ports, single sign-on
// settings, the banned words and the server clock. Filled at every login
// success; values stay after logout.

#include "DateTime.h"

#include <QString>
#include <functional>
#include <mutex>

class TBTDOC20;

class TServerInfo
{
public:
    using TTickSource = std::function<qint64()>;

    // The clock base is the moment of creation until a login sets it.
    // tickSource stands for the system's millisecond tick (steady, in milliseconds);
    // tests hand in a clock of their own.
    explicit TServerInfo(TTickSource tickSource = {});

    // Reads "ServerInfo\..." of the login answer: the server time (UTC; the
    // local time now when it is missing), then the optional nodes, each
    // keeping its field when it is missing.
    void InitWhenLoginSuccess(const TBTDOC20 &doc);
    // BaseTick := the tick now; the login thread calls it right before it
    // sends "Users.Login", whose answer's server time belongs to this moment.
    void PrepareParamsToCalculateServerTime();
    void SetServerTime(qint64 baseTick, TDateTime serverTime);
    // The server's present time (local); any thread. 0 after an error.
    TDateTime GetCurrentServerTime() const;
    // "HH:MM" for a time on the server's present day, "昨天" for the day
    // before, "YYYY-MM-DD" otherwise.
    QString GetOffsetTimeStr(TDateTime dateTime) const;

    qint64 BaseTick = 0;      // tick count when "Users.Login" was sent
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

private:
    qint64 Tick() const;

    TTickSource FTickSource;
    // BaseTick and ServerTime are read by worker threads through the clock.
    mutable std::mutex FClockLock;
};
