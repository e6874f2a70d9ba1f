#include "ChangeGroupOwnerFrm.h"

#include "ContactFormParts.h"
#include "GroupFormParts.h"
#include "OnlineRule.h"
#include "OwnerChoice.h"
#include "PersonRows.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_ListView.h"
#include "VTUI_Zone.h"
#include "WindowRegistry.h"

#include <algorithm>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, ChangeGroupOwnerFrmUnit, method};
}

TWindowRegistry<qint32, TfrmChangeGroupOwner> &Registry(bool room)
{
    // Never freed: windows may outlive the end of main.
    static auto *groups =
        new TWindowRegistry<qint32, TfrmChangeGroupOwner>(ChangeGroupOwnerFrmUnit);
    static auto *rooms = new TWindowRegistry<qint32, TfrmChangeGroupOwner>(ChangeGroupOwnerFrmUnit);
    return room ? *rooms : *groups;
}

const QString NoChoiceText = QStringLiteral(u"请选择一个转让对象！");
const QString ManagerMark = QStringLiteral(u"已是管理员");

TListRow MemberRow(const TGroupMemberCopy &member)
{
    TListRow row;
    row.Key = {0, member.UserId};
    row.Text = member.Name + u'(' + member.UserName + u')';
    if (member.Manager)
        row.SubText = ManagerMark;
    SetRowFace(row, member.Person, DesktopOnline(member.LoginStatus), member.Sex);
    row.Height = 30;
    return row;
}

} // namespace

TfrmChangeGroupOwner::TfrmChangeGroupOwner(TClientSession &session, bool room)
    : FSession(session), FSide(GroupSide(room))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(FSide.OwnerCaption);
    InitFormParams();
    SetDesignClientSize(333, 279);
    lblText =
        NewCaption(this, "lblText",
                   QStringLiteral(u"将") + FSide.OwnerWord + QStringLiteral(u"转让给:"), 8, 8, 317);
    zvMembers = new TVTListView(this);
    zvMembers->setObjectName(QStringLiteral("zvMembers"));
    zvMembers->SetColor(clWhite);
    zvMembers->SetTransparent(false);
    zvMembers->SetPaddingLeft(1);
    zvMembers->SetPaddingTop(1);
    zvMembers->SetPaddingRight(1);
    zvMembers->SetPaddingBottom(1);
    placeDesignChild(zvMembers, 8, 31, 317, 209);
    TRowLayout layout;
    layout.Frame = TRowLayout::SmallFrame;
    layout.FaceAt = {4, 2};
    layout.TextLeft = 32;
    layout.SubTextGap = 0;
    layout.Elide = true;
    zvMembers->SetRowLayout(layout);
    zvMembers->SetModel(&Rows);
    zvMembers->OnStepFace = [this](const TListKey &key, bool selected) {
        TListRow *row = Rows.Row(key);
        return row && StepRowFace(*row, FPeople.value(qint32(key.Id)), selected);
    };
    zvMembers->Events.OnClickZone = [](TZoneSender, TZone *zone, const TRect &, int) {
        if (zone)
            zone->SetSelected(true);
    };

    const TOkCancel buttons = NewOkCancel(this, 333, 279);
    btnOK = buttons.OK;
    btnCancel = buttons.Cancel;
    btnOK->OnClick = [this](QObject *) { btnOKClick(); };
    SetDefaultButton(btnOK);
    btnCancel->OnClick = [this](QObject *) { close(); };
    EnableTopMost();

    const char *const handler = room ? "TfrmChangeRoomOwner.OnClient_RoomMemberExecute"
                                     : "TfrmChangeGroupOwner.OnClient_GroupMemberExecute";
    connect(&FSession, &TClientSession::GroupMembersChanged, this,
            [this, handler](bool side, qint32 id, qint32) {
                if (side == FSide.Room && id == FId)
                    Guarded(Site(handler), [&] { SortMemberList(); });
            });
    connect(&FSession, &TClientSession::GroupMemberRemoving, this,
            [this, handler](bool side, qint32 id, qint32 memberId) {
                if (side == FSide.Room && id == FId)
                    Guarded(Site(handler), [&] { SortMemberList(memberId); });
            });
    // Presence moves rows; a changed profile or face redraws them.
    const auto users = [this](const TChangedIds &ids) {
        Guarded(Site(FSide.Room ? "TfrmChangeRoomOwner.OnClient_OtherUserExecute"
                                : "TfrmChangeGroupOwner.OnClient_OtherUserExecute"),
                [&] {
                    const bool any = ids.isEmpty() ||
                                     std::any_of(ids.cbegin(), ids.cend(), [this](qint64 userId) {
                                         return FShown.contains(qint32(userId));
                                     });
                    if (any)
                        SortMemberList();
                });
    };
    connect(&FSession, &TClientSession::PresenceChanged, this, users);
    connect(&FSession, &TClientSession::OtherUsersChanged, this, users);
    connect(&FSession, &TClientSession::FaceChanged, this,
            [users](qint32 userId) { users(TChangedIds{userId}); });
}

TfrmChangeGroupOwner::~TfrmChangeGroupOwner()
{
    zvMembers->SetModel(nullptr);
}

bool TfrmChangeGroupOwner::LoadData(qint32 id)
{
    bool loaded = false;
    Guarded(
        Site(FSide.Room ? "TfrmChangeRoomOwner.LoadData" : "TfrmChangeGroupOwner.LoadData"), [&] {
            const std::optional<TGroupMngCopy> record = ReadGroupRecord(FSession, FSide.Room, id);
            if (!record || record->OwnerId != FSession.CurrentUserId())
                return;
            FId = id;
            setObjectName(QLatin1String(FSide.OwnerFormPrefix) + QString::number(id));
            setWindowTitle(FSide.OwnerCaption + QStringLiteral(" - ") + record->Name);
            lblText->SetCaption(QStringLiteral(u"将") + FSide.OwnerWord + u'"' + record->Name +
                                u'"' + QStringLiteral(u"转让给:"));
            SortMemberList();
            RequestRecordMembers(FSession, FSide.Room, id);
            loaded = true;
        });
    return loaded;
}

void TfrmChangeGroupOwner::SortMemberList(qint32 leaving)
{
    const std::optional<TGroupMngCopy> record = ReadGroupRecord(FSession, FSide.Room, FId);
    if (!record)
        return;
    std::vector<TGroupMemberCopy> members = ReadRecordMembers(FSession, FSide.Room, FId);
    if (leaving)
        std::erase_if(members, [leaving](const auto &m) { return m.UserId == leaving; });
    const std::vector<TGroupMemberCopy> choices = OwnerChoices(
        std::move(members), record->OwnerId, record->OwnerUserType, FSession.CurrentUserId());
    std::vector<TListRow> rows;
    rows.reserve(choices.size());
    FShown.clear();
    FPeople.clear();
    for (const TGroupMemberCopy &member : choices) {
        rows.push_back(MemberRow(member));
        FShown.insert(member.UserId);
        FPeople.insert(member.UserId, member.Person);
    }
    Rows.Reset(std::move(rows));
}

QList<qint32> TfrmChangeGroupOwner::MemberIds() const
{
    QList<qint32> ids;
    for (const TListRow &row : Rows.Rows())
        ids.append(qint32(row.Key.Id));
    return ids;
}

bool TfrmChangeGroupOwner::SelectMember(qint32 userId)
{
    TZone *zone = zvMembers->ZoneOf({0, userId});
    if (zone)
        zone->SetSelected(true);
    return zone != nullptr;
}

qint32 TfrmChangeGroupOwner::SelectedMember()
{
    qint32 userId = 0;
    if (zvMembers->LockZoneList()) {
        if (const TZone *zone = zvMembers->GetSelected())
            userId = qint32(zone->Data.Id);
        zvMembers->UnLockZoneList();
    }
    return userId;
}

void TfrmChangeGroupOwner::btnOKClick()
{
    Guarded(Site(FSide.Room ? "TfrmChangeRoomOwner.btnOKClick" : "TfrmChangeGroupOwner.btnOKClick"),
            [&] {
                const qint32 userId = SelectedMember();
                if (userId == 0) {
                    ShellPrompts().Warning(NoChoiceText);
                    return;
                }
                RequestChangeOwner(FSession, FSide.Room, FId, userId);
                close();
            });
}

TfrmChangeGroupOwner *FindChangeGroupOwnerForm(bool room, qint32 id)
{
    return Registry(room).Find(id);
}

void OpenChangeGroupOwnerForm(TClientSession &session, bool room, qint32 id)
{
    Guarded(Site(room ? "OpenChangeRoomOwnerForm" : "OpenChangeGroupOwnerForm"), [&] {
        Registry(room).Open(id, [&]() -> TfrmChangeGroupOwner * {
            auto form = std::make_unique<TfrmChangeGroupOwner>(session, room);
            if (!form->LoadData(id))
                return nullptr;
            CentreOnScreen(form.get());
            return form.release();
        });
    });
}

void CloseChangeGroupOwnerForm(bool room, qint32 id)
{
    Guarded(Site(room ? "CloseChangeRoomOwnerForm" : "CloseChangeGroupOwnerForm"),
            [&] { Registry(room).Close(id); });
}

void CloseAllChangeGroupOwnerForms(bool room)
{
    Guarded(Site(room ? "CloseAllChangeRoomOwnerForms" : "CloseAllChangeGroupOwnerForms"),
            [&] { Registry(room).CloseAll(); });
}
