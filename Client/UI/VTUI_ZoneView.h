#pragma once
// The zone view: the owner-drawn list and tree control behind every list of
// the program. It shows the active one of its pages (VTUI_ZonePage), an
// optional head strip with a tab per page and an add button, and the
// page's scroll bars; it turns mouse, wheel and keys into the zone events
// of VTUI_ZonePage. The zones' stacking and the bars' geometry are the pure
// functions of VTUI_ZoneGeometry; this class paints and routes input.
//
// Main thread only. The zone-list lock is re-entrant: the view holds it
// while it paints, hit-tests and runs its timers, and fires its events
// under it, so handlers may take it again.

#include "VTUI_CustomControl.h"
#include "VTUI_Resource.h"
#include "VTUI_ZoneGeometry.h"
#include "VTUI_ZonePage.h"

#include <QRecursiveMutex>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

// How many times a wheel notch moves its step: the desktop's lines per
// notch (three by default). A list row is 28 to 56 pixels high, so the
// bare steps (5 and 10 pixels) would take several notches to move one row.
int WheelScale();

class TVTZoneView : public TVTCustomControl, public IZoneViewHost
{
public:
    explicit TVTZoneView(QWidget *parent = nullptr);
    ~TVTZoneView() override;

    static constexpr int ShadeTimerMs = 20;
    static constexpr int BlinkTimerMs = 350;
    static constexpr int PaintTimerMs = 10;
    static constexpr int ScrollTimerMs = 10;

    void LoadResources();

    // Enters the lock and answers the root list of page (the active page
    // for nullptr); nullptr, with the lock left, when page is not one of
    // this view's. Pair every call with UnLockZoneList.
    TZoneList *LockZoneList(TVTZonePage *page = nullptr);
    void UnLockZoneList();

    // ---- IZoneViewHost.
    void BeginUpdate() override;
    // Both ask for one paint in the coming turn of the event loop.
    void EndUpdate() override; // when the counter comes to 0 (never below)
    void Redraw() override;    // unless inside an update
    TZoneEvents &ViewEvents() override { return Events; }
    TVTZonePage *ActivePage() const override { return FActivePage; }
    bool ShadeTimerEnable() const override { return FShadeTimerEnable; }
    void StartShadeTimer() override;
    void OpenBlinkTimer() override;
    void CloseBlinkTimer() override;

    // The paint timer fires once, PaintTimerMs after it opens; each tick's
    // handlers that still animate name when their next frame is due
    // (PaintTimerDueIn, the earliest wins), else it fires PaintTimerMs later.
    void OpenPaintTimer();
    void PaintTimerDueIn(int ms);
    void ClosePaintTimer();

    // Queries on the active page, under the lock.
    TZone *GetSelected();
    void GetSelectedList(std::vector<TZone *> &list);
    int GetTotalZoneCount(bool expandedOnly);
    int GetTotalZoneHeight(bool displayedOnly);
    int GetBlinkingZoneCount();
    TZone *GetZoneFromPoint(const QPoint &point);
    int GetActualClientHeight() const;
    int GetActualClientWidth() const;

    // Scroll the active page when it shows a vertical bar.
    void ScrollDown(int pixels);
    void ScrollUp(int pixels);

    TVTZonePageList &Pages() { return *FPages; }
    int ActivePageIndex() const;
    // Out of range changes nothing (and still repaints).
    void SetActivePageIndex(int index);

    bool ShowHead() const { return FShowHead; }
    void SetShowHead(bool value);
    int HeadHeight() const { return FHeadHeight; }
    void SetHeadHeight(int value);
    int PaddingLeft() const { return FPaddingLeft; }
    int PaddingTop() const { return FPaddingTop; }
    int PaddingRight() const { return FPaddingRight; }
    int PaddingBottom() const { return FPaddingBottom; }
    void SetPaddingLeft(int value);
    void SetPaddingTop(int value);
    void SetPaddingRight(int value);
    void SetPaddingBottom(int value);
    void SetShadeTimerEnable(bool value);
    bool PaintTimerEnable() const { return FPaintTimer.isActive(); }
    // The wait the paint timer was last started with.
    int PaintTimerWait() const { return FPaintTimer.interval(); }
    void SetPaintTimerEnable(bool value);
    bool BlinkTimerEnable() const { return FBlinkTimer.isActive(); }
    void SetBlinkTimerEnable(bool value);
    bool AutoFocus() const { return FAutoFocus; }
    void SetAutoFocus(bool value) { FAutoFocus = value; }
    bool ShadeTimerRunning() const { return FShadeTimer.isActive(); }

    // The view's handlers; each page has its own set, fired after these.
    TZoneEvents Events;

    // Geometry of the last paint.
    TRect HeadRect() const { return FHeadRect; }
    TRect DisplayRect() const { return FDisplayRect; }
    TRect AddButtonRect() const { return FAddButtonRect; }
    bool AddButtonHover() const { return FAddButtonHover; }

    // Lays the active page's rows out now when no paint has yet or the rows
    // changed since the last (the paint follows in the event loop); for
    // whoever needs a row's rectangle before it.
    void EnsureBuilt();

    // Asks for a repaint of one zone's row; the rest of the view stays.
    void RedrawZone(TZone *zone);
    // Asks for a repaint of a part of the view (a face in a row), in the
    // zones' coordinates.
    void RedrawRect(const TRect &rect);

    // The timers' ticks (their QTimers call these).
    void OnShadeTimerEvent();
    void OnScrollTimerEvent();
    void OnBlinkTimerEvent();
    void OnPaintTimerEvent();

    // ---- ISkinControl: the content at an offset, without background,
    // clip or bars; everything moves by (x, y) once.
    void DrawNoneBkgClient(QPainter &graphics, int x, int y, int width, int height, int,
                           int) override;

protected:
    void CustomPaint(QPainter &graphics, const QRect &rect) override;
    void DoMouseLeaveEx() override;

    virtual void DrawAddSign(QPainter &graphics, const QRect &rect);
    virtual void DrawHead(QPainter &graphics, int dx, int dy);
    virtual bool PtInHeadRect(int x, int y) const;
    virtual void MouseDown_HeadRect(Qt::MouseButton button, int x, int y);
    virtual void MouseMove_HeadRect(int x, int y);
    virtual void MouseUp_HeadRect(Qt::MouseButton button, int x, int y);

    // The original's input order: Click before MouseUp, DblClick before
    // the press of the second click, no Click after a double click.
    void MouseDown(Qt::MouseButton button, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(Qt::MouseButton button, int x, int y);
    void Click(const QPoint &point);
    void DblClick(const QPoint &point);
    using TZoneClickEvent = std::function<void(TZoneSender, TZone *, const TRect &, int)>;
    void FireZoneAtPoint(TVTZonePage &page, const QPoint &point,
                         TZoneClickEvent TZoneEvents::*event);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class TLock;

    void UpdateRects(int x, int y, int width, int height);
    void DrawDisplayZones(TVTZonePage &page, QPainter &graphics, int dx, int dy);
    void DrawScrollBars(TVTZonePage &page, QPainter &graphics);
    bool HitHorzScrollBar(TVTZonePage &page, int x, int y);
    bool HitVertScrollBar(TVTZonePage &page, int x, int y);
    TRect AddButtonRectFor(const TRect &head) const;
    bool ThumbDragged() const;
    void ResetHover();
    void RequestPaint();
    void SetPadding(int &field, int value);
    QFont HeadFont() const;

    QRecursiveMutex FZoneListLock;
    std::unique_ptr<TVTZonePageList> FPages;
    TVTZonePage *FActivePage = nullptr;
    bool FShowHead = false;
    int FHeadHeight = 28;
    TRect FHeadRect, FDisplayRect, FAddButtonRect;
    bool FAddButtonHover = false;
    TBitmapPtr FAddButtonNormalImage, FAddButtonHoverImage, FAddButtonDownImage;
    int FPaddingLeft = 0, FPaddingTop = 0, FPaddingRight = 0, FPaddingBottom = 0;
    int FUpdateCount = 0;
    bool FAutoFocus = true;
    QTimer FShadeTimer;
    bool FShadeTimerEnable = true;
    // Started and stopped rather than made and freed: the paint timer closes
    // itself from its own tick.
    QTimer FPaintTimer;
    QTimer FBlinkTimer;
    QTimer FScrollTimer;
    TBitmapPtr FHorzUpImage, FHorzScrollImage, FHorzDownImage;
    TBitmapPtr FVertUpImage, FVertScrollImage, FVertDownImage;
    QString FLoadedStyle;

    // Where the pointer is (for the keys that act on the zone under it and
    // for the thumb drag); empty once it left the view.
    std::optional<QPoint> FPointer;
    // The release after a double click is no click.
    bool FSuppressClick = false;
    bool FLeftArmed = false;
    TZoneWheel FWheel;
    // The bar whose thumb is held, from the press to the release.
    enum class TDrag { None, Horz, Vert } FDrag = TDrag::None;
};
