// A window that runs a dialog's loop by itself: the check must find it.
#include <QDialog>

void AskBare(QDialog &dialog)
{
    dialog.exec();
}
