// Not built: a skinned form brought forward by hand through a pointer, a
// reference and an object, and restored from the task bar: each line marked
// "found" must be found. The child widgets inside it may be raised and
// shown, and the window-showing unit's own road is the one to use.
#include "VTUI_FormFamily.h"
#include "VTUI_WindowShow.h"

#include <QLabel>

void OpenByPointer(TVTToolForm *form)
{
    form->show();           // found
    form->raise();          // found
    form->activateWindow(); // found
}

void RestoreByReference(TVTNormalForm &form)
{
    if (form.isMinimized())
        form.showNormal(); // found
}

void ShowObject()
{
    TVTHintForm notice;
    notice.show(); // found
}

void ChildrenAndTheRoad(TVTToolForm &form, QLabel *label)
{
    auto *page = new QWidget(&form);
    page->show();
    page->raise();
    label->raise();
    ShowAsked(form);
    ShowUnasked(form, TUnaskedKind::Notice);
}
