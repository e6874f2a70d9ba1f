#include "FileTransLinks.h"

#include "ClientSession.h"
#include "uDialogWizard.h"

TFileTransWindowLinks CompleteFileTransLinks(TClientSession &session, TFileTransWindowLinks links)
{
    if (!links.Wizard)
        links.Wizard = DialogWizard();
    return links;
}
