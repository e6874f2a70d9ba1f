// vtassets: draws every picture, style, sound and text file the client ships,
// from Inventory.tsv and one palette, into a build folder:
//   <stage>/package/...      + <stage>/package.tsv        -> Bin\Resource.dat (packed by vtpack)
//   <stage>/styles/<name>/... + <stage>/styles/<name>.tsv -> Skins\Style\<name> (packed by vtpack)
//   <approot>/Skins (Themes.xml, Preview, Background), <approot>/Sound, <approot>/NOTICE
//   <qrc>/vtassets.qrc with the message-box pictures and the application icon
// Run offscreen (QT_QPA_PLATFORM=offscreen). Fails when an input is missing.

#include "Emotions.h"
#include "FileWriters.h"
#include "Inventory.h"
#include "Painters.h"
#include "Sounds.h"
#include "Themes.h"

#include <QBrush>
#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>

using namespace vtassets;

namespace
{

const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");
constexpr int kEmotionSize = 24;
constexpr int kEmotionFrames = 8;

[[noreturn]] void Fail(const QString &message)
{
    std::fprintf(stderr, "vtassets: %s\n", qPrintable(message));
    std::exit(1);
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        Fail(QStringLiteral("cannot write %1").arg(path));
}

QByteArray Encode(const QImage &img, const char *format)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, format))
        Fail(QStringLiteral("cannot encode %1").arg(QLatin1String(format)));
    return bytes;
}

QByteArray Png(const QImage &img)
{
    return Encode(img.convertToFormat(QImage::Format_ARGB32), "PNG");
}

// The file bytes of a drawn picture, by the extension of its node path.
QByteArray EncodeByExtension(const InventoryRow &row, const Drawn &drawn)
{
    const QString ext = NodeExtension(row.path);
    for (int i = 0; i < drawn.images.size(); ++i) {
        const QSize want = drawn.delaysCs.isEmpty() ? row.sizes.value(i) : row.sizes.value(0);
        if (drawn.images[i].size() != want)
            Fail(QStringLiteral("%1: drawn at the wrong size").arg(row.path));
    }
    if (ext == u"png")
        return Png(drawn.images.value(0));
    if (ext == u"bmp")
        return Encode(drawn.images.value(0).convertToFormat(QImage::Format_RGB888), "BMP");
    if (ext == u"ico")
        return EncodeIco(drawn.images);
    if (ext == u"gif") {
        QList<GifFrame> frames;
        for (int i = 0; i < drawn.images.size(); ++i)
            frames.append({drawn.images[i], drawn.delaysCs.value(i, 0)});
        QString error;
        const QByteArray gif = EncodeGif(frames, &error);
        if (gif.isEmpty())
            Fail(QStringLiteral("%1: %2").arg(row.path, error));
        return gif;
    }
    Fail(QStringLiteral("%1: no encoder for .%2").arg(row.path, ext));
}

// One emoji drawn large once; each frame scales, turns or moves it.
QList<GifFrame> EmotionFrames(const Emotion &e)
{
    QFont font(kEmojiFamily);
    font.setPixelSize(96);
    const QString text = QString::fromUcs4(&e.glyph, 1);
    if (!QFontMetricsF(font).inFontUcs4(e.glyph))
        Fail(QStringLiteral("emotion %1: the emoji font has no glyph")
                 .arg(QLatin1String(e.bareCode)));
    QImage big(128, 128, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        QPainter p(&big);
        p.setFont(font);
        p.drawText(QRect(0, 0, 128, 128), Qt::AlignCenter, text);
    }
    // Crop to the drawn glyph so every emotion fills its square alike.
    QRect box;
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            if (qAlpha(big.pixel(x, y)) > 16)
                box |= QRect(x, y, 1, 1);
    if (box.isEmpty())
        Fail(QStringLiteral("emotion %1: the glyph drew nothing").arg(QLatin1String(e.bareCode)));
    const int side = std::max(box.width(), box.height());
    const QRect square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);

    QList<GifFrame> frames;
    for (int f = 0; f < kEmotionFrames; ++f) {
        const double t = 2 * M_PI * f / kEmotionFrames;
        double scale = 0.86, angle = 0, dx = 0, dy = 0;
        switch (e.motion) {
        case Motion::Bounce:
            dy = -1.5 * std::abs(std::sin(t)) + 0.75;
            break;
        case Motion::Pulse:
            scale = 0.82 + 0.08 * std::sin(t);
            break;
        case Motion::Shake:
            dx = 1.2 * std::sin(2 * t);
            break;
        case Motion::Tilt:
            angle = 10 * std::sin(t);
            break;
        case Motion::Float:
            dy = 1.0 * std::sin(t);
            break;
        }
        QImage img(kEmotionSize, kEmotionSize, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(kEmotionSize / 2.0 + dx, kEmotionSize / 2.0 + dy);
        p.rotate(angle);
        const double s = kEmotionSize * scale;
        p.drawImage(QRectF(-s / 2, -s / 2, s, s), big, square);
        p.end();
        frames.append({img, 12});
    }
    return frames;
}

// One tile of the tiled theme: soft diamonds in blues, deep enough that the
// white text the windows pick on it stays readable (4.5:1).
QImage TileBackground()
{
    QImage img(64, 64, QImage::Format_ARGB32);
    img.fill(TilesColour);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 20));
    p.drawPolygon(QPolygonF() << QPointF(32, 4) << QPointF(60, 32) << QPointF(32, 60)
                              << QPointF(4, 32));
    p.setBrush(QColor(0, 0, 0, 18));
    p.drawPolygon(QPolygonF() << QPointF(32, 18) << QPointF(46, 32) << QPointF(32, 46)
                              << QPointF(18, 32));
    return img;
}

// The placed-once theme picture: an evening sky over rolling hills, 1920 by
// 300, deep enough everywhere that the white title, name and signature the
// main window picks on it stay readable (4.5:1).
QImage HillsBackground()
{
    QImage img(1920, 300, QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(0x24, 0x52, 0x7E));
    sky.setColorAt(1, QColor(0x3C, 0x6E, 0x96));
    p.fillRect(img.rect(), sky);
    const QColor layers[] = {QColor(0x3F, 0x7A, 0x55), QColor(0x2F, 0x64, 0x46),
                             QColor(0x1F, 0x4A, 0x33)};
    for (int l = 0; l < 3; ++l) {
        QPainterPath hill;
        hill.moveTo(0, 300);
        for (int x = 0; x <= 1920; x += 20) {
            const double y = 70 + 38 * l + 28 * std::sin(x / (260.0 - 50 * l) + l * 1.7) +
                             12 * std::sin(x / 73.0 + l);
            hill.lineTo(x, y);
        }
        hill.lineTo(1920, 300);
        hill.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(layers[l]);
        p.drawPath(hill);
    }
    return img;
}

// A small window drawn over the theme's look, for the theme chooser.
QImage ThemePreview(const ThemeEntry &t, const QImage &background)
{
    QImage img(100, 70, QImage::Format_ARGB32);
    const unsigned bgr = t.color.mid(1).toUInt(nullptr, 16);
    img.fill(QColor(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF)));
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!background.isNull()) {
        if (t.repeat == u"Repeat")
            p.fillRect(img.rect(), QBrush(background.scaled(32, 32, Qt::IgnoreAspectRatio,
                                                            Qt::SmoothTransformation)));
        else // placed once at its own scale: the window shows its left part
            p.drawImage(QRect(0, 0, background.width() * 70 / background.height(), 70), background);
    }
    p.fillRect(QRect(8, 22, 84, 42), QColor(255, 255, 255, 225));
    p.fillRect(QRect(14, 28, 30, 4), QColor(0, 0, 0, 60));
    p.fillRect(QRect(14, 36, 60, 4), QColor(0, 0, 0, 40));
    p.fillRect(QRect(14, 44, 48, 4), QColor(0, 0, 0, 40));
    p.setPen(QColor(0, 0, 0, 70));
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return img;
}

void WriteManifest(const QString &path, const QStringList &lines)
{
    WriteFile(path,
              (QStringLiteral("# kind\tnode path\tvalue\n") + lines.join(u'\n') + u'\n').toUtf8());
}

// Draws every row of one store into a folder tree and its manifest of values.
void WriteStore(const QList<InventoryRow> &rows, const QString &store, const Painters &painters,
                const Palette &pal, const QString &folder, const QString &manifest)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QStringList values;
    for (const InventoryRow &row : rows) {
        if (row.store != store)
            continue;
        if (row.type == NodeType::Int32) {
            values.append(QStringLiteral("int32\t%1\t%2").arg(row.path).arg(row.value));
            continue;
        }
        if (row.type == NodeType::WideString) {
            QStringList items;
            for (const Emotion &e : Emotions())
                items.append(row.recipe == u"emotions:codes" ? EmotionCode(e)
                                                             : QString::fromUtf16(e.name));
            values.append(QStringLiteral("wstr\t%1\t%2").arg(row.path, ToCommaText(items)));
            continue;
        }
        Drawn drawn;
        QString error;
        if (!painters.Draw(row.recipe, row.sizes, pal, &drawn, &error))
            Fail(QStringLiteral("line %1 (%2): %3").arg(row.line).arg(row.path, error));
        WriteFile(folder + u'/' + NodeFilePath(row.path), EncodeByExtension(row, drawn));
    }
    if (store == u"pkg") {
        for (const Emotion &e : Emotions()) {
            QString error;
            const QByteArray gif = EncodeGif(EmotionFrames(e), &error);
            if (gif.isEmpty())
                Fail(QStringLiteral("emotion %1: %2").arg(QLatin1String(e.bareCode), error));
            WriteFile(folder + QStringLiteral("/BaseChatForm/Emotions/") +
                          QLatin1String(e.bareCode) + QStringLiteral(".gif"),
                      gif);
        }
    }
    WriteManifest(manifest, values);
}

void WriteSkins(const QString &skins)
{
    WriteFile(skins + QStringLiteral("/Themes.xml"), ThemesXml());
    const QImage tiles = TileBackground(), hills = HillsBackground();
    WriteFile(skins + QStringLiteral("/Background/Tiles.png"), Png(tiles));
    WriteFile(skins + QStringLiteral("/Background/Hills.png"), Png(hills));
    for (const ThemeEntry &t : ThemeEntries()) {
        const QImage bg = t.background == u"Tiles.png" ? tiles
                          : t.background.isEmpty()     ? QImage()
                                                       : hills;
        WriteFile(skins + QStringLiteral("/Preview/") + t.preview, Png(ThemePreview(t, bg)));
    }
}

void WriteQrc(const QString &dir, const Painters &painters)
{
    const Palette pal = Palette::Default();
    const auto draw = [&](const QString &recipe, QList<QSize> sizes) {
        Drawn d;
        QString error;
        if (!painters.Draw(recipe, sizes, pal, &d, &error))
            Fail(error);
        return d.images;
    };
    WriteFile(dir + QStringLiteral("/MessageBox/Warning.png"),
              Png(draw(QStringLiteral("tango:status/dialog-warning"), {QSize(40, 40)})[0]));
    WriteFile(dir + QStringLiteral("/MessageBox/OK.png"),
              Png(draw(QStringLiteral("glyph:ok"), {QSize(40, 40)})[0]));
    WriteFile(dir + QStringLiteral("/MessageBox/Question.png"),
              Png(draw(QStringLiteral("tango:apps/help-browser"), {QSize(40, 40)})[0]));
    WriteFile(dir + QStringLiteral("/AppIcon/AppIcon.png"),
              Png(draw(QStringLiteral("startmenu:normal"), {QSize(256, 256)})[0]));
    WriteFile(dir + QStringLiteral("/AppIcon/AppIcon.ico"),
              EncodeIco(draw(QStringLiteral("startmenu:normal"),
                             {QSize(16, 16), QSize(32, 32), QSize(48, 48)})));
    WriteFile(dir + QStringLiteral("/vtassets.qrc"),
              "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/ui\">\n"
              "    <file>MessageBox/Warning.png</file>\n"
              "    <file>MessageBox/OK.png</file>\n"
              "    <file>MessageBox/Question.png</file>\n"
              "    <file>AppIcon/AppIcon.png</file>\n"
              "    <file>AppIcon/AppIcon.ico</file>\n"
              "  </qresource>\n</RCC>\n");
}

const char kNotice[] =
    "Pictures, skins and sounds of this program are generated at build time by its own\n"
    "tools, with the following exceptions.\n"
    "\n"
    "Tango Desktop Project icons\n"
    "  Menu and tool-bar icons are rendered from the Tango icon theme\n"
    "  (tango-icon-theme), released into the public domain by the Tango Desktop Project.\n"
    "\n"
    "Noto Emoji\n"
    "  The emotion pictures are drawn from the Noto Color Emoji font\n"
    "  (fonts-noto-color-emoji), Copyright 2013 Google LLC, licensed under the\n"
    "  Apache License, Version 2.0: https://www.apache.org/licenses/LICENSE-2.0\n"
    "  The glyphs are scaled and animated.\n";

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Generates the client's pictures, skins and sounds."));
    const QCommandLineOption inventory(QStringLiteral("inventory"), QStringLiteral("Inventory.tsv"),
                                       QStringLiteral("file"));
    const QCommandLineOption tango(
        QStringLiteral("tango"), QStringLiteral("Tango scalable icon folder"),
        QStringLiteral("dir"), QStringLiteral("/usr/share/icons/Tango/scalable"));
    const QCommandLineOption stage(QStringLiteral("stage"),
                                   QStringLiteral("folder for the trees vtpack packs"),
                                   QStringLiteral("dir"));
    const QCommandLineOption approot(QStringLiteral("approot"),
                                     QStringLiteral("installation root to fill"),
                                     QStringLiteral("dir"));
    const QCommandLineOption qrc(QStringLiteral("qrc"),
                                 QStringLiteral("folder for the compiled-in pictures"),
                                 QStringLiteral("dir"));
    cli.addOptions({inventory, tango, stage, approot, qrc});
    cli.addHelpOption();
    cli.process(app);
    for (const auto *o : {&inventory, &stage, &approot, &qrc})
        if (!cli.isSet(*o))
            Fail(QStringLiteral("--%1 is required").arg(o->names().first()));

    if (!QFontDatabase::families().contains(kEmojiFamily))
        Fail(QStringLiteral("the font \"%1\" is not installed (fonts-noto-color-emoji)")
                 .arg(kEmojiFamily));
    if (!QFileInfo(cli.value(tango)).isDir())
        Fail(
            QStringLiteral("Tango icons not found in %1 (tango-icon-theme)").arg(cli.value(tango)));

    QList<InventoryRow> rows;
    QString error;
    if (!LoadInventory(cli.value(inventory), &rows, &error))
        Fail(error);
    const Painters painters(cli.value(tango));
    const QString stageDir = cli.value(stage);

    WriteStore(rows, QStringLiteral("pkg"), painters, Palette::Default(),
               stageDir + QStringLiteral("/package"), stageDir + QStringLiteral("/package.tsv"));
    for (const StyleFile &s : StyleFiles())
        WriteStore(rows, QStringLiteral("style"), painters, s.palette,
                   stageDir + QStringLiteral("/styles/") + s.fileName,
                   stageDir + QStringLiteral("/styles/") + s.fileName + QStringLiteral(".tsv"));

    const QString root = cli.value(approot);
    WriteSkins(root + QStringLiteral("/Skins"));
    for (const Sound &s : MakeSounds())
        WriteFile(root + QStringLiteral("/Sound/") + s.fileName, s.wav);
    WriteFile(root + QStringLiteral("/NOTICE"), QByteArray(kNotice));
    WriteQrc(cli.value(qrc), painters);
    return 0;
}
