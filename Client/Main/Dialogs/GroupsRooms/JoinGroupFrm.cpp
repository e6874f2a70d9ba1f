#include "JoinGroupFrm.h"

#include "ContactFormParts.h"
#include "ContactRequests.h"
#include "GroupFormParts.h"
#include "GroupSideColumn.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTCore_Groups.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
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
    return {MainPackage, JoinGroupFrmUnit, method};
}

TWindowRegistry<qint32, TfrmJoinGroup> &Registry()
{
    // Never freed: windows may outlive the end of main.
    static auto *registry = new TWindowRegistry<qint32, TfrmJoinGroup>(JoinGroupFrmUnit);
    return *registry;
}

constexpr int ClientWidth = 457;
constexpr int ClientHeight = 320;

} // namespace

TfrmJoinGroup::TfrmJoinGroup(TClientSession &session) : FSession(session)
{
    setAttribute(Qt::WA_DeleteOnClose);
    InitFormParams();
    SetDesignClientSize(ClientWidth, ClientHeight);
    setWindowTitle(QStringLiteral(u"添加群"));
    Column = new TGroupSideColumn(this, FGroupId, FOwnerId, true);

    pgctrlClient = NewHiddenTabPages(this, "pgctrlClient", 144, 12, 305, 264);
    tsConfirm = NewPage(pgctrlClient, "tsConfirm", QStringLiteral("Confirm"));
    tsComplete = NewPage(pgctrlClient, "tsComplete", QStringLiteral("Complete"));
    NewCaption(tsConfirm, "lblContent", QStringLiteral(u"请输入验证信息:"), 15, 22, 273);
    mmContent = new TVTMemo(tsConfirm);
    mmContent->setObjectName(QStringLiteral("mmContent"));
    placeDesignChild(mmContent, 15, 47, 273, 113);
    imgOK = NewPackagePicture(tsComplete, "imgOK", "Others\\ok.png", 15, 22, 32);
    lblCompleteText = NewCaption(tsComplete, "lblCompleteText", QString(), 55, 28, 235);

    btnNext =
        NewButton(this, "btnNext", QStringLiteral(u"发送"), ClientWidth - 166, ClientHeight - 34);
    btnNext->OnClick = [this](QObject *) { btnNextClick(); };
    btnCancel =
        NewButton(this, "btnCancel", QStringLiteral(u"取消"), ClientWidth - 83, ClientHeight - 34);
    btnCancel->OnClick = [this](QObject *) {
        Guarded(Site("TfrmJoinGroup.btnCancelClick"), [&] { close(); });
    };
    pgctrlClient->SetActivePageIndex(pgConfirm);
}

int TfrmJoinGroup::Page() const
{
    return pgctrlClient->GetActivePageIndex();
}

void TfrmJoinGroup::Load(const TGroup &group)
{
    Guarded(Site("TfrmJoinGroup.Load"), [&] {
        FGroupId = group.GroupId;
        FGroupName = group.GroupName;
        FJoinSetting = group.JoinSetting;
        FOwnerId = group.OwnerId;
        setObjectName(QStringLiteral("frmJoinGroup_%1").arg(FGroupId));
        Column->Fill(FGroupName, FGroupId, FOwnerId ? KnownUserName(FSession, FOwnerId) : QString(),
                     group.Introduction);
        switch (FJoinSetting) {
        case 0:
            // Anyone may join: asked for at once, without a text.
            Send(QString());
            break;
        case 2:
            Complete(QStringLiteral(u"该群不允许任何人加入。"), "Others\\warning.png");
            break;
        default:
            pgctrlClient->SetActivePageIndex(pgConfirm);
            break;
        }
    });
}

void TfrmJoinGroup::btnNextClick()
{
    Guarded(Site("TfrmJoinGroup.btnNextClick"), [&] {
        if (Page() == pgConfirm && !btnNext->isHidden())
            Send(TrimmedText(*mmContent));
    });
}

bool TfrmJoinGroup::Send(const QString &content)
{
    if (!SendGroupJoinRequest(FSession, FGroupId, content)) {
        ShellPrompts().Warning(NotSentText);
        return false;
    }
    Complete(FJoinSetting == 0 ? QStringLiteral(u"已成功加入该群。")
                               : QStringLiteral(u"已成功发送了加入群请求。"),
             "Others\\ok.png");
    return true;
}

void TfrmJoinGroup::Complete(const QString &text, const char *picture)
{
    if (const TBitmapPtr image = ResourceManager().GetImageByName(QLatin1String(picture)))
        imgOK->LoadFromGPImage(*image, true);
    lblCompleteText->SetCaption(text);
    pgctrlClient->SetActivePageIndex(pgComplete);
    btnNext->setVisible(false);
    btnCancel->SetCaption(QStringLiteral(u"完成"));
}

TfrmJoinGroup *FindJoinGroupForm(qint32 GroupId)
{
    return Guarded(Site("FindJoinGroupForm"), [&] { return Registry().Find(GroupId); });
}

void OpenJoinGroupForm(TClientSession &session, const std::shared_ptr<TGroup> &GroupResult)
{
    Guarded(Site("OpenJoinGroupForm"), [&] {
        if (!GroupResult)
            return;
        Registry().Open(GroupResult->GroupId, [&] {
            auto *form = new TfrmJoinGroup(session);
            form->Load(*GroupResult);
            return form;
        });
    });
}

void CloseAllJoinGroupForms()
{
    Guarded(Site("CloseAllJoinGroupForms"), [&] { Registry().CloseAll(); });
}
