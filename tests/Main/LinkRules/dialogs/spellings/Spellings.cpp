// Not built: every spelling of a dialog class the finder must find, each on
// a line marked "found", beside classes it must not report: a widget that is
// no dialog, a dialog base that another dialog derives from, a template.
#include "VTUI_FormFamily.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#define VT_VISIBLE __attribute__((visibility("default")))

class TPlainDialog : public QDialog // found
{
};

class TToolDialog : public TVTToolForm // found
{
};

struct TStructDialog : QDialog { // found
};

class VT_VISIBLE TMacroDialog : public QDialog // found
{
};

using TAliasBase = QDialog;
class TAliasDialog : public TAliasBase // found
{
};

template <class Base, int Margin> class TFramed : public Base
{
};
class TTwoArgumentDialog : public TFramed<QDialog, 4> // found
{
};

class TPrivateDialog : QDialog // found
{
};

class TAskDialog : public QMessageBox // found
{
};

class TChooseDialog : public QFileDialog // found
{
};

class TAskTextDialog : public QInputDialog // found
{
};

class TNotADialog : public QWidget
{
};

class TDialogBase : public QDialog
{
};
class TDerivedDialog : public TDialogBase // found
{
};
