#pragma once
// Found, but stops on another header the library does not see: a probe
// expecting this header to be out of reach must not pass on it.
#include <VtProbeNoSuchHeader.h>
