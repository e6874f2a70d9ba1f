#include "JoinGroupWindows.h"

#include "ContactFormParts.h"
#include "ContactRequests.h"
#include "ContactSideColumn.h"
#include "GroupFormParts.h"
#include "GroupSideColumn.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTCore_Groups.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_PageControl.h"
#include "WindowRegistry.h"
#include "uDialogWizard.h"

#include <QPalette>

namespace
{

TErrorSite Site(const char *unit, const char *method)
{
    return {MainPackage, unit, method};
}

TWindowRegistry<TGroupUserKey, TfrmJoinGroupRequest> &Requests()
{
    // Never freed: windows may outlive the end of main.
    static auto *registry =
        new TWindowRegistry<TGroupUserKey, TfrmJoinGroupRequest>(JoinGroupRequestFrmUnit);
    return *registry;
}

TWindowRegistry<TGroupUserKey, TfrmJoinGroupResponse> &Responses()
{
    static auto *registry =
        new TWindowRegistry<TGroupUserKey, TfrmJoinGroupResponse>(JoinGroupResponseFrmUnit);
    return *registry;
}

constexpr int ClientWidth = 457;

// A read-only memo on grey for a text that came from another user.
TVTMemo *NewReceivedMemo(QWidget *parent, int x, int y)
{
    auto *memo = new TVTMemo(parent);
    memo->setObjectName(QStringLiteral("mmContent"));
    placeDesignChild(memo, x, y, 273, 92);
    SetFieldWritable(*memo, false);
    return memo;
}

TVTRadioButton *NewChoice(QWidget *parent, const char *name, const QString &caption, int y)
{
    auto *button = new TVTRadioButton(parent);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(caption);
    placeDesignChild(button, 20, y, 52, 20);
    return button;
}

} // namespace

// ---- TfrmJoinGroupRequest.

TfrmJoinGroupRequest::TfrmJoinGroupRequest(TClientSession &session) : FSession(session)
{
    setAttribute(Qt::WA_DeleteOnClose);
    InitFormParams();
    constexpr int height = 310;
    SetDesignClientSize(ClientWidth, height);
    setWindowTitle(QStringLiteral(u"群添加请求"));
    Column = new TContactSideColumn(this, FUserId);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlClient"));
    placeDesignChild(panel, 144, 12, 297, 254);
    // On white, as the pages of the wizard and the answer window.
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    panel->setAutoFillBackground(true);
    NewCaption(panel, "lblContent", QStringLiteral(u"对方请求加入群:"), 12, 8, 92);
    lblGroupName = new TVTLinkLabel(panel);
    lblGroupName->setObjectName(QStringLiteral("lblGroupName"));
    lblGroupName->SetAutoSize(false);
    lblGroupName->SetAutoOpen(false);
    placeDesignChild(lblGroupName, 105, 7, 180, 20);
    lblGroupName->OnClick = [this](QObject *) {
        TDialogWizard *wizard = DialogWizard();
        if (wizard && !lblGroupName->Caption().isEmpty())
            wizard->OpenViewGroupForm(FGroupId);
    };
    mmContent = NewReceivedMemo(panel, 12, 33);
    btnAgree = NewChoice(panel, "btnAgree", QStringLiteral(u"同意"), 147);
    btnRefuse = NewChoice(panel, "btnRefuse", QStringLiteral(u"拒绝"), 170);
    edtRefuseText = NewLimitedEdit(panel, "edtRefuseText", 32767, 75, 168, 210);
    for (TVTRadioButton *choice : {btnAgree, btnRefuse})
        choice->OnChange = [this](QObject *) { ChoiceChanged(); };
    btnAgree->SetChecked(true);
    ChoiceChanged();

    btnNext = NewButton(this, "btnNext", QStringLiteral(u"确定"), ClientWidth - 166, height - 34);
    btnNext->OnClick = [this](QObject *) { btnNextClick(); };
    btnCancel =
        NewButton(this, "btnCancel", QStringLiteral(u"忽略"), ClientWidth - 83, height - 34);
    // Ignored: the message-box item went when the window opened.
    btnCancel->OnClick = [this](QObject *) {
        Guarded(Site(JoinGroupRequestFrmUnit, "TfrmJoinGroupRequest.btnCancelClick"),
                [&] { close(); });
    };
}

void TfrmJoinGroupRequest::ChoiceChanged()
{
    const bool refusing = btnRefuse->Checked();
    edtRefuseText->setEnabled(refusing);
    SetFieldWritable(*edtRefuseText, refusing);
}

void TfrmJoinGroupRequest::Load(qint32 groupId, qint32 userId, const QString &text)
{
    Guarded(Site(JoinGroupRequestFrmUnit, "TfrmJoinGroupRequest.Load"), [&] {
        FGroupId = groupId;
        FUserId = userId;
        FText = text;
        setObjectName(QStringLiteral("frmJoinGroupRequest_%1_%2").arg(groupId).arg(userId));
        const std::optional<TGroupMngCopy> group = ReadGroupProfile(FSession, groupId);
        lblGroupName->SetCaption(group ? OneLineText(GroupNameAndId(*group)) : QString());
        mmContent->SetText(text);
        DropJoinGroupRequestItem(FSession, groupId, userId);
        if (const TOtherUserPtr user = FindProfileUser(FSession, userId))
            Column->Fill(*user);
    });
}

void TfrmJoinGroupRequest::btnNextClick()
{
    Guarded(Site(JoinGroupRequestFrmUnit, "TfrmJoinGroupRequest.btnNextClick"), [&] {
        const bool agree = btnAgree->Checked();
        if (!SendGroupJoinResponse(FSession, FGroupId, FUserId,
                                   agree ? QString() : TrimmedText(*edtRefuseText),
                                   agree ? 1 : 0)) {
            ShellPrompts().Warning(NotSentText);
            return;
        }
        close();
    });
}

// ---- TfrmJoinGroupResponse.

TfrmJoinGroupResponse::TfrmJoinGroupResponse(TClientSession &session) : FSession(session)
{
    setAttribute(Qt::WA_DeleteOnClose);
    InitFormParams();
    constexpr int height = 322;
    SetDesignClientSize(ClientWidth, height);
    setWindowTitle(QStringLiteral(u"群验证回复"));
    Column = new TGroupSideColumn(this, FGroupId, FNoOwner, false);

    pgctrlClient = NewHiddenTabPages(this, "pgctrlClient", 144, 13, 305, 264);
    tsRefuse = NewPage(pgctrlClient, "tsRefuse", QStringLiteral("Refuse"));
    tsAgree = NewPage(pgctrlClient, "tsAgree", QStringLiteral("Agree"));
    imgWarning = NewPackagePicture(tsRefuse, "imgWarning", "Others\\warning.png", 15, 12, 32);
    lblRefuseText = NewCaption(tsRefuse, "lblRefuseText",
                               QStringLiteral(u"管理员拒绝了您的加群请求:"), 55, 20, 235);
    mmContent = NewReceivedMemo(tsRefuse, 15, 54);
    imgOK = NewPackagePicture(tsAgree, "imgOK", "Others\\ok.png", 15, 12, 32);
    lblAgreeText = NewCaption(tsAgree, "lblAgreeText", QString(), 55, 20, 235);
    pgctrlClient->SetActivePageIndex(pgRefuse);

    btnCancel =
        NewButton(this, "btnCancel", QStringLiteral(u"完成"), ClientWidth - 83, height - 34);
    btnCancel->OnClick = [this](QObject *) {
        Guarded(Site(JoinGroupResponseFrmUnit, "TfrmJoinGroupResponse.btnCancelClick"),
                [&] { close(); });
    };
}

int TfrmJoinGroupResponse::Page() const
{
    return pgctrlClient->GetActivePageIndex();
}

void TfrmJoinGroupResponse::Load(qint32 groupId, qint32 userId, const QString &text, bool accepted)
{
    Guarded(Site(JoinGroupResponseFrmUnit, "TfrmJoinGroupResponse.Load"), [&] {
        FGroupId = groupId;
        FUserId = userId;
        FText = text;
        FAccepted = accepted;
        setObjectName(QStringLiteral("frmJoinGroupResponse_%1_%2").arg(groupId).arg(userId));
        Column->Clear();
        if (const std::shared_ptr<TGroup> group = FindSearchedGroup(FSession, groupId))
            Column->Fill(group->GroupName, group->GroupId, QString(), QString());
        mmContent->SetText(text);
        if (accepted) {
            lblAgreeText->SetCaption(QStringLiteral(u"群管理员接受了您的添加请求。"));
            pgctrlClient->SetActivePageIndex(pgAgree);
        } else {
            pgctrlClient->SetActivePageIndex(pgRefuse);
        }
        DropJoinGroupResponseItem(FSession, groupId, userId);
    });
}

// ---- Unit procedures.

TfrmJoinGroupRequest *FindJoinGroupRequestForm(qint32 GroupId, qint32 UserId)
{
    return Guarded(Site(JoinGroupRequestFrmUnit, "FindJoinGroupRequestForm"), [&] {
        return Requests().Find({GroupId, UserId});
    });
}

void OpenJoinGroupRequestForm(TClientSession &session, qint32 GroupId, qint32 UserId,
                              const QString &Message)
{
    Guarded(Site(JoinGroupRequestFrmUnit, "OpenJoinGroupRequestForm"), [&] {
        Requests().Open({GroupId, UserId}, [&] {
            auto *form = new TfrmJoinGroupRequest(session);
            form->Load(GroupId, UserId, Message);
            return form;
        });
    });
}

void CloseAllJoinGroupRequestForms()
{
    Guarded(Site(JoinGroupRequestFrmUnit, "CloseAllJoinGroupRequestForms"),
            [&] { Requests().CloseAll(); });
}

TfrmJoinGroupResponse *FindJoinGroupResponseForm(qint32 GroupId, qint32 UserId)
{
    return Guarded(Site(JoinGroupResponseFrmUnit, "FindJoinGroupResponseForm"), [&] {
        return Responses().Find({GroupId, UserId});
    });
}

void OpenJoinGroupResponseForm(TClientSession &session, qint32 GroupId, qint32 UserId,
                               const QString &Message, bool Accepted)
{
    Guarded(Site(JoinGroupResponseFrmUnit, "OpenJoinGroupResponseForm"), [&] {
        Responses().Open({GroupId, UserId}, [&] {
            auto *form = new TfrmJoinGroupResponse(session);
            form->Load(GroupId, UserId, Message, Accepted);
            return form;
        });
    });
}

void CloseAllJoinGroupResponseForms()
{
    Guarded(Site(JoinGroupResponseFrmUnit, "CloseAllJoinGroupResponseForms"),
            [&] { Responses().CloseAll(); });
}
