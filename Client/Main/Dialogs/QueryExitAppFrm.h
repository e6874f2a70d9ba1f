#pragma once
// Unit QueryExitAppFrm: the question asked when the main window is closed
// and the options say to ask: only hide the main window in the tray, or end
// the program, and whether to ask again. Made on first use and afterwards
// only hidden, until the program ends.

#include "DialogParts.h"

#include <functional>

class QCheckBox;
class QLabel;
class QRadioButton;
class TClientSession;
class TShellButton;

inline constexpr const char *QueryExitAppFrmUnit = "QueryExitAppFrm";

// What the answer does beyond the session's options (stored and saved): the
// program's own (made by the main window) acts on the main window and the
// program, a test's records.
struct TQueryExitAppHost {
    // ClearLoginData with the tray icon hidden first.
    std::function<void(bool hideTrayIcon)> ClearLoginData;
    std::function<void()> Terminate;
    std::function<void()> HideMainForm;
};

class TfrmQueryExitApp : public TDialogFrame<TVTToolForm>
{
public:
    TfrmQueryExitApp(TClientSession &session, TQueryExitAppHost host, QWidget *parent = nullptr);

    // Takes the radio buttons from the options.
    void LoadFromOptions();

    QCheckBox *chkDontAskMeNextTime;
    QLabel *VTLabel1;
    TShellButton *btnOK;
    TShellButton *btnCancel;
    QRadioButton *rbtnMinAppWhenCloseMainWnd;
    QRadioButton *rbtnExitAppWhenCloseMainWnd;

    void btnOKClick();
    void btnCancelClick();

private:
    TClientSession &FSession;
    TQueryExitAppHost FHost;
};

// Shows the question (made on first use with the radio buttons from the
// options), restored and in front; host: what its answer acts on (taken
// when the question is first made).
void ShowQueryExitAppForm(TClientSession &session, const TQueryExitAppHost &host);
// The question, or null before its first use.
TfrmQueryExitApp *QueryExitAppForm();
// Frees the question (the end of the program).
void FreeQueryExitAppForm();
