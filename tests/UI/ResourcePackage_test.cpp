// The resource package end to end: the packer builds it, the reader opens it
// (enciphered, plain, wrong and short keys), the packer lists it, and the
// reader hands out shared pictures, numbers and tables.

#include "AES.h"
#include "GifWriter.h"
#include "PackageFixture.h"

class ResourcePackage : public PackageFixture
{
};

TEST_F(ResourcePackage, OpensWithTheKeyItWasPackedWith)
{
    AddManifestLine(QStringLiteral("int32\tLoginForm\\BkgColor\t-5"));
    const QString otherKey = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
    const struct {
        const char *Name;
        QString PackKey, ReadKey;
        bool Opens;
    } cases[] = {
        {"enciphered with the default key", DefaultResourceFileKey(), DefaultResourceFileKey(),
         true},
        {"plain", QString(), QString(), true},
        {"short key", QStringLiteral("abc"), QStringLiteral("abc"), true},
        {"wrong key", DefaultResourceFileKey(), otherKey, false},
        {"plain package read with a key", QString(), otherKey, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        BuildPackage(c.PackKey);
        UIReportRecorder reports;
        ResourceFileKey = c.ReadKey;
        TResourceFile package;
        EXPECT_EQ(package.LoadFile(PackagePath()), c.Opens);
        qint32 value = 0;
        EXPECT_EQ(package.GetInt32ByName(QStringLiteral("LoginForm\\BkgColor"), value, 7), c.Opens);
        EXPECT_EQ(value, c.Opens ? -5 : 7);
        ASSERT_EQ(reports.Reports().size(), c.Opens ? 0 : 1);
        if (!c.Opens) {
            EXPECT_EQ(reports.Reports()[0].Package, "UI.bpl");
            EXPECT_EQ(reports.Reports()[0].Method, "TResourceFile.LoadFile");
        }
    }
}

TEST_F(ResourcePackage, ShortKeyIsZeroFilled)
{
    AddFile(QStringLiteral("a.bin"), "abc");
    BuildPackage(QStringLiteral("abc"));
    QFile file(PackagePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray enciphered = file.readAll();
    EXPECT_EQ(enciphered.size() % 16, 0);
    TAESKey128 key{};
    key[0] = 'a';
    key[1] = 'b';
    key[2] = 'c';
    TBTDOC20 doc;
    doc.LoadFromBytes(DecryptAESBufferECB(enciphered, key));
    EXPECT_EQ(doc.ReadBytes(QStringLiteral("a.bin")), "abc");
}

TEST_F(ResourcePackage, ListShowsExactlyTheTreeAndTheManifest)
{
    AddFile(QStringLiteral("LoginForm/loading.gif"), MakeGif(2, 2, {{1, 10}}));
    AddFile(QStringLiteral("TrayIcon/Online.ico"), QByteArray(40, 'i'));
    AddFile(QStringLiteral("b/Z.bin"), "12345");
    AddFile(QStringLiteral("b/a.bin"), "");
    QDir(FSource.path()).mkpath(QStringLiteral("Empty"));
    AddManifestLine(QStringLiteral("# numbers"));
    AddManifestLine(QString());
    AddManifestLine(QStringLiteral("int32\tLoginForm\\BkgColor\t-16777208"));
    AddManifestLine(
        QStringLiteral(u"wstr\tBaseChatForm\\Emotions\\Names\t微笑,\"big grin\",\ttab kept"));
    const QString key = QStringLiteral("key");
    BuildPackage(key);

    const VtpackResult list = RunVtpack({"--list", PackagePath(), "--key-text", key});
    ASSERT_EQ(list.ExitCode, 0) << list.Err.toStdString();
    const QByteArray gifSize = QByteArray::number(MakeGif(2, 2, {{1, 10}}).size());
    EXPECT_EQ(list.Out, QStringLiteral(u"BaseChatForm\\Emotions\\Names\twstr\t微笑,\"big grin\","
                                       u"\ttab kept\n")
                                .toUtf8() +
                            "Empty\tdir\t0\n"
                            "LoginForm\\BkgColor\tint32\t-16777208\n"
                            "LoginForm\\loading.gif\tbinary\t" +
                            gifSize +
                            "\n"
                            "TrayIcon\\Online.ico\tbinary\t40\n"
                            "b\\Z.bin\tbinary\t5\n"
                            "b\\a.bin\tbinary\t0\n");

    EXPECT_EQ(RunVtpack({"--list", PackagePath()}).ExitCode, 1); // enciphered, no key
}

TEST_F(ResourcePackage, MalformedManifestLineIsNamed)
{
    const char *lines[] = {
        "int32\tA\\B\tabc", "int32\tA\\B\t99999999999", "int32\tA\\B",
        "real\tA\\B\t1",    "wstr\tA\\\\B\tempty name", "int32\tLoginForm\\loading.gif\t1",
    };
    AddFile(QStringLiteral("LoginForm/loading.gif"), "gif");
    for (const char *line : lines) {
        SCOPED_TRACE(line);
        FManifest = QStringList{QStringLiteral("# first"), QString::fromUtf8(line)};
        QFile::remove(PackagePath());
        QFile manifest(FManifestDir.filePath(QStringLiteral("values.tsv")));
        ASSERT_TRUE(manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
        manifest.write(FManifest.join(u'\n').toUtf8());
        manifest.close();
        const VtpackResult result =
            RunVtpack({"--out", PackagePath(), "--manifest", manifest.fileName(), FSource.path()});
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_TRUE(result.Err.contains("line 2")) << result.Err.toStdString();
        EXPECT_FALSE(QFile::exists(PackagePath()));
    }
}

TEST_F(ResourcePackage, PicturesAreDecodedOnceAndSharedAcrossLetterCase)
{
    QImage rgb = SolidImage(5, 3, QColor(10, 20, 30), QImage::Format_RGB888);
    AddFile(QStringLiteral("DefaultFaces/man_small.png"), PictureBytes(rgb, "png"));
    AddFile(QStringLiteral("Others/junk.png"), "no picture");
    AddManifestLine(QStringLiteral("wstr\tBaseChatForm\\Emotions\\Codes\t[EM]a[/EM]"));
    BuildPackage(QString());
    ResourceFileKey.clear();
    TResourceFile package;
    ASSERT_TRUE(package.LoadFile(PackagePath()));

    // Node paths are exact: a miss in another case is not cached.
    EXPECT_EQ(package.GetImageByName(QStringLiteral("defaultfaces\\MAN_SMALL.PNG")), nullptr);
    const TBitmapPtr face = package.GetImageByName(QStringLiteral("DefaultFaces\\man_small.png"));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(package.GetImageByName(QStringLiteral("defaultfaces\\MAN_SMALL.PNG")), face);
    EXPECT_EQ(face->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(face->size(), QSize(5, 3));
    EXPECT_EQ(face->pixel(4, 2), qRgb(10, 20, 30));

    UIReportRecorder reports;
    EXPECT_EQ(package.GetImageByName(QStringLiteral("Others\\missing.png")), nullptr);
    EXPECT_TRUE(reports.Reports().isEmpty());
    EXPECT_EQ(package.GetImageByName(QStringLiteral("Others\\junk.png")), nullptr);
    ASSERT_EQ(reports.Reports().size(), 1);
    // A table node is no picture, a picture node no number.
    EXPECT_EQ(package.GetImageByName(QStringLiteral("BaseChatForm\\Emotions\\Codes")), nullptr);
    qint32 value = 0;
    EXPECT_FALSE(package.GetInt32ByName(QStringLiteral("DefaultFaces\\man_small.png"), value, 3));
    EXPECT_EQ(value, 3);
    QString text;
    EXPECT_TRUE(
        package.GetStringByName(QStringLiteral("BaseChatForm\\Emotions\\Codes"), text, QString()));
    EXPECT_EQ(text, "[EM]a[/EM]");
}

TEST_F(ResourcePackage, EncipheredValuesAreDecipheredWhenAskedFor)
{
    QByteArray big(40000, '\0'); // longer than the reader's window
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 251);
    const struct {
        const char *Path;
        QByteArray Bytes;
    } files[] = {
        {"a/empty.bin", ""},
        {"a/one.bin", "x"},
        {"a/odd.bin", "seventeen bytes!!"},
        {"b/big.bin", big},
        {"c/last.bin", "tail"},
    };
    for (const auto &f : files)
        AddFile(QString::fromLatin1(f.Path), f.Bytes);
    const QString longTable(3000, u'表'); // copied through the window in pieces
    AddManifestLine(QStringLiteral("wstr\tb\\Table\t") + longTable);
    AddManifestLine(QStringLiteral("int32\tc\\Number\t42"));
    const QString key = QStringLiteral("outline");
    BuildPackage(key);
    ResourceFileKey = key;

    TResourceFile package;
    ASSERT_TRUE(package.LoadFile(PackagePath()));
    for (int round = 0; round < 2; ++round) {
        for (const auto &f : files) {
            SCOPED_TRACE(f.Path);
            QByteArray bytes("stale");
            EXPECT_TRUE(package.GetBytesByName(QString::fromLatin1(f.Path).replace(u'/', u'\\'),
                                               bytes));
            EXPECT_EQ(bytes, f.Bytes);
        }
    }
    QString table;
    EXPECT_TRUE(package.GetStringByName(QStringLiteral("b\\Table"), table, QString()));
    EXPECT_EQ(table, longTable);
    qint32 number = 0;
    EXPECT_TRUE(package.GetInt32ByName(QStringLiteral("c\\Number"), number, 0));
    EXPECT_EQ(number, 42);

    // A package cut short, by whole blocks or not, is refused as a whole and
    // leaves nothing of the one read before.
    QFile file(PackagePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    for (const qsizetype cut : {qsizetype(16), qsizetype(5), whole.size() - 16}) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(whole.left(whole.size() - cut));
        file.close();
        UIReportRecorder reports;
        EXPECT_FALSE(package.LoadFile(PackagePath()));
        ASSERT_EQ(reports.Reports().size(), 1);
        EXPECT_EQ(reports.Reports()[0].Method, "TResourceFile.LoadFile");
        QByteArray bytes;
        EXPECT_FALSE(package.GetBytesByName(QStringLiteral("a\\one.bin"), bytes));
    }
}
