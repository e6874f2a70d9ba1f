#include "DialogParts.h"

#include "VTUI_WindowPlace.h"

#include <QWidget>

void CentreOnScreen(QWidget *form)
{
    form->move(CascadePlace(form->frameGeometry().size(), MainScreenArea(), std::nullopt));
}
