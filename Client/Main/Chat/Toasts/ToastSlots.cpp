#include "ToastSlots.h"

#include "AVChatRequestFrm.h"
#include "RemoteDesktopRequestFrm.h"
#include "uDialogWizard.h"

void FillToastSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    wizardSlots.OpenAVChatRequestForm = [links = DefaultAVChatRequestLinks(session)](qint32 userId,
                                                                                     bool voice) {
        OpenAVChatRequestForm(userId, voice, links);
    };
    wizardSlots.DelayCloseAVChatRequestForm = DelayCloseAVChatRequestForm;
    wizardSlots.OpenRemoteDesktopRequestForm =
        [links = DefaultRemoteDesktopRequestLinks(session)](qint32 userId) {
            OpenRemoteDesktopRequestForm(userId, links);
        };
    wizardSlots.DelayCloseRemoteDesktopRequestForm = DelayCloseRemoteDesktopRequestForm;
}
