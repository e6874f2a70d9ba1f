#include "ChatSendKeys.h"

bool IsSendKeyPress(quint8 sendMsgKey, int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // The keypad's Enter is Enter, whatever flag it carries.
    modifiers &= ~Qt::KeypadModifier;
    switch (sendMsgKey) {
    case SendByEnter:
        return !(modifiers & Qt::ControlModifier);
    case SendByCtrlEnter:
        return modifiers == Qt::ControlModifier;
    default:
        return false;
    }
}

bool IsDialogKey(int key, Qt::KeyboardModifiers modifiers)
{
    modifiers &= ~Qt::KeypadModifier;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}
