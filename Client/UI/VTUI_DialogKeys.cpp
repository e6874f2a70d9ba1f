#include "VTUI_DialogKeys.h"

#include "VTUI_Btns.h"
#include "VTUI_Keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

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

namespace
{

// The dialog key of event, None when an open popup owns the keys.
TDialogKey KeyForWindow(const QKeyEvent &event)
{
    const TDialogKey key = DialogKeyOf(event);
    if (key == TDialogKey::None || QApplication::activePopupWidget() || ClosablePopupOpen())
        return TDialogKey::None;
    return key;
}

} // namespace

bool AnswerDialogKey(QWidget &box, QWidget *defaultButton, const QKeyEvent &event)
{
    const TDialogKey key = KeyForWindow(event);
    if (key == TDialogKey::None)
        return false;
    if (key == TDialogKey::Close) {
        box.close();
        return true;
    }
    if (!defaultButton || !defaultButton->isVisibleTo(&box) || !defaultButton->isEnabled())
        return true;
    if (auto *button = qobject_cast<QAbstractButton *>(defaultButton))
        button->click();
    else if (auto *skinned = dynamic_cast<TVTBaseButton *>(defaultButton))
        skinned->Click();
    return true;
}

bool CloseOnKey(QWidget &window, TClosingKeys keys, const QKeyEvent &event)
{
    const TDialogKey key = KeyForWindow(event);
    if (key == TDialogKey::Close ||
        (key == TDialogKey::Accept && keys == TClosingKeys::EscapeAndEnter)) {
        window.close();
        return true;
    }
    return false;
}

void TVTDialog::keyPressEvent(QKeyEvent *event)
{
    QPushButton *defaultButton = nullptr;
    for (QPushButton *button : findChildren<QPushButton *>())
        if (button->isDefault())
            defaultButton = button;
    // Closing a dialog rejects it.
    if (!AnswerDialogKey(*this, defaultButton, *event))
        QWidget::keyPressEvent(event);
}
