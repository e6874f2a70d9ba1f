#include "ToastSlots.h"

#include "AVChatRequestFrm.h"
#include "RemoteDesktopRequestFrm.h"
#include "uDialogWizard.h"

void FillToastSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    wizardSlots.OpenAVChatRequestForm = [&session](qint32 userId, bool voice) {
        OpenAVChatRequestForm(session, userId, voice, {});
    };
    wizardSlots.DelayCloseAVChatRequestForm = DelayCloseAVChatRequestForm;
    wizardSlots.OpenRemoteDesktopRequestForm = [&session](qint32 userId) {
        OpenRemoteDesktopRequestForm(session, userId, {});
    };
    wizardSlots.DelayCloseRemoteDesktopRequestForm = DelayCloseRemoteDesktopRequestForm;
}
