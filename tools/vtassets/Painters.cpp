#include "Painters.h"

#include <QFile>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgRenderer>

#include <cmath>

namespace vtassets
{

namespace
{

QImage Canvas(QSize size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

struct Pen : QPainter {
    explicit Pen(QImage *img) : QPainter(img)
    {
        setRenderHint(QPainter::Antialiasing);
        setRenderHint(QPainter::SmoothPixmapTransform);
    }
};

QRectF Inset(QSize s, qreal d)
{
    return QRectF(d, d, s.width() - 2 * d, s.height() - 2 * d);
}

// A filled triangle pointing in a direction inside r.
void Triangle(QPainter &p, const QRectF &r, const QString &dir, const QColor &c)
{
    QPolygonF poly;
    if (dir == u"right")
        poly << r.topLeft() << QPointF(r.right(), r.center().y()) << r.bottomLeft();
    else if (dir == u"left")
        poly << r.topRight() << QPointF(r.left(), r.center().y()) << r.bottomRight();
    else if (dir == u"up")
        poly << r.bottomLeft() << QPointF(r.center().x(), r.top()) << r.bottomRight();
    else
        poly << r.topLeft() << r.topRight() << QPointF(r.center().x(), r.bottom());
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(poly);
}

void Check(QPainter &p, const QRectF &r, const QColor &c, qreal width)
{
    QPainterPath path;
    path.moveTo(r.left() + r.width() * 0.15, r.top() + r.height() * 0.55);
    path.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.8);
    path.lineTo(r.left() + r.width() * 0.88, r.top() + r.height() * 0.22);
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void Cross(QPainter &p, const QRectF &r, const QColor &c, qreal width)
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

// A head-and-shoulders figure filling r.
void Person(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const qreal w = r.width(), h = r.height();
    p.drawEllipse(QRectF(r.left() + w * 0.3, r.top() + h * 0.08, w * 0.4, h * 0.42));
    QPainterPath body;
    body.moveTo(r.left() + w * 0.08, r.bottom());
    body.cubicTo(r.left() + w * 0.08, r.top() + h * 0.55, r.right() - w * 0.08, r.top() + h * 0.55,
                 r.right() - w * 0.08, r.bottom());
    body.closeSubpath();
    p.drawPath(body);
}

QColor StateFill(const QString &state, const Palette &pal)
{
    if (state == u"hover" || state == u"hovernormal")
        return pal.accentLight;
    if (state == u"down" || state == u"selected")
        return pal.accentLight.darker(112);
    if (state == u"disabled")
        return pal.disabled.lighter(108);
    return pal.face;
}

QColor StateLine(const QString &state, const Palette &pal)
{
    if (state == u"hover" || state == u"down" || state == u"selected" || state == u"focused")
        return pal.accent;
    if (state == u"disabled")
        return pal.disabled.darker(115);
    return pal.border;
}

// A rounded button face stretched by the nine-grid drawing (8-pixel corners).
QImage Face(QSize size, const QString &state, bool flat, bool strong, const Palette &pal)
{
    QImage img = Canvas(size);
    Pen p(&img);
    const QRectF r = Inset(size, 0.5);
    if (flat && state == u"normal")
        return img; // a tool button shows nothing until hovered
    if (strong && state != u"disabled") {
        // The second button style: filled with the theme colour, for the main action.
        QColor fill = pal.accent;
        if (state == u"hover" || state == u"hovernormal")
            fill = pal.accent.lighter(115);
        else if (state == u"down")
            fill = pal.accentDark;
        QLinearGradient g(0, 0, 0, size.height());
        g.setColorAt(0, fill.lighter(108));
        g.setColorAt(1, fill.darker(108));
        p.setBrush(g);
        p.setPen(QPen(state == u"focused" ? pal.accentDark.darker(130) : pal.accentDark,
                      state == u"focused" ? 1.5 : 1.0));
        p.drawRoundedRect(r, 3, 3);
        return img;
    }
    QLinearGradient g(0, 0, 0, size.height());
    const QColor fill = StateFill(state, pal);
    g.setColorAt(0, state == u"down" ? fill.darker(104) : fill.lighter(104));
    g.setColorAt(1, state == u"down" ? fill.lighter(104) : fill.darker(104));
    p.setBrush(g);
    p.setPen(QPen(StateLine(state, pal), state == u"focused" ? 1.5 : 1.0));
    p.drawRoundedRect(r, 3, 3);
    return img;
}

QImage Dot(QSize size, const QColor &c)
{
    QImage img = Canvas(size);
    Pen p(&img);
    const QRectF r = Inset(size, size.width() * 0.12);
    QRadialGradient g(r.center() - QPointF(r.width() * 0.2, r.height() * 0.2), r.width() * 0.7);
    g.setColorAt(0, c.lighter(140));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.setPen(QPen(c.darker(140), std::max(1.0, size.width() / 16.0)));
    p.drawEllipse(r);
    return img;
}

void Wordmark(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(c);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tolvar"));
}

// The start menu's backdrop. The menu draws it in three bands: the top 30
// rows as they are, rows 30-79 stretched over the items, the last 54 rows
// at its bottom, where the round start button sits in the left 49 x 49; so
// rows 30-79 are alike, and the button's place is left clear.
void StartMenuBackdrop(QImage *img, const Palette &pal)
{
    const qreal w = img->width(), h = img->height();
    constexpr qreal Footer = 54, Bar = 34, Radius = 5;
    Pen p(img);
    const QRectF body(0.5, 0.5, w - 1, h - 1);
    p.setPen(
        QPen(QColor(pal.accentDark.red(), pal.accentDark.green(), pal.accentDark.blue(), 170), 1));
    p.setBrush(QColor(255, 255, 255, 242));
    p.drawRoundedRect(body, Radius, Radius);

    // A sheen on the top rows, which are never stretched.
    QLinearGradient sheen(0, 1, 0, 24);
    sheen.setColorAt(0, QColor(255, 255, 255, 255));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawRoundedRect(QRectF(1, 1, w - 2, 23), Radius - 1, Radius - 1);

    // The edge of the coloured bar the menu lays over its left.
    p.setPen(QPen(QColor(0, 0, 0, 28), 1));
    p.drawLine(QPointF(Bar + 0.5, 4), QPointF(Bar + 0.5, h - Footer));

    // The footer: a tint of the theme under a dividing line.
    const qreal top = h - Footer;
    QPainterPath footer;
    footer.addRoundedRect(QRectF(1, top, w - 2, Footer - 1), Radius - 1, Radius - 1);
    footer.addRect(QRectF(1, top, w - 2, Radius));
    QLinearGradient tint(0, top, 0, h);
    tint.setColorAt(0, pal.accentLight);
    tint.setColorAt(1, pal.accentLight.darker(108));
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawPath(footer.simplified());
    p.setPen(QPen(QColor(pal.border.red(), pal.border.green(), pal.border.blue(), 150), 1));
    p.drawLine(QPointF(1, top + 0.5), QPointF(w - 1, top + 0.5));

    // The start button shows through a round well with a light rim.
    const QPointF centre(24.5, h - 24.5);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(centre, 20, 20);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(QColor(255, 255, 255, 220), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 21, 21);

    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(17);
    p.setFont(f);
    Wordmark(p, QRectF(54, top, w - 60, Footer), pal.accentDark);
}

// The hover cards' ground: the blue name and the dark details stand on it,
// so it stays light, with the theme's colour only in a thin top band, the
// outline and faint rings low on the right.
void CardBackdrop(QImage *img, const Palette &pal)
{
    const qreal w = img->width(), h = img->height();
    constexpr qreal Radius = 4, Band = 3;
    Pen p(img);
    QLinearGradient ground(0, 0, 0, h);
    ground.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    ground.setColorAt(1, QColor::fromRgbF((1 + pal.accentLight.redF()) / 2,
                                          (1 + pal.accentLight.greenF()) / 2,
                                          (1 + pal.accentLight.blueF()) / 2));
    p.setPen(QPen(pal.border, 1));
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), Radius, Radius);
    QPainterPath inside;
    inside.addRoundedRect(QRectF(1, 1, w - 2, h - 2), Radius - 1, Radius - 1);
    p.setClipPath(inside);
    p.fillRect(QRectF(0, 0, w, Band), pal.accent);
    p.setPen(Qt::NoPen);
    QColor ring = pal.accent;
    ring.setAlpha(12);
    p.setBrush(ring);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(w * (0.62 + 0.15 * i), h * (1.0 - 0.08 * (i % 2))), h * 0.34,
                      h * 0.34);
}

} // namespace

QImage Painters::Grey(const QImage &src, qreal opacity)
{
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, int(qAlpha(line[x]) * opacity));
        }
    }
    return img;
}

QImage Painters::Tango(const QString &name, QSize size) const
{
    const QString file = m_tangoDir + u'/' + name + QStringLiteral(".svg");
    if (!QFile::exists(file))
        return {};
    QSvgRenderer svg(file);
    if (!svg.isValid())
        return {};
    QImage img = Canvas(size);
    QPainter p(&img);
    svg.render(&p, QRectF(0, 0, size.width(), size.height()));
    return img;
}

QImage Painters::DrawStill(const QString &kind, const QString &arg, const QStringList &mods,
                           QSize size, const Palette &pal, QString *error) const
{
    const int w = size.width(), h = size.height();
    const QRectF all(0, 0, w, h);
    QImage img = Canvas(size);
    const bool grey = mods.contains(u"gray");

    if (kind == u"tango") {
        img = Tango(arg, size);
        if (img.isNull()) {
            *error = QStringLiteral("Tango icon %1 is missing").arg(arg);
            return {};
        }
        if (mods.contains(u"halo")) {
            // For dark title areas: a soft light rim keeps the icon readable.
            QImage out = Canvas(size);
            Pen p(&out);
            QImage rim = img;
            for (int y = 0; y < h; ++y) {
                auto *line = reinterpret_cast<QRgb *>(rim.scanLine(y));
                for (int x = 0; x < w; ++x)
                    line[x] = qPremultiply(qRgba(255, 255, 255, qAlpha(line[x]) / 2));
            }
            for (const QPoint d : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
                p.drawImage(d, rim);
            p.drawImage(0, 0, img);
            img = out;
        }
    } else if (kind == u"status") {
        img = Dot(size, StatusColor(arg));
        Pen p(&img);
        const QRectF in = Inset(size, w * 0.32);
        const QColor mark = Qt::white;
        if (arg == u"Busy" || arg == u"Quiet") {
            p.setPen(QPen(mark, std::max(1.5, w / 8.0), Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(in.left(), in.center().y()), QPointF(in.right(), in.center().y()));
        } else if (arg == u"Leave") {
            p.setPen(QPen(mark, std::max(1.2, w / 10.0), Qt::SolidLine, Qt::RoundCap));
            p.drawLine(in.center(), QPointF(in.center().x(), in.top()));
            p.drawLine(in.center(), QPointF(in.right(), in.center().y()));
        } else if (arg == u"Offline") {
            Cross(p, in, mark, std::max(1.2, w / 10.0));
        } else if (arg == u"Hide") {
            // Present but not seen: a hollow ring, told apart from offline's cross.
            p.setPen(QPen(mark, std::max(1.2, w / 10.0)));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(in);
        } else if (arg == u"Mobile") {
            p.setPen(QPen(mark, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(w * 0.36, h * 0.26, w * 0.28, h * 0.48), 1, 1);
        }
    } else if (kind == u"tray") {
        // The tray shows the product mark coloured by the state, or a message bubble.
        const bool message = arg.endsWith(QStringLiteral("Message"));
        Pen p(&img);
        if (!message) {
            const QImage dot = Dot(size, arg == u"Online" ? pal.accent : StatusColor(arg));
            p.drawImage(0, 0, dot);
            p.setPen(Qt::white);
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setBold(true);
            f.setPixelSize(int(h * 0.55));
            p.setFont(f);
            p.drawText(all, Qt::AlignCenter, QStringLiteral("T"));
        } else {
            const QColor c = arg.startsWith(u'S')   ? QColor(0xF2, 0xA9, 0x00)
                             : arg.startsWith(u'G') ? pal.accent
                                                    : QColor(0x3C, 0xB3, 0x4A);
            QPainterPath bubble;
            bubble.addRoundedRect(QRectF(w * 0.06, h * 0.1, w * 0.88, h * 0.62), w * 0.18,
                                  w * 0.18);
            QPolygonF tail;
            tail << QPointF(w * 0.25, h * 0.68) << QPointF(w * 0.2, h * 0.95)
                 << QPointF(w * 0.5, h * 0.68);
            bubble.addPolygon(tail);
            bubble.setFillRule(Qt::WindingFill);
            p.setPen(QPen(c.darker(140), std::max(1.0, w / 16.0)));
            p.setBrush(c);
            p.drawPath(bubble.simplified());
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            for (int i = 0; i < 3; ++i)
                p.drawEllipse(QPointF(w * (0.3 + 0.2 * i), h * 0.41), w * 0.07, w * 0.07);
        }
    } else if (kind == u"app") {
        static const QHash<QString, QString> icons = {
            {QStringLiteral("Contacts"), QStringLiteral("apps/system-users")},
            {QStringLiteral("Departments"), QStringLiteral("places/network-workgroup")},
            {QStringLiteral("Groups"), QStringLiteral("apps/internet-group-chat")},
            {QStringLiteral("RecentItems"), QStringLiteral("apps/internet-mail")},
            {QStringLiteral("WebApps"), QStringLiteral("apps/internet-web-browser")},
            {QStringLiteral("WebVisitors"), QStringLiteral("categories/applications-internet")}};
        img = Tango(icons.value(arg), size);
        if (img.isNull()) {
            *error = QStringLiteral("no icon for app %1").arg(arg);
            return {};
        }
    } else if (kind == u"person") {
        Pen p(&img);
        const bool alt = mods.contains(u"alt");
        QColor bg = arg == u"women"    ? QColor(0xE9, 0x7A, 0x9B)
                    : arg == u"man"    ? pal.accent
                    : arg == u"group"  ? (alt ? QColor(0x3C, 0xB3, 0x4A) : QColor(0xF2, 0x8C, 0x28))
                    : arg == u"room"   ? QColor(0x8E, 0x44, 0xAD)
                    : arg == u"webapp" ? QColor(0x16, 0xA0, 0x85)
                    : arg == u"webvisitor" ? QColor(0x54, 0x6E, 0x7A)
                                           : pal.accent.lighter(120);
        const qreal side = std::min(w, h);
        const qreal radius = side * 0.16;
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(all, radius, radius);
        p.setClipRect(all);
        // The figures keep their shape in a picture that is not square (a
        // card's tall one): drawn in the square of its shorter side, standing
        // on its bottom edge.
        const QPointF o((w - side) / 2, h - side);
        const auto box = [&](qreal x, qreal y, qreal bw, qreal bh) {
            return QRectF(o.x() + side * x, o.y() + side * y, side * bw, side * bh);
        };
        const QColor fg(255, 255, 255, 235);
        if (arg == u"group" || arg == u"room") {
            Person(p, box(0.02, 0.22, 0.55, 0.78), QColor(255, 255, 255, 170));
            Person(p, box(0.43, 0.22, 0.55, 0.78), QColor(255, 255, 255, 170));
            Person(p, box(0.2, 0.12, 0.6, 0.88), fg);
        } else if (arg == u"webapp") {
            p.setBrush(fg);
            for (int i = 0; i < 4; ++i)
                p.drawRoundedRect(box(0.2 + (i % 2) * 0.34, 0.2 + (i / 2) * 0.34, 0.26, 0.26), 2,
                                  2);
        } else if (arg == u"webvisitor") {
            Person(p, box(0.15, 0.15, 0.7, 0.85), fg);
            p.setPen(QPen(bg.darker(130), std::max(1.0, side / 20.0)));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(box(0.58, 0.58, 0.36, 0.36));
        } else {
            Person(p, box(0.12, 0.14, 0.76, 0.86), fg);
        }
        p.end();
        if (grey)
            img = Grey(img, 1.0);
        return img;
    } else if (kind == u"glyph") {
        Pen p(&img);
        const QColor c = mods.contains(u"white")   ? QColor(Qt::white)
                         : mods.contains(u"black") ? QColor(0x30, 0x30, 0x30)
                                                   : pal.text;
        if (arg == u"ok") {
            p.setBrush(QColor(0x3C, 0xB3, 0x4A));
            p.setPen(Qt::NoPen);
            p.drawEllipse(Inset(size, 0.5));
            Check(p, Inset(size, w * 0.22), Qt::white, std::max(1.5, w / 8.0));
        } else if (arg == u"close") {
            p.setBrush(QColor(0xB0, 0xB0, 0xB0));
            p.setPen(Qt::NoPen);
            p.drawEllipse(Inset(size, 1));
            Cross(p, Inset(size, w * 0.32), Qt::white, std::max(1.5, w / 9.0));
        } else if (arg == u"play") {
            // A solid triangle in the theme colour: a pale one reads as disabled.
            Triangle(p, QRectF(w * 0.28, h * 0.2, w * 0.5, h * 0.6), QStringLiteral("right"),
                     pal.accent);
        } else if (arg.startsWith(u"tri-")) {
            Triangle(p, Inset(size, 1), arg.mid(4), c);
        } else if (arg == u"arrow-down") {
            Triangle(p, all, QStringLiteral("down"), c);
        }
    } else if (kind == u"frame") {
        return Face(size, arg, mods.contains(u"flat"), mods.contains(u"strong"), pal);
    } else if (kind == u"badge") {
        Pen p(&img);
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const qreal a = -M_PI / 2 + i * M_PI / 5, rr = (i % 2 ? 0.22 : 0.48) * w;
            star << QPointF(w / 2.0 + rr * std::cos(a), h / 2.0 + 0.5 + rr * std::sin(a));
        }
        const QColor c = arg == u"owner" ? QColor(0xF2, 0xB7, 0x05) : QColor(0x4F, 0x9B, 0xD9);
        p.setBrush(c);
        p.setPen(QPen(c.darker(140), 1));
        p.drawPolygon(star);
    } else if (kind == u"viewer") {
        Pen p(&img);
        if (arg == u"background") {
            p.setPen(QPen(QColor(0, 0, 0, 90), 1));
            p.setBrush(QColor(0x20, 0x20, 0x20, 215));
            p.drawRoundedRect(Inset(size, 0.5), 6, 6);
        } else if (arg == u"closebg") {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 110));
            p.drawEllipse(all);
        } else {
            const QColor c = arg == u"hover"  ? QColor(0xE8, 0x48, 0x3B)
                             : arg == u"down" ? QColor(0xB2, 0x2E, 0x23)
                                              : QColor(0x60, 0x60, 0x60, 200);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(Inset(size, 0.5));
            Cross(p, Inset(size, w * 0.32), Qt::white, 2);
        }
    } else if (kind == u"headframe" || kind == u"faceframe" || kind == u"imgframe") {
        Pen p(&img);
        const bool active = arg == u"active";
        QColor c = kind == u"headframe" ? (arg == u"group" ? QColor(0xF2, 0x8C, 0x28) : pal.accent)
                   : active             ? pal.accent
                                        : pal.border;
        p.setBrush(Qt::NoBrush);
        const qreal thick = kind == u"headframe" ? 3 : (active ? 2 : 1);
        p.setPen(QPen(c, thick));
        p.drawRoundedRect(Inset(size, thick / 2.0), 3, 3);
        if (kind == u"imgframe") {
            p.setPen(QPen(QColor(255, 255, 255, 200), 1));
            p.drawRoundedRect(Inset(size, thick + 0.5), 2, 2);
        }
    } else if (kind == u"splitter") {
        Pen p(&img);
        p.setPen(Qt::NoPen);
        p.setBrush(pal.accentLight);
        p.drawRoundedRect(all, 3, 3);
        Triangle(p, QRectF(w * 0.3, h / 2.0 - 4, w * 0.4, 8), arg, pal.accentDark);
    } else if (kind == u"check") {
        Pen p(&img);
        Check(p, Inset(size, 1.5), pal.accentDark, 2);
    } else if (kind == u"scroll") {
        Pen p(&img);
        p.setPen(QPen(pal.border, 1));
        p.setBrush(pal.face);
        p.drawRoundedRect(Inset(size, 0.5), 3, 3);
        if (arg != u"thumb")
            Triangle(p, Inset(size, w * 0.3), arg, pal.accentDark);
        else {
            p.setBrush(pal.accentLight.darker(108));
            p.drawRoundedRect(Inset(size, 0.5), 3, 3);
        }
    } else if (kind == u"lookup") {
        Pen p(&img);
        p.setPen(QPen(pal.border, 1));
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawRoundedRect(Inset(size, 0.5), 4, 4);
    } else if (kind == u"mask") {
        // Masks soften the theme background under the content of a window.
        QLinearGradient g(0, 0, 0, h);
        if (arg == u"sub") {
            g.setColorAt(0, QColor(255, 255, 255, 0));
            g.setColorAt(1, QColor(255, 255, 255, 255));
        } else if (arg == u"main") {
            g.setColorAt(0, QColor(255, 255, 255, 150));
            g.setColorAt(0.15, QColor(255, 255, 255, 235));
            g.setColorAt(1, QColor(255, 255, 255, 245));
        } else {
            g.setColorAt(0, QColor(255, 255, 255, 200));
            g.setColorAt(1, QColor(255, 255, 255, 240));
        }
        QPainter p(&img);
        p.fillRect(all, g);
    } else if (kind == u"border") {
        Pen p(&img);
        p.setPen(QPen(pal.accentDark, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(Inset(size, 0.5));
        p.setPen(QPen(QColor(255, 255, 255, 90), 1));
        p.drawRect(Inset(size, 1.5));
    } else if (kind == u"sysbtn") {
        Pen p(&img);
        if (arg == u"line") {
            p.fillRect(all, QColor(255, 255, 255, 70));
            return img;
        }
        const QString state = mods.value(0);
        const bool close = arg == u"close";
        if (state != u"normal") {
            QColor bg = close ? QColor(0xE8, 0x48, 0x3B) : QColor(255, 255, 255, 70);
            if (state == u"down")
                bg = close ? QColor(0xB2, 0x2E, 0x23) : QColor(0, 0, 0, 60);
            p.fillRect(all, bg);
        }
        p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        const QPointF c(w / 2.0, h / 2.0);
        if (close)
            Cross(p, QRectF(c.x() - 4, c.y() - 4, 8, 8), Qt::white, 1.5);
        else if (arg == u"min")
            p.drawLine(QPointF(c.x() - 4.5, c.y() + 3.5), QPointF(c.x() + 4.5, c.y() + 3.5));
        else if (arg == u"max")
            p.drawRect(QRectF(c.x() - 4.5, c.y() - 4, 9, 8));
        else if (arg == u"restore") {
            p.drawRect(QRectF(c.x() - 4.5, c.y() - 2, 7, 6));
            p.drawPolyline(QPolygonF()
                           << QPointF(c.x() - 2.5, c.y() - 2) << QPointF(c.x() - 2.5, c.y() - 4.5)
                           << QPointF(c.x() + 4.5, c.y() - 4.5) << QPointF(c.x() + 4.5, c.y() + 1.5)
                           << QPointF(c.x() + 2.5, c.y() + 1.5));
        } else if (arg == u"help") {
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setBold(true);
            f.setPixelSize(12);
            // Centred on the glyph's own outline, like the other buttons'
            // shapes: a line box would set it on the baseline, higher up.
            QPainterPath glyph;
            glyph.addText(0, 0, f, QStringLiteral("?"));
            glyph.translate(c - glyph.boundingRect().center());
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawPath(glyph);
        }
    } else if (kind == u"tab") {
        Pen p(&img);
        const QString state = arg;
        const bool vertical = mods.contains(u"vertical");
        if (state == u"background") {
            QLinearGradient g(0, 0, vertical ? w : 0, vertical ? 0 : h);
            g.setColorAt(0, QColor(255, 255, 255, 0));
            g.setColorAt(1, QColor(255, 255, 255, 60));
            p.fillRect(all, g);
        } else if (state != u"normal") {
            const QColor c =
                state == u"down" ? QColor(255, 255, 255, 235) : QColor(255, 255, 255, 120);
            p.setPen(QPen(state == u"down" ? pal.border : QColor(255, 255, 255, 0), 1));
            p.setBrush(c);
            QRectF r = Inset(size, 0.5);
            // The open side faces the page below (or beside) the strip.
            if (vertical)
                r.setRight(r.right() + 4);
            else
                r.setBottom(r.bottom() + 4);
            p.setClipRect(all);
            p.drawRoundedRect(r, 4, 4);
        }
    } else if (kind == u"tabbtn") {
        Pen p(&img);
        const QString state = mods.value(0);
        const QColor fg = state == u"disabled" ? QColor(0xA8, 0xA8, 0xA8) : pal.accentDark;
        if (state == u"hover" || state == u"down") {
            p.setPen(Qt::NoPen);
            p.setBrush(state == u"down" ? pal.accentLight.darker(115) : pal.accentLight);
            p.drawRoundedRect(all, 3, 3);
        }
        const QRectF in = Inset(size, w * 0.28);
        if (arg == u"close")
            Cross(p, in, fg, 1.6);
        else if (arg == u"plus" || arg == u"pin") {
            p.setPen(QPen(fg, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(in.center().x(), in.top()), QPointF(in.center().x(), in.bottom()));
            if (arg == u"plus")
                p.drawLine(QPointF(in.left(), in.center().y()),
                           QPointF(in.right(), in.center().y()));
            else
                p.drawEllipse(QRectF(in.center().x() - 2.5, in.top() - 1, 5, 5));
        } else {
            Triangle(p, in, arg == u"next" ? QStringLiteral("right") : QStringLiteral("left"), fg);
        }
    } else if (kind == u"startmenu" && arg == u"backdrop") {
        StartMenuBackdrop(&img, pal);
    } else if (kind == u"startmenu") {
        Pen p(&img);
        if (arg == u"frame") {
            p.setPen(QPen(QColor(255, 255, 255, 140), 1.5));
            p.setBrush(QColor(255, 255, 255, 40));
            p.drawEllipse(Inset(size, 1));
        } else {
            const QColor c = arg == u"active" ? pal.accent.lighter(135) : pal.accent;
            QRadialGradient g(QPointF(w * 0.4, h * 0.35), w * 0.7);
            g.setColorAt(0, c.lighter(125));
            g.setColorAt(1, c.darker(110));
            p.setBrush(g);
            p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
            p.drawEllipse(Inset(size, 1));
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setBold(true);
            f.setPixelSize(int(h * 0.55));
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(all, Qt::AlignCenter, QStringLiteral("T"));
        }
    } else if (kind == u"wordmark") {
        Pen p(&img);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(int(h * 0.72));
        p.setFont(f);
        Wordmark(p, all, arg == u"white" ? QColor(Qt::white) : QColor(0x20, 0x20, 0x20));
    } else if (kind == u"card") {
        CardBackdrop(&img, pal);
    } else if (kind == u"banner") {
        Pen p(&img);
        QLinearGradient g(0, 0, w, h);
        g.setColorAt(0, pal.accent.lighter(110));
        g.setColorAt(1, pal.accentDark);
        p.fillRect(all, g);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            p.setBrush(QColor(255, 255, 255, 14 + 4 * i));
            p.drawEllipse(QPointF(w * (0.15 + 0.16 * i), h * (0.9 - 0.1 * (i % 3))), h * 0.35,
                          h * 0.35);
        }
        if (arg == u"about") {
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setBold(true);
            f.setPixelSize(40);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRectF(0, 0, w, h * 0.6), Qt::AlignCenter, QStringLiteral("Tolvar"));
            QFont tagline(QStringLiteral("Noto Sans CJK SC"));
            tagline.setPixelSize(15);
            p.setFont(tagline);
            p.drawText(QRectF(0, h * 0.55, w, 24), Qt::AlignCenter,
                       QStringLiteral(u"企业即时通讯"));
        }
    } else if (kind == u"nodata") {
        static const QHash<QString, QString> icons = {
            {QStringLiteral("Departments"), QStringLiteral("places/network-workgroup")},
            {QStringLiteral("RecentItems"), QStringLiteral("apps/internet-group-chat")},
            {QStringLiteral("WebApps"), QStringLiteral("apps/internet-web-browser")},
            {QStringLiteral("WebVisitors"), QStringLiteral("categories/applications-internet")}};
        Pen p(&img);
        const QImage icon = Grey(Tango(icons.value(arg), QSize(56, 56)), 0.45);
        if (icon.isNull()) {
            *error = QStringLiteral("no icon for %1").arg(arg);
            return {};
        }
        p.drawImage(QPointF((w - 56) / 2.0, (h - 56) / 2.0 - 4), icon);
        p.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(Inset(size, 0.5), 8, 8);
    } else if (kind == u"preview") {
        Pen p(&img);
        if (arg == u"colors") {
            const QColor cs[] = {pal.accent,
                                 QColor(0x3C, 0xB3, 0x4A),
                                 QColor(0xE9, 0x7A, 0x9B),
                                 QColor(0xF2, 0x8C, 0x28),
                                 QColor(0x8E, 0x44, 0xAD),
                                 QColor(0x54, 0x6E, 0x7A)};
            for (int i = 0; i < 6; ++i)
                p.fillRect(QRectF((i % 3) * w / 3.0, (i / 3) * h / 2.0, w / 3.0 + 1, h / 2.0 + 1),
                           cs[i]);
        } else {
            p.fillRect(all, QColor(0xEE, 0xEE, 0xEE));
            const QImage pic = Tango(QStringLiteral("mimetypes/image-x-generic"), QSize(40, 40));
            p.drawImage(QPointF((w - 40) / 2.0, (h - 40) / 2.0), pic);
        }
        p.setPen(QPen(QColor(0, 0, 0, 60), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(Inset(size, 0.5));
    } else {
        *error = QStringLiteral("unknown recipe kind %1").arg(kind);
        return {};
    }
    if (grey)
        img = Grey(img);
    if (mods.contains(u"muted")) {
        // Grey but dark enough to read on a light blue strip (an inactive
        // tab), where the pale disabled grey all but vanishes.
        img = Grey(img, 1.0);
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const int g = qRed(line[x]) * 55 / 100;
                line[x] = qRgba(g, g, g, qAlpha(line[x]) * 85 / 100);
            }
        }
    }
    return img;
}

bool Painters::Draw(const QString &recipe, const QList<QSize> &sizes, const Palette &pal,
                    Drawn *out, QString *error) const
{
    QStringList parts = recipe.split(u';');
    const QString head = parts.takeFirst();
    const qsizetype colon = head.indexOf(u':');
    const QString kind = colon < 0 ? head : head.left(colon);
    const QString arg = colon < 0 ? QString() : head.mid(colon + 1);
    const QSize size = sizes.value(0);

    if (kind == u"spinner") {
        // Twelve dots, the bright one going round.
        for (int f = 0; f < 12; ++f) {
            QImage img = Canvas(size);
            Pen p(&img);
            const qreal r = size.width() * 0.36, d = std::max(1.5, size.width() / 10.0);
            for (int i = 0; i < 12; ++i) {
                const qreal a = 2 * M_PI * i / 12;
                const int age = (f - i + 12) % 12; // 0 for the brightest dot
                QColor c = pal.accent;
                c.setAlpha(255 - age * 18);
                p.setPen(Qt::NoPen);
                p.setBrush(c);
                p.drawEllipse(QPointF(size.width() / 2.0 + r * std::sin(a),
                                      size.height() / 2.0 - r * std::cos(a)),
                              d, d);
            }
            p.end();
            out->images.append(img);
            out->delaysCs.append(8);
        }
        return true;
    }
    if (kind == u"progress") {
        // A light bar with a block sliding along it.
        for (int f = 0; f < 16; ++f) {
            QImage img = Canvas(size);
            Pen p(&img);
            const QRectF bar = Inset(size, 0.5);
            p.setPen(QPen(pal.border, 1));
            p.setBrush(QColor(255, 255, 255));
            p.drawRoundedRect(bar, 3, 3);
            const qreal bw = size.width() * 0.3;
            const qreal x = -bw + (size.width() + bw) * f / 16.0;
            QLinearGradient g(x, 0, x + bw, 0);
            g.setColorAt(0, QColor(pal.accent.red(), pal.accent.green(), pal.accent.blue(), 0));
            g.setColorAt(0.5, pal.accent);
            g.setColorAt(1, QColor(pal.accent.red(), pal.accent.green(), pal.accent.blue(), 0));
            p.setClipRect(bar.adjusted(1, 1, -1, -1));
            p.fillRect(QRectF(x, 0, bw, size.height()), g);
            p.end();
            out->images.append(img);
            out->delaysCs.append(6);
        }
        return true;
    }
    for (const QSize s : sizes) {
        QImage img = DrawStill(kind, arg, parts, s, pal, error);
        if (img.isNull())
            return false;
        out->images.append(img);
    }
    return true;
}

} // namespace vtassets
