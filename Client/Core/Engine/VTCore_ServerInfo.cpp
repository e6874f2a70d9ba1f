#include "VTCore_ServerInfo.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTCore_DocReader.h"
#include "VTEvent.h"

#include <cmath>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, "VTCore_VelotalkClient", method};
}

const QString NodeServerTime = QStringLiteral("ServerInfo\\ServerTime");
const QString NodeSubCmd = QStringLiteral("ServerInfo\\SubCmd");
const QString NodeP2PService = QStringLiteral("ServerInfo\\P2PService");
const QString NodeHttpPort = QStringLiteral("ServerInfo\\Http_Port");
const QString NodeExpDayOfflineFiles = QStringLiteral("ServerInfo\\ExpDay_OfflineFiles");
const QString NodeSSOType = QStringLiteral("ServerInfo\\SSO_Type");
const QString NodeCasLoginUrl = QStringLiteral("ServerInfo\\Cas_LoginUrl");
const QString NodeCasAddCookieUrl = QStringLiteral("ServerInfo\\Cas_AddCookieUrl");
const QString NodeSimpleAuthLoginUrl = QStringLiteral("ServerInfo\\SimpleAuth_LoginUrl");
const QString NodeChatFilterKeyWords = QStringLiteral("ServerInfo\\ChatFilter_KeyWords");

const QString Yesterday = QStringLiteral(u"昨天");

constexpr double MSecsPerDay = DateTime::MSecsPerDay;

} // namespace

TServerInfo::TServerInfo(TTickSource tickSource) : FTickSource(std::move(tickSource))
{
    BaseTick = Tick();
    ServerTime = DateTime::Now();
}

qint64 TServerInfo::Tick() const
{
    return FTickSource ? FTickSource() : SteadyMilliseconds();
}

void TServerInfo::InitWhenLoginSuccess(const TBTDOC20 &doc)
{
    Guarded(Site("TServerInfo.InitWhenLoginSuccess"), [&] {
        TDateTime serverTime = DateTime::Now();
        const TDocReader answer(doc);
        const TDateTime utc = answer.DateTime(NodeServerTime, NAN);
        if (std::isfinite(utc))
            serverTime = UTCToLocal(utc);
        qint64 baseTick = 0;
        {
            std::lock_guard guard(FClockLock);
            baseTick = BaseTick;
        }
        SetServerTime(baseTick, serverTime);

        SubCmd = answer.Int32(NodeSubCmd, SubCmd);
        P2PService = answer.Int32(NodeP2PService, P2PService);
        Http_Port = answer.Int32(NodeHttpPort, Http_Port);
        ExpDay_OfflineFiles = answer.Int32(NodeExpDayOfflineFiles, ExpDay_OfflineFiles);
        SSO_Type = answer.Int32(NodeSSOType, SSO_Type);
        Cas_LoginUrl = answer.Text(NodeCasLoginUrl, Cas_LoginUrl);
        Cas_AddCookieUrl = answer.Text(NodeCasAddCookieUrl, Cas_AddCookieUrl);
        SimpleAuth_LoginUrl = answer.Text(NodeSimpleAuthLoginUrl, SimpleAuth_LoginUrl);
        ChatFilter_KeyWords = answer.Text(NodeChatFilterKeyWords, ChatFilter_KeyWords);
    });
}

void TServerInfo::PrepareParamsToCalculateServerTime()
{
    Guarded(Site("TServerInfo.PrepareParamsToCalculateServerTime"), [&] {
        std::lock_guard guard(FClockLock);
        BaseTick = Tick();
    });
}

void TServerInfo::SetServerTime(qint64 baseTick, TDateTime serverTime)
{
    Guarded(Site("TServerInfo.SetServerTime"), [&] {
        std::lock_guard guard(FClockLock);
        BaseTick = baseTick;
        ServerTime = serverTime;
    });
}

TDateTime TServerInfo::GetCurrentServerTime() const
{
    return Guarded(Site("TServerInfo.GetCurrentServerTime"), [&] {
        const qint64 now = Tick();
        std::lock_guard guard(FClockLock);
        const qint64 elapsed = now - BaseTick;
        return ServerTime + double(elapsed) / MSecsPerDay;
    });
}

QString TServerInfo::GetOffsetTimeStr(TDateTime dateTime) const
{
    return Guarded(Site("TServerInfo.GetOffsetTimeStr"), [&] {
        const double today = std::trunc(GetCurrentServerTime());
        const double day = std::trunc(dateTime);
        if (day == today)
            return DateTimeToFormatStr(QStringLiteral("hh:nn"), dateTime);
        if (day == today - 1)
            return Yesterday;
        return DateTimeToFormatStr(QStringLiteral("yyyy-mm-dd"), dateTime);
    });
}
