// Not built: the nested-loop check must find each line marked "found": a
// dialog's exec, a message box of ours run as an object, a local event loop
// (made plain, by new or by a template), the application's processEvents,
// Qt's static boxes and choosers, and a pointer to exec handed on. The
// unmarked lines are allowed: the toolkit's road, a dialog shown without a
// loop, and an exec of a class that runs no loop.
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <memory>

int ExecDialog(QDialog &dialog);

struct TQuery {
    bool exec();
};

void AskBare(QDialog &dialog, QMessageBox &box, TQuery &query)
{
    dialog.exec(); // found
    box.exec();    // found
    ExecDialog(dialog);
    dialog.open();
    query.exec();
}

void Waits()
{
    QEventLoop loop;                            // found
    auto *made = new QEventLoop;                // found
    auto held = std::make_unique<QEventLoop>(); // found
    QCoreApplication::processEvents();          // found
    held->processEvents(QEventLoop::AllEvents); // found
    delete made;
}

void Boxes(QWidget *parent)
{
    QMessageBox::information(parent, "t", "x"); // found
    QMessageBox::question(parent, "t", "x");    // found
    QMessageBox::about(parent, "t", "x");       // found
    QFileDialog::getOpenFileName(parent);       // found
    QFileDialog::getExistingDirectory(parent);  // found
    QColorDialog::getColor(Qt::red, parent);    // found
    bool ok = false;
    QInputDialog::getText(parent, "t", "x", QLineEdit::Normal, {}, &ok); // found
}

void Later(QDialog *dialog)
{
    QTimer::singleShot(0, dialog, &QDialog::exec); // found
}
