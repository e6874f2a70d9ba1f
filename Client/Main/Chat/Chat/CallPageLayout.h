#pragma once
// The voice and the remote-assistance pages share one arrangement: the
// page's picture at the size it was drawn for, centred in the band above
// the state line; the state line centred under it; the buttons shown, at
// the skin's normal button size, centred in one row. Placeholders of the
// video page sit at their own size in the middle of their panel. The
// pictures come at twice their size too, for high-density screens.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class QPainter;
class QWidget;
class TVTButton;
class TVTImageBox;
class TVTLabel;

namespace CallPageMetrics
{
inline constexpr int PictureBand = 190;
inline constexpr int LabelTop = 201;
inline constexpr int LabelHeight = 18;
inline constexpr int ButtonsTop = 223;
inline constexpr QSize Button{70, 22};
inline constexpr int ButtonGap = 6;
} // namespace CallPageMetrics

struct TCallPagePlaces {
    QRect Picture;
    QRect Label;
    std::vector<QRect> Buttons; // left to right
};
// The places in a page width wide for a picture of that size (device-
// independent pixels) and that many shown buttons.
TCallPagePlaces CallPagePlaces(int width, QSize picture, int buttons);

// Where a picture of that size goes in area: at its own size and centred,
// or scaled down to fit, its shape kept.
QRect CentredPicture(QSize picture, const QRect &area);

// The package picture name, or its twin "name@2x" on a screen of ratio
// above 1 (marked as such, so it draws at the same size, sharper).
QImage CallPagePicture(const QString &name, qreal ratio);

// Keeps picture, label and buttons placed while panel resizes and buttons
// show or hide; places them now.
void KeepCallPageLaidOut(QWidget *panel, TVTImageBox *picture, TVTLabel *label,
                         std::vector<TVTButton *> buttons);
