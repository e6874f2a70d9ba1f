// Built with the chat library's flags, from a sub-folder: the path climbs
// out of an include folder the library sees into the engine's.
#include "../../Core/Engine/VTCore_Login.h"
