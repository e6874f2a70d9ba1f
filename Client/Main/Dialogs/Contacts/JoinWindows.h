#pragma once
// Units JoinRequestFrm and JoinResponseFrm: the windows of the message box's
// contact items. The request window answers another user who asks to add
// the own user (agree and add back, agree, refuse with a reason, or
// ignore); the response window tells the answer to the own request. Opening
// either removes its message-box item; a second open of the same user keeps
// the first text.

#include "ClientSession.h"
#include "ContactRequests.h"
#include "VTUI_FormFamily.h"

class TContactSideColumn;
class TVTButton;
class TVTComboBox;
class TVTEdit;
class TVTImageBox;
class TVTLabel;
class TVTMemo;
class TVTPageControl;
class TVTRadioButton;
class TVTTabSheet;

inline constexpr const char *JoinRequestFrmUnit = "JoinRequestFrm";
inline constexpr const char *JoinResponseFrmUnit = "JoinResponseFrm";

// What both windows share: the left column, the pages and the text.
class TJoinFormBase : public TVTToolForm
{
public:
    TJoinFormBase(TClientSession &session, const char *name);

    TContactSideColumn *Column;
    TVTPageControl *pgctrlClient;
    TVTMemo *mmContent;
    TVTButton *btnCancel;

    qint32 UserId() const { return FUserId; }
    const QString &Text() const { return FText; }
    int Page() const;

protected:
    // Stores the user and text and fills the column when the user is known.
    void LoadBase(qint32 userId, const QString &text);
    TVTMemo *NewContentMemo(QWidget *page, int y);

    TClientSession &FSession;
    qint32 FUserId = 0;
    QString FText;

private:
    const char *FName;
};

class TfrmJoinRequest : public TJoinFormBase
{
public:
    enum TPage { pgConfirm, pgSelect, pgComplete };

    explicit TfrmJoinRequest(TClientSession &session);

    TVTTabSheet *tsConfirm, *stSelect, *tsComplete;
    TVTRadioButton *btnAgreeAndAddContact, *btnAgree, *btnRefuse;
    TVTEdit *edtRefuseText, *edtRemarkName;
    TVTComboBox *cbContactGroup;
    TVTLabel *lblCompleteText;
    TVTButton *btnNext;

    void Load(qint32 userId, const QString &text);
    void btnNextClick();

private:
    void ChoiceChanged();

    std::vector<qint32> FGroupIds;
};

class TfrmJoinResponse : public TJoinFormBase
{
public:
    enum TPage { pgRefuse, pgAgree };

    explicit TfrmJoinResponse(TClientSession &session);

    TVTTabSheet *tsRefuse, *tsAgree;
    TVTLabel *lblRefuseText, *lblAgreeText;

    void Load(qint32 userId, const QString &text, bool accepted);
};

TfrmJoinRequest *FindJoinRequestForm(qint32 UserId);
void OpenJoinRequestForm(TClientSession &session, qint32 UserId, const QString &Message);
void CloseAllJoinRequestForms();
TfrmJoinResponse *FindJoinResponseForm(qint32 UserId);
void OpenJoinResponseForm(TClientSession &session, qint32 UserId, const QString &Message,
                          bool Accepted);
void CloseAllJoinResponseForms();
