#pragma once
// Unit VTUI_ShadowFrm: the shadow window a skinned form may keep around
// itself. This program draws no shadows: the factory makes none, and every
// caller checks for none; the window below is what a caller may ask of one.

#include <QBasicTimer>
#include <QRect>
#include <QWidget>

// A borderless window 15 pixels larger than its owner's client area on every
// side, placed behind it.
class TVTUI_ShadowForm : public QWidget
{
public:
    explicit TVTUI_ShadowForm(QWidget *owner);

    // Fits the window around the owner again (nothing when it fits).
    void ResizeWindow();
    // Starts a flash when visible and not flashing already.
    void FlashShadow();
    bool Flashing() const { return FFlashing; }
    // Timer 1 (50 ms): one step of the flash.
    void OnFlashTimer();

    static constexpr int Margin = 15;
    static constexpr int FlashStepMs = 50;
    static constexpr int FlashSteps = 6;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QWidget *FOwner;
    bool FFlashing = false;
    int FFlashCount = 0;
    QBasicTimer FFlashTimer;
};

// Where the shadow of an owner whose client area lies at ownerClient goes.
QRect ShadowGeometry(const QRect &ownerClient);

// The factory: no shadow in this program.
TVTUI_ShadowForm *CreateShadowForm(QWidget *owner);
