// The gallery scenes of the shell (Client/Main/Shell): its small boxes,
// notices, the data module's menus, the login window, the tray and the main
// window.

#include "AboutFrm.h"
#include "ShellPrompts.h"
#include "VTUI_MessageBox.h"
#include "VTUI_Prompts.h"
#include "gallery_login.h"
#include "gallery_main.h"
#include "gallery_menus.h"
#include "gallery_notices.h"
#include "gallery_scenes.h"
#include "gallery_tray.h"

#include <QMessageBox>

namespace
{

// The about box, the not-available notice and the start-failure box.
int RenderBoxScenes(TGalleryCamera &camera)
{
    int failures = 0;
    {
        TfrmAbout about;
        failures += !camera.Save(about, QStringLiteral("about"));
    }
    {
        // The notice the desktop prompts show.
        TfrmMessageBox notice(NotAvailableText(), mbOk, miNone);
        failures += !camera.Save(notice, QStringLiteral("not-available"));
    }
    failures += !camera.Save(*CreateStartFailureBox(QStringLiteral(u"皮肤文件初始化失败！")),
                             QStringLiteral("start-failure"));
    return failures;
}

} // namespace

std::vector<TGalleryScene> ShellScenes()
{
    return {
        {"boxes", RenderBoxScenes},
        {"notices", RenderNoticeScenes},
        {"menus", [](TGalleryCamera &camera) { return RenderDataModuleMenus(camera.Folder()); },
         true},
        {"login", RenderLoginScenes},
        {"tray", [](TGalleryCamera &camera) { return RenderTrayScenes(camera.Folder()); }, true},
        {"main-window",
         [](TGalleryCamera &camera) { return RenderMainWindowScenes(camera.Saver(true)); }},
    };
}
