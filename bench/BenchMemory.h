#pragma once
// The benchmark process's memory as the kernel counts it, in MiB; 0 where it
// cannot be read.

#include <QByteArray>
#include <QFile>
#include <QString>

// One "Name:  value kB" line of a /proc/self file, in MiB.
inline double ProcKiBFieldMiB(const QString &file, const QByteArray &field)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : source.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The proportional set size (Pss of /proc/self/smaps_rollup).
inline double PssMiB()
{
    return ProcKiBFieldMiB(QStringLiteral("/proc/self/smaps_rollup"), "Pss:");
}

// The part of it that is the process's own memory (Pss_Anon): the rest, the
// libraries and fonts the system maps, counts more or less as fewer or more
// other programs share them.
inline double OwnPssMiB()
{
    return ProcKiBFieldMiB(QStringLiteral("/proc/self/smaps_rollup"), "Pss_Anon:");
}

// Anonymous resident memory (RssAnon of /proc/self/status).
inline double ResidentAnonMiB()
{
    return ProcKiBFieldMiB(QStringLiteral("/proc/self/status"), "RssAnon:");
}
