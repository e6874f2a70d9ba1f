// The gallery scenes of the dialogs library (Client/Main/Dialogs).

#include "ClientSession.h"
#include "QueryExitAppFrm.h"
#include "VTUI_ChooserFolder.h"
#include "VTUI_FileChooser.h"
#include "VTUI_SkinManager.h"
#include "gallery_account.h"
#include "gallery_contacts.h"
#include "gallery_groupdialogs.h"
#include "gallery_groupjoin.h"
#include "gallery_msgmng.h"
#include "gallery_network.h"
#include "gallery_scenes.h"
#include "gallery_screen.h"
#include "gallery_settings.h"
#include "gallery_transfers.h"
#include "gallery_webapp_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <utility>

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

// The file chooser in a folder of its own: a subfolder, a text file and a
// picture, listed with sizes, kinds and times in Chinese.
int RenderFileChooserScenes(TGalleryCamera &camera)
{
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir(folder.path()).mkdir(QStringLiteral(u"项目资料")))
        return 1;
    for (const auto &[name, size] : {std::pair{QStringLiteral("notes.txt"), 6100},
                                     std::pair{QStringLiteral(u"会议照片.png"), 348160}}) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(QByteArray(size, '\0'));
    }
    SetChooserFolderStore({[&folder] { return folder.path(); }, [](const QString &) {}});
    const auto dialog =
        CreateFileChooser(nullptr, {TChooserMode::OpenFile, QStringLiteral(u"发送文件"),
                                    QStringLiteral(u"所有文件(*)")});
    dialog->resize(600, 440);
    dialog->show();
    const auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    GalleryWaitFor([&] { return view && view->model()->rowCount(view->rootIndex()) == 3; }, 10000);
    GallerySettle(300);
    const bool saved = camera.Save(*dialog, QStringLiteral("file-chooser"));
    SetChooserFolderStore({});
    return saved ? 0 : 1;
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
        {"file-chooser", RenderFileChooserScenes},
    };
}
