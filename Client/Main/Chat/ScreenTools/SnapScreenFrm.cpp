#include "SnapScreenFrm.h"

#include "DesktopAccess.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTException.h"
#include "VTUI_Btns.h"
#include "VTUI_NestedLoops.h"
#include "VTUI_ObjectNames.h"
#include "VTUI_Panels.h"
#include "VTUI_RichEditClipboard.h"
#include "VTUI_WindowShow.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWheelEvent>

namespace
{

constexpr QSize ToolPanelSize{332, 28};
constexpr int ToolPanelGap = 6;
constexpr int HandleSize = 6;
constexpr int HandleReach = 5;
constexpr int SelectThreshold = 5;
constexpr int MinSide = 6;
constexpr int JpegQuality = 85;

TErrorSite Site(const char *method)
{
    return TErrorSite{MainPackage, SnapScreenFrmUnit, method};
}

// Rectangles with exclusive right and bottom edges.
QRect Zone(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// The cursor of each hit zone 1 to 9.
constexpr TSnapCursor ZoneCursors[] = {
    TSnapCursor::SizeNWSE, TSnapCursor::SizeNS,   TSnapCursor::SizeNESW,
    TSnapCursor::SizeWE,   TSnapCursor::SizeNWSE, TSnapCursor::SizeNS,
    TSnapCursor::SizeNESW, TSnapCursor::SizeWE,   TSnapCursor::SizeAll,
};

bool MovesLeft(int kind)
{
    return kind == 1 || kind == 7 || kind == 8;
}
bool MovesTop(int kind)
{
    return kind == 1 || kind == 2 || kind == 3;
}
bool MovesRight(int kind)
{
    return kind == 3 || kind == 4 || kind == 5;
}
bool MovesBottom(int kind)
{
    return kind == 5 || kind == 6 || kind == 7;
}

// The picture as a JPEG at path; raises when it cannot be written.
void WriteJpeg(const QImage &picture, const QString &path)
{
    QImageWriter writer(path, "jpg");
    writer.setQuality(JpegQuality);
    if (writer.write(picture))
        return;
    QFile::remove(path);
    throw Exception(QStringLiteral("Cannot write \"%1\": %2").arg(path, writer.errorString()));
}

} // namespace

TfrmSnapScreen::TfrmSnapScreen(const QImage &screen, QWidget *parent)
    : TVTDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FScreen(screen)
{
    setObjectName(QStringLiteral("frmSnapScreen"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Over the primary screen, wherever it lies on the desktop.
    const QScreen *primary = QGuiApplication::primaryScreen();
    setGeometry(QRect(primary ? primary->geometry().topLeft() : QPoint(0, 0), ScreenSize()));
    CreateToolBar();
    ChangeZoomSize(100, false);
}

TfrmSnapScreen::~TfrmSnapScreen() = default;

QSize TfrmSnapScreen::ScreenSize() const
{
    return FScreen.deviceIndependentSize().toSize();
}

void TfrmSnapScreen::CreateToolBar()
{
    pnlTool = new TVTPanel(this);
    pnlTool->setObjectName(QStringLiteral("pnlTool"));
    pnlTool->resize(ToolPanelSize);
    pnlTool->hide();
    pnlTool->installEventFilter(this);
    pnlTool->OnCustomPaint = [](QObject *, QPainter &painter, const QRect &rect) {
        painter.fillRect(rect.adjusted(2, 2, -2, -2), QColor(0xDE, 0xEE, 0xFF));
        painter.setPen(QPen(QColor(0x00, 0x80, 0xFF), 1));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    };
    struct TToolButtonPlace {
        const char *Name;
        int Left;
        TSnapIcon Icon;
        const char16_t *Hint;
    };
    static constexpr TToolButtonPlace Tools[] = {
        {"btnDefault", 6, TSnapIcon::Pointer, u"选择"},
        {"btnRectangle", 32, TSnapIcon::Rectangle, u"矩形"},
        {"btnEllipse", 59, TSnapIcon::Ellipse, u"椭圆"},
        {"btnArrow", 86, TSnapIcon::Arrow, u"箭头"},
        {"btnBrush", 113, TSnapIcon::Brush, u"画刷"},
        {"btnText", 140, TSnapIcon::Text, u"文字"},
        {"btnUndo", 167, TSnapIcon::Undo, u"撤销"},
        {"btnSaveAs", 195, TSnapIcon::Save, u"另存为"},
    };
    std::vector<TVTSpeedButton *> buttons;
    for (const TToolButtonPlace &place : Tools) {
        auto *button = new TVTSpeedButton(pnlTool);
        button->setObjectName(QLatin1String(place.Name));
        button->SetIcon(SnapIcon(place.Icon));
        button->SetTabStop(false);
        button->setToolTip(QString::fromUtf16(place.Hint));
        button->setGeometry(place.Left, 3, 24, 22);
        buttons.push_back(button);
    }
    for (int tool = 0; tool <= static_cast<int>(TSnapTool::Text); ++tool) {
        TVTSpeedButton *button = buttons[tool];
        button->SetHoldDown(true);
        FToolButtons.push_back(button);
        button->OnClick = [this, button, tool](QObject *) {
            Guarded(Site("TfrmSnapScreen.ToolButtonClick"), [&] {
                // The default and text tools are chosen by every click; the
                // others toggle back to the default one.
                const bool keep = tool == 0 || tool == static_cast<int>(TSnapTool::Text);
                ChangeToolButtonState(keep || button->Down() ? static_cast<TSnapTool>(tool)
                                                             : TSnapTool::Default);
            });
        };
    }
    buttons[6]->OnClick = [this](QObject *) {
        Guarded(Site("TfrmSnapScreen.btnUndoClick"), [&] { Undo(); });
    };
    buttons[7]->OnClick = [this](QObject *) {
        Guarded(Site("TfrmSnapScreen.btnSaveAsClick"), [&] { SaveAs(); });
    };
    const auto bitButton = [this](const char *name, int left, TSnapIcon icon,
                                  const QString &caption) {
        auto *button = new TVTBitBtn(pnlTool);
        button->setObjectName(QLatin1String(name));
        button->SetStyleName(QStringLiteral("1"));
        button->SetTabStop(false);
        button->SetIcon(SnapIcon(icon));
        button->SetCaption(caption);
        button->setGeometry(left, 3, 50, 22);
        return button;
    };
    bitButton("btnCancel", 221, TSnapIcon::Cancel, QStringLiteral(u"取消"))->OnClick =
        [this](QObject *) { reject(); };
    bitButton("btnOK", 276, TSnapIcon::Ok, QStringLiteral(u"完成"))->OnClick = [this](QObject *) {
        Guarded(Site("TfrmSnapScreen.btnOKClick"), [&] { Finish(); });
    };
    ChangeToolButtonState(TSnapTool::Default);
}

void TfrmSnapScreen::ChangeToolButtonState(TSnapTool tool)
{
    FTool = tool;
    for (size_t i = 0; i < FToolButtons.size(); ++i)
        FToolButtons[i]->SetDown(static_cast<TSnapTool>(i) == tool);
}

void TfrmSnapScreen::ChangeZoomSize(int zoom, bool repaint)
{
    FZoom = zoom;
    const QSize screen = ScreenSize();
    FZoomedWidth = screen.width() * zoom / 100;
    FZoomedHeight = screen.height() * zoom / 100;
    // Every step re-centres the picture and forgets the panning.
    FImageLeft = (width() - FZoomedWidth) / 2;
    FImageTop = (height() - FZoomedHeight) / 2;
    if (repaint)
        update();
}

int TfrmSnapScreen::HitSelectRectIndex(const QPoint &point)
{
    if (!FHasSelection || FSelecting)
        return 0;
    if (FTool != TSnapTool::Default) {
        FCursor.Change(TSnapCursor::Cross2);
        return 0;
    }
    const int x = FSelection.x(), y = FSelection.y();
    const int w = FSelection.width(), h = FSelection.height();
    const int mx = x + (w - HandleSize) / 2, my = y + (h - HandleSize) / 2;
    const QRect zones[] = {
        Zone(x - HandleReach, y - HandleReach, x + 1, y + 1),
        Zone(mx, y - HandleReach, mx + HandleSize, y + 1),
        Zone(x + w, y - HandleReach, x + w + HandleSize, y + 1),
        Zone(x + w, my, x + w + HandleSize, my + HandleSize),
        Zone(x + w, y + h, x + w + HandleSize, y + h + HandleSize),
        Zone(mx, y + h, mx + HandleSize, y + h + HandleSize),
        Zone(x - HandleReach, y + h, x + 1, y + h + HandleSize),
        Zone(x - HandleReach, my, x + 1, my + HandleSize),
        Zone(x, y, x + w, y + h),
    };
    for (int i = 0; i < 9; ++i)
        if (zones[i].contains(point)) {
            FCursor.Change(ZoneCursors[i]);
            return i + 1;
        }
    if (PtInToolPanel(point))
        FCursor.Change(TSnapCursor::Arrow);
    else
        FCursor.Change(FPanning ? TSnapCursor::Hand2 : TSnapCursor::Hand1);
    return 0;
}

bool TfrmSnapScreen::PtInToolPanel(const QPoint &point) const
{
    return pnlTool->isVisible() && pnlTool->geometry().contains(point);
}

void TfrmSnapScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Asked for (a button, a menu, the hot key): over everything, with the
    // keyboard, the window worked in until it closes.
    ShowAsked(*this);
    FCursor.Change(TSnapCursor::Cross);
}

void TfrmSnapScreen::hideEvent(QHideEvent *event)
{
    FCursor.Restore();
    QDialog::hideEvent(event);
}

bool TfrmSnapScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pnlTool && event->type() == QEvent::Enter)
        FCursor.Change(TSnapCursor::Arrow);
    return QDialog::eventFilter(watched, event);
}

void TfrmSnapScreen::keyPressEvent(QKeyEvent *event)
{
    // Esc belongs to an edit being typed in.
    if (event->key() == Qt::Key_Escape && TextEditHasFocus())
        return;
    TVTDialog::keyPressEvent(event);
}

bool TfrmSnapScreen::TextEditHasFocus() const
{
    const QWidget *focused = focusWidget();
    return focused && focused->hasFocus() &&
           std::any_of(FItems.begin(), FItems.end(),
                       [&](const auto &item) { return item->Edit() == focused; });
}

void TfrmSnapScreen::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Guarded(Site("TfrmSnapScreen.FormMouseDown"),
                [&] { MouseDown(event->position().toPoint()); });
}

void TfrmSnapScreen::mouseMoveEvent(QMouseEvent *event)
{
    Guarded(Site("TfrmSnapScreen.FormMouseMove"), [&] { MouseMove(event->position().toPoint()); });
}

void TfrmSnapScreen::mouseReleaseEvent(QMouseEvent *event)
{
    Guarded(Site("TfrmSnapScreen.FormMouseUp"),
            [&] { MouseUp(event->button(), event->position().toPoint()); });
}

void TfrmSnapScreen::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && FHasSelection)
        Guarded(Site("TfrmSnapScreen.FormDblClick"), [&] { Finish(); });
    else
        mousePressEvent(event);
}

void TfrmSnapScreen::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Toward the user zooms in.
    if (delta < 0 && FZoom < MaxZoom)
        ChangeZoomSize(std::min(FZoom + ZoomStep, MaxZoom), true);
    else if (delta > 0 && FZoom > MinZoom)
        ChangeZoomSize(std::max(FZoom - ZoomStep, MinZoom), true);
}

void TfrmSnapScreen::MouseDown(const QPoint &point)
{
    CloseAllTextEdits();
    if (!FHasSelection) {
        if (!FSelecting) {
            FSelecting = true;
            FSelectAnchor = FSelectLast = point;
        }
        return;
    }
    if (FTool != TSnapTool::Default) {
        FDrawing = true;
        FDrawStart = FDrawEnd = point;
        return;
    }
    const int hit = HitSelectRectIndex(point);
    if (hit == 0) {
        FDragKind = 0;
        FDragLast = {};
        if (!FPanning) {
            FPanning = true;
            FPanLast = point;
            HitSelectRectIndex(point);
        }
    } else if (FDragKind == 0) {
        FDragKind = hit;
        FDragLast = point;
    }
}

void TfrmSnapScreen::MouseMove(const QPoint &point)
{
    if (FSelecting) {
        if (point == FSelectLast)
            return;
        FSelectLast = point;
        FSelection = SpannedRect(FSelectAnchor, point);
        // Once there, the selection stays, however small the drag makes it.
        if (FSelection.width() > SelectThreshold && FSelection.height() > SelectThreshold)
            FHasSelection = true;
        update();
        return;
    }
    if (FDrawing) {
        FDrawEnd = point;
        FStrokePoints.append(point);
        update();
        return;
    }
    if (FDragKind == 0)
        HitSelectRectIndex(point);
    else
        DragSelection(point);
    if (FPanning) {
        FImageLeft += point.x() - FPanLast.x();
        FImageTop += point.y() - FPanLast.y();
        FPanLast = point;
        update();
    }
}

void TfrmSnapScreen::DragSelection(const QPoint &point)
{
    const int dx = point.x() - FDragLast.x(), dy = point.y() - FDragLast.y();
    QRect &sel = FSelection;
    if (FDragKind == 9) {
        // Not held on the screen: the area may leave it.
        sel.translate(dx, dy);
    } else {
        if (MovesLeft(FDragKind) && sel.width() - dx >= MinSide)
            sel.setLeft(sel.left() + dx);
        if (MovesTop(FDragKind) && sel.height() - dy >= MinSide)
            sel.setTop(sel.top() + dy);
        if (MovesRight(FDragKind) && sel.width() + dx >= MinSide)
            sel.setWidth(sel.width() + dx);
        if (MovesBottom(FDragKind) && sel.height() + dy >= MinSide)
            sel.setHeight(sel.height() + dy);
    }
    FDragLast = point;
    update();
}

void TfrmSnapScreen::MouseUp(Qt::MouseButton button, const QPoint &point)
{
    if (FSelecting) {
        FSelecting = false;
        FSelectAnchor = FSelectLast = {};
    }
    if (FDrawing) {
        FDrawing = false;
        AddToolGraphicItem();
        FDrawStart = FDrawEnd = {};
        FStrokePoints.clear();
    }
    FDragKind = 0;
    FDragLast = {};
    FPanning = false;
    FPanLast = {};
    HitSelectRectIndex(point);
    if (FHasSelection && !pnlTool->isVisible()) {
        PlaceToolPanel();
        pnlTool->show();
    }
    if (button == Qt::RightButton)
        reject();
}

void TfrmSnapScreen::AddToolGraphicItem()
{
    if (FTool == TSnapTool::Default)
        return;
    const auto kind = static_cast<TGraphicKind>(static_cast<int>(FTool) - 1);
    FItems.push_back(std::make_unique<TToolGraphicItem>(
        TGraphicShape{kind, FDrawStart, FDrawEnd, FStrokePoints, {}}));
    if (kind == TGraphicKind::Text) {
        FItems.back()->CreateEdit(this, [this] { update(); });
        ChangeToolButtonState(TSnapTool::Default);
    }
}

void TfrmSnapScreen::CloseAllTextEdits()
{
    for (const auto &item : FItems)
        item->CloseEdit();
}

void TfrmSnapScreen::Undo()
{
    if (FItems.empty())
        return;
    FItems.pop_back();
    update();
}

void TfrmSnapScreen::PlaceToolPanel()
{
    const QSize screen = ScreenSize();
    const int left = std::max(0, std::min(FSelection.x(), screen.width() - ToolPanelSize.width()));
    const int bottom = FSelection.y() + FSelection.height();
    // Above the area near the screen's bottom, even past the screen's top.
    const int top = bottom < screen.height() - ToolPanelSize.height() - ToolPanelGap
                        ? bottom + ToolPanelGap
                        : FSelection.y() - ToolPanelSize.height() - ToolPanelGap;
    if (pnlTool->pos() != QPoint(left, top))
        pnlTool->move(left, top);
}

void TfrmSnapScreen::Finish()
{
    if (!FHasSelection)
        return;
    FResultFileName = CreateImageFile(QString());
    if (FResultFileName.isEmpty() || !QFile::exists(FResultFileName)) {
        FResultFileName.clear();
        reject();
    } else {
        accept();
    }
}

void TfrmSnapScreen::SaveAs()
{
    QString chosen = ShellPrompts().ChooseSaveFile(
        this, QStringLiteral(u"另存为"), QStringLiteral(u"未命名"), QStringLiteral("*.jpg"));
    if (chosen.trimmed().isEmpty())
        return;
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".jpg");
    // A write that failed gives no name: an older file of that name must
    // not stand in for the picture.
    FResultFileName = CreateImageFile(chosen);
    if (FResultFileName.isEmpty())
        reject();
    else
        accept();
}

QString TfrmSnapScreen::CreateImageFile(const QString &fileName)
{
    return Guarded(Site("TfrmSnapScreen.CreateImageFile"), [&] {
        const QImage picture = SelectionPicture();
        const QString name = fileName.trimmed();
        QString written = name;
        if (name.isEmpty())
            written = SavePastedImage(picture);
        else
            WriteJpeg(picture, name);
        if (!written.isEmpty())
            QGuiApplication::clipboard()->setImage(picture);
        return written;
    });
}

QRect PrimaryScreenPart(const QSize &grabSize, const QRect &desktop, const QRect &primary,
                        qreal ratio)
{
    const QRect grab(QPoint(0, 0), grabSize);
    // A grab of the primary screen alone is taken whole.
    if (grabSize == (QSizeF(primary.size()) * ratio).toSize())
        return grab;
    const QPointF at = QPointF(primary.topLeft() - desktop.topLeft()) * ratio;
    const QSizeF size = QSizeF(primary.size()) * ratio;
    return QRectF(at, size).toAlignedRect().intersected(grab);
}

QString ShowSnapScreen()
{
    // One tool at a time: the hot key pressed while it shows is not a new
    // capture (the picture would hold the tool).
    static bool running = false;
    if (running)
        return QString();
    return Guarded(Site("ShowSnapScreen"), [] {
        const QScopedValueRollback guard(running, true);
        const std::shared_ptr<TDesktopAccess> desktop = DesktopAccess();
        QImage screen = desktop ? desktop->CaptureScreen() : QImage();
        if (screen.isNull())
            return QString();
        if (const QScreen *primary = QGuiApplication::primaryScreen()) {
            // On several monitors the tool covers the primary one only.
            const QRect part = PrimaryScreenPart(screen.size(), primary->virtualGeometry(),
                                                 primary->geometry(), primary->devicePixelRatio());
            if (part.isEmpty())
                return QString();
            if (part != screen.rect())
                screen = screen.copy(part);
            screen.setDevicePixelRatio(primary->devicePixelRatio());
        }
        TfrmSnapScreen form(screen);
        // The tool belongs to no window: it covers the screen for whoever
        // asked (a chat's button, the global hot key), so its loop is its
        // own. Owned by the window that merely had the keyboard when it
        // opened (the login window, freed just after the main window shows),
        // it would vanish with that window; a log-off still ends it.
        return ExecDialog(form, &form) == QDialog::Accepted ? form.ResultFileName() : QString();
    });
}
