#pragma once
// Unit VTUI_PasswordEdit: the masked password input. It shows its own mask
// character, offers no copy, cut or drag of the text (the platform's
// password echo), refuses blanks however they arrive (typed, pasted or
// committed by an input method), and never hands its text to a log or an
// error report. Desktop programs cannot read another program's widget text
// here, so the decoy text is only kept as a property for the owners that
// set it.

#include "VTUI_Edits.h"

class TPasswordCharStyle;

class TVTPasswordEdit : public TVTEdit
{
public:
    explicit TVTPasswordEdit(QWidget *parent = nullptr);

    // The mask in use; QChar() shows the text unmasked.
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar value);
    const QString &FalsePassword() const { return FFalsePassword; }
    void SetFalsePassword(const QString &value) { FFalsePassword = value; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QChar FPasswordChar = u'*';
    QString FFalsePassword;
    TPasswordCharStyle *FStyle;
};
