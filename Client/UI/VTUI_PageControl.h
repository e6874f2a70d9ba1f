#pragma once
// Unit VTUI_Panels, the tab control of the toolkit: a strip of tabs (the
// head) on one side and one page shown at a time in the rest. Pages are
// child widgets laid into the page area; Tabs are the pages whose tab is
// visible, and TabIndex indexes Tabs, so a page with a hidden tab can still
// be the active one. The head's layout is LayoutTabs over the current state,
// computed afresh for painting and for every hit test.

#include "VTUI_CustomControl.h"
#include "VTUI_IconList.h"
#include "VTUI_Panels.h"
#include "VTUI_Resource.h"
#include "VTUI_TabLayout.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <functional>

class TVTPageControl;

enum class TTabDrawStyle { tdsUseBitmap, tdsUseSysColor };

// The head buttons, as HotButton numbers them.
enum THeadButton : int {
    hbNone = 0,
    hbAttach = 1,
    hbPageUp = 2,
    hbPageDown = 3,
    hbCustom = 4,
    hbClose = 5
};

class TVTTabSheet : public TVTCustomControl
{
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;

    explicit TVTTabSheet(QWidget *parent = nullptr);
    ~TVTTabSheet() override;

    TVTPageControl *PageControl() const { return FPageControl; }
    // Moves the page to pc (nullptr unlinks it), as a child of pc.
    void SetPageControl(TVTPageControl *pc);

    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    int DisabledIndex() const { return FDisabledIndex; }
    void SetDisabledIndex(int value);
    bool TabEnabled() const { return FTabEnabled; }
    void SetTabEnabled(bool value);
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool value);
    bool TabCanClose() const { return FTabCanClose; }
    void SetTabCanClose(bool value);
    const QString &TabHint() const { return FTabHint; }
    void SetTabHint(const QString &value) { FTabHint = value; }
    // Position in the control's Pages; -1 unlinked. A value outside the
    // pages is reported and moves nothing.
    int PageIndex() const;
    void SetPageIndex(int value);
    // Index in the control's Tabs; -1 when the tab is hidden.
    int GetTabIndex() const;
    // Where the tab was laid out last; empty when it is not on the strip.
    const TRect &TabRect() const { return FTabRect; }

    // Shows or hides the page and repaints it with its children.
    void InternalSetVisible(bool value);
    // Rebuilds the control's tabs after a tab attribute changed.
    void Changed();

    // The owner's object this page stands for; not owned, and cleared when
    // that object goes.
    QPointer<QObject> Data;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class TVTPageControl;
    TVTPageControl *FPageControl = nullptr;
    QString FCaption;
    int FImageIndex = -1;
    int FDisabledIndex = -1;
    bool FTabEnabled = true;
    bool FTabVisible = true;
    bool FTabCanClose = true;
    QString FTabHint;
    TRect FTabRect;
};

// The slide of a page change: the old page's background with the incoming
// page drawn over it at a shrinking offset, one frame per timer tick.
class TVTTabAnimation : public QWidget
{
public:
    // The offsets of the frames and the pauses after them, in order.
    static constexpr int Offsets[] = {60, 50, 40, 30, 20, 10, 5, 2, 1};
    static constexpr int Pauses[] = {10, 10, 10, 10, 10, 5, 3, 2, 1};

    explicit TVTTabAnimation(QWidget *parent);

    QPointer<TVTTabSheet> OldPage;
    QPointer<TVTTabSheet> NewPage;

    // The incoming page's picture, of this control's size.
    void BuildAnimation();
    void DrawAnimation(int offset);
    // Starts the frames, positive offsets (sliding in from the right) when
    // forward; a slide already running is finished first.
    void Start(bool forward);
    // Draws the next frame, or hides the control after the last pause.
    void Step();
    // Ends the slide at once.
    void Finish();
    bool Running() const { return FFrame >= 0; }
    // The offset of the frame shown last.
    int Offset() const { return FOffset; }
    const QImage &Frame() const { return FFrameBitmap; }
    // Ticks come from the timer; tests stop it and call Step themselves.
    QTimer Timer;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage FFrameBitmap;
    QImage FPageImage;
    bool FPageImageBuilt = false;
    int FSign = 1;
    int FFrame = -1;
    int FOffset = 0;
};

class TVTPageControl : public TVTCustomControl
{
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;
    using TVTTabChangingEvent = std::function<void(QObject *sender, int newIndex, bool &allow)>;

    explicit TVTPageControl(QWidget *parent = nullptr);
    ~TVTPageControl() override;

    // ---- Properties.
    const QString &StyleName() const { return FStyleName; }
    void SetStyleName(const QString &value);
    int TabHeight() const { return FTabHeight; }
    void SetTabHeight(int value);
    TVTTabOrientation TabOrientation() const { return FTabOrientation; }
    void SetTabOrientation(TVTTabOrientation value);
    bool ShowCard() const { return FShowCard; }
    void SetShowCard(bool value);
    bool AlwaysShowFirstPage() const { return FAlwaysShowFirstPage; }
    void SetAlwaysShowFirstPage(bool value);
    bool OnlyShowActivePageCaption() const { return FOnlyShowActivePageCaption; }
    void SetOnlyShowActivePageCaption(bool value);
    bool FillInRow() const { return FFillInRow; }
    void SetFillInRow(bool value);
    int IconWidth() const { return FIconWidth; }
    void SetIconWidth(int value);
    int IconHeight() const { return FIconHeight; }
    void SetIconHeight(int value);
    bool DrawTabNormal() const { return FDrawTabNormal; }
    void SetDrawTabNormal(bool value);
    bool DrawTabBackground() const { return FDrawTabBackground; }
    void SetDrawTabBackground(bool value);
    TTabDrawStyle TabDrawStyle() const { return FTabDrawStyle; }
    void SetTabDrawStyle(TTabDrawStyle value);
    bool ShowTabHint() const { return FShowTabHint; }
    void SetShowTabHint(bool value) { FShowTabHint = value; }
    bool ShowAttachButton() const { return FShowAttachButton; }
    void SetShowAttachButton(bool value);
    bool ShowCloseButton() const { return FShowCloseButton; }
    void SetShowCloseButton(bool value);
    bool ShowCustomButton() const { return FShowCustomButton; }
    void SetShowCustomButton(bool value);
    bool TabAnimated() const { return FTabAnimated; }
    void SetTabAnimated(bool value) { FTabAnimated = value; }

    // ---- Pages and tabs.
    const QList<TVTTabSheet *> &Pages() const { return FPages; }
    const QList<TVTTabSheet *> &Tabs() const { return FTabs; }
    TVTTabSheet *GetPage(int index) const;
    int GetPageCount() const { return int(FPages.size()); }
    int GetVisiblePageCount() const;
    void InsertPage(TVTTabSheet *page);
    void RemovePage(TVTTabSheet *page);
    // Refills Tabs and keeps the selection sound.
    virtual void Rebuild();
    void ShowAllTabs();
    void HideAllTabs();
    // Deletes every page.
    void ClearPages();
    TVTTabSheet *FindNextPage(TVTTabSheet *curPage, bool goForward, bool checkTabVisible) const;
    void SelectNextPage(bool goForward);

    // ---- Selection.
    TVTTabSheet *ActivePage() const { return FActivePage; }
    void SetActivePage(TVTTabSheet *page);
    int GetActivePageIndex() const;
    void SetActivePageIndex(int index);
    int TabIndex() const { return FTabIndex; }
    virtual void SetTabIndex(int value);

    // ---- Geometry and hit tests (client coordinates, left/top/right/bottom).
    virtual TRect GetHeadRect() const;
    virtual TRect GetTabRect() const;
    // The head as it would be painted now.
    TTabLayout Layout() const;
    // The tab at a point; -1 on a shown button, outside the head or between tabs.
    int TabAtPos(int x, int y) const;
    // The shown head button at a point, hbNone for none.
    THeadButton ButtonAtPos(const QPoint &pos) const;
    bool PtInControlButtons(const QPoint &pos) const { return ButtonAtPos(pos) != hbNone; }
    int HotTabIndex() const { return FHotTabIndex; }
    int HotButton() const { return FHotButton; }
    int FirstTabIndex() const { return FFirstTabIndex; }
    void SetFirstTabIndex(int value);
    bool PageButtonsShown() const { return Layout().PageButtonsShown; }
    int LastFirstTabIndex() const { return Layout().LastFirstTabIndex; }

    virtual void LoadResources();
    TVTTabAnimation *Animation() const { return FAnimation; }

    TVTImageList IconList;
    TVTImageList DisabledIconList;

    TNotifyEvent OnChange;
    TVTTabChangingEvent OnChanging;
    TNotifyEvent OnCloseBtnClick;
    TNotifyEvent OnCustomBtnClick;
    TNotifyEvent OnAttachBtnClick;

protected:
    void CustomPaint(QPainter &graphics, const QRect &rect) override;
    virtual void DrawHead(QPainter &graphics, const TRect &headRect);
    virtual void DrawTabBtn(QPainter &graphics, const TBitmapPtr &picture, const TRect &r);
    virtual void Change();
    void ChangeActivePage(TVTTabSheet *page);

    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // The page reads and moves its own place in the lists.
    friend class TVTTabSheet;
    // Natural lengths of the tabs, measured with the control's font.
    QList<int> TabLengths() const;
    bool CaptionShown(const TVTTabSheet *page) const;
    bool CloseButtonShown() const;
    // Lays the pages into the page area and writes the tabs' rectangles.
    void PlacePages();
    void UpdateTabRects(const TTabLayout &layout);
    // Hot tab and button under pos; true when something changed.
    bool TrackHot(const QPoint &pos);
    void ClickButton(THeadButton button);
    QString PicturePath(const char *file) const;

    QList<TVTTabSheet *> FPages;
    QList<TVTTabSheet *> FTabs;
    QPointer<TVTTabSheet> FActivePage;
    QString FStyleName = QStringLiteral("0");
    int FTabHeight = 28;
    TVTTabOrientation FTabOrientation = TVTTabOrientation::toTop;
    int FTabIndex = -1;
    bool FShowCard = true;
    bool FAlwaysShowFirstPage = false;
    bool FOnlyShowActivePageCaption = false;
    bool FFillInRow = false;
    int FIconWidth = 16;
    int FIconHeight = 16;
    bool FDrawTabNormal = false;
    bool FDrawTabBackground = false;
    TTabDrawStyle FTabDrawStyle = TTabDrawStyle::tdsUseSysColor;
    bool FShowTabHint = true;
    bool FShowAttachButton = false;
    bool FShowCloseButton = false;
    bool FShowCustomButton = false;
    bool FTabAnimated = false;
    int FHotTabIndex = -1;
    int FHotButton = hbNone;
    // The head button the left press went down on; a release fires only it.
    int FPressedButton = hbNone;
    int FFirstTabIndex = 0;
    TVTTabAnimation *FAnimation = nullptr;

    TBitmapPtr FTabBackGround, FTabHover, FTabDown, FTabNormal;
    TBitmapPtr FAttachHover, FAttachDown, FAttachNormal;
    TBitmapPtr FCustomHover, FCustomDown, FCustomNormal;
    TBitmapPtr FCloseHover, FCloseDown, FCloseNormal;
    TBitmapPtr FPageDownHover, FPageDownDown, FPageDownNormal, FPageDownDisabled;
    TBitmapPtr FPageUpHover, FPageUpDown, FPageUpNormal, FPageUpDisabled;
};
