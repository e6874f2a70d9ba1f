#include "VTUI_ShadowFrm.h"

#include "VTUI_ErrorHook.h"

#include <QTimerEvent>

namespace
{
constexpr const char *Unit = "VTUI_ShadowFrm";
}

TVTUI_ShadowForm::TVTUI_ShadowForm(QWidget *owner)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), FOwner(owner)
{
}

QRect ShadowGeometry(const QRect &ownerClient)
{
    const int m = TVTUI_ShadowForm::Margin;
    return ownerClient.adjusted(-m, -m, m, m);
}

void TVTUI_ShadowForm::ResizeWindow()
{
    UIGuarded({Unit, "TVTUI_ShadowForm.ResizeWindow"}, [&] {
        if (!FOwner)
            return;
        // The skinned owners have no system frame: their geometry is their
        // client area.
        const QRect target = ShadowGeometry(FOwner->geometry());
        if (geometry() != target)
            setGeometry(target);
    });
}

void TVTUI_ShadowForm::FlashShadow()
{
    UIGuarded({Unit, "TVTUI_ShadowForm.FlashShadow"}, [&] {
        if (!isVisible() || FFlashing)
            return;
        FFlashing = true;
        FFlashCount = 0;
        FFlashTimer.start(FlashStepMs, this);
    });
}

void TVTUI_ShadowForm::OnFlashTimer()
{
    UIGuarded({Unit, "TVTUI_ShadowForm.WMTimer"}, [&] {
        ++FFlashCount;
        if (FFlashCount >= FlashSteps) {
            FFlashTimer.stop();
            FFlashing = false;
        }
    });
}

void TVTUI_ShadowForm::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == FFlashTimer.timerId())
        OnFlashTimer();
    else
        QWidget::timerEvent(event);
}

TVTUI_ShadowForm *CreateShadowForm(QWidget *)
{
    return nullptr;
}
