#pragma once
// Where the face and photo editors keep the picture and the crop frame on
// their work panel, as plain values: the zoom (10 to 200 %), the zoomed
// picture's place (centred at every zoom; dragged only along an axis on
// which it is larger than the panel, and never so far that it leaves part
// of the panel bare), and the frame (dragged within the panel). The crop
// takes the frame's inside.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

inline constexpr int MinZoom = 10, MaxZoom = 200, ZoomStep = 10;

class TPictureCrop
{
public:
    explicit TPictureCrop(QSize frame, QSize panel = {444, 296});

    // A new picture of that size: the picture and the frame centred (the
    // zoom stays).
    void SetPicture(QSize picture);
    bool HasPicture() const { return !FPicture.isEmpty(); }

    int Zoom() const { return FZoom; }
    // Clamped to 10..200; the picture centred again, the frame left where
    // it is. False when the zoom stays.
    bool SetZoom(int zoom);
    bool ZoomIn() { return FZoom < MaxZoom && SetZoom(FZoom + ZoomStep); }
    bool ZoomOut() { return FZoom > MinZoom && SetZoom(FZoom - ZoomStep); }

    // The zoomed picture on the panel, and the frame (its line included).
    QRect ImageRect() const { return {FImagePos, FImageSize}; }
    QRect FrameRect() const { return {FFramePos, FFrame}; }
    QSize Frame() const { return FFrame; }
    QSize Panel() const { return FPanel; }
    bool InFrame(QPoint point) const;
    // The picture is larger than the panel on at least one axis.
    bool Movable() const;

    // False when nothing moved.
    bool DragImage(QPoint delta);
    bool DragFrame(QPoint delta);

private:
    void Centre();

    QSize FFrame, FPanel, FPicture;
    int FZoom = 100;
    QPoint FImagePos, FFramePos;
    QSize FImageSize;
};

// The zoom a combo text names ("150%"); 100 when it names none; clamped.
int ZoomFromText(const QString &text);
// The zoom combo's items: every multiple of 5 from 10 to 200, with "%".
QStringList ZoomItems();

// The panel as the editor draws it (white where the picture does not
// reach), then the frame's inside: the picture the editor uploads.
QImage CropPicture(const QImage &picture, const TPictureCrop &crop);
// Draws the part of picture that falls on the panel into painter, smoothly.
void DrawZoomedPicture(class QPainter &painter, const QImage &picture, const TPictureCrop &crop);

// "该GIF文件大小为500B" under 1024 bytes, else with kilobytes "…2.00KB".
QString GifSizeText(qint64 bytes);
