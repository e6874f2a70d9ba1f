#include "VTUI_PageControl.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_HintWindow.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QToolTip>
#include <utility>

namespace
{

// Methods are named in full ("TVTPageControl.Rebuild"), as the report
// prints them.
TUISite Site(const char *method)
{
    return {VTUI_PanelsUnit, method};
}

// Captions of disabled tabs: grey 128.
constexpr TColor DisabledTextColor = 0x808080;
constexpr int TabCorner = 4;
constexpr int BackgroundCorner = 8;

} // namespace

// ---- TVTTabSheet.

TVTTabSheet::TVTTabSheet(QWidget *parent) : TVTCustomControl(parent)
{
    UIGuarded(Site("TVTTabSheet.Create"), [&] {
        setFont(TSkinHelper::MakeFont(UIFontName, UIFontSize, 0));
        setFocusPolicy(Qt::TabFocus);
        QWidget::setVisible(false);
    });
}

TVTTabSheet::~TVTTabSheet()
{
    UIGuarded(Site("TVTTabSheet.Destroy"), [&] {
        if (FPageControl)
            FPageControl->RemovePage(this);
    });
}

void TVTTabSheet::SetPageControl(TVTPageControl *pc)
{
    UIGuarded(Site("TVTTabSheet.SetPageControl"), [&] {
        if (pc == FPageControl)
            return;
        if (FPageControl)
            FPageControl->RemovePage(this);
        setParent(pc);
        QWidget::setVisible(false);
        if (pc)
            pc->InsertPage(this);
    });
}

void TVTTabSheet::SetCaption(const QString &value)
{
    if (FCaption == value)
        return;
    FCaption = value;
    Changed();
}

void TVTTabSheet::SetImageIndex(int value)
{
    if (FImageIndex == value)
        return;
    FImageIndex = value;
    Changed();
}

void TVTTabSheet::SetDisabledIndex(int value)
{
    if (FDisabledIndex == value)
        return;
    FDisabledIndex = value;
    Changed();
}

void TVTTabSheet::SetTabEnabled(bool value)
{
    if (FTabEnabled == value)
        return;
    FTabEnabled = value;
    Changed();
}

void TVTTabSheet::SetTabVisible(bool value)
{
    if (FTabVisible == value)
        return;
    FTabVisible = value;
    Changed();
}

void TVTTabSheet::SetTabCanClose(bool value)
{
    if (FTabCanClose == value)
        return;
    FTabCanClose = value;
    Changed();
}

int TVTTabSheet::PageIndex() const
{
    return FPageControl ? int(FPageControl->FPages.indexOf(this)) : -1;
}

void TVTTabSheet::SetPageIndex(int value)
{
    UIGuarded(Site("TVTTabSheet.SetPageIndex"), [&] {
        if (!FPageControl)
            return;
        QList<TVTTabSheet *> &pages = FPageControl->FPages;
        if (value < 0 || value >= pages.size())
            throw std::out_of_range(
                QStringLiteral("%1 is an invalid PageIndex value. PageIndex must be between 0 "
                               "and %2")
                    .arg(value)
                    .arg(pages.size() - 1)
                    .toStdString());
        pages.move(pages.indexOf(this), value);
        Changed();
    });
}

int TVTTabSheet::GetTabIndex() const
{
    if (!FTabVisible || !FPageControl)
        return -1;
    return int(FPageControl->FTabs.indexOf(this));
}

void TVTTabSheet::InternalSetVisible(bool value)
{
    UIGuarded(Site("TVTTabSheet.InternalSetVisible"), [&] {
        QWidget::setVisible(value);
        TSkinHelper::RepaintAll(this);
    });
}

void TVTTabSheet::Changed()
{
    UIGuarded(Site("TVTTabSheet.Changed"), [&] {
        if (FPageControl)
            FPageControl->Rebuild();
    });
}

void TVTTabSheet::showEvent(QShowEvent *event)
{
    TVTCustomControl::showEvent(event);
    UIGuarded(Site("TVTTabSheet.DoShow"), [&] {
        if (OnShow)
            OnShow(this);
    });
}

void TVTTabSheet::hideEvent(QHideEvent *event)
{
    TVTCustomControl::hideEvent(event);
    UIGuarded(Site("TVTTabSheet.DoHide"), [&] {
        if (OnHide)
            OnHide(this);
    });
}

// ---- TVTTabAnimation.

TVTTabAnimation::TVTTabAnimation(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    QWidget::setVisible(false);
    Timer.setSingleShot(true);
    QObject::connect(&Timer, &QTimer::timeout, this,
                     UIGuard(Site("TVTTabAnimation.Timer"), [this] { Step(); }));
}

// The first child of a zone-view page draws itself without background, so
// the slide shows the rows over the old page's backdrop.
static TVTZoneView *FirstZoneView(QWidget *page)
{
    for (QObject *child : page->children())
        if (auto *widget = qobject_cast<QWidget *>(child))
            return dynamic_cast<TVTZoneView *>(widget);
    return nullptr;
}

void TVTTabAnimation::BuildAnimation()
{
    UIGuarded(Site("TVTTabAnimation.BuildAnimation"), [&] {
        FPageImage = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        FPageImage.fill(Qt::transparent);
        FPageImageBuilt = false;
        if (!NewPage)
            return;
        if (TVTZoneView *view = FirstZoneView(NewPage)) {
            QPainter painter(&FPageImage);
            view->DrawNoneBkgClient(painter, 0, 0, width(), height(), 0, 0);
            FPageImageBuilt = true;
        }
    });
}

void TVTTabAnimation::DrawAnimation(int offset)
{
    UIGuarded(Site("TVTTabAnimation.DrawAnimation"), [&] {
        FOffset = offset;
        if (FFrameBitmap.size() != size())
            FFrameBitmap = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        FFrameBitmap.fill(Qt::white);
        QPainter painter(&FFrameBitmap);
        if (OldPage)
            OldPage->DrawBackground(painter, 0, 0, width(), height(), OldPage->x(), OldPage->y());
        if (FPageImageBuilt)
            painter.drawImage(offset, 0, FPageImage);
        else if (NewPage)
            NewPage->render(&painter, QPoint(offset, 0), QRegion(),
                            QWidget::DrawChildren | QWidget::IgnoreMask);
        painter.end();
        update();
    });
}

void TVTTabAnimation::Start(bool forward)
{
    UIGuarded(Site("TVTTabAnimation.Start"), [&] {
        FSign = forward ? 1 : -1;
        BuildAnimation();
        FFrame = 0;
        DrawAnimation(FSign * Offsets[0]);
        raise();
        show();
        Timer.start(Pauses[0]);
    });
}

void TVTTabAnimation::Step()
{
    UIGuarded(Site("TVTTabAnimation.Step"), [&] {
        if (FFrame < 0)
            return;
        if (++FFrame >= int(std::size(Offsets))) {
            Finish();
            return;
        }
        DrawAnimation(FSign * Offsets[FFrame]);
        Timer.start(Pauses[FFrame]);
    });
}

void TVTTabAnimation::Finish()
{
    Timer.stop();
    FFrame = -1;
    FPageImage = QImage();
    hide();
}

void TVTTabAnimation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, FFrameBitmap);
}

// ---- TVTPageControl.

TVTPageControl::TVTPageControl(QWidget *parent) : TVTCustomControl(parent)
{
    UIGuarded(Site("TVTPageControl.Create"), [&] {
        setFont(TSkinHelper::MakeFont(UIFontName, UIFontSize, 0));
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        resize(200, 180);
        FAnimation = new TVTTabAnimation(this);
        // Ctrl+Tab cycles the pages while the focus is anywhere inside.
        auto cycle = [this](bool forward) {
            return UIGuard(Site("TVTPageControl.CMDialogKey"),
                           [this, forward] { SelectNextPage(forward); });
        };
        auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
        next->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(next, &QShortcut::activated, this, cycle(true));
        for (QKeyCombination back :
             {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, Qt::CTRL | Qt::SHIFT | Qt::Key_Tab}) {
            auto *previous = new QShortcut(QKeySequence(back), this);
            previous->setContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(previous, &QShortcut::activated, this, cycle(false));
        }
        LoadResources();
    });
}

TVTPageControl::~TVTPageControl()
{
    UIGuarded(Site("TVTPageControl.Destroy"), [&] {
        // The owner may be half gone: it hears nothing from here on.
        OnChange = nullptr;
        OnChanging = nullptr;
        OnCloseBtnClick = OnCustomBtnClick = OnAttachBtnClick = nullptr;
        ClearPages();
    });
}

// ---- Properties: each change of what the head shows lays it out again.

void TVTPageControl::SetStyleName(const QString &value)
{
    if (FStyleName == value)
        return;
    FStyleName = value;
    LoadResources();
    update();
}

void TVTPageControl::SetTabHeight(int value)
{
    if (FTabHeight == value)
        return;
    FTabHeight = value;
    PlacePages();
    Rebuild();
}

void TVTPageControl::SetTabOrientation(TVTTabOrientation value)
{
    if (FTabOrientation == value)
        return;
    FTabOrientation = value;
    LoadResources();
    PlacePages();
    Rebuild();
}

void TVTPageControl::SetShowCard(bool value)
{
    if (FShowCard == value)
        return;
    FShowCard = value;
    PlacePages();
    Rebuild();
}

void TVTPageControl::SetAlwaysShowFirstPage(bool value)
{
    FAlwaysShowFirstPage = value;
    FFirstTabIndex = value ? 1 : 0;
    update();
}

#define VT_HEAD_SETTER(Name, Type)                                                                 \
    void TVTPageControl::Set##Name(Type value)                                                     \
    {                                                                                              \
        if (F##Name == value)                                                                      \
            return;                                                                                \
        F##Name = value;                                                                           \
        PlacePages();                                                                              \
        update();                                                                                  \
    }
VT_HEAD_SETTER(OnlyShowActivePageCaption, bool)
VT_HEAD_SETTER(FillInRow, bool)
VT_HEAD_SETTER(IconWidth, int)
VT_HEAD_SETTER(IconHeight, int)
VT_HEAD_SETTER(DrawTabNormal, bool)
VT_HEAD_SETTER(DrawTabBackground, bool)
VT_HEAD_SETTER(TabDrawStyle, TTabDrawStyle)
VT_HEAD_SETTER(ShowAttachButton, bool)
VT_HEAD_SETTER(ShowCloseButton, bool)
VT_HEAD_SETTER(ShowCustomButton, bool)
#undef VT_HEAD_SETTER

// ---- Pages and tabs.

TVTTabSheet *TVTPageControl::GetPage(int index) const
{
    return index >= 0 && index < FPages.size() ? FPages[index] : nullptr;
}

int TVTPageControl::GetVisiblePageCount() const
{
    return int(std::count_if(FPages.begin(), FPages.end(),
                             [](const TVTTabSheet *page) { return page->TabVisible(); }));
}

void TVTPageControl::InsertPage(TVTTabSheet *page)
{
    UIGuarded(Site("TVTPageControl.InsertPage"), [&] {
        if (!page || FPages.contains(page))
            return;
        if (page->parentWidget() != this)
            page->setParent(this);
        FPages.append(page);
        page->FPageControl = this;
        page->setGeometry(GetTabRect().ToQRect());
        page->QWidget::setVisible(false);
        FAnimation->raise();
        Rebuild();
    });
}

void TVTPageControl::RemovePage(TVTTabSheet *page)
{
    UIGuarded(Site("TVTPageControl.RemovePage"), [&] {
        if (!page || !FPages.contains(page))
            return;
        if (page == FActivePage)
            SetActivePage(nullptr);
        if (FAnimation->OldPage == page || FAnimation->NewPage == page)
            FAnimation->Finish();
        FPages.removeAll(page);
        page->FTabRect = {};
        Rebuild();
        page->FPageControl = nullptr;
    });
}

void TVTPageControl::Rebuild()
{
    UIGuarded(Site("TVTPageControl.Rebuild"), [&] {
        FTabs.clear();
        for (TVTTabSheet *page : std::as_const(FPages)) {
            if (page->TabVisible())
                FTabs.append(page);
            else
                page->FTabRect = {};
        }
        if (FActivePage) {
            const int index = FActivePage->GetTabIndex();
            if (index >= 0) {
                if (index != FTabIndex)
                    SetTabIndex(index);
            } else {
                // The active page lost its tab: the next page that has one;
                // none keeps the page, with no tab selected.
                FTabIndex = -1;
                SelectNextPage(true);
            }
        } else if (!FTabs.isEmpty()) {
            SetTabIndex(0);
        } else {
            FTabIndex = -1;
        }
        if (FHotTabIndex >= FTabs.size())
            FHotTabIndex = -1;
        UpdateTabRects(Layout());
        update();
    });
}

void TVTPageControl::ShowAllTabs()
{
    UIGuarded(Site("TVTPageControl.ShowAllTabs"), [&] {
        for (TVTTabSheet *page : QList<TVTTabSheet *>(FPages))
            page->SetTabVisible(true);
    });
}

void TVTPageControl::HideAllTabs()
{
    UIGuarded(Site("TVTPageControl.HideAllTabs"), [&] {
        for (TVTTabSheet *page : QList<TVTTabSheet *>(FPages))
            page->SetTabVisible(false);
    });
}

void TVTPageControl::ClearPages()
{
    UIGuarded(Site("TVTPageControl.ClearPages"), [&] {
        // Unlinked first, so no page is selected on the way out.
        const QList<TVTTabSheet *> pages = std::exchange(FPages, {});
        FTabs.clear();
        FActivePage = nullptr;
        FTabIndex = -1;
        FHotTabIndex = -1;
        FAnimation->Finish();
        for (TVTTabSheet *page : pages) {
            page->FPageControl = nullptr;
            delete page;
        }
        update();
    });
}

TVTTabSheet *TVTPageControl::FindNextPage(TVTTabSheet *curPage, bool goForward,
                                          bool checkTabVisible) const
{
    return UIGuarded(Site("TVTPageControl.FindNextPage"), [&]() -> TVTTabSheet * {
        const int count = int(FPages.size());
        if (count == 0)
            return nullptr;
        int start = int(FPages.indexOf(curPage));
        if (start < 0)
            start = goForward ? count - 1 : 0;
        int i = start;
        do {
            i = goForward ? (i + 1) % count : (i + count - 1) % count;
            if (!checkTabVisible || FPages[i]->TabVisible())
                return FPages[i];
        } while (i != start);
        return nullptr;
    });
}

void TVTPageControl::SelectNextPage(bool goForward)
{
    UIGuarded(Site("TVTPageControl.SelectNextPage"), [&] {
        if (TVTTabSheet *page = FindNextPage(FActivePage, goForward, true))
            SetActivePage(page);
    });
}

// ---- Selection.

void TVTPageControl::SetActivePage(TVTTabSheet *page)
{
    UIGuarded(Site("TVTPageControl.SetActivePage"), [&] {
        if (page && page->FPageControl != this)
            return;
        const int index = page ? page->GetTabIndex() : -1;
        if (index < 0)
            ChangeActivePage(page);
        SetTabIndex(index);
    });
}

int TVTPageControl::GetActivePageIndex() const
{
    return FActivePage ? int(FTabs.indexOf(FActivePage.data())) : -1;
}

void TVTPageControl::SetActivePageIndex(int index)
{
    if (index < 0 || index >= FTabs.size())
        SetTabIndex(-1);
    else
        SetActivePage(FTabs[index]);
}

void TVTPageControl::SetTabIndex(int value)
{
    UIGuarded(Site("TVTPageControl.SetTabIndex"), [&] {
        if (value < 0 || value >= FTabs.size()) {
            FTabIndex = -1;
            update();
            return;
        }
        const int old = FTabIndex;
        bool allow = true;
        if (value != old && OnChanging)
            OnChanging(this, value, allow);
        if (allow) {
            FTabIndex = value;
            ChangeActivePage(FTabs[value]);
        }
        if (FTabIndex != old)
            Change();
    });
}

void TVTPageControl::Change()
{
    UIGuarded(Site("TVTPageControl.Change"), [&] {
        if (OnChange)
            OnChange(this);
    });
}

void TVTPageControl::ChangeActivePage(TVTTabSheet *page)
{
    UIGuarded(Site("TVTPageControl.ChangeActivePage"), [&] {
        TVTTabSheet *old = FActivePage;
        if (page == old)
            return;
        QWidget *focus = QApplication::focusWidget();
        const bool focusInOld = old && focus && (focus == old || old->isAncestorOf(focus));
        // A slide still running ends before the next one.
        FAnimation->Finish();
        if (FTabAnimated && old && page && isVisible()) {
            FAnimation->setGeometry(GetTabRect().ToQRect());
            FAnimation->OldPage = old;
            FAnimation->NewPage = page;
            FAnimation->Start(page->GetTabIndex() > old->GetTabIndex());
        }
        if (page) {
            page->setGeometry(GetTabRect().ToQRect());
            page->raise();
            page->InternalSetVisible(true);
            if (FAnimation->Running())
                FAnimation->raise();
        }
        FActivePage = page;
        if (focusInOld) {
            // The focus follows the page: its first focusable child, else
            // the page control itself. It moves before the old page hides:
            // a hidden focused widget would pass it on as a Tab would, and
            // the move would count as the user's.
            QWidget *target = page ? page->nextInFocusChain() : nullptr;
            if (target && page->isAncestorOf(target) && target->focusPolicy() != Qt::NoFocus)
                target->setFocus();
            else if (page && page->focusPolicy() != Qt::NoFocus)
                page->setFocus();
            else
                setFocus();
        }
        if (old)
            old->InternalSetVisible(false);
        UpdateTabRects(Layout());
        update();
    });
}

// ---- Geometry and hit tests.

TRect TVTPageControl::GetHeadRect() const
{
    TRect r = TRect::FromQRect(rect());
    switch (FTabOrientation) {
    case TVTTabOrientation::toLeft:
        r.Right = r.Left + FTabHeight;
        break;
    case TVTTabOrientation::toTop:
        r.Bottom = r.Top + FTabHeight;
        break;
    case TVTTabOrientation::toRight:
        r.Left = r.Right - FTabHeight;
        break;
    case TVTTabOrientation::toBottom:
        r.Top = r.Bottom - FTabHeight;
        break;
    }
    return r;
}

TRect TVTPageControl::GetTabRect() const
{
    TRect r = TRect::FromQRect(rect());
    if (!FShowCard)
        return r;
    switch (FTabOrientation) {
    case TVTTabOrientation::toLeft:
        r.Left += FTabHeight;
        break;
    case TVTTabOrientation::toTop:
        r.Top += FTabHeight;
        break;
    case TVTTabOrientation::toRight:
        r.Right -= FTabHeight;
        break;
    case TVTTabOrientation::toBottom:
        r.Bottom -= FTabHeight;
        break;
    }
    return r;
}

bool TVTPageControl::CaptionShown(const TVTTabSheet *page) const
{
    return !FOnlyShowActivePageCaption || page == FActivePage;
}

bool TVTPageControl::CloseButtonShown() const
{
    return FShowCloseButton && FActivePage && FActivePage->TabCanClose();
}

QList<int> TVTPageControl::TabLengths() const
{
    QList<int> lengths;
    if (FTabs.isEmpty())
        return lengths;
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    const int iconLength = IsVerticalTabs(FTabOrientation) ? FIconHeight : FIconWidth;
    for (const TVTTabSheet *page : FTabs) {
        const int caption =
            CaptionShown(page) ? TSkinHelper::GetTextWidth(painter, page->Caption(), font()) : 0;
        lengths.append(NaturalTabLength(caption, page->ImageIndex() >= 0, iconLength));
    }
    return lengths;
}

TTabLayout TVTPageControl::Layout() const
{
    TTabLayoutInput in;
    in.Head = GetHeadRect();
    in.Vertical = IsVerticalTabs(FTabOrientation);
    in.ButtonSize = FTabHeight;
    in.Lengths = TabLengths();
    in.FirstTabIndex = FFirstTabIndex;
    in.FillInRow = FFillInRow;
    in.AlwaysShowFirstPage = FAlwaysShowFirstPage;
    in.CloseButton = CloseButtonShown();
    in.CustomButton = FShowCustomButton;
    in.AttachButton = FShowAttachButton;
    return LayoutTabs(in);
}

void TVTPageControl::UpdateTabRects(const TTabLayout &layout)
{
    for (int i = 0; i < FTabs.size(); ++i)
        FTabs[i]->FTabRect = FShowCard && i < layout.TabRects.size() ? layout.TabRects[i] : TRect{};
}

int TVTPageControl::TabAtPos(int x, int y) const
{
    return UIGuarded(
        Site("TVTPageControl.TabAtPos"),
        [&] {
            if (!FShowCard || ButtonAtPos({x, y}) != hbNone)
                return -1;
            const TTabLayout layout = Layout();
            for (int i = 0; i < layout.TabRects.size(); ++i)
                if (layout.TabRects[i].Contains(x, y))
                    return i;
            return -1;
        },
        -1);
}

THeadButton TVTPageControl::ButtonAtPos(const QPoint &pos) const
{
    if (!FShowCard)
        return hbNone;
    const TTabLayout layout = Layout();
    if (CloseButtonShown() && layout.CloseBtnRect.Contains(pos))
        return hbClose;
    if (FShowCustomButton && layout.CustomBtnRect.Contains(pos))
        return hbCustom;
    if (FShowAttachButton && layout.AttachBtnRect.Contains(pos))
        return hbAttach;
    if (layout.PageButtonsShown && layout.PageUpBtnRect.Contains(pos))
        return hbPageUp;
    if (layout.PageButtonsShown && layout.PageDownBtnRect.Contains(pos))
        return hbPageDown;
    return hbNone;
}

void TVTPageControl::SetFirstTabIndex(int value)
{
    FFirstTabIndex = value;
    UpdateTabRects(Layout());
    update();
}

// ---- Input.

bool TVTPageControl::TrackHot(const QPoint &pos)
{
    const int index = TabAtPos(pos.x(), pos.y());
    if (index != FHotTabIndex) {
        FHotTabIndex = index;
        if (index >= 0)
            FHotButton = hbNone;
        return true;
    }
    const int button = ButtonAtPos(pos);
    if (button == FHotButton)
        return false;
    FHotButton = button;
    return true;
}

void TVTPageControl::mousePressEvent(QMouseEvent *event)
{
    TVTCustomControl::mousePressEvent(event);
    UIGuarded(Site("TVTPageControl.MouseDown"), [&] {
        if (event->button() != Qt::LeftButton)
            return;
        setFocus(Qt::MouseFocusReason);
        const QPoint pos = event->position().toPoint();
        FHotTabIndex = TabAtPos(pos.x(), pos.y());
        FPressedButton = ButtonAtPos(pos);
        FHotButton = FPressedButton;
        // Only a press on a tab selects; a button or empty head space
        // leaves the selection alone.
        if (FHotTabIndex >= 0)
            SetTabIndex(FHotTabIndex);
        update();
    });
}

void TVTPageControl::mouseMoveEvent(QMouseEvent *event)
{
    TVTCustomControl::mouseMoveEvent(event);
    UIGuarded(Site("TVTPageControl.MouseMove"), [&] {
        if (TrackHot(event->position().toPoint()))
            update();
    });
}

void TVTPageControl::mouseReleaseEvent(QMouseEvent *event)
{
    TVTCustomControl::mouseReleaseEvent(event);
    UIGuarded(Site("TVTPageControl.MouseUp"), [&] {
        if (event->button() != Qt::LeftButton)
            return;
        const QPoint pos = event->position().toPoint();
        const int pressed = FPressedButton;
        FPressedButton = hbNone;
        const int index = TabAtPos(pos.x(), pos.y());
        if (index != FHotTabIndex) {
            TrackHot(pos);
            update();
            return;
        }
        const THeadButton button = ButtonAtPos(pos);
        if (button != hbNone && button == pressed)
            ClickButton(button);
        update();
    });
}

void TVTPageControl::ClickButton(THeadButton button)
{
    switch (button) {
    case hbClose:
        if (OnCloseBtnClick)
            OnCloseBtnClick(this);
        break;
    case hbCustom:
        if (OnCustomBtnClick)
            OnCustomBtnClick(this);
        break;
    case hbAttach:
        if (OnAttachBtnClick)
            OnAttachBtnClick(this);
        break;
    case hbPageUp: {
        const TTabLayout layout = Layout();
        if (layout.FirstTabIndex > layout.MinFirstTabIndex)
            SetFirstTabIndex(layout.FirstTabIndex - 1);
        break;
    }
    case hbPageDown: {
        const TTabLayout layout = Layout();
        if (layout.FirstTabIndex < layout.LastFirstTabIndex)
            SetFirstTabIndex(layout.FirstTabIndex + 1);
        break;
    }
    case hbNone:
        break;
    }
}

void TVTPageControl::leaveEvent(QEvent *event)
{
    TVTCustomControl::leaveEvent(event);
    UIGuarded(Site("TVTPageControl.CMMouseLeave"), [&] {
        FHotTabIndex = -1;
        FHotButton = hbNone;
        QToolTip::hideText();
        update();
    });
}

bool TVTPageControl::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        UIGuarded(Site("TVTPageControl.ShowHint"), [&] {
            auto *help = static_cast<QHelpEvent *>(event);
            const int index = TabAtPos(help->pos().x(), help->pos().y());
            const QString hint = index >= 0 && GetHeadRect().Contains(help->pos())
                                     ? FTabs[index]->TabHint()
                                     : QString();
            ShowPlainToolTip(help->globalPos(), hint, this);
        });
        return true;
    }
    return TVTCustomControl::event(event);
}

void TVTPageControl::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys are the control's own: they do nothing, but never move the
    // focus away.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        event->accept();
        return;
    default:
        TVTCustomControl::keyPressEvent(event);
    }
}

void TVTPageControl::focusInEvent(QFocusEvent *event)
{
    TVTCustomControl::focusInEvent(event);
    UIGuarded(Site("TVTPageControl.WMSetFocus"), [&] {
        if (FActivePage && !FActivePage->TabVisible()) {
            QWidget *target = FActivePage->nextInFocusChain();
            if (target && FActivePage->isAncestorOf(target))
                target->setFocus();
        }
    });
}

void TVTPageControl::resizeEvent(QResizeEvent *event)
{
    TVTCustomControl::resizeEvent(event);
    UIGuarded(Site("TVTPageControl.Resize"), [&] {
        // A strip that scrolled goes back to its start.
        if (Layout().PageButtonsShown)
            FFirstTabIndex = std::min(FFirstTabIndex, FAlwaysShowFirstPage ? 1 : 0);
        PlacePages();
    });
}

void TVTPageControl::PlacePages()
{
    const QRect area = GetTabRect().ToQRect();
    for (TVTTabSheet *page : std::as_const(FPages))
        page->setGeometry(area);
    if (FAnimation->Running())
        FAnimation->Finish();
    UpdateTabRects(Layout());
}

// ---- Painting.

QString TVTPageControl::PicturePath(const char *file) const
{
    return QStringLiteral("ControlStyle\\PageControl\\%1\\%2\\%3")
        .arg(FStyleName,
             IsVerticalTabs(FTabOrientation) ? QStringLiteral("Vertical")
                                             : QStringLiteral("Horizontal"),
             QLatin1String(file));
}

void TVTPageControl::LoadResources()
{
    UIGuarded(Site("TVTPageControl.LoadResources"), [&] {
        TSkinManager &skin = SkinManager();
        auto load = [&](const char *file) { return skin.GetStyleImageByName(PicturePath(file)); };
        FTabBackGround = load("TabBackGround.png");
        FTabHover = load("TabBtnImg_Hover.png");
        FTabDown = load("TabBtnImg_Down.png");
        FTabNormal = load("TabBtnImg_Normal.png");
        FAttachHover = load("AttachButton_Hover.png");
        FAttachDown = load("AttachButton_Down.png");
        FAttachNormal = load("AttachButton_Normal.png");
        FCustomHover = load("CustomButton_Hover.png");
        FCustomDown = load("CustomButton_Down.png");
        FCustomNormal = load("CustomButton_Normal.png");
        FCloseHover = load("CloseButton_Hover.png");
        FCloseDown = load("CloseButton_Down.png");
        FCloseNormal = load("CloseButton_Normal.png");
        FPageDownHover = load("PageDownButton_Hover.png");
        FPageDownDown = load("PageDownButton_Down.png");
        FPageDownNormal = load("PageDownButton_Normal.png");
        FPageDownDisabled = load("PageDownButton_Disabled.png");
        FPageUpHover = load("PageUpButton_Hover.png");
        FPageUpDown = load("PageUpButton_Down.png");
        FPageUpNormal = load("PageUpButton_Normal.png");
        FPageUpDisabled = load("PageUpButton_Disabled.png");
    });
}

void TVTPageControl::CustomPaint(QPainter &graphics, const QRect &rect)
{
    TVTCustomControl::CustomPaint(graphics, rect);
    UIGuarded(Site("TVTPageControl.CustomPaint"), [&] {
        if (FShowCard)
            DrawHead(graphics, GetHeadRect());
    });
}

void TVTPageControl::DrawTabBtn(QPainter &graphics, const TBitmapPtr &picture, const TRect &r)
{
    UIGuarded(Site("TVTPageControl.DrawTabBtn"), [&] {
        if (FTabDrawStyle == TTabDrawStyle::tdsUseSysColor) {
            // Only the selected tab, as a translucent rounded rectangle in
            // the theme's colour.
            if (picture != FTabDown || r.IsEmpty())
                return;
            QColor color = ColorToQColor(SkinManager().CurrentTheme.Color);
            color.setAlpha(100);
            QPainterPath path;
            path.addRoundedRect(QRectF(r.Left + 3, r.Top + 3, r.Width() - 6, r.Height() - 6), 1.5,
                                1.5);
            graphics.fillPath(path, color);
            return;
        }
        if (picture)
            TSkinHelper::DrawBackground(graphics, *picture, r.ToQRect(), {}, TabCorner);
    });
}

void TVTPageControl::DrawHead(QPainter &graphics, const TRect &headRect)
{
    UIGuarded(Site("TVTPageControl.DrawHead"), [&] {
        if (FDrawTabBackground && FTabBackGround)
            TSkinHelper::DrawBackground(graphics, *FTabBackGround, headRect.ToQRect(), {},
                                        BackgroundCorner);
        const TTabLayout layout = Layout();
        UpdateTabRects(layout);
        const bool vertical = IsVerticalTabs(FTabOrientation);
        const int active = GetActivePageIndex();
        for (int i = 0; i < FTabs.size(); ++i) {
            const TRect tr = layout.TabRects[i];
            if (tr.IsEmpty())
                continue;
            const TVTTabSheet *page = FTabs[i];
            TBitmapPtr background;
            if (i == active)
                background = FTabDown;
            else if (i == FHotTabIndex && FHotButton == hbNone)
                background = FMouseDown ? FTabDown : FTabHover;
            else if (FDrawTabNormal)
                background = FTabNormal;
            if (background)
                DrawTabBtn(graphics, background, tr);

            const bool shown = CaptionShown(page) && !page->Caption().isEmpty();
            const int length = vertical ? tr.Height() : tr.Width();
            const int image = page->ImageIndex();
            if (image >= 0 && image < IconList.Count()) {
                const int across = (FTabHeight - (vertical ? FIconWidth : FIconHeight)) / 2;
                const int along = shown ? 4 : (length - (vertical ? FIconHeight : FIconWidth)) / 2;
                const TRect icon =
                    vertical ? tr.Inflate(-across, -along) : tr.Inflate(-along, -across);
                const QImage picture = (i == active ? IconList : DisabledIconList).GetImage(image);
                if (!picture.isNull())
                    graphics.drawImage(QRect(icon.Left, icon.Top, FIconWidth, FIconHeight),
                                       picture);
            }
            if (shown) {
                const int textHeight =
                    TSkinHelper::GetTextHeight(graphics, page->Caption(), font());
                const int across = (FTabHeight - textHeight) / 2;
                TRect text = vertical ? tr.Inflate(-across, -4) : tr.Inflate(-4, -across);
                if (image >= 0) {
                    if (vertical)
                        text.Top += FIconHeight + 4;
                    else
                        text.Left += FIconWidth + 4;
                }
                const TColor color = page->TabEnabled() ? UIFontColor : DisabledTextColor;
                TSkinHelper::DrawText(graphics, page->Caption(), FontSpec::FromQFont(font(), color),
                                      text.Left, text.Top, vertical);
            }
        }

        auto buttonPicture = [&](int which, const TBitmapPtr &down, const TBitmapPtr &hover,
                                 const TBitmapPtr &normal) {
            if (FHotButton != which)
                return normal;
            return FMouseDown ? down : hover;
        };
        auto draw = [&](const TBitmapPtr &picture, const TRect &r) {
            if (picture && !r.IsEmpty())
                graphics.drawImage(r.ToQRect(), *picture);
        };
        if (FShowAttachButton)
            draw(buttonPicture(hbAttach, FAttachDown, FAttachHover, FAttachNormal),
                 layout.AttachBtnRect);
        if (CloseButtonShown())
            draw(buttonPicture(hbClose, FCloseDown, FCloseHover, FCloseNormal),
                 layout.CloseBtnRect);
        if (FShowCustomButton)
            draw(buttonPicture(hbCustom, FCustomDown, FCustomHover, FCustomNormal),
                 layout.CustomBtnRect);
        if (layout.PageButtonsShown) {
            draw(layout.FirstTabIndex >= layout.LastFirstTabIndex
                     ? FPageDownDisabled
                     : buttonPicture(hbPageDown, FPageDownDown, FPageDownHover, FPageDownNormal),
                 layout.PageDownBtnRect);
            draw(layout.FirstTabIndex <= layout.MinFirstTabIndex
                     ? FPageUpDisabled
                     : buttonPicture(hbPageUp, FPageUpDown, FPageUpHover, FPageUpNormal),
                 layout.PageUpBtnRect);
        }
    });
}
