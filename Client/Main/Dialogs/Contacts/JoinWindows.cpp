#include "JoinWindows.h"

#include "ContactDialogReads.h"
#include "ContactFormParts.h"
#include "ContactSideColumn.h"
#include "SessionReads.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_PageControl.h"
#include "WindowRegistry.h"

namespace
{

TErrorSite Site(const char *unit, const char *method)
{
    return {MainPackage, unit, method};
}

TWindowRegistry<qint32, TfrmJoinRequest> &Requests()
{
    static auto *registry = new TWindowRegistry<qint32, TfrmJoinRequest>(JoinRequestFrmUnit);
    return *registry;
}

TWindowRegistry<qint32, TfrmJoinResponse> &Responses()
{
    static auto *registry = new TWindowRegistry<qint32, TfrmJoinResponse>(JoinResponseFrmUnit);
    return *registry;
}

constexpr QRgb ReadOnlyColour = 0xEBEBEB; // 15461355

void Tint(QWidget *edit, bool enabled)
{
    edit->setEnabled(enabled);
    edit->setStyleSheet(
        enabled ? QString()
                : QStringLiteral("background: #%1;").arg(ReadOnlyColour, 6, 16, QLatin1Char('0')));
}

} // namespace

// ---- TJoinFormBase.

TJoinFormBase::TJoinFormBase(TClientSession &session, const char *name)
    : FSession(session), FName(name)
{
    setAttribute(Qt::WA_DeleteOnClose);
    SetDesignClientSize(457, 321);
    Column = new TContactSideColumn(this, FUserId);
    pgctrlClient = NewHiddenTabPages(this, "pgctrlClient", 150, 8, 300, 270);
    btnCancel = NewButton(this, "btnCancel", QString(), 374, 290);
    btnCancel->OnClick = [this](QObject *) { close(); };
}

int TJoinFormBase::Page() const
{
    return pgctrlClient->GetActivePageIndex();
}

TVTMemo *TJoinFormBase::NewContentMemo(QWidget *page, int y)
{
    auto *memo = new TVTMemo(page);
    memo->setObjectName(QStringLiteral("mmContent"));
    memo->setReadOnly(true);
    memo->setStyleSheet(QStringLiteral("background: #ebebeb;"));
    placeDesignChild(memo, 8, y, 284, 110);
    return memo;
}

void TJoinFormBase::LoadBase(qint32 userId, const QString &text)
{
    FUserId = userId;
    FText = text;
    setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(FName)).arg(userId));
    setWindowTitle(AddContactCaption(OwnShowName(FSession)));
    mmContent->SetText(text);
    if (const TOtherUserPtr user = FindProfileUser(FSession, userId))
        Column->Fill(*user);
}

// ---- TfrmJoinRequest.

TfrmJoinRequest::TfrmJoinRequest(TClientSession &session) : TJoinFormBase(session, "frmJoinRequest")
{
    tsConfirm = NewPage(pgctrlClient, "tsConfirm");
    stSelect = NewPage(pgctrlClient, "stSelect");
    tsComplete = NewPage(pgctrlClient, "tsComplete");

    NewCaption(tsConfirm, "lblContent", QStringLiteral(u"对方请求加您为联系人:"), 8, 8, 280);
    mmContent = NewContentMemo(tsConfirm, 32);
    const auto radio = [this](const char *name, const QString &caption, int y) {
        auto *button = new TVTRadioButton(tsConfirm);
        button->setObjectName(QLatin1String(name));
        button->SetCaption(caption);
        placeDesignChild(button, 8, y, 180, 20);
        button->OnChange = [this](QObject *) { ChoiceChanged(); };
        return button;
    };
    btnAgreeAndAddContact =
        radio("btnAgreeAndAddContact", QStringLiteral(u"同意并添加对方为联系人"), 150);
    btnAgree = radio("btnAgree", QStringLiteral(u"同意"), 176);
    btnRefuse = radio("btnRefuse", QStringLiteral(u"拒绝"), 202);
    placeDesignChild(btnRefuse, 8, 202, 60, 20);
    edtRefuseText = new TVTEdit(tsConfirm);
    edtRefuseText->setObjectName(QStringLiteral("edtRefuseText"));
    placeDesignChild(edtRefuseText, 70, 200, 222, 22);
    btnAgreeAndAddContact->SetChecked(true);

    NewPackagePicture(stSelect, "imgOK", "Others\\ok.png", 8, 10);
    NewCaption(stSelect, "lblSelectText", QStringLiteral(u"通过验证。请选择要添加的联系人分组:"),
               30, 8, 260);
    NewCaption(stSelect, "lblContactGroup", QStringLiteral(u"联系人分组:"), 8, 44, 80);
    cbContactGroup =
        NewContactGroupCombo(stSelect, ContactGroupChoices(FSession), FGroupIds, 90, 42);
    NewCaption(stSelect, "lblRemarkName", QStringLiteral(u"备注名(可选):"), 8, 76, 80);
    edtRemarkName = new TVTEdit(stSelect);
    edtRemarkName->setObjectName(QStringLiteral("edtRemarkName"));
    placeDesignChild(edtRemarkName, 90, 74, 160, 22);

    NewPackagePicture(tsComplete, "imgOK2", "Others\\ok.png", 8, 10);
    lblCompleteText = NewCaption(tsComplete, "lblCompleteText", QString(), 30, 8, 260);

    btnNext = NewButton(this, "btnNext", QStringLiteral(u"确定"), 290, 290);
    btnNext->OnClick = [this](QObject *) { btnNextClick(); };
    btnCancel->SetCaption(QStringLiteral(u"忽略"));
    pgctrlClient->SetActivePageIndex(pgConfirm);
    ChoiceChanged();
}

void TfrmJoinRequest::ChoiceChanged()
{
    Tint(edtRefuseText, btnRefuse->Checked());
}

void TfrmJoinRequest::Load(qint32 userId, const QString &text)
{
    Guarded(Site(JoinRequestFrmUnit, "TfrmJoinRequest.Load"), [&] {
        LoadBase(userId, text);
        DropJoinRequestItem(FSession, userId);
    });
}

void TfrmJoinRequest::btnNextClick()
{
    Guarded(Site(JoinRequestFrmUnit, "TfrmJoinRequest.btnNextClick"), [&] {
        if (Page() == pgSelect) {
            if (!AddContactAndAgree(FSession, ChosenGroup(*cbContactGroup, FGroupIds), FUserId,
                                    edtRemarkName->Text().trimmed())) {
                ShellPrompts().Warning(NotSentText);
                return;
            }
            lblCompleteText->SetCaption(QStringLiteral(u"已成功添加对方为联系人！"));
            pgctrlClient->SetActivePageIndex(pgComplete);
            btnNext->setVisible(false);
            btnCancel->SetCaption(QStringLiteral(u"完成"));
            return;
        }
        if (btnAgreeAndAddContact->Checked()) {
            pgctrlClient->SetActivePageIndex(pgSelect);
            btnNext->SetCaption(QStringLiteral(u"添加"));
            return;
        }
        const bool agree = btnAgree->Checked();
        if (!SendContactJoinResponse(FSession, FUserId,
                                     agree ? QString() : edtRefuseText->Text().trimmed(),
                                     agree ? 1 : 0)) {
            ShellPrompts().Warning(NotSentText);
            return;
        }
        close();
    });
}

// ---- TfrmJoinResponse.

TfrmJoinResponse::TfrmJoinResponse(TClientSession &session)
    : TJoinFormBase(session, "frmJoinResponse")
{
    tsRefuse = NewPage(pgctrlClient, "tsRefuse");
    tsAgree = NewPage(pgctrlClient, "tsAgree");
    NewPackagePicture(tsRefuse, "imgWarning", "Others\\warning.png", 8, 10);
    lblRefuseText = NewCaption(tsRefuse, "lblRefuseText",
                               QStringLiteral(u"对方拒绝了您的添加请求:"), 30, 8, 260);
    mmContent = NewContentMemo(tsRefuse, 32);
    NewPackagePicture(tsAgree, "imgOK", "Others\\ok.png", 8, 10);
    lblAgreeText = NewCaption(tsAgree, "lblAgreeText", QString(), 30, 8, 260);
    btnCancel->SetCaption(QStringLiteral(u"完成"));
}

void TfrmJoinResponse::Load(qint32 userId, const QString &text, bool accepted)
{
    Guarded(Site(JoinResponseFrmUnit, "TfrmJoinResponse.Load"), [&] {
        LoadBase(userId, text);
        if (accepted) {
            lblAgreeText->SetCaption(userId == FSession.CurrentUserId()
                                         ? QStringLiteral(u"对方接受了您的添加请求。")
                                         : QStringLiteral(u"对方添加了您为联系人。"));
            pgctrlClient->SetActivePageIndex(pgAgree);
        } else {
            pgctrlClient->SetActivePageIndex(pgRefuse);
        }
        DropJoinResponseItem(FSession, userId);
    });
}

// ---- Unit procedures.

TfrmJoinRequest *FindJoinRequestForm(qint32 UserId)
{
    return Requests().Find(UserId);
}

void OpenJoinRequestForm(TClientSession &session, qint32 UserId, const QString &Message)
{
    Guarded(Site(JoinRequestFrmUnit, "OpenJoinRequestForm"), [&] {
        Requests().Open(UserId, [&] {
            auto *form = new TfrmJoinRequest(session);
            form->Load(UserId, Message);
            return form;
        });
    });
}

void CloseAllJoinRequestForms()
{
    Guarded(Site(JoinRequestFrmUnit, "CloseAllJoinRequestForms"), [&] { Requests().CloseAll(); });
}

TfrmJoinResponse *FindJoinResponseForm(qint32 UserId)
{
    return Responses().Find(UserId);
}

void OpenJoinResponseForm(TClientSession &session, qint32 UserId, const QString &Message,
                          bool Accepted)
{
    Guarded(Site(JoinResponseFrmUnit, "OpenJoinResponseForm"), [&] {
        Responses().Open(UserId, [&] {
            auto *form = new TfrmJoinResponse(session);
            form->Load(UserId, Message, Accepted);
            return form;
        });
    });
}

void CloseAllJoinResponseForms()
{
    Guarded(Site(JoinResponseFrmUnit, "CloseAllJoinResponseForms"),
            [&] { Responses().CloseAll(); });
}
