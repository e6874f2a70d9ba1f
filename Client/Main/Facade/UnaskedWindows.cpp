#include "UnaskedWindows.h"

#include "VTUI_Keyboard.h"

#include <QCoreApplication>

namespace
{

int &OpeningDepth()
{
    static int depth = 0;
    return depth;
}

// The keyboard rules watch from the start, before the user can press
// anything.
Q_COREAPP_STARTUP_FUNCTION(StartKeyboardRules)

} // namespace

TUnaskedOpening::TUnaskedOpening()
{
    ++OpeningDepth();
}

TUnaskedOpening::~TUnaskedOpening()
{
    --OpeningDepth();
}

bool TUnaskedOpening::Active()
{
    return OpeningDepth() > 0;
}
