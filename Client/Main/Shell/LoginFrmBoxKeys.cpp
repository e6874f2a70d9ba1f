#include "LoginFrmBoxKeys.h"

#include "LoginErrorFrm.h"
#include "VTUI_Keyboard.h"
#include "VTUI_SeesEveryObject.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

TLoginBoxKeys::TLoginBoxKeys(QWidget &login) : QObject(&login), FLogin(login)
{
    QCoreApplication::instance()->installEventFilter(this);
}

// Sees every object's events, as the keyboard rules' watch does: the
// receiver is found by address before anything of it is read.
VT_SEES_EVERY_OBJECT bool TLoginBoxKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::TouchBegin:
        return Filter(watched, *event);
    case QEvent::Hide:
        if (watched == LoginErrorForm())
            BoxHidden();
        return false;
    default:
        return false;
    }
}

bool TLoginBoxKeys::Filter(QObject *watched, QEvent &event)
{
    if (WindowOfReceiver(watched) != &FLogin)
        return false;
    QWidget *const box = OpenBox();
    if (!box)
        return false;
    switch (event.type()) {
    case QEvent::ShortcutOverride:
        // No shortcut of the login window acts; the key press follows.
        event.accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (!box->windowHandle())
            return false;
        SendKeyTo(*box, static_cast<const QKeyEvent &>(event));
        // Answered by the key: the box is gone, the login window is next.
        if (OpenBox() == box && QApplication::activeWindow() != box)
            HandKeyboardBack(*box);
        return true;
    }
    default:
        FPassedBox = box;
        return false;
    }
}

void TLoginBoxKeys::BoxHidden()
{
    // Once the closing has run: the box is gone, a window it set off shows.
    QTimer::singleShot(0, this, [this] {
        if (OpenBox() || QApplication::activeModalWidget() || !FLogin.isVisible() ||
            FLogin.isMinimized())
            return;
        HandKeyboardBack(FLogin);
    });
}

QWidget *TLoginBoxKeys::OpenBox() const
{
    QWidget *const box = LoginErrorForm();
    return box && box != FPassedBox && box->isVisible() && !box->isMinimized() ? box : nullptr;
}
