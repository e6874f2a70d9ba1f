#pragma once
// Unit KeepFileTransFrm: the hint that transfers go on after the manager
// or a conversation window closed, with the box that switches it off for
// good. One at most; a second open brings it forward. Every click on the
// box saves the option at once.
//
// Object names: frmKeepFileTrans, lblText, chkDontAskMeNextTime, btnClose.

#include "DialogParts.h"
#include "FileTransLinks.h"

class QLabel;
class TClientSession;
class TShellButton;
class TVTCheckBox;

inline constexpr const char *KeepFileTransFrmUnit = "KeepFileTransFrm";

class TfrmKeepFileTrans : public TDialogFrame<TVTToolForm>
{
public:
    TfrmKeepFileTrans(TClientSession &session, TFileTransWindowLinks links,
                      QWidget *parent = nullptr);

    QLabel *lblText;
    TVTCheckBox *chkDontAskMeNextTime;
    TShellButton *btnClose;

    void chkDontAskMeNextTimeClick();

protected:
    void InitFormParams() override;

private:
    TClientSession &FSession;
    TFileTransWindowLinks FLinks;
};

void OpenKeepFileTransForm(TClientSession &session, const TFileTransWindowLinks &links = {});
void CloseKeepFileTransForm();
TfrmKeepFileTrans *KeepFileTransForm();
