// Not built: a dialog on Qt's base shown by hand, a child widget raising
// its own window (whatever the window's type, window() is top-level), and
// the platform window activated directly: each line marked "found" must be
// found; a child raising itself is not.
#include <QDialog>
#include <QWindow>

class TfrmAsk : public QDialog
{
};

void Ask(TfrmAsk &dialog)
{
    dialog.show(); // found
}

void FromAChild(QWidget *child)
{
    child->raise();
    child->window()->raise();                           // found
    child->window()->windowHandle()->requestActivate(); // found
}
