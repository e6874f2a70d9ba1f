#pragma once
// What a test reads of the processes below it (the browser engine's): their
// ids and their proportional set size. Header-only; Linux /proc.

#include <QDir>
#include <QFile>
#include <QList>

namespace ProcessMemory
{

// Pids of every process below pid.
inline QList<qint64> Descendants(qint64 pid)
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (name) state ppid ...": the name may hold spaces.
        const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest[1].toLongLong() == pid)
            found << child << Descendants(child);
    }
    return found;
}

inline qint64 PssKiB(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : rollup.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The PSS of pid and every process below it.
inline qint64 TreePssKiB(qint64 pid)
{
    qint64 total = PssKiB(pid);
    for (const qint64 child : Descendants(pid))
        total += PssKiB(child);
    return total;
}

} // namespace ProcessMemory
