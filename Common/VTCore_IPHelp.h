#pragma once
// Unit VTCore_IPHelp: the machine's IPv4 address table. The table comes from
// a provider that tests replace, so nothing reads real interfaces there.

#include "AddressTable.h"

#include <QList>
#include <QString>
#include <functional>

inline constexpr const char *VTCore_IPHelpUnit = "VTCore_IPHelp";

// Address, interface index, mask, broadcast address, reassembly size, type.
using TIPAddrRow = AddressTable::Row;
using TIPAddrTable = QList<TIPAddrRow>;

// Fills the table, ascending by address; false when the system call fails.
using TIPAddrTableProvider = std::function<bool(TIPAddrTable &rows)>;

// Installs a provider; an empty one restores the system's table. Returns the
// previous provider.
TIPAddrTableProvider SetIPAddrTableProvider(TIPAddrTableProvider provider);

// Replaces table with the provider's rows in the order given; leaves it
// unchanged when the provider fails or has no rows. The rows stay in address
// order whatever reorder says: the callers only need every address and mask.
void GetLocalIPAddrTable(TIPAddrTable &table, bool reorder);

// Dotted decimal of an address in network byte order.
QString IPAddrToStr(quint32 addr);
