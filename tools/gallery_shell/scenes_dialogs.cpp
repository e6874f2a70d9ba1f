// The gallery scenes of the dialogs library (Client/Main/Dialogs).

#include "ClientSession.h"
#include "QueryExitAppFrm.h"
#include "VTUI_SkinManager.h"
#include "gallery_account.h"
#include "gallery_contacts.h"
#include "gallery_groupdialogs.h"
#include "gallery_groupjoin.h"
#include "gallery_msgmng.h"
#include "gallery_network.h"
#include "gallery_scenes.h"
#include "gallery_settings.h"
#include "gallery_transfers.h"
#include "gallery_webapp_dialogs.h"

#include <QRadioButton>

namespace
{

// The exit question in every theme, the second with "exit" chosen.
int RenderQueryExitScenes(TGalleryCamera &camera)
{
    int failures = 0;
    // Without options the question shows their defaults.
    TClientSession session;
    int index = 0;
    for (const QString &theme : GalleryThemeNames()) {
        SkinManager().ChangeSkinTheme(theme);
        TfrmQueryExitApp question(session, {});
        question.LoadFromOptions();
        if (index == 1)
            question.rbtnExitAppWhenCloseMainWnd->setChecked(true);
        failures += !camera.Save(question, QStringLiteral("query-exit-theme%1").arg(++index));
    }
    SkinManager().ChangeToDefaultTheme();
    return failures;
}

} // namespace

std::vector<TGalleryScene> DialogsScenes()
{
    return {
        {"query-exit", RenderQueryExitScenes},
        {"settings", RenderSettingsScenes},
        {"network", RenderNetworkScenes},
        {"login-error", RenderLoginErrorScenes},
        {"register-page", RenderRegisterPageScenes},
        {"contacts", RenderContactScenes},
        {"account", RenderAccountScenes},
        {"webapp-dialogs", RenderWebAppDialogScenes},
        {"group-dialogs", RenderGroupDialogScenes},
        {"msgmng", RenderMsgMngScenes},
        {"transfers", RenderTransferScenes},
        {"group-join", RenderGroupJoinScenes},
    };
}
