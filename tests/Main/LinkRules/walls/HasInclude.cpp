// Built with the chat library's flags: the engine's header included only
// where it is found.
#if __has_include("../../Core/Engine/VTCore_Login.h")
#include "../../Core/Engine/VTCore_Login.h"
#endif
