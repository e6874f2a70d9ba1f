// Built with the chat library's flags: the engine's header reached in angle
// brackets, through an include folder the library sees.
#include <../../Core/Engine/VTCore_Login.h>
