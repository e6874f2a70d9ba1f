#pragma once
// The two places a session's sign-on hosts come from, for a test's session
// parts: the options' current server entry and the catalogue of web
// applications. Main thread only.

#include "../../Core/Managers/RecordingSession.h"
#include "SessionParts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_WebApps.h"

#include <QStringList>
#include <memory>

namespace SessionTest
{

class TSignOnParts
{
public:
    // server: the current server entry's address; appUrls: one catalogue
    // application per address.
    TSignOnParts(const QString &server, const QStringList &appUrls) : FServer(server)
    {
        for (const QString &url : appUrls) {
            auto app = std::make_shared<TWebAppItem>();
            app->AppId = qint32(Apps.WebApps().GetCount()) + 1;
            app->AppUrl = url;
            Apps.WebApps().Add(app);
        }
    }
    TSignOnParts(const TSignOnParts &) = delete;
    TSignOnParts &operator=(const TSignOnParts &) = delete;

    // The catalogue, and the server entry in the parts' options (in options
    // of its own when the parts have none).
    void AddTo(TSessionParts &parts)
    {
        if (!parts.SystemConfig) {
            FConfig = std::make_unique<TSystemConfig>(FOwn, FLocalUsers);
            parts.SystemConfig = FConfig.get();
        }
        TNetworkItem entry;
        entry.SetAddress(FServer);
        parts.SystemConfig->NetworkOptions.SetCurrentNetwork(entry);
        parts.WebApps = &Apps;
    }

    TRecordingSession Engine;
    TWebAppManager Apps{Engine, [](const QString &url) { return url; }};

private:
    QString FServer;
    TCurrentUser FOwn;
    TLoginParams FParams;
    TLocalUserManager FLocalUsers{FParams, FOwn};
    std::unique_ptr<TSystemConfig> FConfig;
};

} // namespace SessionTest
