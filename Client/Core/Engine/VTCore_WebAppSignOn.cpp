// The engine's side of the web applications' sign-on: the session's values
// handed to the address builders of VTCore_WebSignOn.
#include "VTBugReport.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_LoginParams.h"
#include "VTCore_NetworkOptions.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"
#include "VTCore_WebSignOn.h"

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_VelotalkClientUnit, method};
}

} // namespace

QString TVelotalkClient::GetAuthAppUrl(const QString &appUrl)
{
    return Guarded(Site("TVelotalkClient.GetAuthAppUrl"), [&] {
        const TServerInfo &server = ServerInfo();
        switch (server.SSO_Type) {
        case 0:
            return BuildSignOnTokenUrl(server.SimpleAuth_LoginUrl, appUrl, CurrentUser().UserName,
                                       LoginParams().Password, server.GetCurrentServerTime(),
                                       WebSignOnSettings.TokenKey);
        case 1:
            return CasLoginUrl({server.Cas_LoginUrl, server.Cas_AddCookieUrl,
                                CurrentUser().UserName, LoginParams().Password},
                               appUrl);
        default:
            return QString();
        }
    });
}

QString TVelotalkClient::ConvertURLVariants(const QString &url) const
{
    return Guarded(
        Site("TVelotalkClient.ConvertURLVariants"),
        [&] {
            return ::ConvertURLVariants(url, SystemConfig().NetworkOptions.CurrentNetwork().Address,
                                        ServerInfo().Http_Port);
        },
        url);
}
