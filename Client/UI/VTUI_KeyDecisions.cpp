#include "VTUI_KeyDecisions.h"

namespace KeyDecisions {

// ---- A window that came by itself answering a key.

// ---- Who asked for a window that gains the keyboard.

} // namespace KeyDecisions
