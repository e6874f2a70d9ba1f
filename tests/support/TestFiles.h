#pragma once
// Files the transfer tests send and compare: a reproducible byte pattern
// (blocks and pieces differ from each other, so a misplaced one shows),
// written and read back whole.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace TestFiles
{

inline QByteArray Pattern(qint64 length, int seed)
{
    QByteArray a(int(length), '\0');
    for (int i = 0; i < a.size(); ++i)
        a[i] = char((i * 131 + (i >> 9) + seed) & 0xff);
    return a;
}

inline void WriteFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Empty when the file cannot be read.
inline QByteArray ReadFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace TestFiles
