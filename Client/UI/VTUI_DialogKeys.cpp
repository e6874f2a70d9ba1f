#include "VTUI_DialogKeys.h"

TDialogKey DialogKeyOf(const QKeyEvent &event)
{
    if (event.isAutoRepeat() || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return TDialogKey::None;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TDialogKey::Accept;
    case Qt::Key_Escape:
        return TDialogKey::Close;
    default:
        return TDialogKey::None;
    }
}
