#include "ChatSendKeys.h"

namespace
{

bool Sends(quint8 sendMsgKey, Qt::KeyboardModifiers modifiers)
{
    switch (sendMsgKey) {
    case SendByEnter:
        return !(modifiers & Qt::ControlModifier);
    case SendByCtrlEnter:
        return modifiers == Qt::ControlModifier;
    default:
        return false;
    }
}

} // namespace

TInputKey InputKeyAction(quint8 sendMsgKey, int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return TInputKey::Other;
    // The keypad's Enter is Enter, whatever flag it carries.
    modifiers &= ~Qt::KeypadModifier;
    if (Sends(sendMsgKey, modifiers))
        return TInputKey::Send;
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return TInputKey::Other;
    return TInputKey::NewLine;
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
