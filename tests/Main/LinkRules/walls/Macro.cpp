// Built with the chat library's flags: the engine's header named by a macro.
#define VT_WALLS_HEADER "../../Core/Engine/VTCore_Login.h"
#include VT_WALLS_HEADER
