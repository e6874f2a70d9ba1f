#pragma once
// The part the password wizard and the protection wizard share: four pages
// (fetching the protection question, answering it, the wizard's own
// setting page, done), the 15-second waits and their time-outs, and the
// answers of the protection fetch and check. The derived wizard fills page
// 2 and sends its setting.

#include "AccountParts.h"
#include "ClientSession.h"
#include "VTBugReport.h"
#include "VTUI_FormFamily.h"

#include <QTimer>

class TVTButton;
class TVTEdit;
class TVTImageBox;
class TVTLabel;
class TVTPageControl;
class TVTTabSheet;

class TPwdWizardBase : public TVTToolForm
{
public:
    enum TPage { pgFetch, pgValidate, pgSet, pgDone };
    // A wait ends with a time-out at this tick.
    static constexpr int WaitTicks = 15;

    TVTPageControl *pgctrlClient;
    TVTTabSheet *tsStep1, *tsStep2, *tsStep3, *tsStep4;
    TVTLabel *lblStep1, *lblStep2, *lblStep3, *lblStep4;
    TVTEdit *edtQuestion1_Validate, *edtAnswer1_Validate;
    TVTImageBox *imgOK;
    TVTButton *btnNext, *btnCancel;
    QTimer tmWait;

    int Page() const;
    void btnNextClick();
    // One second of the wait; the 15th is the time-out.
    void tmWaitTimer();
    int Ticks() const { return FTicks; }

protected:
    struct TTexts {
        const char *Unit;
        const char *ClassName; // "TfrmX." of the error reports
        QString Caption;
        QString CancelCaption;
        QString SetTitle;   // lblStep3 before a setting is sent
        QString DoneText;   // lblStep4
        QString SetTimeOut; // lblStep3 on a time-out of page 2
    };

    TPwdWizardBase(TClientSession &session, const char *name, TTexts texts);

    // Sends the first question fetch; the derived class calls it once its
    // page 2 is built.
    void Start();
    // Page 2's button: check the entries and send (through Wait).
    virtual void SubmitSetting() = 0;
    // Page 2's edits usable again after a time-out or a failure (the
    // password wizard also empties the new password and its confirmation).
    virtual void ReopenSetting() = 0;
    // Page 2 after a time-out or a failure: the red text, the edits again.
    void SettingFailed(const QString &text);
    // The done page after a successful setting.
    void ShowDone();
    // Black step text, the wait restarted.
    void Wait(TVTLabel *label, const QString &text);
    void StopWait();
    void ShowNext(const QString &caption);
    // The warning box, then the focus on the edit to mend.
    void Warn(const QString &text, QWidget *focus);
    TErrorSite Site(const char *method) const;

    TClientSession &FSession;

private:
    // Asks the server for the own protection question.
    void FetchProtection();
    void ProtectionReceived();
    void ProtectionValidated(int result);
    void TimeOut();

    TTexts FTexts;
    int FTicks = 0;
};

// The step label's text, red for a failure.
void SetStepText(TVTLabel *label, const QString &text, bool failure);
