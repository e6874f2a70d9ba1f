#include "VTUI_PopupForms.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_FormGeometry.h"
#include "VTUI_ShadowFrm.h"
#include "VTUI_SkinEvents.h"
#include "VTUI_SkinManager.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_PopupFormsUnit, method};
}

QPointer<TVTPopupFormManager> &ManagerInstance()
{
    static QPointer<TVTPopupFormManager> instance;
    return instance;
}

} // namespace

TVTPopupFormManager *PopupFormManager()
{
    QPointer<TVTPopupFormManager> &instance = ManagerInstance();
    if (!instance && QCoreApplication::instance() && !QCoreApplication::closingDown()) {
        instance = new TVTPopupFormManager;
        instance->setParent(QCoreApplication::instance());
    }
    return instance;
}

// ---- TVTBasePopupForm.

TVTBasePopupForm::TVTBasePopupForm(QWidget *owner) : QWidget(owner)
{
    ApplyWindowFlags();
    if (TVTPopupFormManager *manager = PopupFormManager())
        manager->Register(this);
}

TVTBasePopupForm::~TVTBasePopupForm()
{
    if (TVTPopupFormManager *manager = ManagerInstance())
        manager->Unregister(this);
}

void TVTBasePopupForm::SetCanActivate(bool value)
{
    if (FCanActivate == value)
        return;
    FCanActivate = value;
    const bool shown = isVisible();
    ApplyWindowFlags(); // hides a shown window
    if (shown)
        show();
}

void TVTBasePopupForm::ApplyWindowFlags()
{
    // Never Qt::Popup: it grabs mouse and keyboard, so the edit under a
    // lookup list could not be typed into.
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (!FCanActivate)
        flags |= Qt::WindowDoesNotAcceptFocus;
    setWindowFlags(flags);
    setAttribute(Qt::WA_ShowWithoutActivating, !FCanActivate);
    setFocusPolicy(FCanActivate ? Qt::StrongFocus : Qt::NoFocus);
}

void TVTBasePopupForm::ClosePopup()
{
    TVTPopupFormManager *manager = ManagerInstance();
    if (manager && manager->KeptByBusyChild(this)) {
        hide();
        FAutoClose = true;
        return;
    }
    UIGuarded(Site("TVTBasePopupForm.ClosePopup"), [&] {
        hide();
        WillClose();
    });
    if (manager)
        manager->Unregister(this);
    deleteLater();
}

// ---- TVTSkinPopupForm.

TVTSkinPopupForm::TVTSkinPopupForm(QWidget *owner) : TVTBasePopupForm(owner)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    FBorderImage = UIGuarded(Site("TVTSkinPopupForm.Create"), [] {
        return SkinManager().GetStyleImageByName(QStringLiteral("SkinForm\\Border\\Border.png"));
    });
    AlphaHide();
}

TVTSkinPopupForm::~TVTSkinPopupForm() = default;

void TVTSkinPopupForm::SetColor(TColor value)
{
    FColor = value;
    update();
}

QImage *TVTSkinPopupForm::GetClientDC()
{
    return FBackBuffer.isNull() ? nullptr : &FBackBuffer;
}

void TVTSkinPopupForm::DrawBackground(QPainter &dc, int x, int y, int width, int height, int srcX,
                                      int srcY)
{
    if (!FBackBuffer.isNull())
        dc.drawImage(QRect(x, y, width, height), FBackBuffer, QRect(srcX, srcY, width, height));
}

void TVTSkinPopupForm::Paint()
{
    UIGuarded(Site("TVTSkinPopupForm.Paint"), [&] {
        if (FBackBuffer.size() != size())
            FBackBuffer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        if (FBackBuffer.isNull())
            return;
        FBackBuffer.fill(ColorToQColor(FColor));
        QPainter graphics(&FBackBuffer);
        graphics.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect whole(0, 0, width(), height());
        const QRect client = whole.adjusted(2, 2, -2, -2);
        DrawCustomClient(graphics, client, whole);
        DrawCustomBorder(graphics, client, whole);
    });
}

void TVTSkinPopupForm::paintEvent(QPaintEvent *)
{
    Paint();
    QPainter painter(this);
    painter.drawImage(0, 0, FBackBuffer);
    CreateRegion(true);
}

void TVTSkinPopupForm::DrawCustomClient(QPainter &graphics, const QRect &, const QRect &whole)
{
    graphics.fillRect(whole, Qt::white);
}

void TVTSkinPopupForm::DrawCustomBorder(QPainter &graphics, const QRect &, const QRect &whole)
{
    if (isMaximized() || !FBorderImage || FBorderImage->isNull())
        return;
    constexpr int band = 10; // the popup's frame: 10-pixel corners and bands
    const QImage &picture = *FBorderImage;
    const qreal dpr = picture.devicePixelRatio();
    for (const TFramePiece &piece : FramePieces(whole.size(), picture.size() / dpr, band)) {
        if (piece.Target.isEmpty() || piece.Source.isEmpty())
            continue;
        const QRectF source(piece.Source.x() * dpr, piece.Source.y() * dpr,
                            piece.Source.width() * dpr, piece.Source.height() * dpr);
        graphics.drawImage(piece.Target, picture, source);
    }
}

void TVTSkinPopupForm::CreateRegion(bool)
{
    const QRegion region = FormRegion(size(), isMaximized());
    if (mask() != region)
        setMask(region);
}

void TVTSkinPopupForm::AlphaHide()
{
    UIGuarded(Site("TVTSkinPopupForm.AlphaHide"), [&] {
        // Before the window exists there is nothing to make transparent:
        // the first showing is opaque at once.
        if (windowHandle() && !FAlphaHidden) {
            FAlphaHidden = true;
            setWindowOpacity(0.0);
        }
        DoAlphaHide();
    });
}

void TVTSkinPopupForm::AlphaShow()
{
    UIGuarded(Site("TVTSkinPopupForm.AlphaShow"), [&] {
        if (FAlphaHidden)
            FRevealTimer.start(RevealDelayMs, this);
        else
            DoAlphaShow();
        if (TVTPopupFormManager *manager = PopupFormManager())
            manager->StartIdleTimer();
    });
}

void TVTSkinPopupForm::OnRevealTimer()
{
    UIGuarded(Site("TVTSkinPopupForm.WMTimer"), [&] {
        FRevealTimer.stop();
        if (FAlphaHidden) {
            FAlphaHidden = false;
            setWindowOpacity(1.0);
        }
        DoAlphaShow();
    });
}

void TVTSkinPopupForm::DoAlphaHide()
{
    if (FShadowForm && FShadowForm->isVisible())
        FShadowForm->hide();
}

void TVTSkinPopupForm::DoAlphaShow()
{
    if (FShadowForm && !isMaximized()) {
        FShadowForm->ResizeWindow();
        FShadowForm->show();
    }
}

void TVTSkinPopupForm::showEvent(QShowEvent *event)
{
    TVTBasePopupForm::showEvent(event);
    if (event->spontaneous())
        return;
    UIGuarded(Site("TVTSkinPopupForm.CMShowingChanged"), [&] {
        if (!FShadowForm)
            FShadowForm = CreateShadowForm(this);
        AlphaShow();
    });
}

void TVTSkinPopupForm::hideEvent(QHideEvent *event)
{
    TVTBasePopupForm::hideEvent(event);
    if (!event->spontaneous())
        AlphaHide();
}

void TVTSkinPopupForm::resizeEvent(QResizeEvent *event)
{
    TVTBasePopupForm::resizeEvent(event);
    if (FShadowForm && FShadowForm->isVisible())
        FShadowForm->ResizeWindow();
    update();
}

void TVTSkinPopupForm::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == FRevealTimer.timerId())
        OnRevealTimer();
    else
        TVTBasePopupForm::timerEvent(event);
}

// ---- TVTPopupFormManager.

TVTPopupFormManager::TVTPopupFormManager()
{
    ForegroundWindow = [] { return QGuiApplication::focusWindow(); };
    CursorPos = []() -> std::optional<QPoint> { return QCursor::pos(); };
    FIdleTimer.setInterval(IdleTimerMs);
    connect(&FIdleTimer, &QTimer::timeout, this,
            UIGuard(Site("TVTPopupFormManager.OnIdleTimer"), [this] { OnIdleTimer(); }));
    OpenMouseHook();
}

TVTPopupFormManager::~TVTPopupFormManager()
{
    FIdleTimer.stop();
    CloseMouseHook();
    ClosePopupForms();
}

QList<TVTBasePopupForm *> TVTPopupFormManager::PopupForms() const
{
    QList<TVTBasePopupForm *> forms;
    for (const QPointer<TVTBasePopupForm> &form : FPopupForms)
        if (form)
            forms.append(form);
    return forms;
}

void TVTPopupFormManager::Register(TVTBasePopupForm *form)
{
    if (form && !FPopupForms.contains(form))
        FPopupForms.append(form);
}

void TVTPopupFormManager::Unregister(TVTBasePopupForm *form)
{
    // Dead entries go too: a form being destroyed is no longer a popup.
    FPopupForms.removeIf(
        [form](const QPointer<TVTBasePopupForm> &entry) { return !entry || entry.data() == form; });
}

void TVTPopupFormManager::OpenMouseHook()
{
    if (FHookOpen || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    FHookOpen = true;
}

void TVTPopupFormManager::CloseMouseHook()
{
    if (!FHookOpen)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    FHookOpen = false;
}

bool TVTPopupFormManager::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::NonClientAreaMouseButtonPress)
        return false;
    // A press reaches the window and then each widget on its way; act on
    // the window's hop, or on a press sent to a widget directly. Acting
    // twice would do nothing more: closed popups have left the list.
    if (!watched->isWindowType() && !(watched->isWidgetType() && !event->spontaneous()))
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (!(mouse->button() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)))
        return false;
    UIGuarded(Site("PopupMenuMouseHookProc"),
              [&] { OnPopupMenuMouseHook(mouse->globalPosition().toPoint()); });
    return false; // never swallows the press
}

void TVTPopupFormManager::OnPopupMenuMouseHook(const QPoint &global)
{
    if (!MouseOnPopupForms(global))
        ClosePopupForms();
}

void TVTPopupFormManager::customEvent(QEvent *event)
{
    if (event->type() == HidePopupFormsEvent)
        UIGuarded(Site("TVTPopupFormManager.WndProc"), [&] { HidePopupForms(); });
    else if (event->type() == ClosePopupFormsEvent)
        UIGuarded(Site("TVTPopupFormManager.WndProc"), [&] { ClosePopupForms(); });
}

void TVTPopupFormManager::HidePopupForms()
{
    UIGuarded(Site("TVTPopupFormManager.HidePopupForms"), [&] {
        const QList<QPointer<TVTBasePopupForm>> forms = FPopupForms;
        for (qsizetype i = forms.size() - 1; i >= 0; --i)
            if (forms[i])
                forms[i]->hide();
    });
}

bool TVTPopupFormManager::KeptByBusyChild(const TVTBasePopupForm *form) const
{
    for (const QPointer<TVTBasePopupForm> &other : FPopupForms) {
        if (!other || other == form || other->AutoClose())
            continue;
        for (const QObject *p = other->parent(); p; p = p->parent())
            if (p == form)
                return true;
    }
    return false;
}

void TVTPopupFormManager::ClosePopupForms()
{
    StopIdleTimer();
    for (qsizetype i = FPopupForms.size() - 1; i >= 0; --i) {
        // A close may have taken others out of the list.
        if (i >= FPopupForms.size())
            continue;
        const QPointer<TVTBasePopupForm> form = FPopupForms[i];
        if (!form || !form->AutoClose() || KeptByBusyChild(form))
            continue;
        UIGuarded(Site("TVTPopupFormManager.ClosePopupForms"), [&] {
            form->hide();
            form->WillClose();
        });
        // Freed even when WillClose failed: a hidden popup nobody closes
        // again would only leak.
        if (form) {
            Unregister(form);
            form->deleteLater();
        }
    }
}

void TVTPopupFormManager::PostClosePopupForms()
{
    QCoreApplication::postEvent(this, new QEvent(ClosePopupFormsEvent));
}

void TVTPopupFormManager::StartIdleTimer()
{
    FLastForegroundWnd = ForegroundWindow ? ForegroundWindow() : nullptr;
    if (!FIdleTimer.isActive())
        FIdleTimer.start();
}

void TVTPopupFormManager::StopIdleTimer()
{
    FIdleTimer.stop();
}

bool TVTPopupFormManager::MouseOnPopupForms(const QPoint &point) const
{
    for (const QPointer<TVTBasePopupForm> &form : FPopupForms)
        if (form && form->isVisible() && form->frameGeometry().contains(point))
            return true;
    return false;
}

bool TVTPopupFormManager::FindFocusedControl(const QWidget *control)
{
    const QWidget *focus = QApplication::focusWidget();
    return control && focus && (focus == control || control->isAncestorOf(focus));
}

void TVTPopupFormManager::OnIdleTimer()
{
    const QList<TVTBasePopupForm *> forms = PopupForms();
    if (forms.isEmpty())
        return;
    const std::optional<QPoint> cursor = CursorPos ? CursorPos() : std::nullopt;
    if (!cursor || MouseOnPopupForms(*cursor))
        return;
    for (const TVTBasePopupForm *form : forms)
        if (FindFocusedControl(form)) {
            FLastForegroundWnd = nullptr;
            return;
        }
    QWindow *foreground = ForegroundWindow ? ForegroundWindow() : nullptr;
    if (foreground == FLastForegroundWnd.data())
        return;
    FLastForegroundWnd = foreground;
    HidePopupForms();
    PostClosePopupForms();
}
