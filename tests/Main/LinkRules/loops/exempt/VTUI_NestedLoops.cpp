// Not built: the toolkit's ExecDialog runs the dialog's loop (inside a
// lambda too); another function of the same file is found (the line marked
// "found").
#include <QDialog>
#include <QEventLoop>
#include <functional>

int ExecDialog(QDialog &dialog)
{
    int result = QDialog::Rejected;
    const std::function<void()> run = [&] { result = dialog.exec(); };
    run();
    return result;
}

void WaitHere()
{
    QEventLoop loop; // found
    loop.exec();     // found
}
