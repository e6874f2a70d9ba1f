// Not built: calls split across lines are found where they start (each
// line marked "found"), whatever lies between the object and its call.
#include <QDialog>
#include <QMessageBox>

int Split(QDialog *dialog, QWidget *parent)
{
    QMessageBox:: // found
        warning(parent, "t", "x");
    QMessageBox::critical( // found
        parent, "t", "x");
    return dialog // found
        ->exec();
}
