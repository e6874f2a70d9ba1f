#pragma once
// Stand-in for the system's IPv4 address table: one row per IPv4 address of
// the machine's interfaces, read with getifaddrs.

#include <QList>
#include <QtGlobal>

struct ifaddrs;

namespace AddressTable
{

// Address flags of a row.
inline constexpr quint16 AddrPrimary = 0x0001;
inline constexpr quint16 AddrDisconnected = 0x0008;

struct Row {
    quint32 Addr = 0;      // network byte order
    quint32 Index = 0;     // interface index
    quint32 Mask = 0;      // network byte order
    quint32 BCastAddr = 0; // network byte order; 0 without broadcast
    quint32 ReasmSize = 0; // largest datagram reassembled
    quint16 Unused = 0;
    quint16 Type = 0; // AddrPrimary, plus AddrDisconnected while down
};

// Largest datagram the IPv4 stack reassembles.
inline constexpr quint32 MaxReassemblySize = 65535;

// The rows of an interface list: its AF_INET entries, sorted ascending by
// address (compared as numbers, first octet most significant).
QList<Row> RowsFromInterfaces(const ifaddrs *interfaces);

// Reads the machine's table; false when the system call fails.
bool ReadSystemTable(QList<Row> &rows);

} // namespace AddressTable
