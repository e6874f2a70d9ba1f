#include "VTUI_ZoneView.h"

#include "VTException.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_ScrollBar.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QWheelEvent>
#include <algorithm>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_ListsUnit, method};
}

constexpr int AddButtonSize = 20;
constexpr int AddSignSize = 16;

const char *const AddButtonNormalName = "ControlStyle\\SpeedButton\\0\\Normal.png";
const char *const AddButtonHoverName = "ControlStyle\\SpeedButton\\0\\Hover.png";
const char *const AddButtonDownName = "ControlStyle\\SpeedButton\\0\\Down.png";

// A handler may free zones; one that is gone has left the display list.
bool Displayed(const TVTZonePage &page, const TZone *zone)
{
    return std::find(page.DisplayList.begin(), page.DisplayList.end(), zone) !=
           page.DisplayList.end();
}

// Keeps one handler's changes to the painter from reaching the next.
class TPainterState
{
public:
    explicit TPainterState(QPainter &painter) : FPainter(painter) { FPainter.save(); }
    ~TPainterState() { FPainter.restore(); }
    TPainterState(const TPainterState &) = delete;
    TPainterState &operator=(const TPainterState &) = delete;

private:
    QPainter &FPainter;
};

} // namespace

class TVTZoneView::TLock
{
public:
    explicit TLock(TVTZoneView &view) : FView(view) { FView.FZoneListLock.lock(); }
    ~TLock() { FView.FZoneListLock.unlock(); }
    TLock(const TLock &) = delete;
    TLock &operator=(const TLock &) = delete;

private:
    TVTZoneView &FView;
};

TVTZoneView::TVTZoneView(QWidget *parent) : TVTCustomControl(parent)
{
    FPages = std::make_unique<TVTZonePageList>(this);
    FActivePage = FPages->Add();
    UIGuarded(Site("TVTZoneView.Create"), [&] {
        const auto tick = [this](const char *method, void (TVTZoneView::*handler)()) {
            return UIGuard(Site(method), [this, handler] { (this->*handler)(); });
        };
        FShadeTimer.setInterval(ShadeTimerMs);
        connect(&FShadeTimer, &QTimer::timeout,
                tick("TVTZoneView.OnShadeTimerEvent", &TVTZoneView::OnShadeTimerEvent));
        FShadeTimer.start();
        FScrollTimer.setInterval(ScrollTimerMs);
        connect(&FScrollTimer, &QTimer::timeout,
                tick("TVTZoneView.OnScrollTimerEvent", &TVTZoneView::OnScrollTimerEvent));
        FBlinkTimer.setInterval(BlinkTimerMs);
        connect(&FBlinkTimer, &QTimer::timeout,
                tick("TVTZoneView.OnBlinkTimerEvent", &TVTZoneView::OnBlinkTimerEvent));
        FPaintTimer.setSingleShot(true);
        FPaintTimer.setInterval(PaintTimerMs);
        connect(&FPaintTimer, &QTimer::timeout,
                tick("TVTZoneView.OnPaintTimerEvent", &TVTZoneView::OnPaintTimerEvent));
        setFont(TSkinHelper::MakeFont(UIFontName, UIFontSize, 0));
        // Arrows and Enter must reach the view, and hover needs every move.
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        resize(180, 200);
        UpdateRects(0, 0, width(), height());
        LoadResources();
    });
}

TVTZoneView::~TVTZoneView()
{
    FScrollTimer.stop();
    FShadeTimer.stop();
    FPaintTimer.stop();
    FBlinkTimer.stop();
    FActivePage = nullptr;
    // Every zone goes while the view it reports to is still whole.
    FPages.reset();
}

void TVTZoneView::LoadResources()
{
    UIGuarded(Site("TVTZoneView.LoadResources"), [&] {
        TSkinManager &skin = SkinManager();
        const auto load = [&](const char *name) {
            return skin.GetStyleImageByName(QLatin1String(name));
        };
        FHorzUpImage = load(HorzUpImageName);
        FHorzScrollImage = load(HorzScrollImageName);
        FHorzDownImage = load(HorzDownImageName);
        FVertUpImage = load(VertUpImageName);
        FVertScrollImage = load(VertScrollImageName);
        FVertDownImage = load(VertDownImageName);
        FAddButtonNormalImage = load(AddButtonNormalName);
        FAddButtonHoverImage = load(AddButtonHoverName);
        FAddButtonDownImage = load(AddButtonDownName);
        FLoadedStyle = skin.StyleFile.FileName();
    });
}

// ---- The lock and the update counter.

TZoneList *TVTZoneView::LockZoneList(TVTZonePage *page)
{
    Q_ASSERT(QThread::currentThread() == thread());
    FZoneListLock.lock();
    TZoneList *list = UIGuarded(Site("TVTZoneView.LockZoneList"), [&]() -> TZoneList * {
        TVTZonePage *target = page ? page : FActivePage;
        if (!target || FPages->IndexOf(target) < 0)
            throw Exception(QStringLiteral("The page is not one of this view's"));
        return target->Zones.get();
    });
    // A caller that gets nothing has nothing to unlock.
    if (!list)
        FZoneListLock.unlock();
    return list;
}

void TVTZoneView::UnLockZoneList()
{
    FZoneListLock.unlock();
}

void TVTZoneView::BeginUpdate()
{
    ++FUpdateCount;
}

void TVTZoneView::EndUpdate()
{
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        RequestPaint();
    }
}

void TVTZoneView::Redraw()
{
    if (FUpdateCount == 0)
        RequestPaint();
}

void TVTZoneView::RequestPaint()
{
    // One paint per turn of the event loop, however many changes the turn
    // brings (a burst of pushes would otherwise paint the whole view once
    // per change). Whoever reads the layout before that paint gets it built
    // on demand (EnsureBuilt).
    update();
}

// ---- Timers.

void TVTZoneView::StartShadeTimer()
{
    if (!FShadeTimer.isActive())
        FShadeTimer.start();
}

void TVTZoneView::OpenBlinkTimer()
{
    if (!FBlinkTimer.isActive())
        FBlinkTimer.start();
}

void TVTZoneView::CloseBlinkTimer()
{
    FBlinkTimer.stop();
}

void TVTZoneView::OpenPaintTimer()
{
    // Not start(): the last wait named stays the timer's interval.
    if (!FPaintTimer.isActive())
        FPaintTimer.start(PaintTimerMs);
}

void TVTZoneView::PaintTimerDueIn(int ms)
{
    ms = std::max(ms, 1);
    if (!FPaintTimer.isActive() || FPaintTimer.remainingTime() > ms)
        FPaintTimer.start(ms);
}

void TVTZoneView::ClosePaintTimer()
{
    FPaintTimer.stop();
}

void TVTZoneView::SetPaintTimerEnable(bool value)
{
    value ? OpenPaintTimer() : ClosePaintTimer();
}

void TVTZoneView::SetBlinkTimerEnable(bool value)
{
    value ? OpenBlinkTimer() : CloseBlinkTimer();
}

void TVTZoneView::OnShadeTimerEvent()
{
    UIGuarded(Site("TVTZoneView.OnShadeTimerEvent"), [&] {
        // Nothing fades: the timer rests until a zone starts fading (a hidden
        // view would otherwise tick for ever).
        if (FActivePage->FadingZones.empty()) {
            FShadeTimer.stop();
            return;
        }
        if (!FActivePage->DisplayBuilt || !isVisible())
            return;
        bool changed;
        {
            TLock lock(*this);
            changed = FActivePage->ShadeTick();
        }
        if (changed)
            Redraw();
        else
            FShadeTimer.stop();
    });
}

void TVTZoneView::OnScrollTimerEvent()
{
    UIGuarded(Site("TVTZoneView.OnScrollTimerEvent"), [&] {
        if (!FPointer)
            return;
        TVTZonePage &page = *FActivePage;
        bool changed = false;
        if (FDrag == TDrag::Horz) {
            const int y = FPointer->y();
            changed = DragHorzThumb(page, FPointer->x());
            page.HorzDragY = y;
        } else if (FDrag == TDrag::Vert) {
            const int x = FPointer->x();
            changed = DragVertThumb(page, FPointer->y());
            page.VertDragX = x;
        }
        if (changed)
            Redraw();
    });
}

void TVTZoneView::OnBlinkTimerEvent()
{
    UIGuarded(Site("TVTZoneView.OnBlinkTimerEvent"), [&] {
        bool any;
        {
            TLock lock(*this);
            any = FActivePage->BlinkTimerTick();
        }
        if (any)
            Redraw();
    });
}

void TVTZoneView::OnPaintTimerEvent()
{
    UIGuarded(Site("TVTZoneView.OnPaintTimerEvent"), [&] {
        TVTZonePage &page = *FActivePage;
        if (!page.DisplayBuilt || !isVisible())
            return;
        bool handle = false;
        // Handlers name their next due time afresh each tick.
        FPaintTimer.stop();
        {
            TLock lock(*this);
            for (size_t i = 0; i < page.DisplayList.size(); ++i) {
                TZone *zone = page.DisplayList[i];
                bool redraw = false;
                FireZoneEvent(this, page, &TZoneEvents::OnPaintTimer,
                              TZoneSender{TZoneSender::View, &page}, zone, zone->ClientRect(),
                              handle, redraw);
                if (redraw && Displayed(page, zone))
                    RedrawZone(zone);
            }
        }
        // Nobody animates any more; one who does but named no time is asked
        // again soon.
        if (!handle)
            ClosePaintTimer();
        else if (!FPaintTimer.isActive())
            FPaintTimer.start(PaintTimerMs);
    });
}

// ---- Queries.

TZone *TVTZoneView::GetSelected()
{
    TLock lock(*this);
    return FActivePage->GetSelected();
}

void TVTZoneView::GetSelectedList(std::vector<TZone *> &list)
{
    TLock lock(*this);
    FActivePage->GetSelectedList(list);
}

int TVTZoneView::GetTotalZoneCount(bool expandedOnly)
{
    TLock lock(*this);
    return FActivePage->GetTotalZoneCount(expandedOnly);
}

int TVTZoneView::GetTotalZoneHeight(bool displayedOnly)
{
    return UIGuarded(Site("TVTZoneView.GetTotalZoneHeight"), [&] {
        TLock lock(*this);
        EnsureBuilt();
        const TVTZonePage &page = *FActivePage;
        if (!displayedOnly)
            return page.TotalHeight;
        int sum = 0;
        for (const TZone *zone : page.DisplayList)
            sum += zone->Height();
        return sum;
    });
}

int TVTZoneView::GetBlinkingZoneCount()
{
    TLock lock(*this);
    return FActivePage->GetBlinkingZoneCount();
}

TZone *TVTZoneView::GetZoneFromPoint(const QPoint &point)
{
    return UIGuarded(Site("TVTZoneView.GetZoneFromPoint"), [&] {
        TLock lock(*this);
        EnsureBuilt();
        return FActivePage->GetZoneFromPoint(point.x(), point.y());
    });
}

int TVTZoneView::GetActualClientHeight() const
{
    return ZoneClientHeight(*FActivePage, FDisplayRect);
}

int TVTZoneView::GetActualClientWidth() const
{
    return ZoneClientWidth(*FActivePage, FDisplayRect);
}

void TVTZoneView::ScrollDown(int pixels)
{
    UIGuarded(Site("TVTZoneView.ScrollDown"), [&] {
        if (ScrollVertBy(*FActivePage, pixels))
            Redraw();
    });
}

void TVTZoneView::ScrollUp(int pixels)
{
    UIGuarded(Site("TVTZoneView.ScrollUp"), [&] {
        if (ScrollVertBy(*FActivePage, -pixels))
            Redraw();
    });
}

int TVTZoneView::ActivePageIndex() const
{
    return FPages->IndexOf(FActivePage);
}

void TVTZoneView::SetActivePageIndex(int index)
{
    UIGuarded(Site("TVTZoneView.SetActivePageIndex"), [&] {
        {
            TLock lock(*this);
            if (TVTZonePage *page = FPages->Items(index))
                FActivePage = page;
        }
        Redraw();
    });
}

// ---- Properties.

void TVTZoneView::SetShowHead(bool value)
{
    FShowHead = value;
    Redraw();
}

void TVTZoneView::SetHeadHeight(int value)
{
    FHeadHeight = value;
    Redraw();
}

void TVTZoneView::SetPadding(int &field, int value)
{
    if (field == value)
        return;
    field = value;
    FActivePage->MarkRebuild();
    Redraw();
}

void TVTZoneView::SetPaddingLeft(int value)
{
    SetPadding(FPaddingLeft, value);
}
void TVTZoneView::SetPaddingTop(int value)
{
    SetPadding(FPaddingTop, value);
}
void TVTZoneView::SetPaddingRight(int value)
{
    SetPadding(FPaddingRight, value);
}
void TVTZoneView::SetPaddingBottom(int value)
{
    SetPadding(FPaddingBottom, value);
}

void TVTZoneView::SetShadeTimerEnable(bool value)
{
    if (FShadeTimerEnable == value)
        return;
    FShadeTimerEnable = value;
    Redraw();
}

// ---- Geometry and painting.

void TVTZoneView::UpdateRects(int x, int y, int width, int height)
{
    const int left = x + FPaddingLeft;
    const int right = x + width - FPaddingRight;
    const int bottom = y + height - FPaddingBottom;
    if (FShowHead) {
        FHeadRect = {left, y + FPaddingTop, right, y + FPaddingTop + FHeadHeight};
        FDisplayRect = {left, FHeadRect.Bottom, right, bottom};
    } else {
        FHeadRect = {};
        FDisplayRect = {left, y + FPaddingTop, right, bottom};
    }
}

void TVTZoneView::EnsureBuilt()
{
    // A change since the last paint leaves the rows unstacked until the
    // coming paint; a hit test in between needs them stacked now.
    if (FActivePage->DisplayBuilt && !FActivePage->NeedRebuild)
        return;
    UpdateRects(0, 0, width(), height());
    RebuildDisplay(*FActivePage, FDisplayRect);
}

void TVTZoneView::CustomPaint(QPainter &graphics, const QRect &rect)
{
    UIGuarded(Site("TVTZoneView.CustomPaint"), [&] {
        if (SkinManager().StyleFile.FileName() != FLoadedStyle)
            LoadResources();
        UpdateRects(rect.x(), rect.y(), rect.width(), rect.height());
        TVTZonePage &page = *FActivePage;
        {
            TLock lock(*this);
            RebuildDisplay(page, FDisplayRect);
            TPainterState state(graphics);
            graphics.setClipRect(FDisplayRect.ToQRect(), Qt::IntersectClip);
            DrawDisplayZones(page, graphics, 0, 0);
            DrawScrollBars(page, graphics);
        }
        // A repaint of a face leaves the head strip's texts alone.
        if (FShowHead && (!graphics.hasClipping() ||
                          graphics.clipBoundingRect().intersects(FHeadRect.ToQRect())))
            DrawHead(graphics, 0, 0);
        FireZoneEvent(this, page, &TZoneEvents::OnDrawClient, TZoneSender{TZoneSender::View, &page},
                      graphics, rect);
    });
}

void TVTZoneView::DrawNoneBkgClient(QPainter &graphics, int x, int y, int width, int height, int,
                                    int)
{
    UIGuarded(Site("TVTZoneView.DrawNoneBkgClient"), [&] {
        // The geometry stays the view's own (hit tests keep using it); the
        // drawing alone moves by (x, y).
        UpdateRects(0, 0, this->width(), this->height());
        TVTZonePage &page = *FActivePage;
        {
            TLock lock(*this);
            if (page.NeedRebuild || !page.DisplayBuilt)
                RebuildDisplay(page, FDisplayRect);
            DrawDisplayZones(page, graphics, x, y);
        }
        if (FShowHead)
            DrawHead(graphics, x, y);
        FireZoneEvent(this, page, &TZoneEvents::OnDrawClient, TZoneSender{TZoneSender::View, &page},
                      graphics, QRect(x, y, width, height));
    });
}

void TVTZoneView::DrawDisplayZones(TVTZonePage &page, QPainter &graphics, int dx, int dy)
{
    // One failing zone ends this paint's loop.
    UIGuarded(Site("TVTZoneView.DrawDisplayZones"), [&] {
        // A paint of a part (a face's next frame) draws only the rows under it.
        const std::optional<QRect> clip =
            graphics.hasClipping() ? std::optional(graphics.clipBoundingRect().toAlignedRect())
                                   : std::nullopt;
        for (size_t i = 0; i < page.DisplayList.size(); ++i) {
            TZone *zone = page.DisplayList[i];
            const TRect client = zone->ClientRect();
            if (client.Bottom < FDisplayRect.Top)
                continue; // wholly above: its blink tick waits for a paint that shows it
            if (clip && !clip->intersects(client.Offset(dx, dy).ToQRect()))
                continue;
            {
                TPainterState state(graphics);
                FireZoneEvent(this, page, &TZoneEvents::OnDrawZone,
                              TZoneSender{TZoneSender::Page, &page}, graphics, zone,
                              client.Offset(dx, dy).ToQRect());
            }
            if (i < page.DisplayList.size() && page.DisplayList[i] == zone)
                zone->BlinkTick = false;
        }
    });
}

void TVTZoneView::DrawScrollBars(TVTZonePage &page, QPainter &graphics)
{
    UIGuarded(Site("TVTZoneView.DrawScrollBars"), [&] {
        if (page.HorzBarVisible) {
            for (const TRect &part : {page.HorzUpRect, page.HorzThumbRect, page.HorzDownRect})
                DrawScrollPart(graphics, part);
            DrawScrollArrow(graphics, FHorzUpImage, page.HorzUpRect);
            DrawScrollArrow(graphics, FHorzDownImage, page.HorzDownRect);
            DrawHorzScrollButton(graphics, FHorzScrollImage, page.HorzThumbRect.ToQRect());
        }
        if (page.VertBarVisible) {
            for (const TRect &part : {page.VertUpRect, page.VertThumbRect, page.VertDownRect})
                DrawScrollPart(graphics, part);
            DrawScrollArrow(graphics, FVertUpImage, page.VertUpRect);
            DrawScrollArrow(graphics, FVertDownImage, page.VertDownRect);
            DrawVertScrollButton(graphics, FVertScrollImage, page.VertThumbRect.ToQRect());
        }
    });
}

TRect TVTZoneView::AddButtonRectFor(const TRect &head) const
{
    const int top = head.Top + (head.Height() - AddButtonSize) / 2;
    return {head.Right - AddButtonSize - 4, top, head.Right - 4, top + AddButtonSize};
}

void TVTZoneView::DrawHead(QPainter &graphics, int dx, int dy)
{
    UIGuarded(Site("TVTZoneView.DrawHead"), [&] {
        const TRect head = FHeadRect;
        const QRect area = head.Offset(dx, dy).ToQRect();
        graphics.fillRect(area, Qt::white);
        QLinearGradient gradient(QPointF(area.left(), area.top()),
                                 QPointF(area.left(), area.top() + area.height()));
        const std::pair<qreal, int> stops[] = {{0, 60}, {0.25, 40}, {0.5, 30}, {0.75, 40}, {1, 60}};
        for (const auto &[at, alpha] : stops)
            gradient.setColorAt(at, ThemeColor(alpha));
        graphics.fillRect(area, gradient);

        // Tabs from the left, each as wide as its caption and 12 more.
        const QFont tabFont = font();
        int left = head.Left + 4;
        for (int i = 0; i < FPages->Count(); ++i) {
            TVTZonePage *page = FPages->Items(i);
            const QString &caption = page->Caption();
            const int right =
                caption.isEmpty()
                    ? left + 50
                    : left + TSkinHelper::GetTextWidth(graphics, caption, tabFont) + 12;
            page->TabRect = {left, head.Top + 3, right, head.Bottom - 3};
            left = right + 2;
        }
        const TRect active = FActivePage->TabRect.Offset(dx, dy);
        {
            TPainterState state(graphics);
            graphics.setPen(Qt::NoPen);
            graphics.setBrush(ThemeColor(200));
            QPainterPath tab;
            tab.addRoundedRect(active.ToQRect(), 1.5, 1.5);
            graphics.drawPath(tab);
            const int mid = active.Left + active.Width() / 2;
            const QPoint triangle[] = {{mid - 3, active.Bottom - 1},
                                       {mid + 3, active.Bottom - 1},
                                       {mid, active.Bottom + 2}};
            graphics.drawPolygon(triangle, 3);
        }
        for (int i = 0; i < FPages->Count(); ++i) {
            TVTZonePage *page = FPages->Items(i);
            const TRect tab = page->TabRect.Offset(dx, dy);
            const TColor color = page == FActivePage ? SkinManager().MainTextColor : UIFontColor;
            TSkinHelper::DrawText(graphics, page->Caption(), UIFontName, UIFontSize, color, 0,
                                  tab.Left + 6, tab.Top + 2);
        }

        if (FActivePage->ShowAddButton()) {
            FAddButtonRect = AddButtonRectFor(head);
            const bool pressed = FAddButtonHover && FMouseDown;
            const TBitmapPtr &picture = !FAddButtonHover ? FAddButtonNormalImage
                                        : pressed        ? FAddButtonDownImage
                                                         : FAddButtonHoverImage;
            const QRect button = FAddButtonRect.Offset(dx, dy).ToQRect();
            if (picture)
                TSkinHelper::DrawBackground(graphics, *picture, button, TImageAttributes{}, 8);
            QRect sign(button.left() + (button.width() - AddSignSize) / 2,
                       button.top() + (button.height() - AddSignSize) / 2, AddSignSize,
                       AddSignSize);
            if (pressed)
                sign.translate(1, 1);
            DrawAddSign(graphics, sign);
        } else {
            FAddButtonRect = {};
        }
    });
}

void TVTZoneView::DrawAddSign(QPainter &graphics, const QRect &rect)
{
    UIGuarded(Site("TVTZoneView.DrawAddSign"), [&] {
        TPainterState state(graphics);
        graphics.setPen(Qt::NoPen);
        graphics.setBrush(ThemeColor(255));
        const TRect r = TRect::FromQRect(rect);
        QPainterPath sign;
        sign.addRoundedRect(TRect{r.Left + 5, r.Top, r.Right - 5, r.Bottom}.ToQRect(), 0.5, 0.5);
        sign.addRoundedRect(TRect{r.Left, r.Top + 5, r.Right, r.Bottom - 5}.ToQRect(), 0.5, 0.5);
        sign.setFillRule(Qt::WindingFill);
        graphics.drawPath(sign);
    });
}

void TVTZoneView::RedrawZone(TZone *zone)
{
    UIGuarded(Site("TVTZoneView.RedrawZone"), [&] {
        if (!zone)
            return;
        const TRect client = zone->ClientRect();
        update(QRect(0, client.Top, client.Width(), client.Height()));
    });
}

void TVTZoneView::RedrawRect(const TRect &rect)
{
    update(rect.ToQRect());
}

// ---- Hit tests.

bool TVTZoneView::HitHorzScrollBar(TVTZonePage &page, int x, int y)
{
    return UIGuarded(Site("TVTZoneView.HitHorzScrollBar"), [&] {
        EnsureBuilt();
        return page.HorzBarVisible &&
               HitScrollParts(page.HorzBarRect, page.HorzUpRect, page.HorzThumbRect,
                              page.HorzDownRect, x, y, FMouseDown, FMouseIn, page.HorzParts);
    });
}

bool TVTZoneView::HitVertScrollBar(TVTZonePage &page, int x, int y)
{
    return UIGuarded(Site("TVTZoneView.HitVertScrollBar"), [&] {
        EnsureBuilt();
        return page.VertBarVisible &&
               HitScrollParts(page.VertBarRect, page.VertUpRect, page.VertThumbRect,
                              page.VertDownRect, x, y, FMouseDown, FMouseIn, page.VertParts);
    });
}

bool TVTZoneView::ThumbDragged() const
{
    return FDrag != TDrag::None;
}

bool TVTZoneView::PtInHeadRect(int x, int y) const
{
    return FShowHead && FHeadRect.Contains(x, y);
}

// ---- The head strip.

void TVTZoneView::MouseDown_HeadRect(Qt::MouseButton, int x, int y)
{
    UIGuarded(Site("TVTZoneView.MouseDown_HeadRect"), [&] {
        if (FActivePage->ShowAddButton() && FAddButtonRect.Contains(x, y))
            Redraw();
    });
}

void TVTZoneView::MouseMove_HeadRect(int x, int y)
{
    UIGuarded(Site("TVTZoneView.MouseMove_HeadRect"), [&] {
        if (!FActivePage->ShowAddButton())
            return;
        FAddButtonRect = AddButtonRectFor(FHeadRect);
        const bool hover = FAddButtonRect.Contains(x, y);
        if (hover == FAddButtonHover)
            return;
        FAddButtonHover = hover;
        Redraw();
    });
}

void TVTZoneView::MouseUp_HeadRect(Qt::MouseButton, int x, int y)
{
    UIGuarded(Site("TVTZoneView.MouseUp_HeadRect"), [&] {
        bool onTab = false;
        bool changed = false;
        {
            TLock lock(*this);
            for (int i = 0; i < FPages->Count() && !onTab; ++i) {
                TVTZonePage *page = FPages->Items(i);
                if (!page->TabRect.Contains(x, y))
                    continue;
                onTab = true;
                if (page != FActivePage) {
                    FActivePage = page;
                    changed = true;
                }
                FAddButtonHover = false;
            }
        }
        if (!onTab && FAddButtonHover) {
            FAddButtonHover = false;
            changed = true;
            TVTZonePage *page = FActivePage;
            if (const auto handler = page->Events.OnAddBtnClick)
                handler(TZoneSender{TZoneSender::View, page});
        }
        if (changed)
            Redraw();
    });
}

// ---- Mouse.

void TVTZoneView::MouseDown(Qt::MouseButton button, int x, int y)
{
    UIGuarded(Site("TVTZoneView.MouseDown"), [&] {
        if (PtInHeadRect(x, y)) {
            MouseDown_HeadRect(button, x, y);
            return;
        }
        TVTZonePage &page = *FActivePage;
        if (HitHorzScrollBar(page, x, y)) {
            const TScrollPartFlags &parts = page.HorzParts;
            if (parts.UpDown) {
                ScrollHorzBy(page, -page.HorzSmallChange);
            } else if (parts.DownDown) {
                ScrollHorzBy(page, page.HorzSmallChange);
            } else if (parts.ThumbDown) {
                GrabHorzThumb(page, x);
                page.HorzDragY = y;
                FDrag = TDrag::Horz;
                FScrollTimer.start();
            } else {
                return; // the track
            }
            Redraw();
            return;
        }
        if (HitVertScrollBar(page, x, y)) {
            const TScrollPartFlags &parts = page.VertParts;
            if (parts.UpDown) {
                ScrollVertBy(page, -page.VertSmallChange);
            } else if (parts.DownDown) {
                ScrollVertBy(page, page.VertSmallChange);
            } else if (parts.ThumbDown) {
                GrabVertThumb(page, y);
                page.VertDragX = x;
                FDrag = TDrag::Vert;
                FScrollTimer.start();
            } else {
                return;
            }
            Redraw();
            return;
        }
        bool onZone = false;
        {
            TLock lock(*this);
            for (size_t i = 0; i < page.DisplayList.size(); ++i) {
                TZone *zone = page.DisplayList[i];
                const bool inside = page.AdjustedRect(zone).Contains(x, y);
                if (Displayed(page, zone))
                    zone->MouseDown = inside;
                onZone = onZone || inside;
            }
            // A press never selects; owners select in OnClickZone.
            if (!onZone && page.AutoClearSelection())
                page.ResetSelectedZones();
        }
        if (onZone)
            Redraw();
    });
}

void TVTZoneView::MouseMove(int x, int y)
{
    UIGuarded(Site("TVTZoneView.MouseMove"), [&] {
        if (PtInHeadRect(x, y)) {
            MouseMove_HeadRect(x, y);
            return;
        }
        // While a thumb is held the pointer only steers it (the scroll
        // timer follows it); crossing an arrow must not let go of it.
        if (ThumbDragged())
            return;
        TVTZonePage &page = *FActivePage;
        const bool onHorz = HitHorzScrollBar(page, x, y);
        const bool onVert = HitVertScrollBar(page, x, y);
        if (onHorz || onVert || !rect().contains(x, y))
            return;
        bool changed = false;
        {
            TLock lock(*this);
            for (size_t i = 0; i < page.DisplayList.size(); ++i) {
                TZone *zone = page.DisplayList[i];
                if (page.AdjustedRect(zone).Contains(x, y)) {
                    if (!Displayed(page, zone))
                        continue;
                    if (!zone->MouseOver) {
                        zone->MouseOver = true;
                        changed = true;
                    }
                    int index = -1;
                    FireZoneEvent(this, page, &TZoneEvents::OnZoneHitTest,
                                  TZoneSender{TZoneSender::View, &page}, zone, zone->ClientRect(),
                                  x, y, index);
                    if (Displayed(page, zone) && index != zone->HitTestIndex) {
                        zone->HitTestIndex = index;
                        changed = true;
                    }
                } else if (Displayed(page, zone)) {
                    zone->HitTestIndex = -1;
                    if (zone->MouseOver) {
                        zone->MouseOver = false;
                        changed = true;
                        zone->StartFade();
                    }
                }
            }
        }
        int clientIndex = -1;
        FireZoneEvent(this, page, &TZoneEvents::OnClientHitTest,
                      TZoneSender{TZoneSender::View, &page}, QRect(0, 0, width(), height()), x, y,
                      clientIndex);
        if (clientIndex != page.ClientHitTestIndex) {
            page.ClientHitTestIndex = clientIndex;
            changed = true;
        }
        if (changed)
            Redraw();
    });
}

void TVTZoneView::MouseUp(Qt::MouseButton button, int x, int y)
{
    UIGuarded(Site("TVTZoneView.MouseUp"), [&] {
        if (PtInHeadRect(x, y)) {
            MouseUp_HeadRect(button, x, y);
            return;
        }
        TVTZonePage &page = *FActivePage;
        const bool dragged = ThumbDragged();
        FDrag = TDrag::None;
        FScrollTimer.stop();
        page.HorzParts.Clear();
        page.VertParts.Clear();
        HitHorzScrollBar(page, x, y);
        HitVertScrollBar(page, x, y);
        bool released = false;
        {
            TLock lock(*this);
            for (TZone *zone : page.DisplayList) {
                if (zone->MouseDown) {
                    zone->MouseDown = false;
                    released = true;
                }
            }
        }
        if (released)
            Redraw();
        if (dragged || button != Qt::RightButton)
            return;
        TZone *hit = nullptr;
        {
            TLock lock(*this);
            for (size_t i = 0; i < page.DisplayList.size(); ++i) {
                TZone *zone = page.DisplayList[i];
                if (page.AdjustedRect(zone).Contains(x, y))
                    hit = zone;
            }
            if (hit && !Displayed(page, hit))
                hit = nullptr;
        }
        if (hit)
            FireZoneEvent(this, page, &TZoneEvents::OnZonePopup,
                          TZoneSender{TZoneSender::View, &page}, hit, hit->ClientRect(), x, y);
        else
            FireZoneEvent(this, page, &TZoneEvents::OnClientPopup,
                          TZoneSender{TZoneSender::View, &page}, x, y);
    });
}

void TVTZoneView::Click(const QPoint &point)
{
    UIGuarded(Site("TVTZoneView.Click"), [&] {
        if (FAutoFocus && !hasFocus())
            setFocus(Qt::MouseFocusReason);
        if (ThumbDragged())
            return;
        TVTZonePage &page = *FActivePage;
        FireZoneAtPoint(page, point, &TZoneEvents::OnClickZone);
        if (page.ClientHitTestIndex != -1)
            FireZoneEvent(this, page, &TZoneEvents::OnClientClick,
                          TZoneSender{TZoneSender::View, &page});
    });
}

void TVTZoneView::DblClick(const QPoint &point)
{
    UIGuarded(Site("TVTZoneView.DblClick"), [&] {
        if (ThumbDragged())
            return;
        FireZoneAtPoint(*FActivePage, point, &TZoneEvents::OnDblClickZone);
    });
}

// Hit-tests the zone under point, then fires event on it if the hit test
// left it listed.
void TVTZoneView::FireZoneAtPoint(TVTZonePage &page, const QPoint &point,
                                  TZoneClickEvent TZoneEvents::*event)
{
    TLock lock(*this);
    EnsureBuilt();
    TZone *zone = page.GetZoneFromPoint(point.x(), point.y());
    if (!zone)
        return;
    int index = -1;
    FireZoneEvent(this, page, &TZoneEvents::OnZoneHitTest, TZoneSender{TZoneSender::View, &page},
                  zone, zone->ClientRect(), point.x(), point.y(), index);
    if (!Displayed(page, zone))
        return;
    zone->HitTestIndex = index;
    FireZoneEvent(this, page, event, TZoneSender{TZoneSender::View, &page}, zone,
                  zone->ClientRect(), index);
}

void TVTZoneView::ResetHover()
{
    BeginUpdate();
    {
        TLock lock(*this);
        FActivePage->ResetMouseOverZones();
    }
    EndUpdate();
}

void TVTZoneView::DoMouseLeaveEx()
{
    UIGuarded(Site("TVTZoneView.DoMouseLeaveEx"), [&] {
        TVTCustomControl::DoMouseLeaveEx();
        FAddButtonHover = false;
        FPointer.reset();
        ResetHover();
    });
}

// ---- Qt's events in the original's order.

void TVTZoneView::mousePressEvent(QMouseEvent *event)
{
    TVTCustomControl::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    FPointer = p;
    if (event->button() == Qt::LeftButton)
        FLeftArmed = true;
    MouseDown(event->button(), p.x(), p.y());
}

// Qt: press, release, double click, release. The original: the double
// click before the press of the second click, and no click after it.
void TVTZoneView::mouseDoubleClickEvent(QMouseEvent *event)
{
    TVTCustomControl::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    FPointer = p;
    if (event->button() == Qt::LeftButton) {
        FSuppressClick = true;
        DblClick(p);
    }
    MouseDown(event->button(), p.x(), p.y());
}

void TVTZoneView::mouseMoveEvent(QMouseEvent *event)
{
    TVTCustomControl::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    FPointer = p;
    MouseMove(p.x(), p.y());
}

void TVTZoneView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    FPointer = p;
    bool click = false;
    if (event->button() == Qt::LeftButton) {
        click = FLeftArmed && !FSuppressClick && rect().contains(p);
        FLeftArmed = false;
        FSuppressClick = false;
    }
    // The click comes before the release, as the original has it.
    if (click)
        Click(p);
    TVTCustomControl::mouseReleaseEvent(event);
    MouseUp(event->button(), p.x(), p.y());
}

void TVTZoneView::wheelEvent(QWheelEvent *event)
{
    // Not accepted: the window holding the view adds its own step, as the
    // form's wheel handler runs after the control's.
    event->ignore();
    UIGuarded(Site("TVTZoneView.DoMouseWheelDown"), [&] {
        const int pixels = FWheel.Take(event->angleDelta().y()) * WheelScale();
        if (pixels == 0 || !rect().contains(event->position().toPoint()))
            return;
        if (pixels > 0)
            ScrollDown(pixels);
        else
            ScrollUp(-pixels);
    });
}

int WheelScale()
{
    return std::max(1, QApplication::wheelScrollLines());
}

void TVTZoneView::keyPressEvent(QKeyEvent *event)
{
    UIGuarded(Site("TVTZoneView.CNKeyDown"), [&] {
        const TZoneKeyAction action = ZoneKeyAction(event->key());
        TVTZonePage &page = *FActivePage;
        switch (action.Kind) {
        case TZoneKeyAction::None:
            event->ignore();
            return;
        case TZoneKeyAction::DblClick:
            if (FPointer)
                DblClick(*FPointer);
            break;
        case TZoneKeyAction::ScrollVert:
            if (ScrollVertBy(page, action.Pixels))
                Redraw();
            break;
        case TZoneKeyAction::ScrollHorz:
            if (ScrollHorzBy(page, action.Pixels))
                Redraw();
            break;
        }
        // Enter goes on to the dialog's default button, as it did; the
        // others stay here so arrows do not move the focus.
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        event->setAccepted(!enter);
    });
}

void TVTZoneView::focusOutEvent(QFocusEvent *event)
{
    TVTCustomControl::focusOutEvent(event);
    UIGuarded(Site("TVTZoneView.WMKillFocus"), [&] { ResetHover(); });
}

void TVTZoneView::resizeEvent(QResizeEvent *event)
{
    TVTCustomControl::resizeEvent(event);
    UIGuarded(Site("TVTZoneView.Resize"), [&] {
        FActivePage->MarkRebuild();
        Redraw();
    });
}
