#include "ChooserFolderOption.h"

#include "ClientSession.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_ChooserFolder.h"

#include <QPointer>

void KeepChooserFolderInOptions(TClientSession &session)
{
    const QPointer<TClientSession> kept(&session);
    SetChooserFolderStore({[kept]() -> QString {
                               const TSystemConfig *config = kept ? kept->SystemConfig() : nullptr;
                               return config ? config->GeneralOptions.FileChooserFolder : QString();
                           },
                           [kept](const QString &folder) {
                               TSystemConfig *config = kept ? kept->SystemConfig() : nullptr;
                               if (!config || config->GeneralOptions.FileChooserFolder == folder)
                                   return;
                               config->GeneralOptions.FileChooserFolder = folder;
                               // Before a login there is no user's file to
                               // write: the folder is kept for this run.
                               if (!config->ConfigFileName().isEmpty())
                                   config->SaveData();
                           }});
}
