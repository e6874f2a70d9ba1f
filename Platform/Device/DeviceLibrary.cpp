#include "DeviceLibrary.h"

#include "FakeDevice.h"
#include "SystemDevice.h"

TDeviceBackEnd DeviceBackEndNamed(const QString &name)
{
    return name.compare(QLatin1String("fake"), Qt::CaseInsensitive) == 0 ? TDeviceBackEnd::Fake
                                                                         : TDeviceBackEnd::System;
}

std::unique_ptr<IDeviceLibrary> CreateDeviceLibrary(TDeviceBackEnd backEnd)
{
    if (backEnd == TDeviceBackEnd::Fake)
        return std::make_unique<TFakeDeviceLibrary>();
    return std::make_unique<TSystemDeviceLibrary>();
}
