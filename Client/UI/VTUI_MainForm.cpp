#include "VTUI_MainForm.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_Keyboard.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <QVariantAnimation>

namespace
{
TUISite Site(const char *method)
{
    return {VTUI_FormsUnit, method};
}
} // namespace

TVTMainForm::TVTMainForm(QWidget *parent) : TVTHelpSkinForm(parent)
{
    UIGuarded(Site("TVTMainForm.Create"), [&] { InitFormParams(); });
    SetKeyboardHome(*this);
}

TVTMainForm::~TVTMainForm() = default;

void TVTMainForm::InitFormParams()
{
    TVTHelpSkinForm::InitFormParams();
    SetShowInTaskBar(false);
    SetFullWndMove(true);
}

void TVTMainForm::DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole)
{
    TVTHelpSkinForm::DrawCustomClient(graphics, client, whole);
    TSkinManager &skin = SkinManager();
    const QRect upper = client.adjusted(0, 0, 0, -FBottomBarHeight);
    CopyBackground(graphics, skin.MainBackgroundFor(QSize(upper.right() + 1, upper.bottom() + 1)),
                   upper);
    const int W = whole.width();
    const int H = whole.height();
    const QImage &source = skin.SrcBackgroundFor(whole.size());
    CopyBackground(graphics, source, QRect(0, 0, W, 2));
    CopyBackground(graphics, source, QRect(0, 0, 2, H));
    CopyBackground(graphics, source, QRect(W - 2, 0, 2, H));
    CopyBackground(graphics, source, QRect(0, H - FBottomBarHeight - 2, W, FBottomBarHeight + 2));
}

// ---- Docking.

void TVTMainForm::EnableAutoHide()
{
    UIGuarded(Site("TVTMainForm.EnableAutoHide"), [&] {
        if (FAutoHide)
            return;
        FAutoHide = true;
        FAutoHideTimer.start(AutoHideCheckMs, this);
    });
}

void TVTMainForm::DisableAutoHide()
{
    UIGuarded(Site("TVTMainForm.DisableAutoHide"), [&] {
        if (!FAutoHide)
            return;
        FAutoHideTimer.stop();
        SlideIntoView();
        FAutoHide = false;
        FMouseWasDown = false;
        FDockHidden = false;
        FDockEdge = deNone;
    });
}

void TVTMainForm::ResetAutoHide()
{
    UIGuarded(Site("TVTMainForm.ResetAutoHide"), [&] {
        if (!FAutoHide)
            return;
        SlideIntoView();
        FMouseWasDown = false;
        FDockHidden = false;
        FDockEdge = deNone;
    });
}

void TVTMainForm::CheckAutoHide()
{
    if (!isVisible() || isMaximized() || FDockEdge == deNone)
        return;
    QPoint cursor;
    if (!GetCursorPos(cursor))
        return;
    if (QRect(pos(), size()).contains(cursor))
        SlideIntoView();
    else
        SlideOutOfView();
}

void TVTMainForm::SlideOutOfView()
{
    if (FDockHidden)
        return;
    FMouseWasDown = false;
    StartSlide(SlideOutPath(FDockEdge, SettledPos(), size(), DesktopWidth()));
    FDockHidden = true;
}

void TVTMainForm::SlideIntoView()
{
    if (!FDockHidden)
        return;
    StartSlide(SlideInPath(FDockEdge, SettledPos(), size(), DesktopWidth()));
    FDockHidden = false;
}

QPoint TVTMainForm::SettledPos() const
{
    return Sliding() && !FSlidePath.isEmpty() ? FSlidePath.last() : pos();
}

bool TVTMainForm::Sliding() const
{
    return FSlide && FSlide->state() == QAbstractAnimation::Running;
}

void TVTMainForm::FinishSlide()
{
    if (Sliding())
        FSlide->setCurrentTime(FSlide->duration());
}

void TVTMainForm::StartSlide(const QList<QPoint> &path)
{
    if (FSlide)
        FSlide->stop();
    FSlidePath = path;
    if (path.isEmpty())
        return;
    move(path.first());
    if (path.size() == 1)
        return;
    if (!FSlide) {
        FSlide = std::make_unique<QVariantAnimation>();
        QObject::connect(FSlide.get(), &QVariantAnimation::valueChanged, this,
                         UIGuard(Site("TVTMainForm.Slide"), [this](const QVariant &value) {
                             const int step = value.toInt();
                             if (step >= 0 && step < FSlidePath.size())
                                 move(FSlidePath.at(step));
                         }));
    }
    // One step of the path every 5 ms, as the positions were worked out.
    FSlide->setStartValue(0);
    FSlide->setEndValue(int(path.size() - 1));
    FSlide->setDuration(int(path.size() - 1) * DockSlideStepMs);
    FSlide->start();
}

bool TVTMainForm::GetCursorPos(QPoint &pos) const
{
    pos = QCursor::pos();
    return true;
}

int TVTMainForm::DesktopWidth() const
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().width() : 0;
}

void TVTMainForm::mousePressEvent(QMouseEvent *event)
{
    TVTHelpSkinForm::mousePressEvent(event);
    FMouseWasDown = true;
}

void TVTMainForm::moveEvent(QMoveEvent *event)
{
    TVTHelpSkinForm::moveEvent(event);
    UIGuarded(Site("TVTMainForm.WMMove"), [&] {
        if (!FAutoHide || !FMouseWasDown)
            return;
        QPoint cursor;
        if (GetCursorPos(cursor))
            FDockEdge = DockEdgeFor(cursor, DesktopWidth());
    });
}

void TVTMainForm::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == FAutoHideTimer.timerId())
        UIGuarded(Site("TVTMainForm.WMTimer"), [&] { CheckAutoHide(); });
    else
        TVTHelpSkinForm::timerEvent(event);
}
