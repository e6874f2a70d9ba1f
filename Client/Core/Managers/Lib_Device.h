#pragma once
// The process-wide binding of the device library: bound once at start,
// unbound at the end; every device call of the calls and the device
// settings goes through VTDevice(). The back-end is the system's devices
// unless the environment variable VT_DEVICE names "fake".

#include "DeviceLibrary.h"

inline constexpr const char *DeviceBackEndVariable = "VT_DEVICE";

// False, changing nothing, when a library is bound already.
bool InitLibrary_VTDevice();
bool InitLibrary_VTDevice(TDeviceBackEnd backEnd);
void UnInitLibrary_VTDevice();
// The bound library, or none before InitLibrary_VTDevice and after the end.
IDeviceLibrary *VTDevice();
