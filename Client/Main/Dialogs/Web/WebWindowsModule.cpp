// The web module's one export: the windows that show web pages, handed to
// the program that opened the module (WebWindows.h).
#include "AccountWebFrm.h"
#include "VTUI_WebEngine.h"
#include "WebAppBrowserFrm.h"
#include "WebWindows.h"

#include <QtGlobal>

namespace
{

class TWebWindows final : public IWebWindows
{
public:
    void OpenAccountPage(TClientSession &session, TAccountPage page,
                         const QString &address) override
    {
        if (page == TAccountPage::Register)
            OpenRegisterForm(session, address);
        else
            OpenForgetPWDForm(session, address);
    }
    void OpenWebAppBrowser(TClientSession &session, qint32 appId, const QString &url,
                           const TWebAppDialogLinks &links) override
    {
        OpenWebAppBrowserForm(session, appId, url, links);
    }
    void CloseAllWebAppBrowsers() override { CloseAllWebAppBrowserForms(); }
    void WarmUp() override { VTWarmUpWebEngine(); }
};

} // namespace

extern "C" Q_DECL_EXPORT IWebWindows *VTWebWindows(int interfaceVersion)
{
    static TWebWindows windows;
    return interfaceVersion == WebWindowsInterfaceVersion ? &windows : nullptr;
}
