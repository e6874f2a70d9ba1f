// Not built: the window-showing unit brings windows forward itself: nothing in a
// file of that name is found.
#include "VTUI_FormFamily.h"

void BringForward(TVTNormalForm &window)
{
    if (window.isMinimized())
        window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}
