// Not built: the relative-include check must find the include below.
#include "../../Core/Engine/VTCore_VelotalkClient.h"
#include "../Lib/Own.h"
