#include "AddContactFrm.h"

#include "ContactDialogReads.h"
#include "ContactFormParts.h"
#include "ContactRequests.h"
#include "ContactSideColumn.h"
#include "SessionReads.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_Images.h"
#include "VTUI_PageControl.h"
#include "VTUI_Resource.h"
#include "WindowRegistry.h"

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, AddContactFrmUnit, method};
}

TWindowRegistry<qint32, TfrmAddContact> &Registry()
{
    static auto *registry = new TWindowRegistry<qint32, TfrmAddContact>(AddContactFrmUnit);
    return *registry;
}

const QString PassedText = QStringLiteral(u"通过验证。请选择要添加的联系人分组:");

} // namespace

TfrmAddContact::TfrmAddContact(TClientSession &session) : FSession(session)
{
    setAttribute(Qt::WA_DeleteOnClose);
    SetDesignClientSize(457, 321);
    Column = new TContactSideColumn(this, FUserId);

    pgctrlClient = NewHiddenTabPages(this, "pgctrlClient", 150, 8, 300, 270);
    tsWaiting = NewPage(pgctrlClient, "tsWaiting");
    tsConfirm = NewPage(pgctrlClient, "tsConfirm");
    tsAnswer = NewPage(pgctrlClient, "tsAnswer");
    stSelect = NewPage(pgctrlClient, "stSelect");
    tsComplete = NewPage(pgctrlClient, "tsComplete");

    imgWaiting = NewPackagePicture(tsWaiting, "imgWaiting", "Others\\waiting.gif", 8, 10);
    lblWaitingText =
        NewCaption(tsWaiting, "lblWaitingText", QStringLiteral(u"正在获取验证信息..."), 30, 8, 260);

    lblContent = NewCaption(tsConfirm, "lblContent", QStringLiteral(u"请输入验证信息:"), 8, 8, 280);
    mmContent = new TVTMemo(tsConfirm);
    mmContent->setObjectName(QStringLiteral("mmContent"));
    placeDesignChild(mmContent, 8, 32, 284, 120);

    lblQuestion = NewCaption(tsAnswer, "lblQuestion", QStringLiteral(u"需要回答问题:"), 8, 8, 280);
    NewCaption(tsAnswer, "lblQuestionCaption", QStringLiteral(u"问题:"), 8, 36, 40);
    lblQuestionValue = NewCaption(tsAnswer, "lblQuestionValue", QString(), 50, 36, 240);
    NewCaption(tsAnswer, "lblAnswerCaption", QStringLiteral(u"答案:"), 8, 66, 40);
    edtAnswer = new TVTEdit(tsAnswer);
    edtAnswer->setObjectName(QStringLiteral("edtAnswer"));
    placeDesignChild(edtAnswer, 50, 63, 200, 22);
    lblValidating =
        NewCaption(tsAnswer, "lblValidating", QStringLiteral(u"正在验证..."), 50, 92, 200);
    lblValidating->setVisible(false);

    imgOK = NewPackagePicture(stSelect, "imgOK", "Others\\ok.png", 8, 10);
    lblSelectText = NewCaption(stSelect, "lblSelectText", QString(), 30, 8, 260);
    lblContactGroup =
        NewCaption(stSelect, "lblContactGroup", QStringLiteral(u"联系人分组:"), 8, 44, 80);
    cbContactGroup =
        NewContactGroupCombo(stSelect, ContactGroupChoices(FSession), FGroupIds, 90, 42);
    lblRemarkName = NewCaption(stSelect, "lblRemarkName", QStringLiteral(u"备注名:"), 8, 76, 80);
    edtRemarkName = new TVTEdit(stSelect);
    edtRemarkName->setObjectName(QStringLiteral("edtRemarkName"));
    edtRemarkName->SetInputHint(QStringLiteral(u"可选"));
    placeDesignChild(edtRemarkName, 90, 74, 160, 22);

    imgOK2 = NewPackagePicture(tsComplete, "imgOK2", "Others\\ok.png", 8, 10);
    lblCompleteText = NewCaption(tsComplete, "lblCompleteText", QString(), 30, 8, 260);

    btnNext = NewButton(this, "btnNext", QString(), 290, 290);
    btnNext->OnClick = [this](QObject *) { btnNextClick(); };
    btnNext->setVisible(false);
    btnCancel = NewButton(this, "btnCancel", QStringLiteral(u"取消"), 374, 290);
    btnCancel->OnClick = [this](QObject *) { close(); };
    pgctrlClient->SetActivePageIndex(pgWaiting);

    tmTimeOut.setInterval(1000);
    connect(&tmTimeOut, &QTimer::timeout, this, [this] { tmTimeOutTimer(); });
    connect(&FSession, &TClientSession::UserJoinSettingReceived, this,
            [this](qint32 id, int setting, const QString &question) {
                JoinSettingReceived(id, setting, question);
            });
    connect(&FSession, &TClientSession::JoinQuestionValidated, this,
            [this](qint32 id, int result) { QuestionValidated(id, result); });
}

TfrmAddContact::~TfrmAddContact() = default;

int TfrmAddContact::Page() const
{
    return pgctrlClient->GetActivePageIndex();
}

void TfrmAddContact::LoadUser(const TOtherUser &user)
{
    Guarded(Site("TfrmAddContact.LoadUser"), [&] {
        FUserId = user.UserId;
        setObjectName(QStringLiteral("frmAddContact_%1").arg(user.UserId));
        setWindowTitle(AddContactCaption(OwnShowName(FSession)));
        Column->Fill(user);
        RequestUserJoinSetting(FSession, FUserId);
        tmTimeOut.start();
    });
}

// The count is never reset: a late answer still moves the wizard on.
void TfrmAddContact::tmTimeOutTimer()
{
    Guarded(Site("TfrmAddContact.tmTimeOutTimer"), [&] {
        if (++FTicks < TimeOutTicks)
            return;
        lblWaitingText->SetCaption(QStringLiteral(u"验证信息获取超时。"));
        btnNext->setVisible(false);
        btnCancel->SetCaption(QStringLiteral(u"完成"));
        tmTimeOut.stop();
    });
}

void TfrmAddContact::JoinSettingReceived(qint32 userId, int joinSetting, const QString &question)
{
    Guarded(Site("TfrmAddContact.OnClient_GetUserJoinSettingExecute"), [&] {
        if (userId != FUserId)
            return;
        tmTimeOut.stop();
        FJoinSetting = quint8(joinSetting);
        FJoinQuestion = question;
        lblQuestionValue->SetCaption(question);
        switch (joinSetting) {
        case 0:
            ShowSelectPage(PassedText, true);
            break;
        case 1:
            ShowSelectPage(QStringLiteral(u"对方不允许任何人添加。"), false);
            btnNext->setVisible(false);
            btnCancel->SetCaption(QStringLiteral(u"完成"));
            break;
        case 2:
        case 3:
            pgctrlClient->SetActivePageIndex(joinSetting == 2 ? pgConfirm : pgAnswer);
            btnNext->SetCaption(QStringLiteral(u"下一步"));
            btnNext->setVisible(true);
            FStep = joinSetting == 2 ? stRequest : stAnswer;
            break;
        default:
            break;
        }
    });
}

void TfrmAddContact::ShowSelectPage(const QString &text, bool withGroups)
{
    pgctrlClient->SetActivePageIndex(pgSelect);
    lblSelectText->SetCaption(text);
    for (QWidget *control :
         {static_cast<QWidget *>(lblContactGroup), static_cast<QWidget *>(cbContactGroup),
          static_cast<QWidget *>(lblRemarkName), static_cast<QWidget *>(edtRemarkName)})
        control->setVisible(withGroups);
    if (withGroups) {
        btnNext->SetCaption(QStringLiteral(u"添加"));
        btnNext->setVisible(true);
        FStep = stAdd;
    }
}

void TfrmAddContact::QuestionValidated(qint32 userId, int result)
{
    Guarded(Site("TfrmAddContact.OnClient_ValidateUserJoinQuestionExecute"), [&] {
        if (userId != FUserId)
            return;
        lblValidating->setVisible(true);
        if (result != 0) {
            lblValidating->SetCaption(QStringLiteral(u"验证失败"));
            edtAnswer->setFocus();
            return;
        }
        lblValidating->SetCaption(QStringLiteral(u"验证成功"));
        ShowSelectPage(PassedText, true);
    });
}

void TfrmAddContact::btnNextClick()
{
    Guarded(Site("TfrmAddContact.btnNextClick"), [&] {
        switch (FStep) {
        case stAdd:
            AddClick();
            break;
        case stRequest:
            RequestClick();
            break;
        case stAnswer:
            AnswerClick();
            break;
        default:
            break;
        }
    });
}

// Setting 0 relies on the other side adding back on an unsolicited "agree".
void TfrmAddContact::AddClick()
{
    if (!AddContactAndAgree(FSession, ChosenGroup(*cbContactGroup, FGroupIds), FUserId,
                            edtRemarkName->Text().trimmed())) {
        ShellPrompts().Warning(NotSentText);
        return;
    }
    Complete(QStringLiteral(u"已成功添加对方为联系人！"));
}

void TfrmAddContact::RequestClick()
{
    if (!SendContactJoinRequest(FSession, FUserId, mmContent->Text().trimmed())) {
        ShellPrompts().Warning(NotSentText);
        return;
    }
    Complete(QStringLiteral(u"已成功发送请求给对方！"));
}

void TfrmAddContact::AnswerClick()
{
    const QString answer = edtAnswer->Text().trimmed();
    if (answer.isEmpty()) {
        ShellPrompts().Warning(QStringLiteral(u"请输入问题的答案！"));
        edtAnswer->setFocus();
        return;
    }
    lblValidating->setVisible(true);
    if (!RequestJoinValidation(FSession, FUserId, FJoinSetting, FJoinQuestion, answer)) {
        lblValidating->SetCaption(NotSentText);
        return;
    }
    lblValidating->SetCaption(QStringLiteral(u"正在验证..."));
}

void TfrmAddContact::Complete(const QString &text)
{
    lblCompleteText->SetCaption(text);
    pgctrlClient->SetActivePageIndex(pgComplete);
    btnNext->setVisible(false);
    btnCancel->SetCaption(QStringLiteral(u"完成"));
}

TfrmAddContact *FindAddContactForm(qint32 UserId)
{
    return Registry().Find(UserId);
}

void OpenAddContactForm(TClientSession &session, qint32 UserId)
{
    Guarded(Site("OpenAddContactForm"), [&] {
        Registry().Open(UserId, [&]() -> TfrmAddContact * {
            const TOtherUserPtr user = FindProfileUser(session, UserId);
            if (!user)
                return nullptr;
            auto *form = new TfrmAddContact(session);
            form->LoadUser(*user);
            return form;
        });
    });
}

void CloseAllAddContactForms()
{
    Guarded(Site("CloseAllAddContactForms"), [&] { Registry().CloseAll(); });
}
