// The option-file helper: number and Boolean texts, the file encoding both
// ways, replacing a file, and the enciphered form of unused secrets.

#include "AppRootFixture.h"
#include "VTCore_OptionsXml.h"
#include "VTException.h"

#include <QSet>
#include <sys/stat.h>

using namespace OptionsXml;

TEST(OptionsXmlValues, ParseIntIsStrictDecimal)
{
    const struct {
        const char16_t *Text;
        std::optional<int> Expected;
    } cases[] = {
        {u"5", 5},
        {u"-3", -3},
        {u"+7", 7},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"2147483648", {}},
        {u"99999999999999999999", {}},
        {u" 5", {}},
        {u"5 ", {}},
        {u"", {}},
        {u"-", {}},
        {u"abc", {}},
        {u"0x10", {}},
        {u"$10", {}},
        {u"1.5", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseInt(c.Text), c.Expected) << QString::fromUtf16(c.Text).toStdString();
}

TEST(OptionsXmlValues, ParseBoolTakesWordsAndNumbers)
{
    const struct {
        const char16_t *Text;
        std::optional<bool> Expected;
    } cases[] = {
        {u"True", true}, {u"tRUE", true}, {u"FALSE", false}, {u"1", true},
        {u"-2", true},   {u"0", false},   {u"yes", {}},      {u"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseBool(c.Text), c.Expected) << QString::fromUtf16(c.Text).toStdString();
    EXPECT_EQ(BoolText(true), "True");
    EXPECT_EQ(BoolText(false), "False");
}

class OptionsXmlFiles : public AppRootFixture
{
};

TEST_F(OptionsXmlFiles, WritesUtf16WithDeclarationAndReadsBothEncodings)
{
    QDomDocument doc = NewDocument("Root");
    QDomElement root = doc.documentElement();
    AddTextElement(root, "Name", QStringLiteral(u"默认 & <x>"));
    AddTextElement(root, "Empty", QString());
    SaveDocument(doc, Root() + "Config/Test.xml");

    const QString text = ReadUtf16("Config/Test.xml");
    EXPECT_TRUE(text.contains(u"<Name>默认 &amp; &lt;x></Name>")) << text.toStdString();

    QDomDocument loaded;
    ASSERT_TRUE(LoadDocument(Root() + "Config/Test.xml", loaded));
    EXPECT_EQ(ChildElement(loaded.documentElement(), "Name").text(), QStringLiteral(u"默认 & <x>"));
    EXPECT_FALSE(ChildElement(loaded.documentElement(), "Empty").isNull());

    // A hand-written UTF-8 file, with and without a byte-order mark.
    WriteBytes("a.xml", QStringLiteral(u"<?xml version=\"1.0\"?><R><V>默认</V></R>").toUtf8());
    WriteBytes("b.xml", "\xEF\xBB\xBF" + QStringLiteral(u"<R><V>默认</V></R>").toUtf8());
    for (const char *name : {"a.xml", "b.xml"}) {
        ASSERT_TRUE(LoadDocument(Root() + name, loaded));
        EXPECT_EQ(ChildElement(loaded.documentElement(), "V").text(), QStringLiteral(u"默认"));
    }
}

TEST_F(OptionsXmlFiles, MissingFileIsNoErrorButBrokenOneRaises)
{
    QDomDocument doc;
    EXPECT_FALSE(LoadDocument(Root() + "none.xml", doc));
    WriteBytes("broken.xml", "<R><V>1</R>");
    EXPECT_THROW(LoadDocument(Root() + "broken.xml", doc), Exception);
}

TEST_F(OptionsXmlFiles, SaveReplacesTheWholeFileAndCanRestrictIt)
{
    WriteBytes("Config/S.xml", QByteArray(4096, 'Q'));
    QFile::setPermissions(Root() + "Config/S.xml", QFileDevice::Permissions(0x6644));
    SaveDocument(NewDocument("R"), Root() + "Config/S.xml",
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(ReadBytes("Config/S.xml").contains('Q'));
    EXPECT_EQ(QFile::permissions(Root() + "Config/S.xml") & 0x0FFF, 0x0600);

    // A folder where the file should be: reported to the caller, not half-written.
    ASSERT_TRUE(QDir().mkpath(Root() + "Config/Dir.xml"));
    EXPECT_THROW(SaveDocument(NewDocument("R"), Root() + "Config/Dir.xml"), Exception);
}

// A save of the very bytes a file holds (most saves at a login) leaves the
// file alone; other bytes, or looser permissions than asked, replace it.
TEST_F(OptionsXmlFiles, SaveOfTheSameBytesLeavesTheFileAlone)
{
    const QString path = Root() + "Config/Same.xml";
    const auto inode = [&] {
        struct stat info {
        };
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    };
    QDomDocument doc = NewDocument("R");
    QDomElement root = doc.documentElement();
    AddTextElement(root, "V", "1");
    SaveDocument(doc, path);
    const auto first = inode();
    ASSERT_NE(first, 0u);

    SaveDocument(doc, path);
    EXPECT_EQ(inode(), first);

    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions(0x6644)));
    SaveDocument(doc, path, owner);
    EXPECT_NE(inode(), first);
    EXPECT_EQ(QFile::permissions(path) & 0x0FFF, 0x0600);
    const auto restricted = inode();
    SaveDocument(doc, path, owner);
    EXPECT_EQ(inode(), restricted);

    AddTextElement(root, "W", "2");
    SaveDocument(doc, path, owner);
    EXPECT_NE(inode(), restricted);
    EXPECT_TRUE(ReadUtf16("Config/Same.xml").contains(u"<W>2</W>"));
}

TEST_F(OptionsXmlFiles, PathsAreStoredUnderTheRootMacro)
{
    EXPECT_EQ(StorePath(Root() + "Sound/a.wav"), "%AppRoot%Sound/a.wav");
    EXPECT_EQ(LoadPath("  %approot%Sound/a.wav "), Root() + "Sound/a.wav");
    EXPECT_EQ(StorePath("/elsewhere/a.wav"), "/elsewhere/a.wav");
}

TEST(OptionsXmlSecrets, StoredEncipheredAndPlainValuesStillRead)
{
    const QString stored = StoreSecret("proxy-pass");
    EXPECT_TRUE(stored.startsWith("enc:"));
    EXPECT_FALSE(stored.contains("proxy-pass"));
    EXPECT_EQ(LoadSecret(stored), "proxy-pass");
    EXPECT_EQ(LoadSecret("plain-old"), "plain-old");
    EXPECT_EQ(StoreSecret(QString()), QString());
    EXPECT_EQ(LoadSecret("enc:ZZ"), QString());
    EXPECT_EQ(LoadSecret("enc:0011"), QString()); // not whole blocks
}

TEST(OptionsXmlSecrets, KeyTextIsASettingWithTheInstalledDefault)
{
    EXPECT_EQ(SavedPasswordKeyText, "B8E2C47A91D05F3E6A2B7C14E9D083F5");
    const QString stored = StoreSecret("p");
    const QString saved = SavedPasswordKeyText;
    SavedPasswordKeyText = "0123456789ABCDEF";
    EXPECT_NE(StoreSecret("p"), stored);
    EXPECT_EQ(LoadSecret(StoreSecret("p")), "p");
    SavedPasswordKeyText = saved;
}
