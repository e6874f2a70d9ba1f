#include "DiskSerial.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace DiskSerial
{
namespace
{

QByteArray ReadSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096);
}

bool IsVirtual(const QString &name)
{
    static const char *const prefixes[] = {"loop", "ram", "zram", "dm-", "md", "sr", "fd", "nbd"};
    for (const char *prefix : prefixes)
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

QString FirstDisk(const QString &sysBlock)
{
    const QStringList names =
        QDir(sysBlock).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString folder = sysBlock + name;
        if (IsVirtual(name) || !QFileInfo::exists(folder + QStringLiteral("/device")))
            continue;
        if (ReadSmallFile(folder + QStringLiteral("/removable")).trimmed() == "1")
            continue;
        return name;
    }
    return {};
}

QByteArray FromUdevDatabase(const QString &root, const QString &sysDisk)
{
    const QByteArray majorMinor = ReadSmallFile(sysDisk + QStringLiteral("/dev")).trimmed();
    if (majorMinor.isEmpty())
        return {};
    const QByteArray data =
        ReadSmallFile(root + QStringLiteral("run/udev/data/b") + QString::fromLatin1(majorMinor));
    static const QByteArray key = "E:ID_SERIAL_SHORT=";
    for (const QByteArray &line : data.split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed();
    return {};
}

// by-id names read "<bus>-<model>_<serial>"; identifiers that are not a
// serial (world-wide names, EUIs) and partitions are skipped.
QByteArray FromDiskById(const QString &root, const QString &disk)
{
    const QString folder = root + QStringLiteral("dev/disk/by-id/");
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (name.startsWith(QLatin1String("wwn-")) || name.startsWith(QLatin1String("nvme-eui.")) ||
            name.contains(QLatin1String("-part")))
            continue;
        if (QFileInfo(QFile::symLinkTarget(folder + name)).fileName() != disk)
            continue;
        const qsizetype underscore = name.lastIndexOf(u'_');
        if (underscore >= 0 && underscore + 1 < name.size())
            return name.mid(underscore + 1).toLatin1();
    }
    return {};
}

} // namespace

QByteArray FirstDiskSerial(const QString &root)
{
    QString prefix = root;
    if (!prefix.endsWith(u'/'))
        prefix += u'/';
    const QString sysBlock = prefix + QStringLiteral("sys/block/");
    const QString disk = FirstDisk(sysBlock);
    if (disk.isEmpty())
        return {};
    QByteArray serial = ReadSmallFile(sysBlock + disk + QStringLiteral("/device/serial")).trimmed();
    if (serial.isEmpty())
        serial = FromUdevDatabase(prefix, sysBlock + disk);
    if (serial.isEmpty())
        serial = FromDiskById(prefix, disk);
    return serial;
}

} // namespace DiskSerial
