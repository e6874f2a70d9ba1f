// vt_gallery: renders contact sheets of the generated pictures so that a
// person can look at them: both style files at real control sizes, every
// package picture, the themes' backgrounds and previews, and the emotions.
// Usage: vt_gallery <output folder>   (run offscreen)

#include "Emotions.h"
#include "Inventory.h"
#include "Themes.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>

#include <cstdio>

using namespace vtassets;

namespace
{

const QString kStage = QStringLiteral(VT_ASSETS_STAGE);
const QString kAppRoot = QStringLiteral(VT_APPROOT);

QImage Load(const QString &file)
{
    QImageReader r(file);
    r.setDecideFormatFromContent(true);
    return r.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QList<QImage> Frames(const QString &file)
{
    QImageReader r(file);
    QList<QImage> out;
    while (r.canRead() && out.size() < 64) {
        const QImage img = r.read();
        if (img.isNull())
            break;
        out.append(img);
    }
    return out;
}

// Nine-grid drawing with corner c, as the skinned controls draw their faces.
void NineGrid(QPainter &p, const QImage &img, const QRect &r, int c)
{
    if (img.isNull())
        return;
    const int w = img.width(), h = img.height(), W = r.width(), H = r.height();
    const int X = r.x(), Y = r.y();
    const QRect src[9] = {
        {0, 0, c, c},         {c, 0, w - 2 * c, c},         {w - c, 0, c, c},
        {0, c, c, h - 2 * c}, {c, c, w - 2 * c, h - 2 * c}, {w - c, c, c, h - 2 * c},
        {0, h - c, c, c},     {c, h - c, w - 2 * c, c},     {w - c, h - c, c, c}};
    const QRect dst[9] = {{X, Y, c, c},
                          {X + c, Y, W - 2 * c, c},
                          {X + W - c, Y, c, c},
                          {X, Y + c, c, H - 2 * c},
                          {X + c, Y + c, W - 2 * c, H - 2 * c},
                          {X + W - c, Y + c, c, H - 2 * c},
                          {X, Y + H - c, c, c},
                          {X + c, Y + H - c, W - 2 * c, c},
                          {X + W - c, Y + H - c, c, c}};
    for (int i = 0; i < 9; ++i)
        p.drawImage(dst[i], img, src[i]);
}

void Label(QPainter &p, int x, int y, const QString &text,
           const QColor &c = QColor(0x40, 0x40, 0x40))
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(c);
    p.drawText(x, y + 11, text);
}

QImage Sheet(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0xFF, 0xFF, 0xFF));
    return img;
}

bool Save(const QImage &img, const QString &file)
{
    if (!img.save(file)) {
        std::fprintf(stderr, "vt_gallery: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// One style file's controls at the sizes the forms use.
QImage StyleSheet(const StyleFile &style)
{
    const QString dir = kStage + QStringLiteral("/styles/") + style.fileName + u'/';
    const auto pic = [&](const QString &path) { return Load(dir + NodeFilePath(path)); };
    QImage sheet = Sheet(900, 880);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    int y = 8;
    Label(p, 8, y, style.fileName, Qt::black);
    y += 20;
    const QStringList five = {"Normal", "Hover", "Down", "Disabled", "Focused"};
    for (const char *name : {"0", "1"}) {
        for (const char *kind : {"Button", "BitBtn", "SpeedButton"}) {
            Label(p, 8, y + 5,
                  QStringLiteral("%1 %2").arg(QLatin1String(kind), QLatin1String(name)));
            int x = 130;
            const QSize size =
                QLatin1String(kind) == u"SpeedButton" ? QSize(22, 22) : QSize(70, 22);
            for (const QString &state : five) {
                NineGrid(p,
                         pic(QStringLiteral("ControlStyle\\%1\\%2\\%3.png")
                                 .arg(QLatin1String(kind), QLatin1String(name), state)),
                         QRect(QPoint(x, y), size), 8);
                Label(p, x, y + 24, state, QColor(0x90, 0x90, 0x90));
                x += 110;
            }
            y += 42;
        }
        // The split button: left part from the state's picture, arrow part beside it.
        Label(p, 8, y + 5, QStringLiteral("DropDownButton %1").arg(QLatin1String(name)));
        int x = 130;
        const QImage arrow = pic(
            QStringLiteral("ControlStyle\\DropDownButton\\%1\\Arrow.png").arg(QLatin1String(name)));
        for (const char *state :
             {"Normal", "HoverNormal", "Hover", "Down", "Focused", "Disabled"}) {
            const QImage face = pic(QStringLiteral("ControlStyle\\DropDownButton\\%1\\%2.png")
                                        .arg(QLatin1String(name), QLatin1String(state)));
            NineGrid(p, face, QRect(x, y, 35, 22), 8);
            p.drawImage(
                QPoint(x + (13 - arrow.width()) / 2 + 35 - 13 - 1, y + (22 - arrow.height()) / 2),
                arrow);
            Label(p, x, y + 24, QLatin1String(state), QColor(0x90, 0x90, 0x90));
            x += 100;
        }
        y += 42;
        Label(p, 8, y + 5, QStringLiteral("ComboBox / ImageBox %1").arg(QLatin1String(name)));
        x = 130;
        for (const char *state : {"Hover", "Down"}) {
            p.setPen(QColor(0xB0, 0xB0, 0xB0));
            p.drawRect(x, y, 120, 21);
            NineGrid(p,
                     pic(QStringLiteral("ControlStyle\\ComboBox\\%1\\%2.png")
                             .arg(QLatin1String(name), QLatin1String(state))),
                     QRect(x + 100, y, 21, 22), 8);
            const QImage a = pic(
                QStringLiteral("ControlStyle\\ComboBox\\%1\\Arrow.png").arg(QLatin1String(name)));
            p.drawImage(QPoint(x + 110 - a.width() / 2, y + 11 - a.height() / 2), a);
            x += 140;
        }
        for (const char *state : {"FrameNormal", "FrameActive"}) {
            p.fillRect(QRect(x + 5, y + 5, 50, 50), QColor(0xE8, 0xC0, 0x80));
            NineGrid(p,
                     pic(QStringLiteral("ControlStyle\\ImageBox\\%1\\%2.png")
                             .arg(QLatin1String(name), QLatin1String(state))),
                     QRect(x, y, 60, 60), 8);
            x += 80;
        }
        y += 70;
        // Tab strips on the theme colour, as the main window shows them.
        p.fillRect(QRect(130, y, 700, 31), style.palette.accent);
        NineGrid(p,
                 pic(QStringLiteral("ControlStyle\\PageControl\\%1\\Horizontal\\TabBackGround.png")
                         .arg(QLatin1String(name))),
                 QRect(130, y, 700, 31), 8);
        Label(p, 8, y + 8, QStringLiteral("PageControl %1").arg(QLatin1String(name)));
        x = 134;
        for (const char *state : {"Down", "Hover", "Normal"}) {
            NineGrid(
                p,
                pic(QStringLiteral("ControlStyle\\PageControl\\%1\\Horizontal\\TabBtnImg_%2.png")
                        .arg(QLatin1String(name), QLatin1String(state))),
                QRect(x, y, 90, 31), 8);
            Label(p, x + 20, y + 9, QLatin1String(state),
                  QLatin1String(state) == u"Down" ? QColor(Qt::black) : QColor(Qt::white));
            x += 94;
        }
        x = 520;
        for (const char *b :
             {"AttachButton_Normal", "AttachButton_Hover", "CustomButton_Normal",
              "CustomButton_Down", "CloseButton_Normal", "CloseButton_Hover", "PageUpButton_Normal",
              "PageUpButton_Disabled", "PageDownButton_Normal", "PageDownButton_Hover"}) {
            p.drawImage(QPoint(x, y + 8),
                        pic(QStringLiteral("ControlStyle\\PageControl\\%1\\Horizontal\\%2.png")
                                .arg(QLatin1String(name), QLatin1String(b))));
            x += 22;
        }
        y += 42;
    }
    // Title band with the system buttons, zone view states, scroll bar, small marks.
    p.fillRect(QRect(130, y, 400, 27), style.palette.accent);
    Label(p, 8, y + 6, QStringLiteral("SysBtns / title"));
    int x = 530 - 36 - 4 * 26 - 1;
    const auto sys = [&](const QString &b, int w) {
        p.drawImage(QPoint(x, y), pic(QStringLiteral("SkinForm\\SysBtns\\%1.png").arg(b)));
        x += w;
    };
    sys(QStringLiteral("Help_Normal"), 26);
    sys(QStringLiteral("Min_Hover"), 26);
    sys(QStringLiteral("Max_Normal"), 26);
    sys(QStringLiteral("Restore_Down"), 26);
    sys(QStringLiteral("Line"), 1);
    sys(QStringLiteral("Close_Hover"), 36);
    x = 560;
    for (const char *z : {"ZoneHover", "ZoneDown", "ZoneSelected", "ButtonHover"}) {
        NineGrid(
            p, pic(QStringLiteral("ControlStyle\\ZoneView\\Default\\%1.png").arg(QLatin1String(z))),
            QRect(x, y - 10, 70, 46), 8);
        x += 80;
    }
    y += 50;
    Label(p, 8, y + 6, QStringLiteral("marks"));
    x = 130;
    for (const char *m :
         {"ControlStyle\\CheckBox\\Checked.png", "ControlStyle\\PopupMenu\\Arrow.png",
          "ControlStyle\\PopupMenu\\Checked.png", "ControlStyle\\ZoneView\\Default\\Collapsed.png",
          "ControlStyle\\ZoneView\\Default\\Expanded.png", "MainForm\\BtnUser\\Arrow_Black.png",
          "MainForm\\LookupBar\\Button.png", "ChatForm\\middle_left_active.png",
          "ChatForm\\middle_left_arrow.png", "ChatForm\\middle_right_active.png",
          "ControlStyle\\ZoneView\\Default\\SmallFrame_Normal.png",
          "ControlStyle\\ZoneView\\Default\\SmallFrame_Active.png",
          "ControlStyle\\ZoneView\\Default\\LargeFrame_Normal.png",
          "ControlStyle\\ZoneView\\Default\\LargeFrame_Active.png"}) {
        const QImage img = pic(QLatin1String(m));
        p.drawImage(QPoint(x, y), img);
        x += img.width() + 14;
    }
    // A vertical scroll bar 12 wide, 120 high.
    NineGrid(p, pic(QStringLiteral("ControlStyle\\ScrollBar\\Vertical\\Scroll.png")),
             QRect(x + 20, y + 12, 12, 60), 4);
    p.drawImage(QPoint(x + 20, y),
                pic(QStringLiteral("ControlStyle\\ScrollBar\\Vertical\\Up.png")));
    p.drawImage(QPoint(x + 20, y + 100),
                pic(QStringLiteral("ControlStyle\\ScrollBar\\Vertical\\Down.png")));
    NineGrid(p, pic(QStringLiteral("MainForm\\LookupBar\\Background.png")),
             QRect(x + 50, y, 180, 24), 8);
    y += 120;
    // The masks over the theme colour, as the normal, main and sub backgrounds use them.
    Label(p, 8, y + 6, QStringLiteral("masks"));
    x = 130;
    for (const char *m : {"NormalMask", "MainMask", "SubMask", "HintMask"}) {
        p.fillRect(QRect(x, y, 160, 90), style.palette.accent);
        p.drawImage(QRect(x, y + 10, 160, 80),
                    pic(QStringLiteral("SkinForm\\Background\\%1.png").arg(QLatin1String(m))));
        Label(p, x + 4, y + 2, QLatin1String(m), Qt::white);
        x += 170;
    }
    return sheet;
}

// Every package picture at its own size, labelled, on white and on the theme colour.
QImage PackageSheet(const QList<InventoryRow> &rows)
{
    QImage sheet = Sheet(1200, 2400);
    QPainter p(&sheet);
    int x = 8, y = 8, rowH = 0;
    for (const InventoryRow &r : rows) {
        if (r.store != u"pkg" || r.type != NodeType::Binary)
            continue;
        QImage img = Load(kStage + QStringLiteral("/package/") + NodeFilePath(r.path));
        const int w = std::max(img.width(), 80), h = img.height() + 14;
        if (x + w > sheet.width() - 8) {
            x = 8;
            y += rowH + 8;
            rowH = 0;
        }
        const bool light = r.path.contains(QStringLiteral("LightColor")) ||
                           r.path.contains(QStringLiteral("White")) ||
                           r.path.contains(QStringLiteral("TopImg")) ||
                           r.path.startsWith(QStringLiteral("MainForm\\StartMenu"));
        p.fillRect(QRect(x, y, img.width(), img.height()),
                   light ? QColor(0x00, 0x71, 0xC0) : QColor(0xF4, 0xF4, 0xF4));
        p.drawImage(QPoint(x, y), img);
        QString name = r.path.section(u'\\', -1);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(9);
        p.setFont(f);
        p.setPen(QColor(0x70, 0x70, 0x70));
        p.drawText(QRect(x, y + img.height() + 1, w, 12), Qt::AlignLeft,
                   QFontMetrics(f).elidedText(name, Qt::ElideMiddle, w));
        x += w + 8;
        rowH = std::max(rowH, h);
    }
    return sheet.copy(0, 0, sheet.width(), std::min(sheet.height(), y + rowH + 8));
}

// Each theme's source background at 800 by 300 as the skin manager builds it,
// the main mask below y 167, and the preview.
QImage ThemesSheet()
{
    QImage sheet = Sheet(1000, 3 * 330 + 10);
    QPainter p(&sheet);
    int y = 8;
    const QString skins = kAppRoot + QStringLiteral("/Skins/");
    for (const ThemeEntry &t : ThemeEntries()) {
        const unsigned bgr = t.color.mid(1).toUInt(nullptr, 16);
        QColor c(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF));
        QImage src(800, 300, QImage::Format_ARGB32_Premultiplied);
        const QImage bg = t.background.isEmpty()
                              ? QImage()
                              : Load(skins + QStringLiteral("Background/") + t.background);
        if (!bg.isNull() && t.repeat == u"Repeat") {
            src.fill(c);
            QPainter s(&src);
            for (int yy = 0; yy < src.height(); yy += bg.height())
                for (int xx = 0; xx < src.width(); xx += bg.width())
                    s.drawImage(xx, yy, bg);
        } else if (!bg.isNull()) {
            src.fill(c);
            QPainter s(&src);
            s.drawImage(0, 0, bg);
        } else {
            src.fill(c);
        }
        {
            QPainter s(&src);
            const QImage mask = Load(kStage + QStringLiteral("/styles/") + t.style +
                                     QStringLiteral("/SkinForm/Background/MainMask.png"));
            s.drawImage(QRect(0, 167, 800, 300 - 167), mask);
        }
        p.drawImage(8, y, src);
        p.drawImage(820, y, Load(skins + QStringLiteral("Preview/") + t.preview));
        Label(p, 820, y + 80, QStringLiteral("%1  %2  %3").arg(t.name, t.color, t.style),
              Qt::black);
        Label(p, 820, y + 96,
              t.background.isEmpty()
                  ? QStringLiteral("plain colour")
                  : t.background +
                        (t.repeat.isEmpty() ? QStringLiteral(" once") : QStringLiteral(" tiled")),
              Qt::black);
        y += 330;
    }
    return sheet;
}

// All emotions, three frames each, at twice their size to see the motion.
QImage EmotionsSheet()
{
    const int cols = 8, cellW = 140, cellH = 70;
    const int n = int(Emotions().size());
    QImage sheet = Sheet(cols * cellW + 8, ((n + cols - 1) / cols) * cellH + 8);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int i = 0; i < n; ++i) {
        const Emotion &e = Emotions()[i];
        const QList<QImage> frames =
            Frames(kStage + QStringLiteral("/package/BaseChatForm/Emotions/") +
                   QLatin1String(e.bareCode) + QStringLiteral(".gif"));
        const int x = 8 + (i % cols) * cellW, y = 8 + (i / cols) * cellH;
        for (int f = 0; f < 3 && f < frames.size(); ++f)
            p.drawImage(QRect(x + f * 44, y, 40, 40), frames[f * frames.size() / 3]);
        Label(p, x, y + 44,
              QStringLiteral("%1 %2").arg(QLatin1String(e.bareCode), QString::fromUtf16(e.name)));
    }
    return sheet;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vt_gallery <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QList<InventoryRow> rows;
    QString error;
    if (!LoadInventory(QStringLiteral(VT_ASSETS_INVENTORY), &rows, &error)) {
        std::fprintf(stderr, "vt_gallery: %s\n", qPrintable(error));
        return 1;
    }
    bool ok = true;
    for (const StyleFile &s : StyleFiles())
        ok &= Save(StyleSheet(s), out + QStringLiteral("/style-") + s.fileName.section(u'.', 0, 0) +
                                      QStringLiteral(".png"));
    ok &= Save(PackageSheet(rows), out + QStringLiteral("/package.png"));
    ok &= Save(ThemesSheet(), out + QStringLiteral("/themes.png"));
    ok &= Save(EmotionsSheet(), out + QStringLiteral("/emotions.png"));
    return ok ? 0 : 1;
}
