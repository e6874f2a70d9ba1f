#pragma once
// The benchmark process's own proportional set size (Pss of
// /proc/self/smaps_rollup), in MiB; 0 where it cannot be read.

#include <QByteArray>
#include <QFile>

inline double PssMiB()
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
