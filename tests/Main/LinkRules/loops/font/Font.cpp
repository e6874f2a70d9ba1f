// Not built: the font chooser runs a nested loop as a static call and as
// an object; the check must find each line marked "found".
#include <QFontDialog>

QFont ChooseFont(QWidget *parent, const QFont &initial)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent); // found
    QFontDialog dialog(initial, parent);
    if (dialog.exec() == QDialog::Accepted) // found
        return dialog.selectedFont();
    return ok ? chosen : initial;
}
