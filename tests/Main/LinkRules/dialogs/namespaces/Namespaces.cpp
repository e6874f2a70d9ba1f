// Not built: a dialog is known by its full name. Two dialogs of one name in
// two namespaces (or in a class) are two, and a dialog base in one namespace
// does not hide a dialog of its name in another.
#include <QDialog>

namespace Chat
{
class TfrmFind : public QDialog // found
{
};
} // namespace Chat

namespace Lists
{
class TfrmFind : public QDialog // found
{
};

class TfrmBase : public QDialog
{
};
class TfrmDerived : public TfrmBase // found
{
};

struct TPage {
    class TfrmFind : public QDialog // found
    {
    };
};
} // namespace Lists

namespace Dialogs
{
class TfrmBase : public QDialog // found
{
};
} // namespace Dialogs
