#include "WindowRegistry.h"

#include "UnaskedWindows.h"

void BringWindowForward(QWidget *window)
{
    if (!window)
        return;
    if (TUnaskedOpening::Active())
        ShowUnasked(*window);
    else
        ShowAsked(*window);
}
