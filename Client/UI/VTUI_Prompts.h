#pragma once
// Every modal question of the program goes through one injectable
// interface: the skinned message box and input box by default, a scripted
// fake in tests, so no test ever waits in a modal loop.

#include "VTUI_Color.h"

#include <QString>

class QWidget;

// Modal results as the boxes return them.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Button sets and icons of the message box.
enum TMessageBoxButtons : int { mbOk = 0, mbOkCancel = 1, mbYesNo = 2 };
enum TMessageBoxIcon : int { miNone = 0, miWarning = 1, miOk = 2, miQuestion = 3 };

class IPrompts
{
public:
    virtual ~IPrompts() = default;
    // The modal result, or mrNone after a failure.
    virtual int VTMessageBox(const QString &text, int buttons, int icon) = 0;
    // The same on a form of the given colour.
    virtual int VTMessageBox(const QString &text, TColor color, int buttons, int icon) = 0;
    // True and value = the typed text on OK; false and value = defaultValue
    // otherwise.
    virtual bool ShowInputBox(const QString &caption, const QString &prompt,
                              const QString &defaultValue, QString &value, int maxLength) = 0;
    // The page-number prompt over owner's window: true and page = the number
    // chosen (as typed: the caller keeps it inside its pages) on OK; false
    // and page unchanged otherwise. Answered as cancelled unless overridden,
    // so a scripted fake never opens a window it did not script.
    virtual bool ShowPagePrompt(QWidget *owner, int &page, int pageCount);
};

// The skinned modal boxes.
class TSkinPrompts : public IPrompts
{
public:
    int VTMessageBox(const QString &text, int buttons, int icon) override;
    int VTMessageBox(const QString &text, TColor color, int buttons, int icon) override;
    bool ShowInputBox(const QString &caption, const QString &prompt, const QString &defaultValue,
                      QString &value, int maxLength) override;
    bool ShowPagePrompt(QWidget *owner, int &page, int pageCount) override;
};

// The prompts in use.
IPrompts &Prompts();
// Installs prompts (not owned); nullptr restores the skinned boxes. Returns
// the previous ones.
IPrompts *SetPrompts(IPrompts *prompts);
