#pragma once
// Unit SnapScreenFrm: the screen-capture tool. A frozen picture of the
// primary screen fills a borderless topmost window; the user drags out an
// area, may zoom (wheel) and pan the picture, move and resize the area and
// annotate it, and finishes by writing the area as a JPEG file that also
// goes on the clipboard. Cancel, Esc and any right-button release end it
// without a result. The window works in device-independent pixels; the
// picture carries its device-pixel ratio.

#include "SnapScreenGraphics.h"
#include "SnapScreenPictures.h"
#include "VTUI_DialogKeys.h"

#include <QImage>

#include <memory>
#include <vector>

class TVTBaseButton;
class TVTPanel;

inline constexpr const char *SnapScreenFrmUnit = "SnapScreenFrm";

class TfrmSnapScreen : public TVTDialog
{
public:
    static constexpr int MinZoom = 10;
    static constexpr int MaxZoom = 300;
    static constexpr int ZoomStep = 10;

    // screen: the picture taken before the window shows (so it is never
    // part of it); the window covers the picture's logical size.
    explicit TfrmSnapScreen(const QImage &screen, QWidget *parent = nullptr);
    ~TfrmSnapScreen() override;

    // The file written by the finish, empty without one.
    const QString &ResultFileName() const { return FResultFileName; }
    // Writes the area at the current zoom with the drawings (no darkening)
    // to fileName, or to a new "{GUID}.jpg" of the user's private picture
    // folder when it is blank, and puts the same picture on the clipboard.
    // The name written; empty when nothing could be written.
    QString CreateImageFile(const QString &fileName);
    // The picture CreateImageFile writes.
    QImage SelectionPicture() const;

    int Zoom() const { return FZoom; }
    void ChangeZoomSize(int zoom, bool repaint);
    QRect ImageRect() const { return {FImageLeft, FImageTop, FZoomedWidth, FZoomedHeight}; }
    bool HasSelection() const { return FHasSelection; }
    QRect Selection() const { return FSelection; }
    TSnapTool Tool() const { return FTool; }
    void ChangeToolButtonState(TSnapTool tool);
    const std::vector<std::unique_ptr<TToolGraphicItem>> &Items() const { return FItems; }
    TVTPanel *ToolPanel() const { return pnlTool; }
    TSnapCursor Cursor() const { return FCursor.Current(); }

    // 0 none, 1 to 8 a handle (clockwise from the top-left), 9 inside.
    int HitSelectRectIndex(const QPoint &point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateToolBar();
    void MouseDown(const QPoint &point);
    void MouseMove(const QPoint &point);
    void MouseUp(Qt::MouseButton button, const QPoint &point);
    void DragSelection(const QPoint &point);
    void Finish();
    void SaveAs();
    void Undo();
    void AddToolGraphicItem();
    void CloseAllTextEdits();
    bool TextEditHasFocus() const;
    bool PtInToolPanel(const QPoint &point) const;
    void PlaceToolPanel();
    // Painting (SnapScreenFrm_Paint.cpp).
    void DrawScreen(QPainter &painter) const;
    void DrawToolGraphics(QPainter &painter) const;
    void DrawBorder(QPainter &painter) const;
    QSize ScreenSize() const;

    QImage FScreen;
    int FZoom = 100;
    int FZoomedWidth = 0;
    int FZoomedHeight = 0;
    int FImageLeft = 0;
    int FImageTop = 0;
    QRect FSelection;
    bool FHasSelection = false;
    bool FSelecting = false;
    QPoint FSelectAnchor;
    QPoint FSelectLast;
    int FDragKind = 0;
    QPoint FDragLast;
    bool FPanning = false;
    QPoint FPanLast;
    TSnapTool FTool = TSnapTool::Default;
    bool FDrawing = false;
    QPoint FDrawStart;
    QPoint FDrawEnd;
    QVector<QPoint> FStrokePoints;
    std::vector<std::unique_ptr<TToolGraphicItem>> FItems;
    QString FResultFileName;
    TScopedOverrideCursor FCursor;

    TVTPanel *pnlTool = nullptr;
    std::vector<TVTBaseButton *> FToolButtons; // by TSnapTool
};

// Runs the tool modally over a picture of the primary screen taken first;
// the file name written, empty when cancelled or when there is no screen.
QString ShowSnapScreen();

// The part of a grab of the whole desktop (grabSize device pixels, the
// virtual desktop's origin at its top-left corner) that shows the primary
// screen, whose geometry is in device-independent pixels at ratio.
QRect PrimaryScreenPart(const QSize &grabSize, const QRect &desktop, const QRect &primary,
                        qreal ratio);
