#pragma once
// Draws one inventory recipe ("kind:argument;modifier;...") at the sizes asked for.

#include "Palette.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace vtassets
{

struct Drawn {
    QList<QImage> images; // one per size, or one per frame of an animation
    QList<int> delaysCs;  // animations only
};

class Painters
{
public:
    // tangoDir: the scalable Tango theme folder (with actions/, apps/, ...).
    explicit Painters(QString tangoDir) : m_tangoDir(std::move(tangoDir)) {}

    bool Draw(const QString &recipe, const QList<QSize> &sizes, const Palette &pal, Drawn *out,
              QString *error) const;

    // One Tango icon at a size; a null image when the icon is missing.
    QImage Tango(const QString &name, QSize size) const;

    // Greys a picture with the luminance weights, keeping alpha, and fades it.
    static QImage Grey(const QImage &img, qreal opacity = 0.55);

private:
    QImage DrawStill(const QString &kind, const QString &arg, const QStringList &mods, QSize size,
                     const Palette &pal, QString *error) const;

    QString m_tangoDir;
};

} // namespace vtassets
