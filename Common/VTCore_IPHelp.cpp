#include "VTCore_IPHelp.h"

#include "VTBugReport.h"

#include <mutex>

namespace
{

std::mutex gProviderLock;
TIPAddrTableProvider gProvider;

TErrorSite Site(const char *function)
{
    return {CorePackage, VTCore_IPHelpUnit, function};
}

} // namespace

TIPAddrTableProvider SetIPAddrTableProvider(TIPAddrTableProvider provider)
{
    std::lock_guard lock(gProviderLock);
    TIPAddrTableProvider previous = std::move(gProvider);
    gProvider = std::move(provider);
    return previous;
}

void GetLocalIPAddrTable(TIPAddrTable &table, bool reorder)
{
    Guarded(Site("GetLocalIPAddrTable"), [&] {
        TIPAddrTableProvider provider;
        {
            std::lock_guard lock(gProviderLock);
            provider = gProvider;
        }
        if (!provider)
            provider = AddressTable::ReadSystemTable;
        TIPAddrTable rows;
        if (provider(rows) && !rows.isEmpty())
            table = std::move(rows);
    });
}

QString IPAddrToStr(quint32 addr)
{
    return Guarded(Site("IPAddrToStr"), [&]() -> QString {
        return QStringLiteral("%1.%2.%3.%4")
            .arg(addr & 0xFF)
            .arg(addr >> 8 & 0xFF)
            .arg(addr >> 16 & 0xFF)
            .arg(addr >> 24 & 0xFF);
    });
}
