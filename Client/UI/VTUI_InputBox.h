#pragma once
// Unit VTUI_InputBox: the skinned modal box asking for one line of text.
// Callers go through Prompts().

#include "VTUI_ModalForm.h"

#include <QRect>
#include <QSize>

class TVTButton;
class TVTEdit;
class TVTLabel;

struct TInputBoxLayout {
    QSize Form; // outer size
    QPoint Label;
    QRect Edit;
    QRect Ok;
    QRect Cancel;
};

// Narrow edit (200) for short values (0 < maxLength <= 25), else 300.
TInputBoxLayout InputBoxLayout(int maxLength);

class TfrmInputBox : public TVTModalToolForm
{
public:
    TfrmInputBox(const QString &caption, const QString &prompt, const QString &defaultValue,
                 int maxLength);

    TVTLabel *Label() const { return FLabel; }
    TVTEdit *Edit() const { return FEdit; }
    TVTButton *OkButton() const { return FOk; }
    TVTButton *CancelButton() const { return FCancel; }

private:
    TVTLabel *FLabel;
    TVTEdit *FEdit;
    TVTButton *FOk;
    TVTButton *FCancel;
};

// True and value = the typed text on OK; false and value = defaultValue
// otherwise (also after a failure, which is reported).
bool ShowInputBox(const QString &caption, const QString &prompt, const QString &defaultValue,
                  QString &value, int maxLength);
