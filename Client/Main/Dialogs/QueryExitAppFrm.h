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
class TShellButton;
struct TGeneralOptions;

inline constexpr const char *QueryExitAppFrmUnit = "QueryExitAppFrm";

// What the answer acts on; the program's own (made by the main window) acts
// on the session's options and the main window, a test's records.
struct TQueryExitAppHost {
    std::function<TGeneralOptions &()> Options;
    std::function<void()> SaveData;
    // ClearLoginData with the tray icon hidden first.
    std::function<void(bool hideTrayIcon)> ClearLoginData;
    std::function<void()> Terminate;
    std::function<void()> HideMainForm;
};

class TfrmQueryExitApp : public TDialogFrame<TVTToolForm>
{
public:
    explicit TfrmQueryExitApp(TQueryExitAppHost host, QWidget *parent = nullptr);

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
    TQueryExitAppHost FHost;
};

// Shows the question (made on first use with the radio buttons from the
// options), restored and in front; host: what its answer acts on (taken
// when the question is first made).
void ShowQueryExitAppForm(const TQueryExitAppHost &host);
// The question, or null before its first use.
TfrmQueryExitApp *QueryExitAppForm();
// Frees the question (the end of the program).
void FreeQueryExitAppForm();
