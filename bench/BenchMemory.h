#pragma once
// The benchmark process's memory as the kernel counts it, in MiB; 0 where it
// cannot be read.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <malloc.h>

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

// The part that is mapped files (libraries, fonts): each page counts in
// shares of the programs mapping it, so it moves with what else runs.
inline double FilePssMiB()
{
    return ProcKiBFieldMiB(QStringLiteral("/proc/self/smaps_rollup"), "Pss_File:");
}

// The mapped files' pages in memory counted whole, as if no other program
// shared them: the most they can weigh.
inline double FileRssMiB()
{
    return ProcKiBFieldMiB(QStringLiteral("/proc/self/status"), "RssFile:");
}

// What the allocator holds for the program's live objects (glibc).
inline double HeapInUseMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Anonymous resident memory (RssAnon of /proc/self/status).
inline double ResidentAnonMiB()
{
    return ProcKiBFieldMiB(QStringLiteral("/proc/self/status"), "RssAnon:");
}
