#include "ShellButton.h"

#include "VTUI_ErrorHook.h"

#include <QPainter>
#include <QPainterPath>

TShellButton::TShellButton(const QString &caption, QWidget *parent) : QAbstractButton(parent)
{
    setText(caption);
    setCursor(Qt::PointingHandCursor);
}

void TShellButton::paintEvent(QPaintEvent *)
{
    UIGuarded(TUISite{"ShellButton", "TShellButton.Paint"}, [&] {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient fill(face.topLeft(), face.bottomLeft());
        const int shade = isDown() ? -24 : FHover ? 12 : 0;
        fill.setColorAt(0, QColor(250, 250, 250).lighter(100 + shade));
        fill.setColorAt(1, QColor(222, 226, 232).lighter(100 + shade));
        if (isDown()) {
            fill.setColorAt(0, QColor(210, 216, 224));
            fill.setColorAt(1, QColor(232, 236, 240));
        }
        QPainterPath path;
        path.addRoundedRect(face, 3, 3);
        p.fillPath(path, fill);
        p.setPen(hasFocus() || FHover ? QColor(80, 130, 190) : QColor(140, 150, 160));
        p.drawPath(path);
        p.setPen(isEnabled() ? QColor(0, 0, 0) : QColor(127, 127, 127));
        p.drawText(rect(), Qt::AlignCenter, text());
    });
}

void TShellButton::enterEvent(QEnterEvent *event)
{
    FHover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TShellButton::leaveEvent(QEvent *event)
{
    FHover = false;
    update();
    QAbstractButton::leaveEvent(event);
}
