#include "DialogParts.h"

#include "VTUI_WindowPlace.h"

#include <QWidget>

void CentreOnScreen(QWidget *form)
{
    CentreOnMainScreen(*form);
}
