// Built with the chat library's flags: the engine's header by a path
// relative to this file.
#include "../../../../Client/Core/Engine/VTCore_Login.h"
