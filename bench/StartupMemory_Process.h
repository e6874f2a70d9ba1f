#pragma once
// What StartupMemory_bench reads of a running child and of the machine,
// from /proc.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>
#include <unistd.h>
#include <utility>
#include <vector>

namespace StartupProcess
{

// Processor time of all the process's threads so far, in seconds.
inline double CpuSeconds(qint64 pid)
{
    qint64 nanoseconds = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (file.open(QIODevice::ReadOnly))
            nanoseconds += file.readAll().split(' ').value(0).toLongLong();
    }
    return nanoseconds / 1e9;
}

// The fields of /proc/<pid>/stat after the name, from the state on; empty
// when it cannot be read.
inline QList<QByteArray> StatFields(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    // "pid (name) state ...": the name may hold spaces.
    return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

// Minor page faults of the process so far (its threads', the ended ones
// included); -1 when they cannot be read.
inline qint64 MinorFaults(qint64 pid)
{
    bool ok = false;
    const qint64 faults = StatFields(pid).value(7).toLongLong(&ok);
    return ok ? faults : -1;
}

// The processor time the process's threads spent in the kernel so far
// (page faults among it), in seconds, at the clock tick's resolution.
inline double SystemSeconds(qint64 pid)
{
    return StatFields(pid).value(12).toDouble() / double(::sysconf(_SC_CLK_TCK));
}

struct TRollup {
    qint64 PssKiB = -1;
    // The process's own memory: what no other program shares with it, and
    // what neither the page cache nor the libraries' sharing moves.
    qint64 PssAnonKiB = -1;
};

inline TRollup Rollup(qint64 pid)
{
    TRollup rollup;
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return rollup;
    const auto value = [](const QByteArray &line, int at) {
        return line.mid(at).trimmed().split(' ').value(0).toLongLong();
    };
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            rollup.PssKiB = value(line, 4);
        else if (line.startsWith("Pss_Anon:"))
            rollup.PssAnonKiB = value(line, 9);
    return rollup;
}

// Pss by mapped file (anonymous mappings by their bracketed name or
// "[anonymous]"), largest first.
inline std::vector<std::pair<QString, qint64>> PssByMapping(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps").arg(pid));
    QHash<QString, qint64> sums;
    if (file.open(QIODevice::ReadOnly)) {
        QString current;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':'))
                current = fields.size() >= 6 ? QString::fromUtf8(fields.mid(5).join(' '))
                                             : QStringLiteral("[anonymous]");
            else if (line.startsWith("Pss:"))
                sums[current] += fields.value(1).toLongLong();
        }
    }
    std::vector<std::pair<QString, qint64>> rows(sums.keyValueBegin(), sums.keyValueEnd());
    std::sort(rows.begin(), rows.end(), [](auto &a, auto &b) { return a.second > b.second; });
    return rows;
}

inline QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

} // namespace StartupProcess
