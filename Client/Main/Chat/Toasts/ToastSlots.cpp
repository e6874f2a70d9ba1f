#include "ToastSlots.h"

#include "AVChatRequestFrm.h"
#include "RemoteDesktopRequestFrm.h"
#include "uDialogWizard.h"

void FillToastSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    wizardSlots.OpenAVChatRequestForm =
        [&session, links = DefaultAVChatRequestLinks(session)](qint32 userId, bool voice) {
            OpenAVChatRequestForm(session, userId, voice, links);
        };
    wizardSlots.DelayCloseAVChatRequestForm = DelayCloseAVChatRequestForm;
    wizardSlots.OpenRemoteDesktopRequestForm =
        [&session, links = DefaultRemoteDesktopRequestLinks(session)](qint32 userId) {
            OpenRemoteDesktopRequestForm(session, userId, links);
        };
    wizardSlots.DelayCloseRemoteDesktopRequestForm = DelayCloseRemoteDesktopRequestForm;
}
