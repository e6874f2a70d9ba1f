#include "DiskSerial.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// A fake system tree: /sys/block entries, the udev database and by-id links.
class DiskSerialTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    void Write(const QString &relative, const QByteArray &bytes)
    {
        const QString path = FDir.path() + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void Disk(const QString &name, const QByteArray &majorMinor, bool removable = false)
    {
        Write("sys/block/" + name + "/device/model", "disk\n");
        Write("sys/block/" + name + "/dev", majorMinor + "\n");
        Write("sys/block/" + name + "/removable", removable ? "1\n" : "0\n");
    }
    QByteArray Serial() { return DiskSerial::FirstDiskSerial(FDir.path()); }

    QTemporaryDir FDir;
};

} // namespace

TEST_F(DiskSerialTest, NothingKnownGivesEmpty)
{
    EXPECT_TRUE(Serial().isEmpty());
    Disk("loop0", "7:0");
    Write("sys/block/loop0/device/serial", "LOOPSERIAL\n");
    EXPECT_TRUE(Serial().isEmpty());
    Disk("sda", "8:0");
    EXPECT_TRUE(Serial().isEmpty());
}

TEST_F(DiskSerialTest, SourcesInOrderForTheFirstFixedDisk)
{
    Disk("sda", "8:0", /*removable=*/true); // a USB stick is not the first disk
    Write("sys/block/sda/device/serial", "USBSTICK\n");
    Disk("sdb", "8:16");
    Disk("sdc", "8:32");
    Write("sys/block/sdc/device/serial", "OTHERDISK\n");

    QDir().mkpath(FDir.path() + "/dev/disk/by-id");
    ASSERT_TRUE(QFile::link("../../sdb", FDir.path() + "/dev/disk/by-id/wwn-0x5000c500a1b2c3d4"));
    ASSERT_TRUE(QFile::link("../../sdb1", FDir.path() + "/dev/disk/by-id/ata-Model_X-part1"));
    ASSERT_TRUE(
        QFile::link("../../sdb", FDir.path() + "/dev/disk/by-id/ata-Vendor_Model_S3Z9NB0K"));
    EXPECT_EQ(Serial(), "S3Z9NB0K");

    Write("run/udev/data/b8:16", "S:disk/by-id/x\nE:ID_SERIAL=Vendor_Model_UDEV1\n"
                                 "E:ID_SERIAL_SHORT=  UDEV1 \n");
    EXPECT_EQ(Serial(), "UDEV1");

    Write("sys/block/sdb/device/serial", "  SYSFS1  \n");
    EXPECT_EQ(Serial(), "SYSFS1");
}
