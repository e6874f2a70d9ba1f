#include "VTUI_HintWindow.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_HintWindowUnit, method};
}

qint64 SteadyMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed();
}

QFont HintFont()
{
    return TSkinHelper::MakeFont(UIFontName, UIFontSize, 0);
}

} // namespace

QRect HintWindowBounds(const QRect &requested, const QRect &monitor)
{
    // Edges as left/top inclusive, right/bottom exclusive.
    int left = requested.x();
    int top = requested.y();
    const int bottom = requested.y() + requested.height() + 4;
    const int width = std::min(requested.width(), monitor.width());
    const int height = std::min(bottom - top, monitor.height());
    const int monitorRight = monitor.x() + monitor.width();
    const int monitorBottom = monitor.y() + monitor.height();
    if (top + height > monitorBottom)
        top = monitorBottom - height;
    if (left + width > monitorRight)
        left = monitorRight - width;
    if (left < monitor.x())
        left = monitor.x();
    // Wholly inside, not only partly: a panel along the top would cover the
    // tip's upper rows.
    if (top < monitor.y())
        top = monitor.y();
    return QRect(left, top, width, height);
}

QRect HintScreenArea(const QPoint &point, const std::vector<THintScreen> &screens)
{
    const auto distance = [&point](const QRect &r) {
        const int dx = std::max({r.left() - point.x(), 0, point.x() - r.right()});
        const int dy = std::max({r.top() - point.y(), 0, point.y() - r.bottom()});
        return qint64(dx) * dx + qint64(dy) * dy;
    };
    const auto nearest = std::min_element(screens.begin(), screens.end(),
                                          [&](const THintScreen &a, const THintScreen &b) {
                                              return distance(a.Geometry) < distance(b.Geometry);
                                          });
    return nearest == screens.end() ? QRect() : nearest->Available;
}

THintAnimation ChooseHintAnimation(qint64 sinceLastMs, int textLength, bool animateTooltips,
                                   bool fadeTooltips, int cursorY, int hintTop)
{
    if (sinceLastMs <= THintAnimationRule::QuietMs || textLength >= THintAnimationRule::MaxLength ||
        !animateTooltips)
        return THintAnimation::None;
    if (fadeTooltips)
        return THintAnimation::Blend;
    return cursorY > hintTop ? THintAnimation::SlideUp : THintAnimation::SlideDown;
}

QSize HintTextSize(const QString &text, const QFont &font)
{
    const QFontMetrics metrics(font);
    const QRect box = metrics.boundingRect(QRect(), Qt::TextSingleLine, text);
    return QSize(metrics.horizontalAdvance(text) + 6, box.height() + 4);
}

// ---- TVTHintWindow.

TVTHintWindow::TVTHintWindow(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFont(HintFont());
    Clock = SteadyMs;
    AnimateTooltips = [] { return QApplication::isEffectEnabled(Qt::UI_AnimateTooltip); };
    FadeTooltips = [] { return QApplication::isEffectEnabled(Qt::UI_FadeTooltip); };
}

void TVTHintWindow::SetCaption(const QString &value)
{
    UIGuarded(Site("TVTHintWindow.CMTextChanged"), [&] {
        FCaption = value;
        if (!FActivating)
            resize(HintTextSize(FCaption, font()));
        update();
    });
}

void TVTHintWindow::ActivateHint(const QRect &rect, const QString &hint)
{
    UIGuarded(Site("TVTHintWindow.ActivateHint"), [&] {
        FActivating = true;
        struct Done {
            TVTHintWindow *Window;
            ~Done()
            {
                Window->FActivating = false;
                Window->FLastActive = Window->Clock();
                Window->FEverActive = true;
            }
        } done{this};
        SetCaption(hint);
        std::vector<THintScreen> screens;
        for (const QScreen *screen : QGuiApplication::screens())
            screens.push_back({screen->geometry(), screen->availableGeometry()});
        const QRect area = HintScreenArea(rect.topLeft(), screens);
        const QRect bounds =
            area.isEmpty() ? rect.adjusted(0, 0, 0, 4) : HintWindowBounds(rect, area);
        setGeometry(bounds);
        const qint64 since = FEverActive ? Clock() - FLastActive : THintAnimationRule::QuietMs + 1;
        FLastAnimation = ChooseHintAnimation(since, int(hint.size()), AnimateTooltips(),
                                             FadeTooltips(), QCursor::pos().y(), bounds.y());
        show();
        raise();
        Animate(FLastAnimation);
        update();
    });
}

void TVTHintWindow::Animate(THintAnimation animation)
{
    const auto run = [this](const QByteArray &property, const QVariant &from, const QVariant &to) {
        auto *effect = new QPropertyAnimation(this, property, this);
        effect->setDuration(THintAnimationRule::DurationMs);
        effect->setStartValue(from);
        effect->setEndValue(to);
        effect->start(QAbstractAnimation::DeleteWhenStopped);
    };
    const QPoint at = pos();
    switch (animation) {
    case THintAnimation::None:
        setWindowOpacity(1.0);
        break;
    case THintAnimation::Blend:
        run("windowOpacity", 0.0, 1.0);
        break;
    case THintAnimation::SlideUp:
        run("pos", at + QPoint(0, height() / 2), at);
        break;
    case THintAnimation::SlideDown:
        run("pos", at - QPoint(0, height() / 2), at);
        break;
    }
}

void TVTHintWindow::paintEvent(QPaintEvent *)
{
    UIGuarded(Site("TVTHintWindow.Paint"), [&] {
        QPainter graphics(this);
        const QRect r = rect();
        graphics.fillRect(r, QColor(0xFF, 0xFF, 0xE1));
        graphics.setPen(QColor(0x76, 0x76, 0x76));
        graphics.drawRect(r.adjusted(0, 0, -1, -1));
        // Our own text drawing: never Qt's rich-text guess.
        TSkinHelper::DrawRectText(graphics, FCaption, FontSpec::FromQFont(font(), UIFontColor), 3,
                                  2, r.width() - 1, r.height() - 1);
    });
}

// ---- THintController.

THintController::THintController(QObject *parent) : QObject(parent)
{
    FHideTimer.setSingleShot(true);
    FHideTimer.setInterval(HidePauseMs);
    QObject::connect(&FHideTimer, &QTimer::timeout,
                     UIGuard(Site("THintController.HideTimer"), [this] { HideHint(); }));
}

THintController::~THintController()
{
    delete FWindow.data();
}

void THintController::ShowHint(const QString &text, const QPoint &globalPos)
{
    UIGuarded(Site("THintController.ShowHint"), [&] {
        if (text.isEmpty()) {
            HideHint();
            return;
        }
        if (!FWindow)
            FWindow = new TVTHintWindow();
        const QSize size = HintTextSize(text, FWindow->font());
        FWindow->ActivateHint(
            QRect(globalPos + QPoint(0, CursorOffsetY), QSize(size.width(), size.height() - 4)),
            text);
        FHideTimer.start();
    });
}

void THintController::HideHint()
{
    FHideTimer.stop();
    if (FWindow && FWindow->isVisible())
        FWindow->hide();
}

bool THintController::eventFilter(QObject *watched, QEvent *event)
{
    return UIGuarded(Site("THintController.EventFilter"), [&] {
        switch (event->type()) {
        case QEvent::ToolTip: {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (!widget)
                return false;
            ShowHint(widget->toolTip(), static_cast<QHelpEvent *>(event)->globalPos());
            return true;
        }
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            if (watched != FWindow.data())
                HideHint();
            return false;
        default:
            return false;
        }
    });
}

namespace
{

QPointer<THintController> &Installed()
{
    static QPointer<THintController> controller;
    return controller;
}

} // namespace

THintController *InstallHintWindow()
{
    QPointer<THintController> &controller = Installed();
    if (!controller && qApp) {
        controller = new THintController(qApp);
        qApp->installEventFilter(controller);
        // The window goes while the application is whole: as the
        // application's child, the controller would go only after the
        // application has taken the widgets' world down, and the window's
        // end would then crash.
        qAddPostRoutine([] { delete Installed().data(); });
    }
    return controller.data();
}

void ShowPlainToolTip(const QPoint &globalPos, const QString &text, QWidget *widget)
{
    UIGuarded(Site("ShowPlainToolTip"), [&] {
        if (THintController *controller = Installed().data()) {
            controller->ShowHint(text, globalPos);
            return;
        }
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(globalPos, Qt::convertFromPlainText(text), widget);
    });
}
