// Not built: only the exempt function itself may show its form, not the
// rest of its file: the modal box's own showing is allowed, a helper beside
// it is found (the line marked "found").
#include "VTUI_ModalForm.h"

int TVTModalToolForm::ShowModal()
{
    show();
    return 0;
}

void ShowBeside(TVTModalToolForm &form)
{
    form.show(); // found
}
