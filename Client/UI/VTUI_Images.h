#pragma once
// Unit VTUI_Images: the image box, which shows one picture (every face and
// photo of the program) inside an optional skinned frame that lights up
// under the pointer, on a white background, in grey for a user who is
// offline, and plays GIF pictures; and the start button of the main window,
// whose lit picture fades in under the pointer and stays lit while the
// start menu is open.

#include "VTUI_AnimatedImage.h"
#include "VTUI_CustomControl.h"
#include "VTUI_Resource.h"

#include <QElapsedTimer>
#include <QTimer>

inline constexpr const char *VTUI_ImagesUnit = "VTUI_Images";

class TVTImageBox : public TVTCustomControl
{
public:
    static constexpr int AnimationIntervalMs = 10;
    static constexpr int DefaultFrameSize = 5;

    explicit TVTImageBox(QWidget *parent = nullptr);
    ~TVTImageBox() override;

    // Loads a picture file; false (reported) and an empty box when it cannot
    // be read. A name ending in ".gif" (any case) starts the animation.
    bool LoadFromFile(const QString &fileName);
    // Keeps a copy of image (frames are shared, not duplicated); false for an
    // empty image.
    bool LoadFromGPImage(const AnimatedImage &image, bool animate);
    bool LoadFromGPImage(const QImage &image, bool animate);
    void ClearData();
    // Gives target a copy of the picture and of the animation wish; nothing
    // when this box is empty.
    void AssignTo(TVTImageBox &target) const;

    const AnimatedImage &Image() const { return FImage; }
    bool HasImage() const { return !FImage.IsEmpty(); }
    void SetAnimated(bool value);
    bool Animated() const { return FAnimated; }
    // A grey picture never animates.
    void SetGrayed(bool value);
    bool Grayed() const { return FGrayed; }
    bool AnimationRunning() const { return FAnimationTimer.isActive(); }
    int FrameIndex() const { return FImage.FrameIndex(); }

    const QString &StyleName() const { return FStyleName; }
    void SetStyleName(const QString &value);
    bool ShowFrame() const { return FShowFrame; }
    void SetShowFrame(bool value);
    bool ShowActiveFrame() const { return FShowActiveFrame; }
    void SetShowActiveFrame(bool value);
    bool WhiteBackground() const { return FWhiteBackground; }
    void SetWhiteBackground(bool value);
    int FrameSize() const { return FFrameSize; }
    void SetOnCustomPaint(TCustomPaintEvent handler);

    void LoadResources();
    // One step of the animation by elapsedMs of time; the timer calls it with
    // the time since its last tick.
    void OnDrawTimer(qint64 elapsedMs);

protected:
    void CustomPaint(QPainter &graphics, const QRect &rect) override;
    void DoMouseEnterEx() override;
    void DoMouseLeaveEx() override;
    // The frame picture as a nine-grid over rect's size from (0, 0).
    virtual void DrawFrame(QPainter &graphics, const TBitmapPtr &picture, const QRect &rect);
    void UpdateAnimationTimer();

private:
    AnimatedImage FImage;
    bool FAnimated = false;
    bool FGrayed = false;
    bool FShowFrame = true;
    bool FShowActiveFrame = true;
    bool FWhiteBackground = true;
    TCustomPaintEvent FOnCustomPaint;
    TBitmapPtr FFrameNormalImage;
    TBitmapPtr FFrameActiveImage;
    int FFrameSize = DefaultFrameSize;
    QString FStyleName = QStringLiteral("0");
    QTimer FAnimationTimer;
    QElapsedTimer FLastTick;
};

class TVTStartMenu : public TVTShadeCustomControl
{
public:
    explicit TVTStartMenu(QWidget *parent = nullptr);

    int ImageOffsetX() const { return FImageOffsetX; }
    void SetImageOffsetX(int value);
    int ImageOffsetY() const { return FImageOffsetY; }
    void SetImageOffsetY(int value);
    bool HoldActive() const { return FHoldActive; }
    void SetHoldActive(bool value);

    // The opacity of the lit picture now: 1 while held, fading in under the
    // pointer and out after it left.
    qreal ActiveOpacity() const;

    // Set by the main window from the resource package; repaint after.
    QImage ImageFrame;
    QImage ImageNormal;
    QImage ImageActive;

protected:
    void CustomPaint(QPainter &graphics, const QRect &rect) override;
    void DoMouseEnterEx() override;
    void DoMouseLeaveEx() override;

private:
    int FImageOffsetX = 0;
    int FImageOffsetY = 0;
    bool FHoldActive = false;
};

// The opacity of the start button's lit picture for its state.
qreal StartMenuActiveOpacity(bool holdActive, bool mouseIn, int shade);
