#include "VTUI_ImageViewerFrm.h"

#include "VTException.h"
#include "VTUI_DialogKeys.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_NestedLoops.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_WindowShow.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <memory>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_ImageViewerFrmUnit, method};
}

// The open viewers; read and changed under FormListLock only.
QList<QPointer<TfrmImageViewer>> &Viewers()
{
    static QList<QPointer<TfrmImageViewer>> viewers;
    return viewers;
}

TfrmImageViewer *FindLocked(const QString &fileName)
{
    for (const QPointer<TfrmImageViewer> &viewer : Viewers())
        if (viewer && viewer->FileName().compare(fileName, Qt::CaseInsensitive) == 0)
            return viewer.data();
    return nullptr;
}

constexpr int MinWindowSide = 64;
constexpr int TinyWindowSide = 100;
constexpr int MinSideGrowth = 40;

} // namespace

TImageViewerFit FitImageViewer(const QSize &picture, int screenWidth, int workHeight)
{
    TImageViewerFit fit;
    const qint64 w = std::max(picture.width(), 1);
    const qint64 h = std::max(picture.height(), 1);
    const int border = 2 * TfrmImageViewer::FrameInset;
    qint64 width = w, height = h;
    if (width > screenWidth) {
        width = screenWidth - border;
        height = h * width / w;
    }
    if (height > workHeight) {
        height = workHeight - border;
        width = height * w / h;
    }
    // Whole percent, truncated: exact in integers where a division of
    // reals could land just under a whole number.
    fit.Zoom = int(std::max<qint64>(width, 0) * 100 / w);
    fit.Shown = QSize(int(w * fit.Zoom / 100), int(h * fit.Zoom / 100));
    int W = fit.Shown.width() + border;
    int H = fit.Shown.height() + border;
    if (W < MinWindowSide && H < MinWindowSide) {
        W = H = TinyWindowSide;
    } else {
        if (W < MinWindowSide) {
            W = MinWindowSide;
            H += MinSideGrowth;
        }
        if (H < MinWindowSide) {
            W += MinSideGrowth;
            H = MinWindowSide;
        }
    }
    fit.Window = QSize(W, H);
    return fit;
}

// ---- TfrmImageViewer.

TfrmImageViewer::TfrmImageViewer()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    UIGuarded(Site("TfrmImageViewer.Create"), [&] {
        setAttribute(Qt::WA_TranslucentBackground);
        setMouseTracking(true);
        TResourceManager &resources = ResourceManager();
        FBackground = resources.GetImageByName(QStringLiteral("ImageViewer\\Background.png"));
        FCloseBG = resources.GetImageByName(QStringLiteral("ImageViewer\\BtnCloseBG.png"));
        FCloseMouseOver =
            resources.GetImageByName(QStringLiteral("ImageViewer\\BtnCloseMouseOver.png"));
        FCloseNormal = resources.GetImageByName(QStringLiteral("ImageViewer\\BtnCloseNormal.png"));
        FClosePushed = resources.GetImageByName(QStringLiteral("ImageViewer\\BtnClosePushed.png"));
        FAnimationTimer.setInterval(AnimationIntervalMs);
        QObject::connect(&FAnimationTimer, &QTimer::timeout,
                         UIGuard(Site("TfrmImageViewer.OnTimer"),
                                 [this] { OnAnimationTimer(FLastTick.restart()); }));
    });
}

TfrmImageViewer::~TfrmImageViewer()
{
    FAnimationTimer.stop();
    QMutexLocker lock(&FormListLock());
    Viewers().removeAll(this);
}

bool TfrmImageViewer::LoadFromFile(const QString &fileName, const QRect &screen,
                                   const QRect &workArea)
{
    return UIGuarded(Site("TfrmImageViewer.LoadFromFile"), [&] {
        AnimatedImage image;
        if (!image.LoadFromFile(fileName))
            return false;
        FFileName = fileName;
        FImage = std::move(image);
        FFit = FitImageViewer(FImage.Frame(0).size(), screen.width(), workArea.height());
        const QSize size = FFit.Window;
        setGeometry(screen.x() + (screen.width() - size.width()) / 2,
                    workArea.y() + (workArea.height() - size.height()) / 2, size.width(),
                    size.height());
        FIsGif =
            QFileInfo(fileName).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0;
        StartAnimation();
        update();
        return true;
    });
}

// Plays a file named and read as GIF, from its first frame, while shown.
void TfrmImageViewer::StartAnimation()
{
    FAnimationTimer.stop();
    if (!FIsGif || FImage.Format() != "gif")
        return;
    FImage.Rewind();
    if (!isVisible())
        return;
    FLastTick.start();
    FAnimationTimer.start();
}

void TfrmImageViewer::OnAnimationTimer(qint64 elapsedMs)
{
    UIGuarded(Site("TfrmImageViewer.OnTimer"), [&] {
        if (FImage.Advance(elapsedMs))
            update();
    });
}

QRect TfrmImageViewer::CloseButtonRect() const
{
    if (!FCloseNormal)
        return {};
    return QRect(QPoint(width() - FCloseNormal->width(), 0), FCloseNormal->size());
}

QImage TfrmImageViewer::Render() const
{
    return UIGuarded(Site("TfrmImageViewer.Paint"), [&] {
        QImage face(size(), QImage::Format_ARGB32_Premultiplied);
        face.fill(Qt::transparent);
        QPainter graphics(&face);
        graphics.setRenderHint(QPainter::SmoothPixmapTransform);
        if (FBackground)
            TSkinHelper::DrawBackground(graphics, *FBackground, rect(), {}, FrameInset);
        if (!FImage.IsEmpty()) {
            const QSize shown = FFit.Shown;
            const QRect target(
                QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
            graphics.setClipRect(rect().adjusted(FrameInset, FrameInset, -FrameInset, -FrameInset));
            graphics.drawImage(QRectF(target), FImage.CurrentFrame());
            graphics.setClipping(false);
        }
        const QRect button = CloseButtonRect();
        if (!button.isEmpty()) {
            if (FCloseBG)
                graphics.drawImage(button, *FCloseBG);
            const TBitmapPtr &look = !FCloseHover    ? FCloseNormal
                                     : FClosePressed ? FClosePushed
                                                     : FCloseMouseOver;
            if (look)
                graphics.drawImage(button, *look);
        }
        return face;
    });
}

void TfrmImageViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), Render());
}

// Without a compositor the clear corners would show black: the window is
// cut to the frame's shape (with one, the cut changes nothing).
void TfrmImageViewer::UpdateMask()
{
    if (!FBackground || size().isEmpty()) {
        clearMask();
        return;
    }
    QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    {
        QPainter graphics(&frame);
        TSkinHelper::DrawBackground(graphics, *FBackground, rect(), {}, FrameInset);
    }
    setMask(QBitmap::fromImage(frame.createAlphaMask()));
}

void TfrmImageViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UIGuarded(Site("TfrmImageViewer.Resize"), [&] { UpdateMask(); });
}

void TfrmImageViewer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    UIGuarded(Site("TfrmImageViewer.Show"), [&] {
        if (FIsGif && FImage.Format() == "gif" && !FAnimationTimer.isActive()) {
            FLastTick.start();
            FAnimationTimer.start();
        }
    });
}

// A hidden viewer does not keep ticking.
void TfrmImageViewer::hideEvent(QHideEvent *event)
{
    FAnimationTimer.stop();
    QWidget::hideEvent(event);
}

// Closing only hides: the next open of the same file shows it again.
void TfrmImageViewer::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}

void TfrmImageViewer::SetCloseHover(bool value)
{
    if (FCloseHover == value)
        return;
    FCloseHover = value;
    update();
}

void TfrmImageViewer::mousePressEvent(QMouseEvent *event)
{
    UIGuarded(Site("TfrmImageViewer.FormMouseDown"), [&] {
        event->accept();
        FClosePressed = true;
        if (CloseButtonRect().contains(event->position().toPoint())) {
            update();
            return;
        }
        FClosePressed = false;
        // The window system moves the window; where it cannot, we do.
        QWindow *window = windowHandle();
        FManualMove = !(window && window->startSystemMove());
        FDragOffset = event->position().toPoint();
    });
}

void TfrmImageViewer::mouseMoveEvent(QMouseEvent *event)
{
    UIGuarded(Site("TfrmImageViewer.FormMouseMove"), [&] {
        event->accept();
        if (FManualMove && (event->buttons() & Qt::LeftButton))
            move(event->globalPosition().toPoint() - FDragOffset);
        SetCloseHover(CloseButtonRect().contains(event->position().toPoint()));
    });
}

void TfrmImageViewer::mouseReleaseEvent(QMouseEvent *event)
{
    UIGuarded(Site("TfrmImageViewer.FormMouseUp"), [&] {
        event->accept();
        FManualMove = false;
        FClosePressed = false;
        update();
        if (FCloseHover)
            close();
    });
}

void TfrmImageViewer::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    SetCloseHover(false);
}

void TfrmImageViewer::keyPressEvent(QKeyEvent *event)
{
    UIGuarded(Site("TfrmImageViewer.FormKeyDown"), [&] {
        if (!CloseOnKey(*this, TClosingKeys::Escape, *event))
            QWidget::keyPressEvent(event);
    });
}

// No zooming.
void TfrmImageViewer::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

// ---- The registry.

TfrmImageViewer *OpenImageViewerForm(const QString &fileName)
{
    return UIGuarded(
        Site("OpenImageViewerForm"),
        [&]() -> TfrmImageViewer * {
            QMutexLocker lock(&FormListLock());
            if (TfrmImageViewer *viewer = FindLocked(fileName)) {
                ShowAsked(*viewer);
                return viewer;
            }
            QScreen *screen = QGuiApplication::primaryScreen();
            if (!screen)
                throw Exception(QStringLiteral("No screen to show a picture on."));
            // Read before anything is registered or shown: a file that is no
            // picture leaves nothing behind.
            auto viewer = std::make_unique<TfrmImageViewer>();
            if (!viewer->LoadFromFile(fileName, screen->geometry(), screen->availableGeometry()))
                throw Exception(QStringLiteral("Cannot open the picture \"%1\".").arg(fileName));
            Viewers().append(viewer.get());
            TfrmImageViewer *shown = viewer.release();
            ShowAsked(*shown);
            shown->update();
            return shown;
        },
        static_cast<TfrmImageViewer *>(nullptr));
}

TfrmImageViewer *FindImageViewerForm(const QString &fileName)
{
    QMutexLocker lock(&FormListLock());
    return FindLocked(fileName);
}

int ImageViewerFormCount()
{
    QMutexLocker lock(&FormListLock());
    Viewers().removeAll(nullptr);
    return int(Viewers().size());
}

void CloseAllImageViewerForms()
{
    QMutexLocker lock(&FormListLock());
    while (!Viewers().isEmpty()) {
        const QPointer<TfrmImageViewer> viewer = Viewers().takeFirst();
        UIGuarded(Site("CloseAllImageViewerForms"), [&] { FreeWindow(viewer.data()); });
    }
}
