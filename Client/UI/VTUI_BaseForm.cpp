#include "VTUI_BaseForm.h"

#include "VTException.h"
#include "VTUI_DialogKeys.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_ShadowFrm.h"
#include "VTUI_SkinEvents.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_WindowRoads.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleHints>
#include <QWindow>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_FormsUnit, method};
}

// The painter settings of every skinned paint: plain source-over, smooth
// (bilinear) stretching.
void PreparePainter(QPainter &graphics)
{
    graphics.setRenderHint(QPainter::Antialiasing, false);
    graphics.setRenderHint(QPainter::SmoothPixmapTransform, true);
    graphics.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

} // namespace

TVTBaseSkinForm::TVTBaseSkinForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    UIGuarded(Site("TVTBaseSkinForm.Create"), [&] {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        // Notices and windows that came by themselves mostly stay without
        // the keyboard: their hints show on hover all the same, not only
        // once the window was clicked (Qt shows them in the active window
        // alone otherwise).
        setAttribute(Qt::WA_AlwaysShowToolTips);
        setFont(TSkinHelper::MakeFont(UIFontName, UIFontSize, 0));
        InitFormParams();
        FCaptionRect = ::CaptionRect(FFrame, width());
        SkinManager().RegisterSkinListener(this);
    });
}

TVTBaseSkinForm::~TVTBaseSkinForm()
{
    UIGuarded(Site("TVTBaseSkinForm.Destroy"), [&] {
        FShadowForm.reset();
        SkinManager().UnRegisterSkinListener(this);
    });
}

void TVTBaseSkinForm::InitFormParams()
{
    FShowInTaskBar = false;
    FFullWndMove = false;
    FFullScreenWhenMax = false;
    FFrame = TFormFrame{};
    FShadowEnabled = true;
    setContentsMargins(ContentMargins(FFrame, FBorderStyle));
    ApplyWindowFlags();
}

// Runs once, with the whole class chain constructed, before the form is first
// shown or rendered: the form starts transparent and takes its pictures.
void TVTBaseSkinForm::AfterConstruction()
{
    if (FConstructed)
        return;
    FConstructed = true;
    FAlphaHidden = false;
    FAlphaShowDone = false;
    UIGuarded(Site("TVTBaseSkinForm.AlphaHide"), [&] { AlphaHide(); });
    UIGuarded(Site("TVTBaseSkinForm.LoadResources"), [&] { LoadResources(); });
    FSkinLoaded = true;
    UpdateSizeLimits();
}

void TVTBaseSkinForm::ApplyWindowFlags()
{
    Qt::WindowFlags flags = windowFlags() & ~Qt::WindowType_Mask;
    flags |= (FShowInTaskBar ? Qt::Window : Qt::Tool) | Qt::FramelessWindowHint;
    if (flags == windowFlags())
        return;
    const bool visible = isVisible();
    setWindowFlags(flags);
    // The same window made anew: it keeps its place in the rules.
    const TWindowRoad road(*this);
    if (visible)
        show();
}

void TVTBaseSkinForm::SetShowInTaskBar(bool value)
{
    UIGuarded(Site("TVTBaseSkinForm.SetShowInTaskBar"), [&] {
        FShowInTaskBar = value;
        ApplyWindowFlags();
    });
}

void TVTBaseSkinForm::SetFullScreenWhenMax(bool value)
{
    FFullScreenWhenMax = value;
    UpdateSizeLimits();
}

void TVTBaseSkinForm::SetBorderStyle(TFormBorderStyle value)
{
    FBorderStyle = value;
    setContentsMargins(ContentMargins(FFrame, FBorderStyle));
    Repaint();
}

void TVTBaseSkinForm::SetBorderIcons(TBorderIcons value)
{
    UIGuarded(Site("TVTBaseSkinForm.SetBorderIcons"), [&] {
        FBorderIcons = value;
        FShowMaxButton = value.testFlag(TBorderIcon::biMaximize);
        Repaint();
    });
}

void TVTBaseSkinForm::SetColor(TColor value)
{
    FColor = value;
    Repaint();
}

void TVTBaseSkinForm::SetDesignClientSize(int width, int height)
{
    resize(width + FFrame.ExtraWidth(), height + FFrame.ExtraHeight());
}

// ---- Operations.

void TVTBaseSkinForm::EnableTopMost()
{
    UIGuarded(Site("TVTBaseSkinForm.EnableTopMost"), [&] {
        // Changing the widget's flags would hide a shown window; the window
        // handle takes the hint in place.
        if (QWindow *window = windowHandle()) {
            overrideWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
            window->setFlag(Qt::WindowStaysOnTopHint, true);
        } else {
            setWindowFlag(Qt::WindowStaysOnTopHint, true);
        }
    });
}

void TVTBaseSkinForm::DisableTopMost()
{
    UIGuarded(Site("TVTBaseSkinForm.DisableTopMost"), [&] {
        if (QWindow *window = windowHandle()) {
            overrideWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
            window->setFlag(Qt::WindowStaysOnTopHint, false);
        } else {
            setWindowFlag(Qt::WindowStaysOnTopHint, false);
        }
    });
}

void TVTBaseSkinForm::FlashWindow()
{
    UIGuarded(Site("TVTBaseSkinForm.FlashWindow"), [&] { QApplication::alert(this, 0); });
}

void TVTBaseSkinForm::StopFlashWindow() {}

void TVTBaseSkinForm::FlashShadow()
{
    UIGuarded(Site("TVTBaseSkinForm.FlashShadow"), [&] {
        if (FShadowEnabled && !FShadowForm) {
            FShadowForm.reset(CreateShadowForm(this));
            if (FShadowForm)
                FShadowForm->ResizeWindow();
        }
        if (FShadowForm && FShadowForm->isVisible())
            FShadowForm->FlashShadow();
        FShadowTimer.start(ShadowFlashMs, this);
    });
}

TBitmapPtr TVTBaseSkinForm::GetStyleImageByName(const QString &name)
{
    return UIGuarded(Site("TVTBaseSkinForm.GetStyleImageByName"),
                     [&] { return SkinManager().GetStyleImageByName(name); });
}

qint32 TVTBaseSkinForm::GetStyleInt32ByName(const QString &name, qint32 defaultValue)
{
    return UIGuarded(
        Site("TVTBaseSkinForm.GetStyleInt32ByName"),
        [&] { return SkinManager().GetStyleInt32ByName(name, defaultValue); }, defaultValue);
}

// ---- The back buffer.

void TVTBaseSkinForm::Repaint()
{
    InvalidateBuffer(rect());
}

void TVTBaseSkinForm::InvalidateBuffer(const QRect &r)
{
    FDirty += r;
    update(r);
}

const QImage &TVTBaseSkinForm::Buffer()
{
    UIGuarded(Site("TVTBaseSkinForm.Paint"), [&] {
        AfterConstruction();
        RenderBuffer();
    });
    return FBuffer;
}

void TVTBaseSkinForm::RenderBuffer()
{
    if (!FSkinLoaded || size().isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (FBuffer.size() != pixels || FBuffer.devicePixelRatio() != dpr) {
        FBuffer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        FBuffer.setDevicePixelRatio(dpr);
        FDirty = rect();
    }
    FDirty &= rect();
    if (FDirty.isEmpty())
        return;

    QPainter graphics(&FBuffer);
    PreparePainter(graphics);
    graphics.setClipRegion(FDirty);
    graphics.fillRect(rect(), ColorToQColor(FColor));
    FDirty = QRegion();

    FCaptionRect = ::CaptionRect(FFrame, width());
    const QRect client = PaintClientRect(FFrame, size());
    const QRect whole = rect();
    const QRect caption = FCaptionRect.ToQRect();
    const QRect sysBtns = UIGuarded(Site("TVTBaseSkinForm.GetSysBtnsRect"),
                                    [&] { return GetSysBtnsRect().ToQRect(); });
    // Each step reports its own failure, and the rest of the paint goes on.
    const auto step = [&](const char *name, auto &&draw) {
        graphics.save();
        UIGuarded(Site(name), draw);
        graphics.restore();
    };
    step("TVTBaseSkinForm.DrawCustomClient", [&] { DrawCustomClient(graphics, client, whole); });
    step("TVTBaseSkinForm.DrawCustomTitle", [&] { DrawCustomTitle(graphics, caption); });
    step("TVTBaseSkinForm.DrawSysBtns", [&] { DrawSysBtns(graphics, sysBtns); });
    step("TVTBaseSkinForm.DrawCustomBorder", [&] { DrawCustomBorder(graphics, client, whole); });
}

void TVTBaseSkinForm::paintEvent(QPaintEvent *event)
{
    UIGuarded(Site("TVTBaseSkinForm.Paint"), [&] {
        AfterConstruction();
        if (!FSkinLoaded)
            return;
        RenderBuffer();
        QPainter painter(this);
        const qreal dpr = FBuffer.devicePixelRatio();
        for (const QRect &r : event->region())
            painter.drawImage(r, FBuffer,
                              QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
        painter.end();
        FitShadow();
        CreateRegion(true);
    });
}

void TVTBaseSkinForm::RepaintAll()
{
    FDirty += rect();
    TSkinHelper::RepaintAll(this);
}

// ---- Drawing steps.

void TVTBaseSkinForm::DrawCustomClient(QPainter &, const QRect &, const QRect &) {}

void TVTBaseSkinForm::DrawCustomTitle(QPainter &, const QRect &) {}

void TVTBaseSkinForm::DrawCustomBorder(QPainter &graphics, const QRect &, const QRect &whole)
{
    if (isMaximized() || !FBorderImage || FBorderImage->isNull())
        return;
    const QImage &picture = *FBorderImage;
    const qreal dpr = picture.devicePixelRatio();
    for (const TFramePiece &piece : FramePieces(whole.size(), picture.size() / dpr)) {
        if (piece.Target.isEmpty() || piece.Source.isEmpty())
            continue;
        const QRectF source(piece.Source.x() * dpr, piece.Source.y() * dpr,
                            piece.Source.width() * dpr, piece.Source.height() * dpr);
        graphics.drawImage(piece.Target, picture, source);
    }
}

void TVTBaseSkinForm::DrawSysBtn(QPainter &graphics, const TRect &rect, int button,
                                 const TStylePicture &normal, const TStylePicture &hover,
                                 const TStylePicture &down)
{
    const QRect target = rect.ToQRect();
    const auto draw = [&](const TStylePicture &style) {
        const TBitmapPtr &picture = style.Get();
        if (picture && !picture->isNull())
            graphics.drawImage(target, *picture);
    };
    if (button == FHotSysBtn) {
        draw(FSysBtnDown ? down : hover);
        return;
    }
    draw(normal);
    const qreal opacity = FadeOpacity(FShades.Shade[button]);
    if (opacity > 0) {
        graphics.save();
        graphics.setOpacity(opacity);
        draw(hover);
        graphics.restore();
    }
}

void TVTBaseSkinForm::DrawSysBtnSeparator(QPainter &graphics, int x)
{
    if (FLineImage && !FLineImage->isNull())
        graphics.drawImage(QRect(x, 0, 1, FLineImage->height() / FLineImage->devicePixelRatio()),
                           *FLineImage);
}

void TVTBaseSkinForm::DrawSysBtns(QPainter &graphics, const QRect &)
{
    if (FBorderStyle == TFormBorderStyle::bsNone)
        return;
    const auto rects = SysBtnRects(width(), SysBtnSet());
    if (!rects[sbClose].IsEmpty())
        DrawSysBtn(graphics, rects[sbClose], sbClose, FCloseNormalImage, FCloseHoverImage,
                   FCloseDownImage);
    if (!rects[sbMaximize].IsEmpty()) {
        // A maximised form offers to restore.
        if (isMaximized())
            DrawSysBtn(graphics, rects[sbMaximize], sbMaximize, FRestoreNormalImage,
                       FRestoreHoverImage, FRestoreDownImage);
        else
            DrawSysBtn(graphics, rects[sbMaximize], sbMaximize, FMaxNormalImage, FMaxHoverImage,
                       FMaxDownImage);
    }
    if (!rects[sbMinimize].IsEmpty())
        DrawSysBtn(graphics, rects[sbMinimize], sbMinimize, FMinNormalImage, FMinHoverImage,
                   FMinDownImage);
    for (const auto &x : SysBtnSeparators(width(), SysBtnSet()))
        if (x)
            DrawSysBtnSeparator(graphics, *x);
}

void TVTBaseSkinForm::CopyBackground(QPainter &graphics, const QImage &background,
                                     const QRect &rect)
{
    if (background.isNull())
        return;
    const qreal dpr = background.devicePixelRatio();
    const QRect part = rect & QRect(QPoint(0, 0), background.size() / dpr);
    if (part.isEmpty())
        return;
    graphics.drawImage(
        part, background,
        QRectF(part.x() * dpr, part.y() * dpr, part.width() * dpr, part.height() * dpr));
}

// ---- System buttons.

TRect TVTBaseSkinForm::GetSysBtnsRect()
{
    return SysBtnsRect(width(), SysBtnSet());
}

int TVTBaseSkinForm::HitTestSysBtns(const QPoint &point)
{
    return ::HitTestSysBtns(point, width(), SysBtnSet());
}

void TVTBaseSkinForm::SysBtnMouseDown(int button)
{
    if (button == sbNone)
        return;
    FSysBtnDown = true;
    RedrawSysBtns();
}

void TVTBaseSkinForm::SysBtnMouseLeave(int button)
{
    if (!FShades.Start(button))
        return;
    if (!FFadeTimerActive) {
        FFadeTimerActive = true;
        FFadeTimer.start(SysBtnFadeMs, this);
    }
}

void TVTBaseSkinForm::SysBtnMouseUp(int button)
{
    if (button == sbNone && !FSysBtnDown)
        return;
    FSysBtnDown = false;
    RedrawSysBtns();
}

void TVTBaseSkinForm::RedrawSysBtns()
{
    // The buttons, the Help button of the family and whatever the title band
    // holds under them.
    InvalidateBuffer(QRect(0, 0, width(), FFrame.BorderTop + FFrame.TitleHeight));
}

void TVTBaseSkinForm::OnSysBtnFadeTimer()
{
    UIGuarded(Site("TVTBaseSkinForm.WMTimer"), [&] {
        if (!FShades.Tick()) {
            FFadeTimerActive = false;
            FFadeTimer.stop();
        }
        RedrawSysBtns();
    });
}

// ---- Region, reveal and shadow.

void TVTBaseSkinForm::CreateRegion(bool)
{
    const QRegion region = FormRegion(size(), isMaximized());
    if (mask() != region)
        setMask(region);
}

bool TVTBaseSkinForm::LayeredWindowsAvailable() const
{
    // Offscreen rendering has no window opacity: forms are simply shown.
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void TVTBaseSkinForm::AlphaHide()
{
    DoAlphaHide();
    if (LayeredWindowsAvailable() && !FAlphaHidden) {
        FAlphaHidden = true;
        setWindowOpacity(0.0);
    }
}

void TVTBaseSkinForm::AlphaShow()
{
    if (FAlphaHidden)
        FRevealTimer.start(RevealDelayMs, this);
    else
        RunDoAlphaShow();
}

void TVTBaseSkinForm::OnRevealTimer()
{
    UIGuarded(Site("TVTBaseSkinForm.WMTimer"), [&] {
        FRevealTimer.stop();
        if (FAlphaHidden) {
            FAlphaHidden = false;
            setWindowOpacity(1.0);
            CreateRegion(true);
        }
        RunDoAlphaShow();
    });
}

void TVTBaseSkinForm::RunDoAlphaShow()
{
    if (FAlphaShowDone)
        return;
    UIGuarded(Site("TVTBaseSkinForm.DoAlphaShow"), [&] { DoAlphaShow(); });
    FAlphaShowDone = true;
}

void TVTBaseSkinForm::DoAlphaHide()
{
    if (FShadowForm && FShadowForm->isVisible())
        FShadowForm->hide();
}

void TVTBaseSkinForm::DoAlphaShow()
{
    if (FShadowEnabled && !FShadowForm) {
        FShadowForm.reset(CreateShadowForm(this));
        if (FShadowForm)
            FShadowForm->ResizeWindow();
    }
    if (FShadowForm && !isMaximized()) {
        FShadowForm->ResizeWindow();
        // The shadow follows its form, shown or not by a road.
        const TWindowRoad road(*FShadowForm);
        FShadowForm->show();
    }
}

void TVTBaseSkinForm::FitShadow()
{
    if (FShadowForm && FShadowForm->isVisible())
        FShadowForm->ResizeWindow();
}

void TVTBaseSkinForm::OnShadowTimer()
{
    UIGuarded(Site("TVTBaseSkinForm.WMTimer"), [&] {
        FShadowTimer.stop();
        if (FShadowForm) {
            FShadowForm->hide();
            FShadowForm.reset();
        }
    });
}

// ---- Skin.

void TVTBaseSkinForm::LoadResources()
{
    const auto load = [this](const char *name) {
        return GetStyleImageByName(QString::fromLatin1(name));
    };
    // The system buttons' pictures wait until drawn: most forms show two of
    // the four buttons, and the states only as the pointer comes.
    const auto later = [](const char *name) { return TStylePicture(QString::fromLatin1(name)); };
    FBorderImage = load("SkinForm\\Border\\Border.png");
    FMinNormalImage = later("SkinForm\\SysBtns\\Min_Normal.png");
    FMinHoverImage = later("SkinForm\\SysBtns\\Min_Hover.png");
    FMinDownImage = later("SkinForm\\SysBtns\\Min_Down.png");
    FMaxNormalImage = later("SkinForm\\SysBtns\\Max_Normal.png");
    FMaxHoverImage = later("SkinForm\\SysBtns\\Max_Hover.png");
    FMaxDownImage = later("SkinForm\\SysBtns\\Max_Down.png");
    FRestoreNormalImage = later("SkinForm\\SysBtns\\Restore_Normal.png");
    FRestoreHoverImage = later("SkinForm\\SysBtns\\Restore_Hover.png");
    FRestoreDownImage = later("SkinForm\\SysBtns\\Restore_Down.png");
    FCloseNormalImage = later("SkinForm\\SysBtns\\Close_Normal.png");
    FCloseHoverImage = later("SkinForm\\SysBtns\\Close_Hover.png");
    FCloseDownImage = later("SkinForm\\SysBtns\\Close_Down.png");
    FLineImage = load("SkinForm\\SysBtns\\Line.png");
}

bool TVTBaseSkinForm::event(QEvent *event)
{
    switch (static_cast<int>(event->type())) {
    case WM_SKINCHANGETHEME:
        UIGuarded(Site("TVTBaseSkinForm.WMChangeSkinTheme"), [&] {
            AfterConstruction();
            FSkinLoaded = false;
            UIGuarded(Site("TVTBaseSkinForm.LoadResources"), [&] { LoadResources(); });
            FSkinLoaded = true;
            ChangeSkinTheme();
            RepaintAll();
        });
        return true;
    case WM_SKINCHANGECOLOR:
        UIGuarded(Site("TVTBaseSkinForm.WMChangeSkinColor"), [&] {
            ChangeSkinColor();
            RepaintAll();
        });
        return true;
    case WM_SKINCHANGEBACKGROUND:
        UIGuarded(Site("TVTBaseSkinForm.WMChangeSkinBackGround"), [&] {
            ChangeSkinBackGround();
            RepaintAll();
        });
        return true;
    case WM_SKINREPAINT:
        UIGuarded(Site("TVTBaseSkinForm.WMSkinRepaint"), [&] { Repaint(); });
        return true;
    case QEvent::Polish:
        UIGuarded(Site("TVTBaseSkinForm.AfterConstruction"), [&] { AfterConstruction(); });
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

QImage *TVTBaseSkinForm::GetClientDC()
{
    return UIGuarded(Site("TVTBaseSkinForm.GetClientDC"), [&]() -> QImage * {
        const QImage &buffer = Buffer();
        return buffer.isNull() ? nullptr : &FBuffer;
    });
}

void TVTBaseSkinForm::DrawBackground(QPainter &, int, int, int, int, int, int)
{
    UIGuarded(Site("TVTBaseSkinForm.DrawBackground"), [] {
        throw Exception(QStringLiteral("Can not call \"TVTBaseSkinForm.DrawBackground\""));
    });
}

void TVTBaseSkinForm::DrawNoneBkgClient(QPainter &, int, int, int, int, int, int) {}

// ---- Window events.

void TVTBaseSkinForm::UpdateSizeLimits()
{
    const QScreen *where = screen();
    if (!where)
        return;
    const TFormSizeLimits limits = FormSizeLimits(FFrame, minimumSize(), where->size(),
                                                  where->availableSize(), FFullScreenWhenMax);
    if (minimumSize() != limits.Minimum)
        setMinimumSize(limits.Minimum);
    if (maximumSize() != limits.Maximum)
        setMaximumSize(limits.Maximum);
}

void TVTBaseSkinForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UIGuarded(Site("TVTBaseSkinForm.WMSize"), [&] {
        FCaptionRect = ::CaptionRect(FFrame, width());
        Repaint();
        UpdateSizeLimits();
        // Without a window manager nothing holds a window to its limits: one
        // made smaller from outside grows back to its minimum.
        if (const QSize least = size().expandedTo(minimumSize()); least != size())
            resize(least);
    });
}

void TVTBaseSkinForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    UIGuarded(Site("TVTBaseSkinForm.WMWindowPosChanged"), [&] {
        FitShadow();
        UpdateSizeLimits(); // the window may have gone to another screen
    });
}

void TVTBaseSkinForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    UIGuarded(Site("TVTBaseSkinForm.CMShowingChanged"), [&] {
        AfterConstruction();
        AlphaShow();
    });
}

void TVTBaseSkinForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    UIGuarded(Site("TVTBaseSkinForm.CMShowingChanged"), [&] { AlphaHide(); });
}

void TVTBaseSkinForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    UIGuarded(Site("TVTBaseSkinForm.WMSize"), [&] {
        switch (event->type()) {
        case QEvent::WindowStateChange:
            // A maximised form has neither frame nor rounded corners; it is
            // revealed anew after every change of state.
            Repaint();
            if (!isVisible())
                break;
            if (isMinimized()) {
                AlphaHide();
            } else if (isMaximized()) {
                AlphaHide();
                AlphaShow();
            } else {
                AlphaShow();
            }
            break;
        case QEvent::ActivationChange:
            Repaint();
            if (!isActiveWindow())
                QCoreApplication::postEvent(this, new TSkinEvent(SkinRepaintEvent));
            break;
        case QEvent::PaletteChange:
        case QEvent::FontChange:
            Repaint();
            break;
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange:
            InvalidateBuffer(FCaptionRect.ToQRect());
            break;
        default:
            break;
        }
    });
}

void TVTBaseSkinForm::timerEvent(QTimerEvent *event)
{
    const int id = event->timerId();
    if (id == FRevealTimer.timerId())
        OnRevealTimer();
    else if (id == FFadeTimer.timerId())
        OnSysBtnFadeTimer();
    else if (id == FShadowTimer.timerId())
        OnShadowTimer();
    else
        QWidget::timerEvent(event);
}

// ---- Mouse.

void TVTBaseSkinForm::ToggleMaximized()
{
    if (isMaximized())
        showNormal();
    else if (!isMinimized())
        showMaximized();
}

void TVTBaseSkinForm::EndDrag()
{
    FDrag = TDrag::None;
    FSizingEdges = {};
}

void TVTBaseSkinForm::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    UIGuarded(Site("TVTBaseSkinForm.MouseDown"), [&] {
        if (event->button() != Qt::LeftButton)
            return;
        const QPoint pos = event->position().toPoint();
        FDragged = false;
        FPressGlobal = event->globalPosition().toPoint();
        FPressGeometry = geometry();
        // The frame's edges size the window before anything else is hit.
        const Qt::Edges edges = HitTestSizing(pos, size(), FBorderStyle, isMaximized());
        if (edges) {
            FDragged = true;
            QWindow *window = windowHandle();
            if (!window || !window->startSystemResize(edges)) {
                FDrag = TDrag::Sizing;
                FSizingEdges = edges;
            }
            return;
        }
        FHotSysBtn = HitTestSysBtns(pos);
        if (FHotSysBtn != sbNone)
            SysBtnMouseDown(FHotSysBtn);
        else if (FFullWndMove || FCaptionRect.Contains(pos))
            FDrag = TDrag::MoveArmed; // moves once the pointer leaves the click spot
    });
}

void TVTBaseSkinForm::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    UIGuarded(Site("TVTBaseSkinForm.MouseMove"), [&] {
        const QPoint pos = event->position().toPoint();
        const QPoint delta = event->globalPosition().toPoint() - FPressGlobal;
        const bool held = event->buttons() & Qt::LeftButton;
        if (FDrag != TDrag::None && !held)
            EndDrag();
        switch (FDrag) {
        case TDrag::Sizing:
            setGeometry(
                ResizeByDrag(FPressGeometry, FSizingEdges, delta, minimumSize(), maximumSize()));
            return;
        case TDrag::MoveArmed:
            if (delta.manhattanLength() < QApplication::startDragDistance())
                break;
            FDragged = true;
            if (QWindow *window = windowHandle(); window && window->startSystemMove()) {
                EndDrag();
                return;
            }
            FDrag = TDrag::Moving;
            [[fallthrough]];
        case TDrag::Moving:
            move(FPressGeometry.topLeft() + delta);
            return;
        case TDrag::None:
            break;
        }
        // Over the sizing edges the pointer has left the client area.
        const Qt::Edges edges =
            held ? Qt::Edges() : HitTestSizing(pos, size(), FBorderStyle, isMaximized());
        if (!held)
            setCursor(SizingCursor(edges));
        const int hot = edges ? sbNone : HitTestSysBtns(pos);
        if (hot != FHotSysBtn) {
            if (FHotSysBtn != sbNone)
                SysBtnMouseLeave(FHotSysBtn);
            FHotSysBtn = hot;
            RedrawSysBtns();
        }
    });
}

void TVTBaseSkinForm::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    UIGuarded(Site("TVTBaseSkinForm.MouseUp"), [&] {
        EndDrag();
        if (event->button() != Qt::LeftButton)
            return;
        SysBtnMouseUp(FHotSysBtn);
        // A release that ends a move or a resize is no click.
        FHotSysBtn = FDragged ? sbNone : HitTestSysBtns(event->position().toPoint());
        FDragged = false;
        switch (FHotSysBtn) {
        case sbClose:
            close();
            break;
        case sbMaximize:
            ToggleMaximized();
            break;
        case sbMinimize:
            if (FShowInTaskBar)
                showMinimized();
            else
                hide();
            break;
        default:
            break;
        }
    });
}

void TVTBaseSkinForm::mouseDoubleClickEvent(QMouseEvent *event)
{
    UIGuarded(Site("TVTBaseSkinForm.WMLButtonDblClk"), [&] {
        if (FHotSysBtn != sbNone) {
            QWidget::mouseDoubleClickEvent(event); // a second press of the button
            return;
        }
        const QPoint pos = event->position().toPoint();
        if (HitTestSizing(pos, size(), FBorderStyle, isMaximized()))
            return;
        if (!FCaptionRect.Contains(pos) && !(FFullWndMove && rect().contains(pos)))
            return;
        if (FShowMaxButton)
            ToggleMaximized();
    });
}

void TVTBaseSkinForm::keyPressEvent(QKeyEvent *event)
{
    // A dialog or a modal form is a box: the keys every box answers, once no
    // control of it took them.
    if ((IsDialog() || isModal()) && AnswerDialogKey(*this, FDefaultButton, *event))
        return;
    QWidget::keyPressEvent(event);
}

void TVTBaseSkinForm::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    UIGuarded(Site("TVTBaseSkinForm.CMMouseLeave"), [&] {
        unsetCursor();
        if (FHotSysBtn == sbNone && !FSysBtnDown)
            return;
        const int wasHot = FHotSysBtn;
        FHotSysBtn = sbNone;
        FSysBtnDown = false;
        SysBtnMouseLeave(wasHot);
        RedrawSysBtns();
    });
}
