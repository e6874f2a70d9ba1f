#include "FileLease.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Both ways of telling: the write lease, and the scan of open descriptors
// used where a lease cannot be taken.
TEST(FileLease, OpenFileIsSeenByLeaseAndByScan)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/data.bin";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");

    for (const bool lease : {true, false}) {
        EXPECT_TRUE(FileLease::TOpenFileProbe(lease).IsOpen(path)) << lease;
    }
    file.close();
    for (const bool lease : {true, false}) {
        EXPECT_FALSE(FileLease::TOpenFileProbe(lease).IsOpen(path)) << lease;
    }
    EXPECT_TRUE(FileLease::IsFileOpen(dir.path() + "/missing")); // cannot be read
}
