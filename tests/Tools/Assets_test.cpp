// The generated assets against the inventory table: every path is there with
// its node type, decodes as the picture its extension names at the table's
// size, and the emotion tables, themes, sounds and notice are well formed.

#include "Emotions.h"
#include "FileWriters.h"
#include "Inventory.h"
#include "Themes.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace vtassets;

namespace
{

const QString kStage = QStringLiteral(VT_ASSETS_STAGE);
const QString kAppRoot = QStringLiteral(VT_APPROOT);

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QList<InventoryRow> &Rows()
{
    static const QList<InventoryRow> rows = [] {
        QList<InventoryRow> r;
        QString error;
        if (!LoadInventory(QStringLiteral(VT_ASSETS_INVENTORY), &r, &error))
            ADD_FAILURE() << error.toStdString();
        return r;
    }();
    return rows;
}

// kind, path, value of every line of a vtpack manifest.
QMap<QString, QPair<QString, QString>> Manifest(const QString &file)
{
    QMap<QString, QPair<QString, QString>> out;
    for (const QString &line : QString::fromUtf8(ReadAll(file)).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype a = line.indexOf(u'\t'), b = line.indexOf(u'\t', a + 1);
        out.insert(line.mid(a + 1, b - a - 1), {line.left(a), line.mid(b + 1)});
    }
    return out;
}

struct Store {
    const char *store;
    QString folder;
    QString manifest;
};

QList<Store> Stores()
{
    QList<Store> s = {
        {"pkg", kStage + QStringLiteral("/package"), kStage + QStringLiteral("/package.tsv")}};
    for (const StyleFile &f : StyleFiles())
        s.append({"style", kStage + QStringLiteral("/styles/") + f.fileName,
                  kStage + QStringLiteral("/styles/") + f.fileName + QStringLiteral(".tsv")});
    return s;
}

// Frames (GIF) or images (ICO) of a file, as the reader sees them.
QList<QImage> Decode(const QString &path, QByteArray *format)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    *format = reader.format();
    QList<QImage> images;
    if (*format == "ico") {
        for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i)
            images.append(reader.read());
        return images;
    }
    while (reader.canRead() && images.size() < 256) {
        const QImage img = reader.read();
        if (img.isNull())
            break;
        images.append(img);
    }
    return images;
}

} // namespace

TEST(Inventory, HoldsEveryFixedPathAndEveryStyleKind)
{
    int pkg = 0, style = 0;
    QSet<QString> seen;
    QMap<QString, int> kinds; // "Kind\StyleName" -> count
    for (const InventoryRow &r : Rows()) {
        EXPECT_FALSE(seen.contains(r.store + r.path)) << r.path.toStdString();
        seen.insert(r.store + r.path);
        (r.store == u"pkg" ? pkg : style)++;
        const QStringList parts = r.path.split(u'\\');
        static const QStringList prefixed = {"Button",         "BitBtn",   "SpeedButton",
                                             "DropDownButton", "ComboBox", "ImageBox",
                                             "PageControl"};
        if (parts.size() >= 4 && parts[0] == u"ControlStyle" && prefixed.contains(parts[1]))
            kinds[parts[1] + u'\\' + parts[2]]++;
        if (r.type == NodeType::Binary) {
            EXPECT_FALSE(NodeExtension(r.path).isEmpty()) << r.path.toStdString();
        }
    }
    EXPECT_EQ(pkg, 238);               // the call pages' four pictures have their 2x twins
    EXPECT_EQ(style, 62 - 3 + 2 * 70); // the three fixed speed-button pictures are kind "0"'s own
    const QList<QPair<const char *, int>> want = {
        {"Button", 5},   {"BitBtn", 5},   {"SpeedButton", 5}, {"DropDownButton", 7},
        {"ComboBox", 3}, {"ImageBox", 3}, {"PageControl", 42}};
    for (const char *name : {"0", "1"})
        for (const auto &[kind, count] : want)
            EXPECT_EQ(kinds.value(QLatin1String(kind) + u'\\' + QLatin1String(name)), count)
                << kind << " " << name;
    for (const char *number :
         {"LoginForm\\BkgColor", "LoginForm\\TopImg_Y", "MainForm\\StartMenu\\ImageOffsetX",
          "MainForm\\StartMenu\\ImageOffsetY", "MainForm\\Title\\OffsetX",
          "MainForm\\Title\\OffsetY", "WebBrowser\\Loading_Height", "WebBrowser\\Loading_Width"})
        EXPECT_TRUE(std::any_of(Rows().begin(), Rows().end(), [&](const InventoryRow &r) {
            return r.path == QLatin1String(number) && r.type == NodeType::Int32;
        })) << number;
}

TEST(Inventory, EveryPathIsGeneratedAndDecodesAtItsSize)
{
    for (const Store &s : Stores()) {
        const auto manifest = Manifest(s.manifest);
        QSet<QString> expected;
        for (const InventoryRow &r : Rows()) {
            if (r.store != QLatin1String(s.store))
                continue;
            const std::string where = (s.folder + u' ' + r.path).toStdString();
            if (r.type != NodeType::Binary) {
                ASSERT_TRUE(manifest.contains(r.path)) << where;
                EXPECT_EQ(manifest[r.path].first,
                          QLatin1String(r.type == NodeType::Int32 ? "int32" : "wstr"))
                    << where;
                if (r.type == NodeType::Int32) {
                    EXPECT_EQ(manifest[r.path].second, QString::number(r.value)) << where;
                }
                continue;
            }
            EXPECT_FALSE(manifest.contains(r.path)) << where;
            const QString file = s.folder + u'/' + NodeFilePath(r.path);
            expected.insert(file);
            QByteArray format;
            const QList<QImage> images = Decode(file, &format);
            ASSERT_FALSE(images.isEmpty()) << where;
            const QString ext = NodeExtension(r.path);
            EXPECT_EQ(QString::fromLatin1(format), ext) << where;
            if (ext == u"ico") {
                ASSERT_EQ(images.size(), r.sizes.size()) << where;
                for (int i = 0; i < images.size(); ++i)
                    EXPECT_EQ(images[i].size(), r.sizes[i]) << where;
            } else {
                for (const QImage &img : images)
                    EXPECT_EQ(img.size(), r.sizes[0]) << where;
            }
            if (ext == u"png" || ext == u"ico") {
                EXPECT_TRUE(images[0].hasAlphaChannel()) << where;
            }
            if (ext == u"gif") {
                EXPECT_TRUE(ReadAll(file).startsWith("GIF89a")) << where;
                if (r.recipe == u"spinner" || r.recipe == u"progress") {
                    EXPECT_GT(images.size(), 1) << where;
                }
            }
            // Nothing drawn is blank.
            const QImage first = images[0].convertToFormat(QImage::Format_ARGB32);
            bool visible = false;
            for (int y = 0; y < first.height() && !visible; ++y)
                for (int x = 0; x < first.width() && !visible; ++x)
                    visible = qAlpha(first.pixel(x, y)) > 0;
            EXPECT_TRUE(visible || r.recipe.endsWith(u";flat")) << where;
        }
        // Nothing beyond the table and the emotion pictures.
        QDirIterator it(s.folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (!expected.contains(f)) {
                EXPECT_TRUE(f.contains(QStringLiteral("/BaseChatForm/Emotions/")))
                    << f.toStdString();
            }
        }
    }
}

// The hover cards draw their name blue and their details dark, both at
// alpha 192, over the card picture's inside (the nine-slice stretches what
// lies within its margins of 8). Every pixel there must leave both texts at
// 4.5:1 at least. The card picture is the package's, which every theme
// shares; a style file that drew its own would be read here too.
namespace
{

double Luminance(QRgb c)
{
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

QRgb Over(QRgb text, QRgb ground)
{
    const int a = qAlpha(text);
    const auto mix = [a](int t, int g) { return (t * a + g * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(text), qRed(ground)), mix(qGreen(text), qGreen(ground)),
                mix(qBlue(text), qBlue(ground)));
}

double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST(CardPicture, LeavesTheCardsBlueAndDarkTextsReadableOnEveryPixelInside)
{
    constexpr QRgb Blue = 0xC00000FFu, Dark = 0xC0000000u;
    constexpr int Margin = 8;
    const QString path = QStringLiteral("CardForm\\BackGround.png");
    int checked = 0;
    for (const Store &s : Stores()) {
        if (!std::any_of(Rows().begin(), Rows().end(), [&](const InventoryRow &r) {
                return r.path == path && r.store == QLatin1String(s.store);
            }))
            continue;
        QByteArray format;
        const QList<QImage> images = Decode(s.folder + u'/' + NodeFilePath(path), &format);
        ASSERT_EQ(images.size(), 1) << s.folder.toStdString();
        const QImage card = images[0].convertToFormat(QImage::Format_ARGB32);
        double least = 100;
        QPoint where;
        for (int y = Margin; y < card.height() - Margin; ++y)
            for (int x = Margin; x < card.width() - Margin; ++x) {
                const QRgb ground = card.pixel(x, y);
                // A see-through card would show the desktop behind it.
                ASSERT_EQ(qAlpha(ground), 255) << x << "," << y;
                const double worst = std::min(Contrast(Over(Blue, ground), ground),
                                              Contrast(Over(Dark, ground), ground));
                if (worst < least) {
                    least = worst;
                    where = {x, y};
                }
            }
        EXPECT_GE(least, 4.5) << s.folder.toStdString() << " at " << where.x() << "," << where.y();
        ++checked;
    }
    EXPECT_GE(checked, 1);
}

TEST(Emotions, TablesHaveEqualLengthAsciiCodesAndAnimatedPictures)
{
    const auto manifest = Manifest(kStage + QStringLiteral("/package.tsv"));
    const QStringList codes =
        FromCommaText(manifest.value(QStringLiteral("BaseChatForm\\Emotions\\Codes")).second);
    const QStringList names =
        FromCommaText(manifest.value(QStringLiteral("BaseChatForm\\Emotions\\Names")).second);
    ASSERT_EQ(codes.size(), 79);
    ASSERT_EQ(names.size(), codes.size());
    QSet<QString> bare;
    for (int i = 0; i < codes.size(); ++i) {
        QString b = codes[i];
        b.remove(QStringLiteral("[EM]"), Qt::CaseInsensitive)
            .remove(QStringLiteral("[/EM]"), Qt::CaseInsensitive);
        EXPECT_EQ(codes[i], QStringLiteral("[EM]%1[/EM]").arg(b));
        EXPECT_FALSE(b.isEmpty());
        for (const QChar c : b)
            EXPECT_TRUE(c.unicode() > 32 && c.unicode() < 127) << codes[i].toStdString();
        EXPECT_FALSE(bare.contains(b)) << b.toStdString();
        bare.insert(b);
        EXPECT_FALSE(names[i].trimmed().isEmpty());
        QByteArray format;
        const QList<QImage> frames = Decode(
            kStage + QStringLiteral("/package/BaseChatForm/Emotions/") + b + QStringLiteral(".gif"),
            &format);
        EXPECT_EQ(format, "gif") << b.toStdString();
        EXPECT_GT(frames.size(), 1) << b.toStdString();
        for (const QImage &f : frames)
            EXPECT_EQ(f.size(), QSize(24, 24)) << b.toStdString();
    }
}

TEST(Emotions, CommaTextQuotesAsAStringListDoes)
{
    const struct {
        QStringList items;
        QString text;
    } cases[] = {
        {{"a", "b"}, "a,b"},   {{"a b", "c"}, "\"a b\",c"},
        {{"x,y"}, "\"x,y\""},  {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"", "z"}, "\"\",z"}, {{"微笑", "大笑"}, "微笑,大笑"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ToCommaText(c.items), c.text);
        EXPECT_EQ(FromCommaText(c.text), c.items) << c.text.toStdString();
    }
    // Blanks outside quotes separate items too.
    EXPECT_EQ(FromCommaText(QStringLiteral("a b,c")), QStringList({"a", "b", "c"}));
}

TEST(Themes, ListsThreeThemesDefaultFirstWithTheirFiles)
{
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(ReadAll(kAppRoot + QStringLiteral("/Skins/Themes.xml"))));
    const QDomNodeList items = doc.documentElement().elementsByTagName(QStringLiteral("Item"));
    ASSERT_EQ(items.size(), 3);
    QStringList styles, colors, backgrounds, repeats;
    for (int i = 0; i < items.size(); ++i) {
        const QDomElement e = items.at(i).toElement();
        EXPECT_EQ(e.attribute(QStringLiteral("IsDefault")),
                  QLatin1String(i == 0 ? "True" : "False"));
        const auto text = [&](const char *name) {
            return e.firstChildElement(QLatin1String(name)).text().trimmed();
        };
        for (const char *name : {"ThemeName", "PreviewImage", "Style", "Color"})
            EXPECT_FALSE(text(name).isEmpty()) << name;
        EXPECT_FALSE(e.firstChildElement(QStringLiteral("Background_Image")).isNull());
        EXPECT_FALSE(e.firstChildElement(QStringLiteral("Background_Repeat")).isNull());
        styles << text("Style");
        colors << text("Color");
        backgrounds << text("Background_Image");
        repeats << text("Background_Repeat");
        QByteArray format;
        EXPECT_EQ(
            Decode(kAppRoot + QStringLiteral("/Skins/Preview/") + text("PreviewImage"), &format)
                .size(),
            1);
        EXPECT_TRUE(QFile::exists(kStage + QStringLiteral("/styles/") + text("Style") +
                                  QStringLiteral(".tsv")));
    }
    EXPECT_EQ(colors[0], u"#C07100");
    EXPECT_TRUE(backgrounds[0].isEmpty());
    EXPECT_EQ(repeats[1], u"Repeat");
    EXPECT_FALSE(backgrounds[1].isEmpty());
    EXPECT_TRUE(repeats[2].isEmpty());
    EXPECT_EQ(styles[0], styles[1]);
    EXPECT_NE(styles[2], styles[0]);
    QByteArray format;
    const QList<QImage> once =
        Decode(kAppRoot + QStringLiteral("/Skins/Background/") + backgrounds[2], &format);
    ASSERT_EQ(once.size(), 1);
    EXPECT_EQ(once[0].size(), QSize(1920, 300));
    EXPECT_EQ(
        Decode(kAppRoot + QStringLiteral("/Skins/Background/") + backgrounds[1], &format).size(),
        1);
}

TEST(Sounds, AreSixteenBitMonoPcmWaves)
{
    for (const char *name :
         {"Message.wav", "OtherUserLogin.wav", "Multimedia.wav", "ShakeWindow.wav"}) {
        const QByteArray wav = ReadAll(kAppRoot + QStringLiteral("/Sound/") + QLatin1String(name));
        ASSERT_GE(wav.size(), 44) << name;
        const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
        const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
        EXPECT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(u32(4), quint32(wav.size() - 8));
        EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(u16(20), 1) << "PCM";
        EXPECT_EQ(u16(22), 1) << "mono";
        EXPECT_EQ(u16(34), 16) << "bits";
        EXPECT_EQ(u32(28), u32(24) * 2) << "byte rate";
        EXPECT_EQ(wav.mid(36, 4), "data");
        EXPECT_EQ(u32(40), quint32(wav.size() - 44));
        int peak = 0;
        for (int i = 44; i + 1 < wav.size(); i += 2)
            peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(wav.constData() + i))));
        EXPECT_GT(peak, 3000) << name;
    }
}

TEST(Notice, CreditsTheThirdPartyArtwork)
{
    const QString notice = QString::fromUtf8(ReadAll(kAppRoot + QStringLiteral("/NOTICE")));
    EXPECT_TRUE(notice.contains(QStringLiteral("Tango")));
    EXPECT_TRUE(notice.contains(QStringLiteral("public domain")));
    EXPECT_TRUE(notice.contains(QStringLiteral("Noto")));
    EXPECT_TRUE(notice.contains(QStringLiteral("Apache License, Version 2.0")));
}

TEST(Qrc, ListsTheMessageBoxPicturesAndTheApplicationIcon)
{
    const QString dir = QStringLiteral(VT_ASSETS_QRC_DIR);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(ReadAll(dir + QStringLiteral("/vtassets.qrc"))));
    const QDomNodeList files = doc.elementsByTagName(QStringLiteral("file"));
    ASSERT_EQ(files.size(), 5);
    for (int i = 0; i < files.size(); ++i) {
        const QString f = files.at(i).toElement().text();
        QByteArray format;
        const QList<QImage> images = Decode(dir + u'/' + f, &format);
        ASSERT_FALSE(images.isEmpty()) << f.toStdString();
        if (f.startsWith(QStringLiteral("MessageBox/"))) {
            EXPECT_EQ(images[0].size(), QSize(40, 40)) << f.toStdString();
        }
    }
}

TEST(FileWriters, IcoKeepsEverySizeAndItsAlpha)
{
    QImage small(16, 16, QImage::Format_ARGB32), large(32, 32, QImage::Format_ARGB32);
    small.fill(qRgba(255, 0, 0, 255));
    large.fill(Qt::transparent);
    large.setPixel(3, 5, qRgba(0, 0, 255, 128));
    QByteArray ico = EncodeIco({small, large});
    QBuffer buf(&ico);
    QImageReader reader(&buf, "ico");
    ASSERT_EQ(reader.imageCount(), 2);
    const QImage a = reader.read();
    ASSERT_TRUE(reader.jumpToNextImage());
    const QImage b = reader.read().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(a.size(), QSize(16, 16));
    EXPECT_EQ(qRed(a.pixel(7, 7)), 255);
    EXPECT_EQ(b.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(b.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(b.pixel(3, 5)), 128); // rows are stored bottom-up
    EXPECT_EQ(qBlue(b.pixel(3, 5)), 255);
}
