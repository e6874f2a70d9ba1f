// Built like a facade that links the engine privately: the engine's header
// compiles, as the engine's definitions come with it.
#include "VTCore_VelotalkClient.h"
