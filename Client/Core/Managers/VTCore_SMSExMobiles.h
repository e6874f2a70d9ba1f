#pragma once
// Unit VTCore_SMSExMobiles: the extra mobile numbers of the session, numbers
// that belong to no user and that the user has sent an SMS to or received
// one from, most recent first. Filled from the login answer; the answer to
// "SMS.AddExMobile" (handled with the server commands) reorders it.

#include "DateTime.h"
#include "VTCore_ItemLists.h"
#include "VTCore_SessionRoles.h"

#include <QString>
#include <mutex>

class ISession;
class TBTDOC20;

inline constexpr const char *VTCore_SMSExMobilesUnit = "VTCore_SMSExMobiles";

struct TSMSExMobile {
    qint64 SId = 0;           // "sid"
    QString Mobile;           // "mobile"
    TDateTime CreateTime = 0; // "createtime", local time
};
using TSMSExMobilePtr = std::shared_ptr<TSMSExMobile>;
using TSMSExMobileList = TItemList<TSMSExMobile>;

class TSMSExMobileManager final : public IExtraMobiles
{
public:
    static constexpr const char *AddExMobileCommand = "SMS.AddExMobile";

    explicit TSMSExMobileManager(ISession &session);
    TSMSExMobileManager(const TSMSExMobileManager &) = delete;
    TSMSExMobileManager &operator=(const TSMSExMobileManager &) = delete;

    // The list's lock (re-entrant); hold it while using Items().
    void Lock() { FLock.lock(); }
    void UnLock() { FLock.unlock(); }
    TSMSExMobileList &Items() { return FItems; }

    // The first number equal to mobile without regard to case, or null.
    TSMSExMobilePtr FindItem(const QString &mobile, bool useLock = true);
    // Asks the server to put mobile first, unless it already is; sends
    // nothing while logged out. The list changes with the answer.
    void AddEXMobile(const QString &mobile) override;

    // Replaces the list by the answer's "smsexmobiles".
    void InitWhenLoginSuccess(const TBTDOC20 &doc);
    void UpdateDataWhenLogout() {}

private:
    ISession &FSession;
    std::recursive_mutex FLock;
    TSMSExMobileList FItems;
};
