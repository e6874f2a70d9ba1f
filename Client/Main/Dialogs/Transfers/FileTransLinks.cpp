#include "FileTransLinks.h"

#include "ClientSession.h"
#include "uDialogWizard.h"

TFileTransWindowLinks CompleteFileTransLinks(TClientSession &session, TFileTransWindowLinks links)
{
    if (!links.FileTrans)
        links.FileTrans = [&session] { return session.FileTrans(); };
    if (!links.Config)
        links.Config = [&session] { return session.SystemConfig(); };
    if (!links.Wizard)
        links.Wizard = DialogWizard();
    return links;
}
