#include "AddrLstSlots.h"

#include "AddrLstDialogs.h"
#include "ClientSession.h"
#include "ViewAddrLstItemFrm.h"
#include "uDialogWizard.h"

void FillAddressListSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    wizardSlots.OpenViewAddrLstItemForm = [&session](qint32 itemId) {
        OpenViewAddrLstItemForm(session, itemId);
    };
    wizardSlots.CloseAllViewAddrLstItemForms = CloseAllViewAddrLstItemForms;
    wizardSlots.OpenSelAddrLstCategoryForm = [&session](qint32 currentCategoryId) {
        return SelectAddrLstCategory(session, currentCategoryId);
    };
    wizardSlots.OpenAddAddrLstItemForm = [&session] { return AddAddrLstItem(session); };
}
