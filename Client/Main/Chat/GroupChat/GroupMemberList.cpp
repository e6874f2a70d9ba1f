#include "GroupMemberList.h"

#include "ChatFormBase.h"
#include "ChatLayout.h"
#include "ClientSession.h"
#include "ContactDialogReads.h"
#include "OnlineRule.h"
#include "VTBugReport.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_EventWatch.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Prompts.h"
#include "VTUI_Resource.h"
#include "VTUI_RowPainter.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_ZonePage.h"
#include "uDialogWizard.h"
#include "uSpellCode.h"

#include <QAction>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

// The list ends on the line of the send button's bottom at the lowest, not
// on the window's edge (higher by what is left under its last whole row):
// the buttons' bottom and the right page's bottom, from the client's.
constexpr int ButtonsAboveClientBottom = ChatMetrics::TranscriptBelow - ChatMetrics::TranscriptTop -
                                         ChatMetrics::ToolBarHeight - ChatMetrics::InputHeight -
                                         ChatMetrics::ButtonGap - ChatMetrics::SendButton.height();
constexpr int PageAboveClientBottom = ChatMetrics::RightBelow - ChatMetrics::TranscriptTop;
constexpr int ListBottomMargin = ButtonsAboveClientBottom - PageAboveClientBottom;
static_assert(ListBottomMargin >= 0);

constexpr int MemberKind = 1;
constexpr int MemberHeight = 30;
// The longest name a row takes from the server.
constexpr int LongestName = 256;
const TPersonLayout &MemberLayout()
{
    static const TPersonLayout layout = [] {
        TPersonLayout l;
        l.FrameAt = {20, 2};
        l.StatusLeft = 48;
        l.MobileLeft = 30;
        l.NameLeftAfterStatus = 64;
        l.NameLeft = 48;
        return l;
    }();
    return layout;
}

QImage PackagePicture(const QString &name)
{
    if (TBitmapPtr picture = ResourceManager().GetImageByName(name))
        return *picture;
    return {};
}

// Runs act on the session's manager of the list's side (null without one);
// its managers come and go with the logins.
template <class Act> auto OnManager(const TClientSession &session, bool room, Act act)
{
    return room ? act(session.Rooms()) : act(session.Groups());
}

} // namespace

const TMemberListTexts &MemberListTexts(bool room)
{
    static const TMemberListTexts group{
        "GroupChatFrm",
        QStringLiteral(u"群成员(%1/%2)"),
        QStringLiteral(u"搜索群成员"),
        QStringLiteral(u"您当前不是群的管理员！"),
        QStringLiteral(u"不能删除群创建者！"),
        QStringLiteral(u"是否删除群成员\"%1\"？"),
        QStringLiteral(u"不能对群创建者进行设置！"),
        QStringLiteral(u"不能设置企业外部用户为该群的管理员！"),
        QStringLiteral(u"添加群成员"),
        QStringLiteral(u"删除群成员"),
        QStringLiteral(u"查看/修改群资料"),
        QStringLiteral(u"修改群设置"),
        QStringLiteral("GroupChatForm\\"),
    };
    static const TMemberListTexts rooms{
        "RoomChatFrm",
        QStringLiteral(u"讨论组成员(%1/%2)"),
        QStringLiteral(u"搜索讨论组成员"),
        QStringLiteral(u"您当前不是讨论组的管理员！"),
        QStringLiteral(u"不能删除讨论组创建者！"),
        QStringLiteral(u"是否删除讨论组成员\"%1\"？"),
        QStringLiteral(u"不能对讨论组创建者进行设置！"),
        QStringLiteral(u"不能设置企业外部用户为该讨论组的管理员！"),
        QStringLiteral(u"添加成员"),
        QStringLiteral(u"删除成员"),
        QStringLiteral(u"查看/修改资料"),
        QStringLiteral(u"修改设置"),
        QStringLiteral("RoomChatForm\\"),
    };
    return room ? rooms : group;
}

bool MemberOnline(const TGroupMemberCopy &member)
{
    return IsShownOnline(member.LoginStatus, member.MobileStatus, member.ExtStatus, 1,
                         TOnlineVariant::MemberList);
}

void SortMembers(std::vector<TGroupMemberCopy> &members, qint32 ownerId)
{
    // Each part keeps the id order of the first sort.
    std::stable_sort(members.begin(), members.end(),
                     [](const auto &a, const auto &b) { return a.UserId < b.UserId; });
    const auto rank = [ownerId](const TGroupMemberCopy &member) {
        if (member.UserId == ownerId)
            return 0;
        if (member.Manager)
            return 1;
        return MemberOnline(member) ? 2 : 3;
    };
    std::stable_sort(members.begin(), members.end(),
                     [&](const auto &a, const auto &b) { return rank(a) < rank(b); });
}

bool MemberMatches(const TSpellCodeMatcher &keyword, const TGroupMemberCopy &member)
{
    for (const QString *field : {&member.UserName, &member.NickName, &member.ActualName,
                                 &member.CardName, &member.Mobile, &member.Telephone})
        if (keyword.Matches(*field))
            return true;
    return false;
}

QString MemberRefusal(TMemberAction action, const TMemberListTexts &texts,
                      const TGroupMemberCopy &member, const TMemberActionContext &context)
{
    const bool owner = member.UserId == context.OwnerId;
    const bool self = member.UserId == context.OwnId;
    switch (action) {
    case TMemberAction::Remove:
        if (owner)
            return texts.RemoveOwner;
        if (self)
            return QStringLiteral(u"不能删除自己！");
        return {};
    case TMemberAction::SetManager:
        if (owner)
            return texts.ManagerOwner;
        if (self)
            return QStringLiteral(u"不能对自己进行设置！");
        if (context.OwnerUserType == 1 && member.UserType == 0)
            return texts.ManagerOutsider;
        return {};
    case TMemberAction::AddToContacts:
        if (self)
            return QStringLiteral(u"不能添加自己为联系人！");
        if (context.IsContact)
            return member.Name + QStringLiteral(u"已经是您的联系人！");
        return {};
    }
    return {};
}

// ---- The list.

TGroupMemberPage::TGroupMemberPage(TClientSession &session, TMemberListLinks links, QWidget *parent)
    : QWidget(parent), FSession(session), FLinks(std::move(links)),
      FTexts(MemberListTexts(FLinks.Room))
{
    Run("Create", [&] {
        BuildControls();
        BindSession();
    });
}

TGroupMemberPage::~TGroupMemberPage() = default;

void TGroupMemberPage::Run(const char *method, const std::function<void()> &body) const
{
    RunReported(FTexts.Unit, method, body);
}

IDialogWizard *TGroupMemberPage::Wizard() const
{
    return FLinks.Wizard ? FLinks.Wizard : DialogWizard();
}

qint32 TGroupMemberPage::OwnId() const
{
    return FSession.CurrentUserId();
}

TMemberActionContext TGroupMemberPage::Context() const
{
    return {FRecord.OwnerId, OwnId(), FRecord.OwnerUserType, false};
}

void TGroupMemberPage::ReadRecord()
{
    const std::optional<TGroupChatCopy> record =
        OnManager(FSession, FLinks.Room, [id = FLinks.Id](auto *manager) {
            return manager ? ReadGroupChat(*manager, id) : std::nullopt;
        });
    if (record)
        FRecord = *record;
}

void TGroupMemberPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitListToRows();
}

void TGroupMemberPage::FitListToRows()
{
    QLayout *column = layout();
    if (!column || !zvMembers)
        return;
    // The rows' top comes from the controls above them, placed first.
    column->activate();
    const int available = height() - zvMembers->y() - ListBottomMargin;
    const int chrome = zvMembers->PaddingTop() + zvMembers->PaddingBottom() +
                       (zvMembers->ShowHead() ? zvMembers->HeadHeight() : 0);
    const int shown = WholeRowsHeight(available, MemberHeight, chrome);
    column->setContentsMargins(0, 0, 0, ListBottomMargin + available - shown);
}

void TGroupMemberPage::BuildControls()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, ListBottomMargin);
    column->setSpacing(2);
    edtLookup = new TVTEdit(this);
    edtLookup->setObjectName(QStringLiteral("edtLookup"));
    edtLookup->SetInputHint(FTexts.LookupHint);
    edtLookup->setMaxLength(LongestName);
    edtLookup->OnChange = [this](QObject *) { Run("edtLookupChange", [&] { edtLookupChange(); }); };
    WatchFocusOut(
        edtLookup, [this] { Run("edtLookupExit", [&] { edtLookupExit(); }); }, this);
    lblMemberNum = new TVTLabel(this);
    lblMemberNum->setObjectName(QStringLiteral("lblMemberNum"));
    lblMemberNum->setFixedHeight(20);
    lblMemberNum->SetCaption(FTexts.Count.arg(0).arg(0));
    zvMembers = new TChatRowsView(this);
    zvMembers->setObjectName(QStringLiteral("zvMembers"));
    // Leaving the list unselects its members.
    WatchFocusOut(
        zvMembers,
        [this] {
            Run("zvMembersExit", [&] {
                if (TVTZonePage *page = zvMembers->ActivePage())
                    page->ResetSelectedZones();
                zvMembers->Redraw();
            });
        },
        this);
    column->addWidget(edtLookup);
    column->addWidget(lblMemberNum);
    column->addWidget(zvMembers, 1);
    lblLookupResult = new TVTLabel(zvMembers);
    lblLookupResult->setObjectName(QStringLiteral("lblLoopupResult"));
    FontSpec grey = lblLookupResult->Font();
    grey.Color = 0x808080;
    lblLookupResult->SetFont(grey);
    lblLookupResult->SetCaption(QStringLiteral(u"没有找到相匹配的项"));
    lblLookupResult->move(3, 140);
    lblLookupResult->hide();

    zvMembers->Events.OnDrawZone = [this](TZoneSender, QPainter &graphics, TZone *zone,
                                          const QRect &rect) {
        if (zone)
            DrawMember(graphics, *zone, rect);
    };
    zvMembers->Events.OnPaintTimer = [this](TZoneSender, TZone *zone, const TRect &, bool &handle,
                                            bool &redraw) {
        Run("zvMembersPaintTimer", [&] { StepFace(zone, handle, redraw); });
    };
    zvMembers->OnActivate = [this](const TListKey &key) {
        Run("zvMembersDblClickZone", [&] { zvMembersDblClickZone(qint32(key.Id)); });
    };
    zvMembers->Events.OnZonePopup = [this](TZoneSender, TZone *zone, const TRect &, int x, int y) {
        if (zone)
            Run("zvMembersZonePopup", [&] {
                zvMembersZonePopup(qint32(zone->Data.Id), zvMembers->mapToGlobal(QPoint(x, y)));
            });
    };
    zvMembers->Events.OnClientPopup = [this](TZoneSender, int x, int y) {
        Run("zvMembersClientPopup",
            [&] { zvMembersClientPopup(zvMembers->mapToGlobal(QPoint(x, y))); });
    };
    if (!FLinks.Room)
        zvMembers->Events.OnZoneHitTest = [this](TZoneSender, TZone *zone, const TRect &rect, int x,
                                                 int y, int &) {
            if (zone)
                Run("zvMembersZoneHitTest", [&] { HitTest(*zone, rect, x, y); });
        };

    const auto action = [this](QMenu *menu, const QString &caption, const char *name,
                               void (TGroupMemberPage::*execute)()) {
        QAction *act = menu->addAction(caption);
        act->setObjectName(QLatin1String(name));
        connect(act, &QAction::triggered, this,
                [this, execute, name] { Run(name, [&] { (this->*execute)(); }); });
        return act;
    };
    pmMembers = new TVTPopupMenu(this);
    pmMembers->setObjectName(QStringLiteral("pmMembers"));
    QAction *chat = pmMembers->addAction(QStringLiteral(u"发送即时消息"));
    connect(chat, &QAction::triggered, this, [this] {
        if (const TGroupMemberCopy *member = Target())
            Run("acSendGroupMessageExecute", [&] { zvMembersDblClickZone(member->UserId); });
    });
    pmMembers->addSeparator();
    acAddGroupMember = action(pmMembers, FTexts.AddMember, "acAddGroupMember",
                              &TGroupMemberPage::acAddGroupMemberExecute);
    acRemoveGroupMember = action(pmMembers, FTexts.RemoveMember, "acRemoveGroupMember",
                                 &TGroupMemberPage::acRemoveGroupMemberExecute);
    acSetGroupManager = action(pmMembers, QStringLiteral(u"设置管理员"), "acSetGroupManager",
                               &TGroupMemberPage::acSetGroupManagerExecute);
    miMemberLine2 = pmMembers->addSeparator();
    action(pmMembers, QStringLiteral(u"添加为联系人"), "acAddToContacts",
           &TGroupMemberPage::acAddToContactsExecute);
    action(pmMembers, QStringLiteral(u"查看资料"), "acViewMemberInfo",
           &TGroupMemberPage::acViewMemberInfoExecute);

    pmMembersClient = new TVTPopupMenu(this);
    pmMembersClient->setObjectName(QStringLiteral("pmMembersClient"));
    QAction *info = pmMembersClient->addAction(FTexts.ViewInfo);
    pmMembersClient->addAction(acAddGroupMember);
    QAction *settings = pmMembersClient->addAction(FTexts.Settings);
    // Both open the management window, on its information or settings page.
    const auto manage = [this](const QString &groupPage, const QString &roomPage) {
        IDialogWizard *wizard = Wizard();
        if (!wizard)
            return;
        if (FLinks.Room)
            wizard->OpenRoomMngForm(FRecord.Id, roomPage);
        else
            wizard->OpenGroupMngForm(FRecord.Id, groupPage);
    };
    connect(info, &QAction::triggered, this,
            [manage] { manage(QStringLiteral("GroupInfo"), QStringLiteral("RoomInfo")); });
    connect(settings, &QAction::triggered, this,
            [manage] { manage(QStringLiteral("GroupSetting"), QStringLiteral("RoomSetting")); });

    FOwnerMark = PackagePicture(FTexts.PictureFolder + QStringLiteral("Manager\\Owner.png"));
    FManagerMark = PackagePicture(FTexts.PictureFolder + QStringLiteral("Manager\\Manager.png"));
}

void TGroupMemberPage::BindSession()
{
    TClientSession *session = &FSession;
    const auto mine = [this](bool room, qint32 id) {
        return room == FLinks.Room && id == FRecord.Id;
    };
    connect(session, &TClientSession::GroupMembersChanged, this,
            [this, mine](bool room, qint32 id, qint32) {
                if (mine(room, id))
                    Run("OnClient_AddGroupMemberExecute", [&] { Refresh(); });
            });
    connect(session, &TClientSession::GroupMemberRemoving, this,
            [this, mine](bool room, qint32 id, qint32 memberId) {
                if (mine(room, id))
                    Run("OnClient_RemoveGroupMemberExecute", [&] { Refresh(memberId); });
            });
    connect(session, &TClientSession::GroupNotice, this,
            [this, mine](bool room, TGroupNotice notice, qint32 id, qint64) {
                if (mine(room, id) &&
                    (notice == TGroupNotice::Modified || notice == TGroupNotice::OwnerChanged ||
                     notice == TGroupNotice::ManagerChanged ||
                     notice == TGroupNotice::MemberModified))
                    Run("OnClient_SetGroupManagerExecute", [&] { Refresh(); });
            });
    const auto people = [this](const TChangedIds &ids) {
        const bool any =
            ids.isEmpty() || std::any_of(FMembers.begin(), FMembers.end(),
                                         [&](const auto &m) { return ids.contains(m.UserId); });
        if (any)
            FRefreshTimer.start();
    };
    FRefreshTimer.setSingleShot(true);
    FRefreshTimer.setInterval(0);
    connect(&FRefreshTimer, &QTimer::timeout, this,
            [this] { Run("OnClient_OtherUserLoginStatusChangedExecute", [&] { Refresh(); }); });
    connect(session, &TClientSession::PresenceChanged, this, people);
    connect(session, &TClientSession::OtherUsersChanged, this, people);
    connect(session, &TClientSession::FaceChanged, this,
            [people](qint32 userId) { people({userId}); });
    // The records are gone after a logout: no menu acts on one.
    connect(session, &TClientSession::LoggedOut, this, [this] { FPopupMember.reset(); });
}

void TGroupMemberPage::Refresh(qint32 leaving)
{
    FRefreshTimer.stop();
    ReadRecord();
    FMembers = OnManager(FSession, FLinks.Room, [id = FLinks.Id](auto *manager) {
        return manager ? ReadGroupMembers(*manager, id) : std::vector<TGroupMemberCopy>{};
    });
    if (leaving) {
        std::erase_if(FMembers, [&](const TGroupMemberCopy &m) { return m.UserId == leaving; });
        if (FPopupMember == leaving)
            FPopupMember.reset();
    }
    if (FPopupMember &&
        std::none_of(FMembers.begin(), FMembers.end(),
                     [&](const TGroupMemberCopy &m) { return m.UserId == *FPopupMember; }))
        FPopupMember.reset();
    SortMembers(FMembers, FRecord.OwnerId);
    for (TGroupMemberCopy &member : FMembers)
        member.Name = TVTRowPainter::OneLine(member.Name.left(LongestName));
    std::vector<TListRow> rows;
    rows.reserve(FMembers.size());
    int online = 0;
    for (const TGroupMemberCopy &member : FMembers) {
        online += MemberOnline(member) ? 1 : 0;
        TListRow row;
        row.Key = {MemberKind, member.UserId};
        row.Text = member.Name;
        row.Height = MemberHeight;
        rows.push_back(std::move(row));
    }
    zvMembers->Rows().Reset(std::move(rows));
    lblMemberNum->SetCaption(FTexts.Count.arg(online).arg(qsizetype(FMembers.size())));
    ApplySearch();
}

std::vector<qint32> TGroupMemberPage::ShownIds() const
{
    std::vector<qint32> ids;
    for (const TListRow &row : zvMembers->Rows().Rows())
        if (row.Visible)
            ids.push_back(qint32(row.Key.Id));
    return ids;
}

const TGroupMemberCopy *TGroupMemberPage::Member(qint32 userId) const
{
    const auto found = std::find_if(FMembers.begin(), FMembers.end(),
                                    [&](const TGroupMemberCopy &m) { return m.UserId == userId; });
    return found == FMembers.end() ? nullptr : &*found;
}

const TGroupMemberCopy *TGroupMemberPage::Target() const
{
    return FPopupMember ? Member(*FPopupMember) : nullptr;
}

// ---- Search.

void TGroupMemberPage::ApplySearch()
{
    const QString keyword = edtLookup->Text().trimmed();
    TVTListModel &model = zvMembers->Rows();
    std::vector<TListKey> changed;
    bool anyShown = keyword.isEmpty();
    const TSpellCodeMatcher matcher(keyword);
    for (const TGroupMemberCopy &member : FMembers) {
        const bool shown = keyword.isEmpty() || MemberMatches(matcher, member);
        anyShown = anyShown || shown;
        TListRow *row = model.Row({MemberKind, member.UserId});
        if (row && row->Visible != shown) {
            row->Visible = shown;
            changed.push_back(row->Key);
        }
    }
    if (!changed.empty())
        model.RowsChanged(changed);
    lblLookupResult->setVisible(!anyShown);
}

void TGroupMemberPage::edtLookupChange()
{
    ApplySearch();
}

void TGroupMemberPage::edtLookupExit()
{
    // A search that found nobody does not outlive the box's focus.
    if (!lblLookupResult->isHidden()) {
        edtLookup->SetText(QString());
        edtLookup->UpdateInputHint();
        ApplySearch();
    }
}

// ---- Drawing and the card.

void TGroupMemberPage::DrawMember(QPainter &graphics, TZone &zone, const QRect &rect)
{
    const TGroupMemberCopy *member = Member(qint32(zone.Data.Id));
    if (!member)
        return;
    TVTRowPainter &painter = zvMembers->Painter();
    painter.DrawBackground(graphics, rect, RowStateOf(zone, zvMembers->ShadeTimerEnable()));
    const QImage &mark = member->UserId == FRecord.OwnerId ? FOwnerMark
                         : member->Manager                 ? FManagerMark
                                                           : QImage();
    if (!mark.isNull())
        graphics.drawImage(QRect(rect.x() + 4, rect.y() + 8, 16, 16), mark);
    const bool online = MemberOnline(*member);
    const TPersonFace face = ReadPersonFace(member->Person, RowFaceStep(online, zone.Selected()));
    if (face.Animated && online && zone.Selected())
        zvMembers->OpenPaintTimer();
    const TPersonLook look = PersonLookOf(
        {face.Frame, online, member->Sex, member->LoginStatus, member->MobileStatus, false});
    painter.DrawPerson(graphics, rect, rect.x(), look, zone.Selected(), MemberLayout());
    TTextPair name;
    name.Text = member->Name;
    name.TextFont = TVTRowPainter::Font(TRowLayout{}, clBlack);
    name.Elide = true;
    TVTRowPainter::DrawTextPair(graphics, rect,
                                rect.x() + TVTRowPainter::PersonNameLeft(look, MemberLayout()),
                                rect.x() + rect.width() - 2, name);
}

void TGroupMemberPage::StepFace(TZone *zone, bool &handle, bool &)
{
    // Only a selected member shown online moves; the timer stops with none.
    const TGroupMemberCopy *member = zone ? Member(qint32(zone->Data.Id)) : nullptr;
    if (!member || !zone->Selected() || !MemberOnline(*member))
        return;
    const TPersonFace face = ReadPersonFace(member->Person, TFaceStep::Next);
    if (!face.Animated)
        return;
    handle = true;
    // The timer sleeps until the next frame, and a new frame repaints the
    // face alone.
    zvMembers->PaintTimerDueIn(face.DueMs);
    if (face.Moved)
        zvMembers->RedrawRect(TRect::FromQRect(zvMembers->Painter().PersonFaceRect(
            zone->ClientRect().ToQRect(), zone->ClientRect().Left, MemberLayout())));
}

void TGroupMemberPage::HitTest(TZone &zone, const TRect &rect, int x, int y)
{
    IDialogWizard *wizard = Wizard();
    if (!wizard)
        return;
    const int corner = zvMembers->Painter().FrameCornerSize();
    const QRect face(rect.Left + 20, rect.Top + 2, 2 * corner + 21, 2 * corner + 21);
    if (face.contains(x, y))
        wizard->ShowUserCard(qint32(zone.Data.Id),
                             QRect(zvMembers->mapToGlobal(face.topLeft()), face.size()));
    else
        wizard->HideCards();
}

// ---- Menus.

QStringList TGroupMemberPage::MenuEntries(const QMenu &menu)
{
    QStringList entries;
    for (const QAction *action : menu.actions())
        if (action->isVisible())
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

void TGroupMemberPage::zvMembersZonePopup(qint32 userId, const QPoint &at)
{
    const TGroupMemberCopy *member = Member(userId);
    if (!member)
        return;
    FPopupMember = userId;
    if (TZone *zone = zvMembers->ZoneOf({MemberKind, userId}))
        zone->SetSelected(true);
    ReadRecord();
    const bool manager = FRecord.MyIsManager == 1;
    for (QAction *action :
         {acAddGroupMember, acRemoveGroupMember, acSetGroupManager, miMemberLine2})
        action->setVisible(manager);
    acSetGroupManager->setText(member->Manager ? QStringLiteral(u"取消管理员")
                                               : QStringLiteral(u"设置管理员"));
    if (FLinks.ShowMenu)
        FLinks.ShowMenu(*pmMembers, at);
    else
        pmMembers->Popup(at);
}

void TGroupMemberPage::zvMembersClientPopup(const QPoint &at)
{
    if (FLinks.ShowMenu)
        FLinks.ShowMenu(*pmMembersClient, at);
    else
        pmMembersClient->Popup(at);
}

void TGroupMemberPage::zvMembersDblClickZone(qint32 userId)
{
    if (userId == OwnId()) {
        Prompts().VTMessageBox(QStringLiteral(u"不能与自己对话！"), mbOk, miWarning);
        return;
    }
    if (IDialogWizard *wizard = Wizard())
        wizard->OpenChatForm(userId, false);
}

// ---- Member actions.

void TGroupMemberPage::btnAddGroupMemberClick()
{
    ReadRecord();
    if (FRecord.MyIsManager != 1) {
        Prompts().VTMessageBox(FTexts.NotManager, mbOk, miWarning);
        return;
    }
    acAddGroupMemberExecute();
}

void TGroupMemberPage::acAddGroupMemberExecute()
{
    IDialogWizard *wizard = Wizard();
    if (!wizard)
        return;
    TPickContactsOptions options;
    for (const TGroupMemberCopy &member : FMembers)
        options.ExcludeUserIds.append(member.UserId);
    const QList<qint32> members = options.ExcludeUserIds;
    const std::optional<TPickedContacts> picked = wizard->PickContacts(options);
    if (!picked)
        return;
    QList<qint32> sent;
    // One request per new id; the list grows when the pushes come.
    for (const qint32 userId : picked->UserIds)
        if (userId > 0 && !members.contains(userId) && !sent.contains(userId)) {
            sent.append(userId);
            OnManager(FSession, FLinks.Room, [&](auto *manager) {
                if (manager)
                    manager->AddMember(FLinks.Id, userId);
            });
        }
}

void TGroupMemberPage::acRemoveGroupMemberExecute()
{
    const TGroupMemberCopy *member = Target();
    if (!member)
        return;
    TMemberActionContext context = Context();
    if (const QString refusal = MemberRefusal(TMemberAction::Remove, FTexts, *member, context);
        !refusal.isEmpty()) {
        Prompts().VTMessageBox(refusal, mbOk, miWarning);
        return;
    }
    const qint32 userId = member->UserId;
    if (Prompts().VTMessageBox(FTexts.RemoveConfirm.arg(member->Name), mbYesNo, miWarning) != mrYes)
        return;
    OnManager(FSession, FLinks.Room, [&](auto *manager) {
        if (manager)
            manager->RemoveMember(FLinks.Id, userId);
    });
}

void TGroupMemberPage::acSetGroupManagerExecute()
{
    ReadRecord();
    const TGroupMemberCopy *member = Target();
    if (!member)
        return;
    TMemberActionContext context = Context();
    if (const QString refusal = MemberRefusal(TMemberAction::SetManager, FTexts, *member, context);
        !refusal.isEmpty()) {
        Prompts().VTMessageBox(refusal, mbOk, miWarning);
        return;
    }
    const qint16 isManager = member->Manager ? 0 : 1;
    OnManager(FSession, FLinks.Room, [&](auto *manager) {
        if (manager)
            manager->SetManager(FLinks.Id, member->UserId, isManager);
    });
}

void TGroupMemberPage::acAddToContactsExecute()
{
    const TGroupMemberCopy *member = Target();
    if (!member)
        return;
    TMemberActionContext context = Context();
    context.IsContact = IsContactOf(FSession, member->UserId);
    if (const QString refusal =
            MemberRefusal(TMemberAction::AddToContacts, FTexts, *member, context);
        !refusal.isEmpty()) {
        Prompts().VTMessageBox(refusal, mbOk, miWarning);
        return;
    }
    if (IDialogWizard *wizard = Wizard())
        wizard->OpenAddContactForm(member->UserId);
}

void TGroupMemberPage::acViewMemberInfoExecute()
{
    const TGroupMemberCopy *member = Target();
    IDialogWizard *wizard = Wizard();
    if (!member || !wizard)
        return;
    if (member->UserId == OwnId())
        wizard->OpenUserProfileForm(QString());
    else
        wizard->OpenViewContactForm(member->UserId, QString());
}
