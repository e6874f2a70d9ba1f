#include "Lib_Device.h"

#include "DebugOutput.h"

#include <atomic>
#include <mutex>

namespace
{

std::mutex BindLock;
std::unique_ptr<IDeviceLibrary> Bound;   // owned; changed under BindLock
std::atomic<IDeviceLibrary *> Current{}; // read by any thread

} // namespace

bool InitLibrary_VTDevice()
{
    return InitLibrary_VTDevice(DeviceBackEndNamed(qEnvironmentVariable(DeviceBackEndVariable)));
}

bool InitLibrary_VTDevice(TDeviceBackEnd backEnd)
{
    try {
        std::lock_guard guard(BindLock);
        if (Bound)
            return false;
        Bound = CreateDeviceLibrary(backEnd);
        Current = Bound.get();
        return true;
    } catch (const std::exception &e) {
        DebugOutput::WriteLine(QStringLiteral("InitLibrary_VTDevice error:") +
                               QString::fromLocal8Bit(e.what()));
        return false;
    }
}

void UnInitLibrary_VTDevice()
{
    try {
        std::lock_guard guard(BindLock);
        Current = nullptr;
        Bound.reset();
    } catch (const std::exception &e) {
        DebugOutput::WriteLine(QStringLiteral("UnInitLibrary_VTDevice error:") +
                               QString::fromLocal8Bit(e.what()));
    }
}

IDeviceLibrary *VTDevice()
{
    return Current.load();
}
