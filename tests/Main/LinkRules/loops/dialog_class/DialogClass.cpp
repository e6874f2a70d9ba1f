// Not built: a dialog of ours that runs its own loop, by an unqualified
// exec() in a member, by its base's exec in an override, and a caller of
// that override: the check must find each line marked "found".
#include <QDialog>

class TAskDialog : public QDialog
{
public:
    bool Ask()
    {
        return exec() == Accepted; // found
    }
    int exec() override
    {
        return QDialog::exec(); // found
    }
};

void AskAgain(TAskDialog &dialog)
{
    dialog.exec(); // found
}
