#pragma once
// Unit AddContactFrm: the add-contact wizard, one per user id. It asks the
// server how the user accepts contact requests and leads through the one
// road his setting allows: add at once into a chosen group, send a request
// with a message, answer his question, or learn that he accepts nobody.
// The completion page shows only when the request was queued.

#include "ClientSession.h"
#include "VTUI_FormFamily.h"

#include <QTimer>

class TContactSideColumn;
class TVTButton;
class TVTComboBox;
class TVTEdit;
class TVTImageBox;
class TVTLabel;
class TVTMemo;
class TVTPageControl;
class TVTTabSheet;

inline constexpr const char *AddContactFrmUnit = "AddContactFrm";

class TfrmAddContact : public TVTToolForm
{
public:
    enum TPage { pgWaiting, pgConfirm, pgAnswer, pgSelect, pgComplete };
    enum TStep { stNone, stAdd, stRequest, stAnswer };
    static constexpr int TimeOutTicks = 30;

    explicit TfrmAddContact(TClientSession &session);
    ~TfrmAddContact() override;

    TContactSideColumn *Column;
    TVTPageControl *pgctrlClient;
    TVTTabSheet *tsWaiting, *tsConfirm, *tsAnswer, *stSelect, *tsComplete;
    TVTImageBox *imgWaiting, *imgOK, *imgOK2;
    TVTLabel *lblWaitingText, *lblContent, *lblQuestion, *lblQuestionValue, *lblValidating,
        *lblSelectText, *lblContactGroup, *lblRemarkName, *lblCompleteText;
    TVTMemo *mmContent;
    TVTEdit *edtAnswer, *edtRemarkName;
    TVTComboBox *cbContactGroup;
    TVTButton *btnNext, *btnCancel;
    // One tick a second; tests may shorten it or call the tick themselves.
    QTimer tmTimeOut;

    qint32 UserId() const { return FUserId; }
    int Page() const;
    int Step() const { return FStep; }
    int Ticks() const { return FTicks; }
    // The ids beside the group combo's items.
    const std::vector<qint32> &GroupIds() const { return FGroupIds; }

    // Fills the left column, asks for the join setting and starts waiting.
    void LoadUser(const TOtherUser &user);
    void tmTimeOutTimer();
    void btnNextClick();
    void JoinSettingReceived(qint32 userId, int joinSetting, const QString &question);
    void QuestionValidated(qint32 userId, int result);

private:
    void ShowSelectPage(const QString &text, bool withGroups);
    void Complete(const QString &text);
    void AddClick();
    void RequestClick();
    void AnswerClick();

    TClientSession &FSession;
    qint32 FUserId = 0;
    quint8 FJoinSetting = 0;
    QString FJoinQuestion;
    int FStep = stNone;
    int FTicks = 0;
    std::vector<qint32> FGroupIds;
};

TfrmAddContact *FindAddContactForm(qint32 UserId);
// Nothing for a user the session does not know.
void OpenAddContactForm(TClientSession &session, qint32 UserId);
void CloseAllAddContactForms();
