#pragma once
// Unit JoinGroupFrm: the wizard of a user who asks to join a group found by
// a search, one per group. What it does follows the group's join setting:
// anyone may join (the request goes out as the window opens), nobody may
// join (nothing goes out), or a verification text is asked for and sent
// once. Success shows only when the request was queued; otherwise the user
// is told and may send again.

#include "ClientSession.h"
#include "GroupDialogCalls.h"
#include "VTUI_FormFamily.h"

#include <memory>

class TGroup;
class TGroupSideColumn;
class TVTButton;
class TVTImageBox;
class TVTLabel;
class TVTMemo;
class TVTPageControl;
class TVTTabSheet;

inline constexpr const char *JoinGroupFrmUnit = "JoinGroupFrm";

class TfrmJoinGroup : public TVTToolForm
{
public:
    enum TPage { pgConfirm, pgComplete };

    explicit TfrmJoinGroup(TClientSession &session);

    TGroupSideColumn *Column;
    TVTPageControl *pgctrlClient;
    TVTTabSheet *tsConfirm, *tsComplete;
    TVTMemo *mmContent;
    TVTImageBox *imgOK;
    TVTLabel *lblCompleteText;
    TVTButton *btnNext, *btnCancel;

    qint32 GroupId() const { return FGroupId; }
    int Page() const;
    void Load(const TGroup &group);
    void btnNextClick();

private:
    // Sends the request; on success shows the page that says so.
    bool Send(const QString &content);
    void Complete(const QString &text, const char *picture);

    TClientSession &FSession;
    qint32 FGroupId = 0;
    QString FGroupName;
    int FJoinSetting = 0;
    qint32 FOwnerId = 0;
};

TfrmJoinGroup *FindJoinGroupForm(qint32 GroupId);
// GroupResult: a group of the last group search; null opens nothing.
void OpenJoinGroupForm(TClientSession &session, const std::shared_ptr<TGroup> &GroupResult);
void CloseAllJoinGroupForms();
