#include "VTUI_ScrollBar.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_SkinManager.h"
#include "VTUI_Zone.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_ListsUnit, method};
}

constexpr int ScrollTimerMs = 10;

void DrawSlice(QPainter &g, const QImage &image, const QRect &dst, const QRect &src)
{
    if (dst.width() > 0 && dst.height() > 0 && src.width() > 0 && src.height() > 0)
        g.drawImage(dst, image, src);
}

} // namespace

QColor ThemeColor(int alpha)
{
    QColor color = ColorToQColor(SkinManager().CurrentTheme.Color);
    color.setAlpha(alpha);
    return color;
}

void DrawScrollPart(QPainter &graphics, const TRect &part)
{
    graphics.fillRect(QRect(part.Left + 1, part.Top + 1, part.Width() - 1, part.Height() - 1),
                      ThemeColor(60));
}

void DrawScrollArrow(QPainter &graphics, const TBitmapPtr &picture, const TRect &rect)
{
    if (picture && !picture->isNull())
        graphics.drawImage(rect.ToQRect(), *picture);
}

void DrawVertScrollButton(QPainter &graphics, const TBitmapPtr &picture, const QRect &rect)
{
    if (!picture || picture->isNull())
        return;
    const QImage &p = *picture;
    const int pw = p.width(), ph = p.height();
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    DrawSlice(graphics, p, {x, y, w, 3}, {0, 0, pw, 3});
    DrawSlice(graphics, p, {x, y + 3, w, h / 2 - 7}, {0, ph / 2 - 8, pw, 3});
    DrawSlice(graphics, p, {x, y + h / 2 - 5, w, 10}, {0, ph / 2 - 5, pw, 10});
    DrawSlice(graphics, p, {x, y + h / 2 + 5, w, h / 2 - 7}, {0, ph / 2 + 5, pw, 3});
    DrawSlice(graphics, p, {x, y + h - 3, w, 3}, {0, ph - 3, pw, 3});
}

void DrawHorzScrollButton(QPainter &graphics, const TBitmapPtr &picture, const QRect &rect)
{
    if (!picture || picture->isNull())
        return;
    const QImage &p = *picture;
    const int pw = p.width(), ph = p.height();
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    DrawSlice(graphics, p, {x, y, 3, h}, {0, 0, 3, ph});
    DrawSlice(graphics, p, {x + 3, y, w / 2 - 7, h}, {pw / 2 - 8, 0, 3, ph});
    DrawSlice(graphics, p, {x + w / 2 - 5, y, 10, h}, {pw / 2 - 5, 0, 10, ph});
    DrawSlice(graphics, p, {x + w / 2 + 5, y, w / 2 - 7, h}, {pw / 2 + 5, 0, 3, ph});
    DrawSlice(graphics, p, {x + w - 3, y, 3, h}, {pw - 3, 0, 3, ph});
}

// ---------------------------------------------------------------------------

TVTVertScrollBar::TVTVertScrollBar(QWidget *parent) : TVTCustomControl(parent)
{
    UIGuarded(Site("TVTVertScrollBar.Create"), [&] {
        setFixedWidth(ZoneBarSize);
        resize(ZoneBarSize, 200);
        FScrollTimer.setInterval(ScrollTimerMs);
        QObject::connect(
            &FScrollTimer, &QTimer::timeout,
            UIGuard(Site("TVTVertScrollBar.OnScrollTimerEvent"), [this] { OnScrollTimerEvent(); }));
        LayOut();
        LoadResources();
    });
}

TVTVertScrollBar::~TVTVertScrollBar() = default;

void TVTVertScrollBar::LoadResources()
{
    UIGuarded(Site("TVTVertScrollBar.LoadResources"), [&] {
        TSkinManager &skin = SkinManager();
        FVertUpImage = skin.GetStyleImageByName(QLatin1String(VertUpImageName));
        FVertScrollImage = skin.GetStyleImageByName(QLatin1String(VertScrollImageName));
        FVertDownImage = skin.GetStyleImageByName(QLatin1String(VertDownImageName));
    });
}

template <typename T> static bool Store(T &field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

void TVTVertScrollBar::SetMax(int value)
{
    if (Store(FMax, value))
        update();
}
void TVTVertScrollBar::SetMin(int value)
{
    if (Store(FMin, value))
        update();
}
void TVTVertScrollBar::SetPosition(int value)
{
    if (Store(FPosition, value))
        update();
}
void TVTVertScrollBar::SetPageSize(int value)
{
    if (Store(FPageSize, value))
        update();
}
void TVTVertScrollBar::SetSmallChange(int value)
{
    if (Store(FSmallChange, value))
        update();
}
void TVTVertScrollBar::SetLargeChange(int value)
{
    if (Store(FLargeChange, value))
        update();
}

void TVTVertScrollBar::LayOut()
{
    const int h = height();
    FBarRect = {0, 0, ZoneBarSize, h};
    FUpRect = {0, 0, ZoneBarSize, ZoneBarSize};
    FDownRect = {0, h - ZoneBarSize, ZoneBarSize, h};
    // A Max of 0 or less keeps the thumb at the top (no division).
    const TZoneThumb thumb = ZoneThumbGeometry(h, FPageSize, FMax, FPosition, FMax);
    VertThumbSize = thumb.Size;
    VertThumbTravel = thumb.Travel;
    VertThumbPos = thumb.Pos;
    const int top = FUpRect.Bottom + 1 + thumb.Pos;
    FThumbRect = {0, top, ZoneBarSize, top + thumb.Size - 2};
}

void TVTVertScrollBar::CustomPaint(QPainter &graphics, const QRect &)
{
    UIGuarded(Site("TVTVertScrollBar.CustomPaint"), [&] {
        LayOut();
        for (const TRect &part : {FUpRect, FThumbRect, FDownRect})
            DrawScrollPart(graphics, part);
        DrawScrollArrow(graphics, FVertUpImage, FUpRect);
        DrawScrollArrow(graphics, FVertDownImage, FDownRect);
        DrawVertScrollButton(graphics, FVertScrollImage, FThumbRect.ToQRect());
    });
}

void TVTVertScrollBar::DoScrollChange()
{
    if (const auto handler = OnScrollChange)
        handler(this);
}

bool TVTVertScrollBar::HitVertScrollBar(int x, int y)
{
    return UIGuarded(Site("TVTVertScrollBar.HitVertScrollBar"), [&] {
        return HitScrollParts(FBarRect, FUpRect, FThumbRect, FDownRect, x, y, FMouseDown, FMouseIn,
                              Flags);
    });
}

bool TVTVertScrollBar::StepBy(int delta)
{
    if ((delta < 0 && FPosition <= FMin) || (delta > 0 && FPosition >= FMax) || delta == 0)
        return false;
    FPosition = std::clamp(FPosition + delta, FMin, std::max(FMin, FMax));
    LayOut();
    update();
    DoScrollChange();
    return true;
}

void TVTVertScrollBar::mousePressEvent(QMouseEvent *event)
{
    TVTCustomControl::mousePressEvent(event);
    UIGuarded(Site("TVTVertScrollBar.MouseDown"), [&] {
        const QPoint p = event->position().toPoint();
        LayOut();
        if (!HitVertScrollBar(p.x(), p.y()))
            return;
        if (Flags.UpDown) {
            StepBy(-FSmallChange);
        } else if (Flags.DownDown) {
            StepBy(FSmallChange);
        } else if (Flags.ThumbDown) {
            VertDragX = p.x();
            VertDragY = p.y();
            VertGrabOffset = p.y() - VertThumbPos - ZoneBarSize;
            FPointer = p;
            FScrollTimer.start();
            update();
        }
    });
}

void TVTVertScrollBar::mouseMoveEvent(QMouseEvent *event)
{
    TVTCustomControl::mouseMoveEvent(event);
    UIGuarded(Site("TVTVertScrollBar.MouseMove"), [&] {
        FPointer = event->position().toPoint();
        HitVertScrollBar(FPointer.x(), FPointer.y());
    });
}

void TVTVertScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    TVTCustomControl::mouseReleaseEvent(event);
    UIGuarded(Site("TVTVertScrollBar.MouseUp"), [&] {
        FScrollTimer.stop();
        Flags.Clear();
        const QPoint p = event->position().toPoint();
        HitVertScrollBar(p.x(), p.y());
        update();
    });
}

void TVTVertScrollBar::OnScrollTimerEvent()
{
    UIGuarded(Site("TVTVertScrollBar.OnScrollTimerEvent"), [&] {
        if (FPointer.y() == VertDragY)
            return;
        VertDragX = FPointer.x();
        VertDragY = FPointer.y();
        VertThumbPos =
            std::clamp(VertDragY - VertGrabOffset - ZoneBarSize, 0, std::max(VertThumbTravel, 0));
        if (VertThumbTravel > 0)
            FPosition = ZoneThumbToPosition(VertThumbPos, VertThumbTravel, FMax);
        FPosition = std::clamp(FPosition, FMin, std::max(FMin, FMax));
        update();
        DoScrollChange();
    });
}

void TVTVertScrollBar::wheelEvent(QWheelEvent *event)
{
    event->accept();
    UIGuarded(Site("TVTZoneView.DoMouseWheelDown"), [&] {
        // Whole notches only; each steps by LargeChange.
        const int notches = FWheel.Take(event->angleDelta().y()) / ZoneWheelStep;
        for (int i = 0; i < std::abs(notches); ++i)
            StepBy(notches > 0 ? FLargeChange : -FLargeChange);
    });
}

void TVTVertScrollBar::resizeEvent(QResizeEvent *event)
{
    TVTCustomControl::resizeEvent(event);
    LayOut();
}
