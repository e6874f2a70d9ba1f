#include "ViewGroupFrm.h"

#include "ContactFormParts.h"
#include "DialogParts.h"
#include "GroupFormParts.h"
#include "GroupSideColumn.h"
#include "VTBugReport.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_Images.h"
#include "VTUI_ObjectNames.h"
#include "VTUI_Panels.h"
#include "WindowRegistry.h"

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, ViewGroupFrmUnit, method};
}

TWindowRegistry<qint32, TfrmViewGroup> &Registry()
{
    // Never freed: windows may outlive the end of main.
    static auto *registry = new TWindowRegistry<qint32, TfrmViewGroup>(ViewGroupFrmUnit);
    return *registry;
}

constexpr int ClientWidth = 392;
constexpr int ClientHeight = 363;
constexpr int JoinSettingTops[] = {212, 238, 264};

TVTEdit *ReadOnlyEdit(QWidget *parent, const char *name, int x, int y)
{
    auto *edit = NewLimitedEdit(parent, name, 32767, x, y, 245);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

} // namespace

int JoinSettingLabel(int joinSetting)
{
    return joinSetting >= 0 && joinSetting <= 2 ? joinSetting + 1 : 1;
}

TfrmViewGroup::TfrmViewGroup()
{
    setAttribute(Qt::WA_DeleteOnClose);
    InitFormParams();
    SetDesignClientSize(ClientWidth, ClientHeight);

    imgboxGroup = NewPackagePicture(this, "imgboxGroup", "GroupImages\\group_large.png", 10, 9, 53);
    NewCaption(this, "lblAppName", QStringLiteral(u"群组名称:"), 69, 13, 60);
    edtShowName = ReadOnlyEdit(this, "edtShowName", 131, 11);
    NewCaption(this, "lbl1", QStringLiteral(u"创建时间:"), 69, 38, 60);
    edtCreateTime = ReadOnlyEdit(this, "edtCreateTime", 131, 36);

    placeDesignChild(NewSectionHeader(this, "pnlGroupText1", QStringLiteral(u"群的简介"), 68, 373),
                     7, 68, 373, 25);
    mmIntroduction = new TVTMemo(this);
    mmIntroduction->setObjectName(QStringLiteral("mmIntroduction"));
    mmIntroduction->setReadOnly(true);
    mmIntroduction->setFocusPolicy(Qt::ClickFocus);
    placeDesignChild(mmIntroduction, 68, 97, 308, 76);
    placeDesignChild(
        NewSectionHeader(this, "pnlGroupText2", QStringLiteral(u"加群身份验证"), 179, 373), 7, 179,
        373, 25);

    lblJoinSetting1 = NewCaption(this, "lblJoinSetting1", QStringLiteral(u"允许任何人加入该群"), 88,
                                 JoinSettingTops[0], 280);
    lblJoinSetting2 =
        NewCaption(this, "lblJoinSetting2", QStringLiteral(u"需要身份验证才能加入该群"), 88,
                   JoinSettingTops[1], 280);
    lblJoinSetting3 = NewCaption(this, "lblJoinSetting3", QStringLiteral(u"不允许任何人加入该群"),
                                 88, JoinSettingTops[2], 280);
    imgOK = NewPackagePicture(this, "imgOK", "Others\\ok.png", 68, JoinSettingTops[0], 20);

    btnClose =
        NewButton(this, "btnClose", QStringLiteral(u"关闭"), ClientWidth - 83, ClientHeight - 34);
    btnClose->OnClick = [this](QObject *) {
        Guarded(Site("TfrmViewGroup.btnCloseClick"), [&] { close(); });
    };
}

void TfrmViewGroup::Load(const TGroupMngCopy &record)
{
    Guarded(Site("TfrmViewGroup.Load"), [&] {
        FGroupId = record.Id;
        setObjectName(QStringLiteral("frmViewGroup_%1").arg(record.Id));
        setWindowTitle(QStringLiteral(u"群资料 - ") + OneLineText(record.Name));
        edtShowName->SetText(GroupNameAndId(record));
        edtCreateTime->SetText(
            DateTime::ToQDateTime(record.CreateTime).toString(QStringLiteral("yyyy-MM-dd")));
        mmIntroduction->SetText(record.Introduction);
        const int label = JoinSettingLabel(record.JoinSetting);
        placeDesignChild(imgOK, 68, JoinSettingTops[label - 1], 20, 20);
        // What the mark says, for the scripted driver that cannot see it.
        const TVTLabel *beside[] = {lblJoinSetting1, lblJoinSetting2, lblJoinSetting3};
        imgOK->setProperty(ShownTextProperty, beside[label - 1]->Caption());
    });
}

TfrmViewGroup *FindViewGroupForm(qint32 GroupId)
{
    return Guarded(Site("FindViewGroupForm"), [&] { return Registry().Find(GroupId); });
}

void OpenViewGroupForm(TClientSession &session, qint32 GroupId)
{
    Guarded(Site("OpenViewGroupForm"), [&] {
        Registry().Open(GroupId, [&]() -> TfrmViewGroup * {
            const std::optional<TGroupMngCopy> record = ReadGroupProfile(session, GroupId);
            if (!record)
                return nullptr;
            auto *window = new TfrmViewGroup;
            window->Load(*record);
            CentreOnScreen(window);
            return window;
        });
    });
}

void CloseAllViewGroupForms()
{
    Guarded(Site("CloseAllViewGroupForms"), [&] { Registry().CloseAll(); });
}
