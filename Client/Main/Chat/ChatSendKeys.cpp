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
