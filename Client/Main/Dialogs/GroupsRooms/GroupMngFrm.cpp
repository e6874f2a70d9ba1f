#include "GroupMngFrm.h"

#include "ContactFormParts.h"
#include "GroupFormParts.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_PageControl.h"
#include "WindowRegistry.h"

#include <array>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, GroupMngFrmUnit, method};
}

TWindowRegistry<qint32, TfrmGroupMng> &Registry(bool room)
{
    // Never freed: windows may outlive the end of main.
    static auto *groups = new TWindowRegistry<qint32, TfrmGroupMng>(GroupMngFrmUnit);
    static auto *rooms = new TWindowRegistry<qint32, TfrmGroupMng>(GroupMngFrmUnit);
    return room ? *rooms : *groups;
}

const std::array<QString, 3> &MsgChoices()
{
    static const std::array<QString, 3> texts{QStringLiteral(u"自动弹出消息"),
                                              QStringLiteral(u"提示消息并显示数目"),
                                              QStringLiteral(u"不提示只显示消息数目")};
    return texts;
}

TVTRadioButton *Choice(QWidget *parent, const char *name, const QString &caption, int y)
{
    auto *button = new TVTRadioButton(parent);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(caption);
    // The page's white behind it (its section is a plain widget).
    button->SetTransparent(false);
    button->SetColor(clWhite);
    placeDesignChild(button, 48, y, 300, 20);
    return button;
}

// A section of the settings page: its header and the radio buttons under
// it, kept apart from the other section's (radio buttons of one parent
// exclude one another).
QWidget *NewSection(QWidget *page, const char *name, int top, int height)
{
    auto *section = new QWidget(page);
    section->setObjectName(QLatin1String(name));
    placeDesignChild(section, 0, top, 421, height);
    return section;
}

// value's button checked; none when value is not one of the three. Keeps
// the current check when keep is set and the value is out of range.
void CheckChoice(const std::array<TVTRadioButton *, 3> &buttons, int value, bool keep)
{
    if (value >= 0 && value <= 2) {
        buttons[size_t(value)]->SetChecked(true);
        return;
    }
    if (!keep)
        for (TVTRadioButton *button : buttons)
            button->SetChecked(false);
}

qint16 ReadChoice(const std::array<TVTRadioButton *, 3> &buttons)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] && buttons[i]->Checked())
            return qint16(i);
    return 1;
}

QString UserText(const TClientSession &session, qint32 userId)
{
    const QString name = KnownUserName(session, userId);
    return name.isEmpty() ? QString::number(userId) : name;
}

} // namespace

TfrmGroupMng::TfrmGroupMng(TClientSession &session, bool room)
    : FSession(session), FSide(GroupSide(room))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(FSide.MngCaption);
    InitFormParams();
    SetDesignClientSize(441, 341);

    pgctrlClient = new TVTPageControl(this);
    pgctrlClient->setObjectName(QStringLiteral("pgctrlClient"));
    placeDesignChild(pgctrlClient, 8, 8, 425, 289);
    pgctrlClient->SetTabHeight(28);
    tsInfo = NewPage(pgctrlClient, "tsInfo", FSide.InfoPage);
    tsSetting = NewPage(pgctrlClient, "tsSetting", FSide.SettingPage);

    const auto field = [this](const char *name, const QString &caption, int x, int y) {
        NewCaption(tsInfo, "lblField", caption, x, y + 3, 70);
        auto *edit = NewLimitedEdit(tsInfo, name, 32767, x + 75, y, 121);
        SetFieldWritable(*edit, false);
        return edit;
    };
    edtGroupId = field(FSide.IdEdit, FSide.IdLabel, 8, 5);
    edtCreateTime = field("edtCreateTime", QStringLiteral(u"创建时间:"), 217, 5);
    edtCreator = field("edtCreator", QStringLiteral(u"创建者:"), 8, 33);
    edtOwner = field("edtOwner", QStringLiteral(u"拥有者:"), 217, 33);
    NewCaption(tsInfo, "lblName", FSide.NameLabel, 8, 64, 70);
    edtGroupName = NewLimitedEdit(tsInfo, FSide.NameEdit, MaxGroupName, 83, 61, 330);
    NewCaption(tsInfo, "lblIntroduction", FSide.IntroLabel, 8, 92, 70);
    mmIntroduction =
        NewLimitedMemo(tsInfo, "mmIntroduction", MaxGroupIntroduction, 83, 89, 330, 59);
    NewCaption(tsInfo, "lblNotice", FSide.NoticeLabel, 8, 157, 70);
    NewCaption(tsInfo, "lblNoticeNote", FSide.NoticeNote, 8, 177, 74);
    mmNotice = NewLimitedMemo(tsInfo, "mmNotice", MaxGroupNotice, 83, 154, 330, 95);

    btnAllUsers = btnNeedCheck = btnNoJoin = nullptr;
    int msgTop = 0;
    if (!room) {
        QWidget *join = NewSection(tsSetting, "pnlJoin", 4, 110);
        NewSectionHeader(join, "pnlGroupText1", QStringLiteral(u"加群身份验证"), 0, 421);
        btnAllUsers = Choice(join, "btnAllUsers", JoinChoiceText(0), 25 + 13);
        btnNeedCheck = Choice(join, "btnNeedCheck", JoinChoiceText(1), 25 + 36);
        btnNoJoin = Choice(join, "btnNoJoin", JoinChoiceText(2), 25 + 57);
        msgTop = 118;
    }
    QWidget *messages = NewSection(tsSetting, "pnlMessages", msgTop + 4, 120);
    NewSectionHeader(messages, room ? "pnlRoomText1" : "pnlGroupText2", FSide.MsgHeader, 0, 421);
    const int first = room ? 46 : 25 + 14;
    btnAutoOpen = Choice(messages, "btnAutoOpen", MsgChoices()[0], first);
    btnPointOut = Choice(messages, "btnPointOut", MsgChoices()[1], first + 23);
    btnNoHint = Choice(messages, "btnNoHint", MsgChoices()[2], first + 46);
    btnAutoOpen->SetChecked(true);

    const TOkCancel buttons = NewOkCancel(this, 441, 341);
    btnOK = buttons.OK;
    btnCancel = buttons.Cancel;
    btnOK->OnClick = [this](QObject *) { btnOKClick(); };
    SetDefaultButton(btnOK);
    btnCancel->OnClick = [this](QObject *) { close(); };
    EnableTopMost();

    connect(&FSession, &TClientSession::GroupNotice, this,
            [this](bool noticeRoom, TGroupNotice notice, qint32 id, qint64) {
                Guarded(Site(FSide.Room ? "TfrmRoomMng.OnClient_ChangeRoomOwnerExecute"
                                        : "TfrmGroupMng.OnClient_ChangeGroupOwnerExecute"),
                        [&] {
                            if (noticeRoom == FSide.Room && notice == TGroupNotice::OwnerChanged &&
                                id == FId)
                                LoadData(FId);
                        });
            });
}

bool TfrmGroupMng::LoadData(qint32 id)
{
    bool loaded = false;
    Guarded(Site(FSide.Room ? "TfrmRoomMng.LoadData" : "TfrmGroupMng.LoadData"), [&] {
        const std::optional<TGroupMngCopy> record = ReadGroupRecord(FSession, FSide.Room, id);
        if (!record)
            return;
        LoadControls(*record);
        loaded = true;
    });
    return loaded;
}

void TfrmGroupMng::LoadControls(const TGroupMngCopy &record)
{
    FId = record.Id;
    setObjectName(QLatin1String(FSide.MngFormPrefix) + QString::number(FId));
    FManager = record.Manager;
    FJoinSetting = record.JoinSetting;
    FMsgSetting = record.MsgHintSetting;
    setWindowTitle(FSide.MngCaption + QStringLiteral(" - ") + record.Name);
    edtGroupId->SetText(QString::number(FId));
    edtCreateTime->SetText(
        DateTime::ToQDateTime(record.CreateTime).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    edtCreator->SetText(UserText(FSession, record.CreatorId));
    edtOwner->SetText(UserText(FSession, record.OwnerId));
    edtGroupName->SetText(record.Name);
    mmIntroduction->SetText(record.Introduction);
    mmNotice->SetText(record.Notice);
    // What the fields show (cut to their limits) is what the user's text is
    // compared with: a long pushed text alone is no change.
    FName = TrimmedText(*edtGroupName);
    FIntroduction = TrimmedText(*mmIntroduction);
    FNotice = TrimmedText(*mmNotice);
    if (btnAllUsers)
        CheckChoice({btnAllUsers, btnNeedCheck, btnNoJoin}, FJoinSetting, false);
    CheckChoice({btnAutoOpen, btnPointOut, btnNoHint}, FMsgSetting, true);

    for (QWidget *fieldWidget :
         {static_cast<QWidget *>(edtGroupName), static_cast<QWidget *>(mmIntroduction),
          static_cast<QWidget *>(mmNotice)})
        SetFieldWritable(*fieldWidget, FManager);
    if (btnAllUsers)
        for (TVTRadioButton *button : {btnAllUsers, btnNeedCheck, btnNoJoin})
            button->setEnabled(FManager);
}

void TfrmGroupMng::ShowPage(const QString &pageKey)
{
    pgctrlClient->SetActivePageIndex(
        pageKey.compare(FSide.SettingKey, Qt::CaseInsensitive) == 0 ? 1 : 0);
}

qint16 TfrmGroupMng::ReadJoinSetting() const
{
    return ReadChoice({btnAllUsers, btnNeedCheck, btnNoJoin});
}

qint16 TfrmGroupMng::ReadMsgSetting() const
{
    return ReadChoice({btnAutoOpen, btnPointOut, btnNoHint});
}

void TfrmGroupMng::btnOKClick()
{
    Guarded(Site(FSide.Room ? "TfrmRoomMng.btnOKClick" : "TfrmGroupMng.btnOKClick"), [&] {
        if (FManager) {
            const QString name = TrimmedText(*edtGroupName);
            if (name.isEmpty()) {
                ShellPrompts().Warning(FSide.MngNameMissing);
                pgctrlClient->SetActivePageIndex(0);
                edtGroupName->setFocus();
                return;
            }
            const QString introduction = TrimmedText(*mmIntroduction);
            const QString notice = TrimmedText(*mmNotice);
            const bool textsChanged =
                name != FName || introduction != FIntroduction || notice != FNotice;
            if (FSide.Room) {
                // A discussion group's join setting is not shown: it goes as
                // stored (1 only when the stored one is none of the three),
                // so an edit of its texts never changes it.
                const bool known = FJoinSetting >= 0 && FJoinSetting <= 2;
                if (textsChanged)
                    RequestModifyRecord(FSession, true, FId, name, introduction, notice,
                                        qint16(known ? FJoinSetting : 1));
            } else {
                const qint16 joinSetting = ReadJoinSetting();
                if (textsChanged || joinSetting != FJoinSetting)
                    RequestModifyRecord(FSession, false, FId, name, introduction, notice,
                                        joinSetting);
            }
        }
        const qint16 msgSetting = ReadMsgSetting();
        if (msgSetting != FMsgSetting)
            RequestOwnMsgSetting(FSession, FSide.Room, FId, msgSetting);
        close();
    });
}

TfrmGroupMng *FindGroupMngForm(bool room, qint32 id)
{
    return Registry(room).Find(id);
}

void OpenGroupMngForm(TClientSession &session, bool room, qint32 id, const QString &pageKey)
{
    Guarded(Site(room ? "OpenRoomMngForm" : "OpenGroupMngForm"), [&] {
        Registry(room).Open(id, [&]() -> TfrmGroupMng * {
            auto form = std::make_unique<TfrmGroupMng>(session, room);
            if (!form->LoadData(id))
                return nullptr;
            form->ShowPage(pageKey);
            CentreOnScreen(form.get());
            return form.release();
        });
    });
}

void CloseGroupMngForm(bool room, qint32 id)
{
    Guarded(Site(room ? "CloseRoomMngForm" : "CloseGroupMngForm"),
            [&] { Registry(room).Close(id); });
}

void CloseAllGroupMngForms(bool room)
{
    Guarded(Site(room ? "CloseAllRoomMngForms" : "CloseAllGroupMngForms"),
            [&] { Registry(room).CloseAll(); });
}
