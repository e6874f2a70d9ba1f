#include "VTUI_Images.h"

#include "VTException.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_ImagesUnit, method};
}

constexpr int FrameCornerSize = 8;

} // namespace

// ---- TVTImageBox.

TVTImageBox::TVTImageBox(QWidget *parent) : TVTCustomControl(parent)
{
    UIGuarded(Site("TVTImageBox.Create"), [&] {
        FColor = clWhite;
        resize(80, 80);
        FAnimationTimer.setInterval(AnimationIntervalMs);
        QObject::connect(&FAnimationTimer, &QTimer::timeout,
                         UIGuard(Site("TVTImageBox.OnDrawTimer"), [this] {
                             const qint64 elapsed = FLastTick.restart();
                             OnDrawTimer(elapsed);
                         }));
        LoadResources();
    });
}

TVTImageBox::~TVTImageBox()
{
    FAnimationTimer.stop();
}

void TVTImageBox::LoadResources()
{
    UIGuarded(Site("TVTImageBox.LoadResources"), [&] {
        TSkinManager &skin = SkinManager();
        const QString base = QStringLiteral("ControlStyle\\ImageBox\\%1\\").arg(FStyleName);
        FFrameNormalImage = skin.GetStyleImageByName(base + QStringLiteral("FrameNormal.png"));
        FFrameActiveImage = skin.GetStyleImageByName(base + QStringLiteral("FrameActive.png"));
        FFrameSize = skin.GetStyleInt32ByName(base + QStringLiteral("FrameSize"), DefaultFrameSize);
    });
}

bool TVTImageBox::LoadFromFile(const QString &fileName)
{
    return UIGuarded(Site("TVTImageBox.LoadFromFile"), [&] {
        ClearData();
        if (!FImage.LoadFromFile(fileName)) {
            ClearData();
            update();
            throw Exception(QStringLiteral("Cannot read the picture \"%1\".").arg(fileName));
        }
        update();
        if (QFileInfo(fileName).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0)
            SetAnimated(true);
        return true;
    });
}

bool TVTImageBox::LoadFromGPImage(const AnimatedImage &image, bool animate)
{
    return UIGuarded(Site("TVTImageBox.LoadFromGPImage"), [&] {
        ClearData();
        if (image.IsEmpty())
            return false;
        FImage = image;
        FImage.Rewind();
        update();
        SetAnimated(animate);
        return true;
    });
}

bool TVTImageBox::LoadFromGPImage(const QImage &image, bool animate)
{
    return UIGuarded(Site("TVTImageBox.LoadFromGPImage"), [&] {
        // A picture from memory has no GIF format: it never plays.
        AnimatedImage still;
        still.LoadFromImage(image);
        return LoadFromGPImage(still, animate);
    });
}

void TVTImageBox::ClearData()
{
    UIGuarded(Site("TVTImageBox.ClearData"), [&] {
        FImage.Clear();
        SetAnimated(false);
    });
}

void TVTImageBox::AssignTo(TVTImageBox &target) const
{
    UIGuarded(Site("TVTImageBox.AssignTo"), [&] {
        if (FImage.IsEmpty() || &target == this)
            return;
        target.ClearData();
        target.FImage = FImage;
        target.FImage.Rewind();
        target.update();
        target.SetAnimated(FAnimated);
    });
}

void TVTImageBox::SetAnimated(bool value)
{
    UIGuarded(Site("TVTImageBox.SetAnimated"), [&] {
        if (FAnimated == value)
            return;
        FAnimated = value;
        UpdateAnimationTimer();
    });
}

void TVTImageBox::SetGrayed(bool value)
{
    UIGuarded(Site("TVTImageBox.SetAnimated"), [&] {
        if (FGrayed == value)
            return;
        FGrayed = value;
        SetAnimated(!value);
        // The wish may not have changed (an empty box); the grey rule has.
        UpdateAnimationTimer();
        update();
    });
}

// Plays only a picture read as GIF, from its first frame, and never a grey
// one.
void TVTImageBox::UpdateAnimationTimer()
{
    UIGuarded(Site("TVTImageBox.UpdateAnimationTimer"), [&] {
        FAnimationTimer.stop();
        if (!FAnimated || FGrayed || FImage.IsEmpty() || FImage.Format() != "gif")
            return;
        FImage.Rewind();
        FLastTick.start();
        FAnimationTimer.start();
        update();
    });
}

void TVTImageBox::OnDrawTimer(qint64 elapsedMs)
{
    UIGuarded(Site("TVTImageBox.OnDrawTimer"), [&] {
        if (FImage.Advance(elapsedMs))
            update();
    });
}

void TVTImageBox::SetStyleName(const QString &value)
{
    if (FStyleName == value)
        return;
    FStyleName = value;
    LoadResources();
    update();
}

void TVTImageBox::SetShowFrame(bool value)
{
    if (FShowFrame == value)
        return;
    FShowFrame = value;
    update();
}

void TVTImageBox::SetShowActiveFrame(bool value)
{
    if (FShowActiveFrame == value)
        return;
    FShowActiveFrame = value;
    update();
}

void TVTImageBox::SetWhiteBackground(bool value)
{
    if (FWhiteBackground == value)
        return;
    FWhiteBackground = value;
    update();
}

void TVTImageBox::SetOnCustomPaint(TCustomPaintEvent handler)
{
    FOnCustomPaint = std::move(handler);
    update();
}

void TVTImageBox::DoMouseEnterEx()
{
    TVTCustomControl::DoMouseEnterEx();
    SetAnimated(true);
    update();
}

// The animation stops for good at the first leave; hovering plays it again.
void TVTImageBox::DoMouseLeaveEx()
{
    TVTCustomControl::DoMouseLeaveEx();
    SetAnimated(false);
    update();
}

void TVTImageBox::DrawFrame(QPainter &graphics, const TBitmapPtr &picture, const QRect &rect)
{
    UIGuarded(Site("TVTImageBox.DrawFrame"), [&] {
        if (picture)
            TSkinHelper::DrawBackground(graphics, *picture, QRect(QPoint(0, 0), rect.size()), {},
                                        FrameCornerSize);
    });
}

void TVTImageBox::CustomPaint(QPainter &graphics, const QRect &rect)
{
    UIGuarded(Site("TVTImageBox.CustomPaint"), [&] {
        const int inset = FShowFrame ? FFrameSize : 0;
        const QRect inner = rect.adjusted(inset, inset, -inset, -inset);
        if (FWhiteBackground)
            graphics.fillRect(inner, ColorToQColor(FColor));
        if (!FImage.IsEmpty()) {
            const QImage frame = FImage.CurrentFrame();
            if (FGrayed)
                TSkinHelper::DrawGrayImage(graphics, frame, inner);
            else
                graphics.drawImage(QRectF(inner), frame);
        }
        if (FOnCustomPaint)
            FOnCustomPaint(this, graphics, rect);
        if (FShowFrame) {
            const bool active = isEnabled() && FMouseIn && FShowActiveFrame;
            DrawFrame(graphics, active ? FFrameActiveImage : FFrameNormalImage, rect);
        }
    });
}

// ---- TVTStartMenu.

qreal StartMenuActiveOpacity(bool holdActive, bool mouseIn, int shade)
{
    if (holdActive)
        return 1.0;
    const qreal a = mouseIn ? (10 - shade) * 0.1 : shade * 0.1;
    return std::clamp(a, 0.0, 1.0);
}

TVTStartMenu::TVTStartMenu(QWidget *parent) : TVTShadeCustomControl(parent)
{
    UIGuarded(Site("TVTStartMenu.Create"), [&] {
        FColor = clWhite;
        resize(49, 49);
    });
}

void TVTStartMenu::SetImageOffsetX(int value)
{
    FImageOffsetX = value;
    update();
}

void TVTStartMenu::SetImageOffsetY(int value)
{
    FImageOffsetY = value;
    update();
}

void TVTStartMenu::SetHoldActive(bool value)
{
    FHoldActive = value;
    update();
}

qreal TVTStartMenu::ActiveOpacity() const
{
    return StartMenuActiveOpacity(FHoldActive, FMouseIn, FShade);
}

void TVTStartMenu::DoMouseEnterEx()
{
    TVTShadeCustomControl::DoMouseEnterEx();
    StartShadeTimer(10);
}

void TVTStartMenu::DoMouseLeaveEx()
{
    TVTShadeCustomControl::DoMouseLeaveEx();
    StartShadeTimer(FShade > 0 ? FShade : 10);
}

void TVTStartMenu::CustomPaint(QPainter &graphics, const QRect &rect)
{
    UIGuarded(Site("TVTStartMenu.CustomPaint"), [&] {
        if (!ImageFrame.isNull())
            graphics.drawImage(QRectF(rect), ImageFrame);
        const auto place = [&](const QImage &image) {
            return QPoint((width() - image.width()) / 2 + FImageOffsetX,
                          (height() - image.height()) / 2 + FImageOffsetY);
        };
        if (!ImageNormal.isNull())
            graphics.drawImage(place(ImageNormal), ImageNormal);
        if (!ImageActive.isNull()) {
            const qreal before = graphics.opacity();
            graphics.setOpacity(before * ActiveOpacity());
            graphics.drawImage(place(ImageActive), ImageActive);
            graphics.setOpacity(before);
        }
    });
}
