#pragma once
// Units JoinGroupRequestFrm and JoinGroupResponseFrm: the windows of the
// message box's group-join items, one per group and user. The request
// window lets a manager of the group agree or refuse (with a reason) or
// ignore another user's request to join; the response window shows the
// requester the manager's answer. Opening either takes its item out of the
// message box.

#include "ClientSession.h"
#include "GroupDialogCalls.h"
#include "VTUI_FormFamily.h"

#include <utility>

class TContactSideColumn;
class TGroupSideColumn;
class TVTButton;
class TVTEdit;
class TVTImageBox;
class TVTLabel;
class TVTLinkLabel;
class TVTMemo;
class TVTPageControl;
class TVTRadioButton;
class TVTTabSheet;

inline constexpr const char *JoinGroupRequestFrmUnit = "JoinGroupRequestFrm";
inline constexpr const char *JoinGroupResponseFrmUnit = "JoinGroupResponseFrm";

class TfrmJoinGroupRequest : public TVTToolForm
{
public:
    explicit TfrmJoinGroupRequest(TClientSession &session);

    TContactSideColumn *Column;
    TVTLinkLabel *lblGroupName;
    TVTMemo *mmContent;
    TVTRadioButton *btnAgree, *btnRefuse;
    TVTEdit *edtRefuseText;
    TVTButton *btnNext, *btnCancel;

    qint32 GroupId() const { return FGroupId; }
    qint32 UserId() const { return FUserId; }
    void Load(qint32 groupId, qint32 userId, const QString &text);
    void btnNextClick();

private:
    void ChoiceChanged();

    TClientSession &FSession;
    qint32 FGroupId = 0;
    qint32 FUserId = 0;
    QString FText;
};

class TfrmJoinGroupResponse : public TVTToolForm
{
public:
    enum TPage { pgRefuse, pgAgree };

    explicit TfrmJoinGroupResponse(TClientSession &session);

    TGroupSideColumn *Column;
    TVTPageControl *pgctrlClient;
    TVTTabSheet *tsRefuse, *tsAgree;
    TVTImageBox *imgWarning, *imgOK;
    TVTLabel *lblRefuseText, *lblAgreeText;
    TVTMemo *mmContent;
    TVTButton *btnCancel;

    qint32 GroupId() const { return FGroupId; }
    int Page() const;
    void Load(qint32 groupId, qint32 userId, const QString &text, bool accepted);

private:
    TClientSession &FSession;
    qint32 FGroupId = 0;
    qint32 FUserId = 0;
    qint32 FNoOwner = 0;
    QString FText;
    bool FAccepted = false;
};

using TGroupUserKey = std::pair<qint32, qint32>; // group id, user id

TfrmJoinGroupRequest *FindJoinGroupRequestForm(qint32 GroupId, qint32 UserId);
void OpenJoinGroupRequestForm(TClientSession &session, qint32 GroupId, qint32 UserId,
                              const QString &Message);
void CloseAllJoinGroupRequestForms();
TfrmJoinGroupResponse *FindJoinGroupResponseForm(qint32 GroupId, qint32 UserId);
void OpenJoinGroupResponseForm(TClientSession &session, qint32 GroupId, qint32 UserId,
                               const QString &Message, bool Accepted);
void CloseAllJoinGroupResponseForms();
