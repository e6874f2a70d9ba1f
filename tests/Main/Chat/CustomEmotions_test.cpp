// The custom-emotion store: the file's form, what a reader keeps and drops,
// the group-name rules, the copies, and pictures that must not be decoded.

#include "ChatFontColors.h"
#include "CustomEmotions.h"
#include "EmotionFixtures.h"
#include "GifWriter.h"
#include "HostileFiles.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QtEndian>
#include <sys/stat.h>

using namespace CustomEmotions;

namespace
{

QStringList Names(const TEmotionGroups &groups)
{
    QStringList names;
    for (const TEmotionGroup &group : groups)
        names.append(group.GroupName);
    return names;
}

// A BMP whose header claims width x height and holds no pixels.
QByteArray BmpHeader(qint32 width, qint32 height)
{
    QByteArray bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(54 + 16, bmp.data() + 2);
    qToLittleEndian<quint32>(54, bmp.data() + 10);
    qToLittleEndian<quint32>(40, bmp.data() + 14);
    qToLittleEndian<qint32>(width, bmp.data() + 18);
    qToLittleEndian<qint32>(height, bmp.data() + 22);
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(24, bmp.data() + 28);
    return bmp + QByteArray(16, '\x7f');
}

} // namespace

TEST_F(EmotionFolder, WritesUtf16WithByteOrderMarkAndReadsItBack)
{
    TEmotionGroups groups =
        MakeGroups({{QStringLiteral(u"常用"), 2}, {QStringLiteral("Empty"), 0}});
    groups.push_back(
        {QStringLiteral("<b>&\"x\"</b>"), {MakeImage(Copy(QStringLiteral("a&b<c>.png")))}});
    CustomEmotions::Write(Root, groups);

    const QByteArray bytes = TestFiles::ReadFile(DefinitionFile(Root));
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.contains(QStringLiteral("encoding=\"UTF-16\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("<CustomEmotions")));

    const TEmotionGroups read = Read(Root, true);
    ASSERT_EQ(Names(read), Names(groups));
    ASSERT_EQ(read[0].Images.size(), 2u);
    EXPECT_EQ(read[0].Images[1].Path, groups[0].Images[1].Path);
    EXPECT_EQ(read[0].Images[1].FileName, QStringLiteral("p1.png"));
    EXPECT_EQ(read[0].Images[1].Extension, QStringLiteral(".png"));
    EXPECT_EQ(read[0].Images[0].Thumbnail.size(), QSize(38, 38));
    EXPECT_TRUE(read[1].Images.empty());
    EXPECT_EQ(read[2].Images[0].FileName, QStringLiteral("a&b<c>.png"));
}

TEST_F(EmotionFolder, ReadsNamesInAnyCaseDropsMissingFilesAndFindsOldPathsInTheFolder)
{
    const QString kept = Copy(QStringLiteral("kept.png"));
    Copy(QStringLiteral("moved.gif"));
    WriteDefinition(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><anyroot>"
                                   "<EMOTIONGROUP GroupName=\"  One  \">"
                                   "<emotionimage> %1 </emotionimage>"
                                   "<EmotionImage>%2gone.png</EmotionImage>"
                                   "<EmotionImage>C:\\Program "
                                   "Files\\Old\\Users\\7\\CustomEmotions\\moved.gif</EmotionImage>"
                                   "<Other>%1</Other></EMOTIONGROUP>"
                                   "<Something GroupName=\"skipped\"/>"
                                   "<emotiongroup/></anyroot>")
                        .arg(kept, Root));
    const TEmotionGroups groups = Read(Root, false);
    ASSERT_EQ(Names(groups), QStringList({QStringLiteral("One"), QString()}));
    ASSERT_EQ(groups[0].Images.size(), 2u);
    EXPECT_EQ(groups[0].Images[0].Path, kept);
    EXPECT_EQ(groups[0].Images[1].Path, PictureFolder(Root) + QStringLiteral("moved.gif"));
    EXPECT_TRUE(groups[0].Images[0].Thumbnail.isNull()); // not asked for

    // What was dropped is gone from the file after the next write.
    CustomEmotions::Write(Root, groups);
    EXPECT_EQ(Read(Root, false)[0].Images.size(), 2u);
    const QByteArray bytes = TestFiles::ReadFile(DefinitionFile(Root));
    EXPECT_FALSE(
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2)
            .contains(QStringLiteral("gone.png")));
}

TEST_F(EmotionFolder, HostileDefinitionFilesGiveNothingOrOnlyRegularFiles)
{
    // Malformed, and larger than any real file.
    WriteDefinition(QStringLiteral("<CustomEmotions><EmotionGroup GroupName=\"x\">"));
    EXPECT_TRUE(Read(Root, true).empty());
    TestFiles::WriteFile(DefinitionFile(Root), QByteArray(int(MaxFileBytes) + 1, ' '));
    EXPECT_TRUE(Read(Root, true).empty());

    // Devices, a pipe, a folder and a text file named as pictures.
    const QString fifo = Root + QStringLiteral("pipe.png");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir().mkpath(Root + QStringLiteral("folder.png"));
    TestFiles::WriteFile(Root + QStringLiteral("text.png"), "not a picture at all");
    const QString name = QStringLiteral("line\nbreak <i>&amp;.png");
    const QString odd = Copy(name);
    QString entries;
    for (const QString &path :
         {QStringLiteral("/dev/zero"), QStringLiteral("/dev/urandom"), fifo,
          Root + QStringLiteral("folder.png"), Root + QStringLiteral("text.png"), odd})
        entries += QStringLiteral("<EmotionImage>%1</EmotionImage>").arg(path.toHtmlEscaped());
    WriteDefinition(QStringLiteral("<CustomEmotions><EmotionGroup GroupName=\"g\">%1"
                                   "</EmotionGroup></CustomEmotions>")
                        .arg(entries));
    const TEmotionGroups groups = Read(Root, true);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].Images.size(), 2u);
    EXPECT_EQ(groups[0].Images[0].FileName, QStringLiteral("text.png"));
    EXPECT_TRUE(groups[0].Images[0].Thumbnail.isNull());
    EXPECT_EQ(groups[0].Images[1].FileName, name);
    EXPECT_EQ(groups[0].Images[1].Thumbnail.size(), QSize(38, 38));
}

TEST_F(EmotionFolder, PicturesBeyondTheLimitsOrBrokenAreNotDecoded)
{
    TestFiles::WriteFile(Root + QStringLiteral("huge.bmp"), BmpHeader(30000, 30000));
    EXPECT_TRUE(BuildSmallGPImage(Root + QStringLiteral("huge.bmp")).isNull());

    const QByteArray png = TestFiles::ReadFile(Picture(QStringLiteral("whole.png")));
    TestFiles::WriteFile(Root + QStringLiteral("cut.png"), png.left(png.size() / 2));
    EXPECT_TRUE(BuildSmallGPImage(Root + QStringLiteral("cut.png")).isNull());

    // Thousands of frames: only the first is decoded.
    QList<GifFrame> frames;
    for (int i = 0; i < 3000; ++i)
        frames.append({quint8(1 + i % 3), 1});
    TestFiles::WriteFile(Root + QStringLiteral("many.gif"), MakeGif(24, 24, frames));
    QElapsedTimer clock;
    clock.start();
    const QImage thumbnail = BuildSmallGPImage(Root + QStringLiteral("many.gif"));
    EXPECT_LT(clock.elapsed(), 5000);
    ASSERT_EQ(thumbnail.size(), QSize(38, 38));
    EXPECT_EQ(thumbnail.pixelColor(19, 19).red(), 255);

    // Kept in proportion inside the box for the add dialog.
    EXPECT_EQ(DecodePicture(Picture(QStringLiteral("wide.png"), qRgb(1, 2, 3), {300, 100}),
                            {120, 120}, true)
                  .size(),
              QSize(120, 40));
}

TEST_F(EmotionFolder, NewGroupNamesFollowTheRules)
{
    const TEmotionGroups groups = MakeGroups({{QStringLiteral("Work"), 0}});
    const struct {
        QString Asked;
        TGroupNameCheck Check;
        QString Name;
    } cases[] = {
        {QStringLiteral(u"系统表情"), TGroupNameCheck::Taken, QStringLiteral(u"系统表情")},
        {QStringLiteral("wORK"), TGroupNameCheck::Taken, QStringLiteral("wORK")},
        {QStringLiteral("  Work "), TGroupNameCheck::Taken, QStringLiteral("Work")},
        {QStringLiteral("   "), TGroupNameCheck::Empty, QString()},
        {QStringLiteral(u" 开心 "), TGroupNameCheck::Ok, QStringLiteral(u"开心")},
        {QStringLiteral("abcdefghijklmn"), TGroupNameCheck::Ok, QStringLiteral("abcdefghijkl")},
    };
    for (const auto &c : cases) {
        QString name;
        EXPECT_EQ(CheckNewGroupName(groups, c.Asked, name), c.Check) << c.Asked.toStdString();
        EXPECT_EQ(name, c.Name) << c.Asked.toStdString();
    }
}

TEST_F(EmotionFolder, ACopyReplacesOnlyARegularFileOfItsName)
{
    // Only a picture becomes an emotion: each case carries one.
    QByteArray png;
    QBuffer buffer(&png);
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && dot.save(&buffer, "PNG"));
    int n = 0;
    for (HostileFiles::TCase c : HostileFiles::Cases()) {
        // A picture of ours can never carry a name the file system refuses.
        if (QFile::encodeName(c.Name).size() > 255)
            continue;
        c.Data = png;
        const QString folder = PictureFolder(Root);
        ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkpath(folder));
        const QString source = Root + QStringLiteral("received%1/").arg(++n) + c.Name;
        HostileFiles::Write(source, c.Data);
        HostileFiles::Play(c, HostileFiles::TRoad::Replace, folder,
                           Root + QStringLiteral("outside%1").arg(n),
                           [&](const HostileFiles::TCase &, const QString &) {
                               return !CopyPicture(Root, source).isEmpty();
                           });
    }
}

TEST_F(EmotionFolder, CopiesReplaceTheirNamesakeAndNeverDestroyTheirSource)
{
    const QString first = Picture(QStringLiteral("a/smile.png"), qRgb(255, 0, 0));
    const QString second = Picture(QStringLiteral("b/smile.png"), qRgb(0, 0, 255));
    const QString copy = CopyPicture(Root, first);
    EXPECT_EQ(copy, PictureFolder(Root) + QStringLiteral("smile.png"));
    EXPECT_EQ(CopyPicture(Root, second), copy);
    EXPECT_EQ(QImage(copy).pixelColor(0, 0), QColor(0, 0, 255));
    // Choosing the copy itself keeps it.
    EXPECT_EQ(CopyPicture(Root, copy), copy);
    EXPECT_EQ(QImage(copy).pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_TRUE(CopyPicture(Root, Root + QStringLiteral("missing.png")).isEmpty());
    EXPECT_TRUE(CopyPicture(Root, QStringLiteral("/dev/zero")).isEmpty());
    // Without a user folder (nobody logged in) nothing lands in the working folder.
    EXPECT_TRUE(CopyPicture(QString(), first).isEmpty());
    EXPECT_ANY_THROW(CustomEmotions::Write(QString(), {}));
    EXPECT_TRUE(Read(QString(), false).empty());
}

TEST(ChatFontColors, EveryColourOfTheListReadsBackFromItsText)
{
    const auto &table = ChatFontColors::Table();
    ASSERT_EQ(table.size(), 42u);
    EXPECT_EQ(table[2], table[8]); // #400040 twice
    for (TColor color : table) {
        const QString text = ChatFontColors::ColorToString(color);
        TColor back = -1;
        ASSERT_TRUE(ChatFontColors::StringToColor(text, back)) << text.toStdString();
        EXPECT_EQ(back, color) << text.toStdString();
    }
    EXPECT_EQ(ChatFontColors::ColorToString(table[0]), QStringLiteral("clBlack"));
    EXPECT_EQ(ChatFontColors::ColorToString(table[1]), QStringLiteral("$00FF8000"));
    EXPECT_EQ(ChatFontColors::ColorToString(table[37]), QStringLiteral("clRed"));
    TColor color = 7;
    EXPECT_FALSE(ChatFontColors::StringToColor(QStringLiteral("clNothing"), color));
    EXPECT_FALSE(ChatFontColors::StringToColor(QStringLiteral("$123456789"), color));
    EXPECT_EQ(color, 7);
}
