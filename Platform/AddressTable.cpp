#include "AddressTable.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>

namespace AddressTable
{
namespace
{

quint32 Ipv4Of(const sockaddr *address)
{
    if (!address || address->sa_family != AF_INET)
        return 0;
    sockaddr_in in{};
    std::memcpy(&in, address, sizeof in);
    return in.sin_addr.s_addr;
}

// Alias labels ("eth0:1") share the index of their interface.
quint32 InterfaceIndex(const char *name)
{
    if (!name)
        return 0;
    std::string base(name);
    base = base.substr(0, base.find(':'));
    return ::if_nametoindex(base.c_str());
}

} // namespace

QList<Row> RowsFromInterfaces(const ifaddrs *interfaces)
{
    QList<Row> rows;
    for (const ifaddrs *entry = interfaces; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        Row row;
        row.Addr = Ipv4Of(entry->ifa_addr);
        row.Index = InterfaceIndex(entry->ifa_name);
        row.Mask = Ipv4Of(entry->ifa_netmask);
        if (entry->ifa_flags & IFF_BROADCAST)
            row.BCastAddr = Ipv4Of(entry->ifa_broadaddr);
        row.ReasmSize = MaxReassemblySize;
        row.Type = AddrPrimary;
        if (!(entry->ifa_flags & IFF_UP))
            row.Type |= AddrDisconnected;
        rows.append(row);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return ntohl(a.Addr) < ntohl(b.Addr); });
    return rows;
}

bool ReadSystemTable(QList<Row> &rows)
{
    ifaddrs *interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return false;
    rows = RowsFromInterfaces(interfaces);
    ::freeifaddrs(interfaces);
    return true;
}

} // namespace AddressTable
