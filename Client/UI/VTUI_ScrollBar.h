#pragma once
// The skinned scroll bars: the drawing both the zone view's bars and the
// stand-alone vertical bar share (track parts, arrow pictures, the
// five-slice thumb), and the stand-alone bar itself, a 15-pixel control
// that web boxes put beside their page.

#include "VTUI_CustomControl.h"
#include "VTUI_Rect.h"
#include "VTUI_Resource.h"
#include "VTUI_ZoneGeometry.h"

#include <QTimer>
#include <functional>

class QPainter;

// The bar pictures of the current style file.
inline constexpr const char *VertUpImageName = "ControlStyle\\ScrollBar\\Vertical\\Up.png";
inline constexpr const char *VertScrollImageName = "ControlStyle\\ScrollBar\\Vertical\\Scroll.png";
inline constexpr const char *VertDownImageName = "ControlStyle\\ScrollBar\\Vertical\\Down.png";
inline constexpr const char *HorzUpImageName = "ControlStyle\\ScrollBar\\Horizontal\\Up.png";
inline constexpr const char *HorzScrollImageName =
    "ControlStyle\\ScrollBar\\Horizontal\\Scroll.png";
inline constexpr const char *HorzDownImageName = "ControlStyle\\ScrollBar\\Horizontal\\Down.png";

// The theme colour of the current skin with the given alpha.
QColor ThemeColor(int alpha);

// One part of a bar (arrow, thumb) laid on the track: filled one pixel in
// from its top-left with the theme colour at alpha 60, then its picture
// (stretched for arrows, five slices for thumbs; nothing without one).
void DrawScrollPart(QPainter &graphics, const TRect &part);
void DrawScrollArrow(QPainter &graphics, const TBitmapPtr &picture, const TRect &rect);

// The thumb picture in five slices: caps of 3 at both ends, a 10-pixel grip
// in the middle, the stretches between them from 3-pixel strips of the
// picture. Nothing for a null picture.
void DrawVertScrollButton(QPainter &graphics, const TBitmapPtr &picture, const QRect &rect);
void DrawHorzScrollButton(QPainter &graphics, const TBitmapPtr &picture, const QRect &rect);

class TVTVertScrollBar : public TVTCustomControl
{
public:
    explicit TVTVertScrollBar(QWidget *parent = nullptr);
    ~TVTVertScrollBar() override;

    void LoadResources();

    int Max() const { return FMax; }
    int Min() const { return FMin; }
    int Position() const { return FPosition; }
    int PageSize() const { return FPageSize; }
    int SmallChange() const { return FSmallChange; }
    int LargeChange() const { return FLargeChange; }
    // Each repaints when the value changes; none fires OnScrollChange.
    void SetMax(int value);
    void SetMin(int value);
    void SetPosition(int value);
    void SetPageSize(int value);
    void SetSmallChange(int value);
    void SetLargeChange(int value);

    // Fired after the user moved the position (arrows, wheel, thumb drag).
    std::function<void(QObject *sender)> OnScrollChange;

    // Geometry of the last paint (or of the current size before one).
    TRect BarRect() const { return FBarRect; }
    TRect UpRect() const { return FUpRect; }
    TRect DownRect() const { return FDownRect; }
    TRect ThumbRect() const { return FThumbRect; }
    int VertThumbSize = 0;
    int VertThumbPos = 0;
    int VertThumbTravel = 0;
    TScrollPartFlags Flags;
    int VertDragX = 0, VertDragY = 0, VertGrabOffset = 0;

    bool HitVertScrollBar(int x, int y);
    // One step of the thumb drag toward the last pointer position seen.
    void OnScrollTimerEvent();
    bool Dragging() const { return FScrollTimer.isActive(); }

protected:
    void CustomPaint(QPainter &graphics, const QRect &rect) override;
    void DoScrollChange();
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void LayOut();
    // Moves the position by delta within Min..Max; true (repainted,
    // reported) when it moved.
    bool StepBy(int delta);

    int FMax = 100;
    int FMin = 0;
    int FPosition = 0;
    int FPageSize = 0;
    int FSmallChange = 1;
    int FLargeChange = 1;
    TRect FBarRect, FUpRect, FDownRect, FThumbRect;
    TBitmapPtr FVertUpImage, FVertScrollImage, FVertDownImage;
    QTimer FScrollTimer;
    QPoint FPointer;
    TZoneWheel FWheel;
};
