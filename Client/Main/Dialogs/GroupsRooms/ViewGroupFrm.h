#pragma once
// Unit ViewGroupFrm: a group's public profile, read-only (name and number,
// creation date, introduction, how it takes new members), one window per
// group, as loaded when it opened. It serves the user's own groups and
// those of the last group search, so that a user may look at a group
// before he asks to join it (through the search result's join link).

#include "ClientSession.h"
#include "DialogParts.h"
#include "GroupDialogCalls.h"

class TVTButton;
class TVTEdit;
class TVTImageBox;
class TVTLabel;
class TVTMemo;

inline constexpr const char *ViewGroupFrmUnit = "ViewGroupFrm";

class TfrmViewGroup : public TDialogFrame<TVTToolForm>
{
public:
    TfrmViewGroup();

    TVTImageBox *imgboxGroup;
    TVTEdit *edtShowName, *edtCreateTime;
    TVTMemo *mmIntroduction;
    TVTLabel *lblJoinSetting1, *lblJoinSetting2, *lblJoinSetting3;
    TVTImageBox *imgOK;
    TVTButton *btnClose;

    qint32 GroupId() const { return FGroupId; }
    void Load(const TGroupMngCopy &record);

private:
    qint32 FGroupId = 0;
};

// The label of the join setting that the mark stands beside (1, 2 or 3):
// the first for any value other than 0, 1 and 2.
int JoinSettingLabel(int joinSetting);

TfrmViewGroup *FindViewGroupForm(qint32 GroupId);
// Nothing opens for a group that neither the user's groups nor the last
// group search hold.
void OpenViewGroupForm(TClientSession &session, qint32 GroupId);
void CloseAllViewGroupForms();
