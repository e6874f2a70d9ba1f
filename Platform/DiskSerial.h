#pragma once
// Stand-in for the drive-identify request: the serial number of the first
// physical disk, read only from what the kernel and udev publish. Nothing is
// opened for writing and no device is queried.

#include <QByteArray>
#include <QString>

namespace DiskSerial
{

// The first disk is the first entry of /sys/block, by name, that has a device
// and is neither removable nor virtual (loop, ram, zram, dm-, md, sr, fd,
// nbd). Its serial comes from /sys/block/<disk>/device/serial, else the udev
// database's ID_SERIAL_SHORT, else the tail of its /dev/disk/by-id name.
// Empty when none of them gives one. root prefixes every path (tests).
QByteArray FirstDiskSerial(const QString &root = QStringLiteral("/"));

} // namespace DiskSerial
