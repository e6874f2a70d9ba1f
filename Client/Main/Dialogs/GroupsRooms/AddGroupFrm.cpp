#include "AddGroupFrm.h"

#include "CodePage.h"
#include "ContactFormParts.h"
#include "GroupFormParts.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTUI_Btns.h"
#include "VTUI_ComboBox.h"
#include "VTUI_CommaText.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, AddGroupFrmUnit, method};
}

TSingleWindow<TfrmAddGroup> &Windows(bool room)
{
    static TSingleWindow<TfrmAddGroup> groups(AddGroupFrmUnit);
    static TSingleWindow<TfrmAddGroup> rooms(AddGroupFrmUnit);
    return room ? rooms : groups;
}

void Open(TClientSession &session, bool room, const QByteArray &memberIds)
{
    Guarded(Site(room ? "OpenAddRoomForm" : "OpenAddGroupForm"), [&] {
        TfrmAddGroup *form = Windows(room).Open([&] { return new TfrmAddGroup(session, room); });
        if (form)
            form->SetMemberIds(memberIds);
    });
}

void Close(bool room)
{
    Guarded(Site(room ? "CloseAddRoomForm" : "CloseAddGroupForm"), [&] { Windows(room).Close(); });
}

} // namespace

qint16 JoinSettingOfChoice(int itemIndex)
{
    return itemIndex == 0 || itemIndex == 2 ? qint16(itemIndex) : qint16(1);
}

TfrmAddGroup::TfrmAddGroup(TClientSession &session, bool room)
    : FSession(session), FSide(GroupSide(room))
{
    setObjectName(QLatin1String(FSide.AddFormName));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(FSide.AddCaption);
    InitFormParams();
    const int height = room ? 224 : 256;
    SetDesignClientSize(309, height);

    NewCaption(this, "lblName", FSide.AddNameLabel, 8, 10, 293);
    edtGroupName = NewLimitedEdit(this, FSide.AddNameEdit, MaxGroupName, 8, 30, 293);
    cbJoinSetting = nullptr;
    int introTop = 61;
    if (!room) {
        NewCaption(this, "lblJoinSetting", QStringLiteral(u"加群身份验证:"), 8, 55, 293);
        cbJoinSetting = new TVTComboBox(this);
        cbJoinSetting->setObjectName(QStringLiteral("cbJoinSetting"));
        cbJoinSetting->SetEditMode(false);
        cbJoinSetting->SetItems({JoinChoiceText(0), JoinChoiceText(1), JoinChoiceText(2)});
        cbJoinSetting->SetItemIndex(1);
        placeDesignChild(cbJoinSetting, 8, 76, 293, 22);
        introTop = 101;
    }
    NewCaption(this, "lblIntro", FSide.AddIntroLabel, 8, introTop, 293);
    mmGroupIntro = NewLimitedMemo(this, room ? "mmRoomIntro" : "mmGroupIntro", MaxGroupIntroduction,
                                  8, introTop + 26, 293, 89);
    const TOkCancel buttons = NewOkCancel(this, 309, height);
    btnOK = buttons.OK;
    btnCancel = buttons.Cancel;
    btnOK->OnClick = [this](QObject *) { btnOKClick(); };
    SetDefaultButton(btnOK);
    btnCancel->OnClick = [this](QObject *) {
        Guarded(Site(FSide.Room ? "TfrmAddRoom.btnCancelClick" : "TfrmAddGroup.btnCancelClick"),
                [&] { close(); });
    };
    EnableTopMost();
}

void TfrmAddGroup::SetMemberIds(const QByteArray &commaText)
{
    FMemberIds.clear();
    for (const QString &item : SplitCommaText(CodePage::FromAnsi(commaText)))
        if (!item.isEmpty())
            FMemberIds.append(item);
}

void TfrmAddGroup::btnOKClick()
{
    Guarded(Site(FSide.Room ? "TfrmAddRoom.btnOKClick" : "TfrmAddGroup.btnOKClick"), [&] {
        const QString name = TrimmedText(*edtGroupName);
        if (name.isEmpty()) {
            ShellPrompts().Warning(FSide.AddNameMissing);
            edtGroupName->setFocus();
            return;
        }
        const qint16 joinSetting =
            cbJoinSetting ? JoinSettingOfChoice(cbJoinSetting->ItemIndex()) : qint16(0);
        RequestAddRecord(FSession, FSide.Room, name, TrimmedText(*mmGroupIntro), QString(),
                         joinSetting, JoinCommaText(FMemberIds));
        close();
    });
}

TfrmAddGroup *FindAddGroupForm(bool room)
{
    return Windows(room).Find();
}

void OpenAddGroupForm(TClientSession &session, const QByteArray &memberIds)
{
    Open(session, false, memberIds);
}

void CloseAddGroupForm()
{
    Close(false);
}

void OpenAddRoomForm(TClientSession &session, const QByteArray &memberIds)
{
    Open(session, true, memberIds);
}

void CloseAddRoomForm()
{
    Close(true);
}
