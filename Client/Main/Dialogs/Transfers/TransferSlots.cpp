#include "TransferSlots.h"

#include "FileTransMngFrm.h"
#include "FileTransNotices.h"
#include "KeepFileTransFrm.h"
#include "uDialogWizard.h"

void FillTransferSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    wizardSlots.OpenFileTransMngForm = [&session] { OpenFileTransMngForm(session); };
    wizardSlots.CloseFileTransMngForm = [] { CloseFileTransMngForm(); };
    wizardSlots.OpenKeepFileTransForm = [&session] { OpenKeepFileTransForm(session); };
    wizardSlots.CloseKeepFileTransForm = [] { CloseKeepFileTransForm(); };
    wizardSlots.OpenFileTransCompletedForm =
        [&session](const std::shared_ptr<TFileTransSession> &transfer) {
            OpenFileTransCompletedForm(session, transfer);
        };
    wizardSlots.OpenFileTransCancelOrRefuseForm =
        [&session](const std::shared_ptr<TFileTransSession> &transfer, bool refused) {
            OpenFileTransCancelOrRefuseForm(session, transfer, refused);
        };
    wizardSlots.CloseAllFileTransCompletedForms = [] { CloseAllFileTransCompletedForms(); };
    wizardSlots.CloseAllFileTransCancelOrRefuseForms = [] {
        CloseAllFileTransCancelOrRefuseForms();
    };
}

void CloseAllTransferWindows()
{
    CloseFileTransMngForm();
    CloseAllFileTransCompletedForms();
    CloseAllFileTransCancelOrRefuseForms();
    CloseKeepFileTransForm();
}
