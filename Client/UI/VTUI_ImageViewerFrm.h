#pragma once
// Unit VTUI_ImageViewerFrm: a picture from a chat opened in a borderless
// window of its own, over a rounded skin frame, scaled to fit the screen,
// with a close button in the top-right corner; GIF pictures play. One
// viewer per file (the names compared without regard to case): opening a
// file that is shown brings its window forward; closing a viewer (its
// button, or Escape) only hides it until the next open or
// CloseAllImageViewerForms (logout, program end).

#include "VTUI_AnimatedImage.h"
#include "VTUI_Resource.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

inline constexpr const char *VTUI_ImageViewerFrmUnit = "VTUI_ImageViewerFrm";

// How a picture of a size fits a screen of width screenWidth whose work area
// is workHeight high: the zoom in percent, the picture's shown size and the
// window's size (an 18-pixel frame around the picture, 64 pixels at least
// either way, a tiny picture in a 100 by 100 window).
struct TImageViewerFit {
    int Zoom = 100;
    QSize Shown;
    QSize Window;
    friend bool operator==(const TImageViewerFit &, const TImageViewerFit &) = default;
};
TImageViewerFit FitImageViewer(const QSize &picture, int screenWidth, int workHeight);

class TfrmImageViewer : public QWidget
{
public:
    static constexpr int FrameInset = 18;
    static constexpr int AnimationIntervalMs = 10;

    TfrmImageViewer();
    ~TfrmImageViewer() override;

    // Reads the picture and sizes and places the window for the screen and
    // work area; false (and nothing changed) when the file is no picture.
    bool LoadFromFile(const QString &fileName, const QRect &screen, const QRect &workArea);

    const QString &FileName() const { return FFileName; }
    int Zoom() const { return FFit.Zoom; }
    const TImageViewerFit &Fit() const { return FFit; }
    bool IsGif() const { return FIsGif; }
    const AnimatedImage &Image() const { return FImage; }
    bool AnimationRunning() const { return FAnimationTimer.isActive(); }
    int FrameIndex() const { return FImage.FrameIndex(); }
    bool CloseHover() const { return FCloseHover; }
    bool ClosePressed() const { return FClosePressed; }
    // The close button: the size of its picture at the top-right corner;
    // empty without the picture.
    QRect CloseButtonRect() const;
    // The window's face: frame, picture and close button.
    QImage Render() const;
    // One step of the animation by elapsedMs of time.
    void OnAnimationTimer(qint64 elapsedMs);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Escape closes the viewer (VTUI_DialogKeys.h).
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void StartAnimation();
    void UpdateMask();
    void SetCloseHover(bool value);

    QString FFileName;
    AnimatedImage FImage;
    TImageViewerFit FFit;
    bool FIsGif = false;
    bool FCloseHover = false;
    bool FClosePressed = false;
    TBitmapPtr FBackground, FCloseBG, FCloseMouseOver, FCloseNormal, FClosePushed;
    QTimer FAnimationTimer;
    QElapsedTimer FLastTick;
    // A drag the window system did not take: the press in window coordinates.
    bool FManualMove = false;
    QPoint FDragOffset;
};

// Opens a viewer for the picture file or brings the open one forward; the
// viewer, or nullptr (reported) when the file is no picture: then no window
// is made or kept.
TfrmImageViewer *OpenImageViewerForm(const QString &fileName);
// The registered viewer of a file (any letter case), or nullptr.
TfrmImageViewer *FindImageViewerForm(const QString &fileName);
int ImageViewerFormCount();
// Frees every registered viewer.
void CloseAllImageViewerForms();
