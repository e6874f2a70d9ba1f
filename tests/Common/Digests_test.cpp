#include "CodePage.h"
#include "DebugOutput.h"
#include "MD5.h"
#include "SHA1.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const QString EmptyMD5 = "D41D8CD98F00B204E9800998ECF8427E";

QString DigestText(const TMD5Digest &d)
{
    return MD5Print(d);
}

} // namespace

TEST(MD5, Rfc1321Suite)
{
    const struct {
        const char *text, *digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MD5Hex(QString::fromLatin1(c.text)), QString::fromLatin1(c.digest)) << c.text;
}

TEST(SHA1, Fips180Vectors)
{
    const struct {
        QString text;
        const char *digest;
    } cases[] = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {QString(1000000, u'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SHA1Print(SHA1String(c.text)), QString::fromLatin1(c.digest)) << c.text.size();
}

TEST(Digests, TextsAreHashedAsGbkBytes)
{
    const QString password = QStringLiteral("密码abc");
    const QByteArray gbk = QByteArray::fromHex("c3dcc2eb616263");
    ASSERT_EQ(CodePage::ToAnsi(password), gbk);
    EXPECT_EQ(MD5Hex(password),
              QString::fromLatin1(
                  QCryptographicHash::hash(gbk, QCryptographicHash::Md5).toHex().toUpper()));
    EXPECT_EQ(SHA1Print(SHA1String(password)),
              QString::fromLatin1(
                  QCryptographicHash::hash(gbk, QCryptographicHash::Sha1).toHex().toUpper()));
}

TEST(MD5File, UnreadableGivesEmptyDigestAndIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DebugOutput::Capture capture;

    EXPECT_EQ(DigestText(MD5File(dir.filePath("missing.bin"))), EmptyMD5);
    ASSERT_EQ(capture.Lines().size(), 1);
    EXPECT_TRUE(capture.Contains("missing.bin"));
    EXPECT_TRUE(capture.Contains("[modulename]:Core.bpl, [unitname]:MD5, [methodname]:MD5File"));

    capture.Clear();
    EXPECT_EQ(DigestText(MD5File(dir.path())), EmptyMD5); // a folder
    EXPECT_EQ(capture.Lines().size(), 1);

    // An empty file really has the empty digest: nothing to report.
    capture.Clear();
    QFile empty(dir.filePath("empty.bin"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(DigestText(MD5File(empty.fileName())), EmptyMD5);
    EXPECT_TRUE(capture.Lines().isEmpty());
}

TEST(MD5File, StreamsFilesLargerThanOneRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray data(5 * 1024 * 1024 / 2 + 3, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 31) ^ (i >> 10));
    QFile file(dir.filePath(QStringLiteral("大文件.dat")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
    file.close();

    EXPECT_EQ(DigestText(MD5File(file.fileName())),
              QString::fromLatin1(
                  QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex().toUpper()));
}
