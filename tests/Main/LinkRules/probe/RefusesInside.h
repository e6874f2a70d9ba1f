#pragma once
// Reached by a relative path, but refused by another header it includes:
// a probe expecting this header's own #error must not pass on it.
#include "RefusesAtColumnZero.h"
