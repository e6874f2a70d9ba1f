#include "ZVS_DepartTree.h"

#include "ClientSession.h"
#include "NameOrder.h"
#include "OnlineRule.h"
#include "VTCore_Common.h"
#include "VTCore_CurrentUser.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_ZoneView.h"
#include "uDialogWizard.h"

#include <QPainter>
#include <algorithm>
#include <set>
#include <string>

namespace
{

const QString SmsHintText = QStringLiteral(u"发送短信");

// A zone per shape node of one level, in the shapes' order; a department's
// zone is tagged with its shape's place in shapes (its children are made
// when it first opens).
void LoadZones(TZoneList &zones, std::vector<TDepartShapeNode> &level,
               std::vector<TDepartShapeNode *> &shapes)
{
    for (TDepartShapeNode &node : level) {
        TZone *zone = zones.Add();
        if (!zone)
            continue;
        zone->SetHeight(TZVS_DepartTree::ZoneHeight);
        const int kind = node.User ? TZVS_DepartTree::UserKind : TZVS_DepartTree::DepartKind;
        zone->ZoneKind = kind;
        zone->Data = {kind, node.Id};
        if (!node.Children.empty()) {
            zone->Tag = int(shapes.size());
            shapes.push_back(&node);
        } else {
            zone->Tag = -1;
        }
    }
}

int IndentOf(int left, int level)
{
    return left + level * TZVS_DepartTree::LevelIndent + 4;
}

} // namespace

TZVS_DepartTree::TZVS_DepartTree(TClientSession &session, TVTZoneView *owner,
                                 TDepartViewLinks links, const char *unit, const char *className,
                                 TDepartView view)
    : TZVS_Base(owner, &session), FSession(session), FLinks(std::move(links)), FUnit(unit),
      FClassName(QLatin1String(className)), FView(view)
{
    Guarded(Site("Create"), [&] {
        TResourceManager &resources = ResourceManager();
        FSmsIcon = resources.GetImageByName(QStringLiteral("ContactView\\sms.ico"));
        FNoDataImage =
            resources.GetImageByName(QStringLiteral("MainForm\\NoData\\NoData_Departments.png"));
        FCountsTimer.setSingleShot(true);
        FCountsTimer.setInterval(0);
        connect(&FCountsTimer, &QTimer::timeout, this, [this] {
            Guarded(Site("OnOtherUserLoginStatusChanged"), [&] {
                if (TDepartmentManager *departs = Departments())
                    ReadDepartCountsAgain(*departs, FTree);
                Repaint();
            });
        });
        connect(&FSession, &TClientSession::LoggedIn, this, [this] { Fill(); });
        connect(&FSession, &TClientSession::PresenceChanged, this,
                [this](const TChangedIds &ids) { PresenceChanged(ids); });
        // A logout leaves the tree, everyone now offline.
        connect(&FSession, &TClientSession::LoggedOut, this, [this] { PresenceChanged({}); });
        connect(&FSession, &TClientSession::OtherUsersChanged, this,
                [this](const TChangedIds &ids) { PresenceChanged(ids); });
        connect(&FSession, &TClientSession::FaceChanged, this, [this] { Repaint(); });
        connect(&FSession, &TClientSession::OwnStatusChanged, this, [this] { Repaint(); });
    });
}

TErrorSite TZVS_DepartTree::Site(const char *method) const
{
    // "Class.Method" as the report prints it; the texts live for the program.
    static std::set<std::string> names;
    const std::string name = FClassName.toStdString() + '.' + method;
    return {MainPackage, FUnit, names.insert(name).first->c_str()};
}

const TCurrentUser *TZVS_DepartTree::Own() const
{
    return FSession.CurrentUser();
}

TDepartmentManager *TZVS_DepartTree::Departments() const
{
    return FSession.Departments();
}

quint8 TZVS_DepartTree::OwnStatus() const
{
    const TCurrentUser *own = Own();
    return own ? own->LoginStatus : 0;
}

qint32 TZVS_DepartTree::OwnUserId() const
{
    const TCurrentUser *own = Own();
    return own ? own->UserId : 0;
}

void TZVS_DepartTree::InitWhenLoginSuccess()
{
    Fill();
}

void TZVS_DepartTree::Fill()
{
    Guarded(Site("InitWhenLoginSuccess"), [&] {
        TDepartmentManager *departs = Departments();
        TDepartTreeCopy tree = departs ? Read(*departs) : TDepartTreeCopy{};
        // A level is sorted as its rows are first made: a large organisation
        // opens with few of its departments shown.
        SortDepartLevel(tree.Roots, tree);
        TVTZoneView *view = ZoneView();
        FPopupZone.reset();
        if (!view) {
            FTree = std::move(tree);
            FNoData = FTree.Roots.empty();
            return;
        }
        view->BeginUpdate();
        if (TZoneList *zones = LockZoneList()) {
            // The zones of the last login go before the copies they show.
            zones->Clear();
            FTree = std::move(tree);
            FShapes.clear();
            FNoData = true;
            LoadZones(*zones, FTree.Roots, FShapes);
            FNoData = zones->Count() == 0;
            AfterFill(*zones);
            UnLockZoneList();
        }
        view->EndUpdate();
    });
}

void TZVS_DepartTree::LoadChildren(TZone &zone)
{
    if (zone.Data.Kind != DepartKind || zone.Tag < 0 || zone.Tag >= int(FShapes.size()) ||
        !zone.Zones || zone.Zones->Count() > 0)
        return;
    std::vector<TDepartShapeNode> &children = FShapes[size_t(zone.Tag)]->Children.Nodes();
    SortDepartLevel(children, FTree);
    LoadZones(*zone.Zones, children, FShapes);
}

void TZVS_DepartTree::OnExpandZone(TZoneSender sender, TZone *zone, const TRect &rect,
                                   bool expanded)
{
    TZVS_Base::OnExpandZone(sender, zone, rect, expanded);
    Guarded(Site("OnExpandZone"), [&] {
        // A department's rows are made when it first opens.
        if (zone && expanded)
            LoadChildren(*zone);
    });
}

QString TZVS_DepartTree::MobileOf(qint32 userId) const
{
    const auto user = FTree.Users.find(userId);
    TDepartmentManager *departs = Departments();
    return user != FTree.Users.end() && departs ? ReadDepartUserMobile(*departs, user->second)
                                                : QString();
}

void TZVS_DepartTree::ExpandToUser(TZoneList &zones, qint32 userId)
{
    // The departments above each place of the user, from the top; without
    // recursion (a hostile tree may be deep).
    std::vector<std::vector<qint64>> paths;
    std::vector<qint64> path;
    std::vector<std::pair<const std::vector<TDepartShapeNode> *, size_t>> stack{{&FTree.Roots, 0}};
    while (!stack.empty()) {
        auto &[level, index] = stack.back();
        if (index >= level->size()) {
            stack.pop_back();
            if (!path.empty())
                path.pop_back();
            continue;
        }
        const TDepartShapeNode &node = (*level)[index++];
        if (node.User) {
            if (node.Id == userId)
                paths.push_back(path);
            continue;
        }
        path.push_back(node.Id);
        stack.emplace_back(&node.Children.Nodes(), 0);
    }
    for (const std::vector<qint64> &departs : paths) {
        TZoneList *level = &zones;
        for (const qint64 id : departs) {
            TZone *found = nullptr;
            for (int i = 0; level && i < level->Count() && !found; ++i)
                if (level->Items(i)->Data == TZoneData{DepartKind, id})
                    found = level->Items(i);
            if (!found)
                break;
            LoadChildren(*found);
            found->SetExpanded(true);
            level = found->Zones.get();
        }
    }
}

void TZVS_DepartTree::PresenceChanged(const QList<qint64> &userIds)
{
    Guarded(Site("OnOtherUserLoginStatusChanged"), [&] {
        TDepartmentManager *departs = Departments();
        if (!departs)
            return;
        std::vector<qint32> ids;
        if (userIds.isEmpty()) {
            ids.reserve(FTree.Users.size());
            for (const auto &[id, user] : FTree.Users)
                ids.push_back(id);
        } else {
            for (const qint64 id : userIds)
                ids.push_back(qint32(id));
        }
        ReadDepartUsersAgain(*departs, ids, FTree);
        FCountsTimer.start();
    });
}

void TZVS_DepartTree::Repaint()
{
    if (TVTZoneView *view = ZoneView())
        view->Redraw();
}

TRect TZVS_DepartTree::SmsButtonRect(const TRect &zone)
{
    return TRect::FromBounds(zone.Right - 36, zone.Top + 4, 18, 18);
}

TRect TZVS_DepartTree::FaceSquare(const TRect &zone, int level, int corner)
{
    const int side = 2 * corner + 20;
    return TRect::FromBounds(IndentOf(zone.Left, level) + 6, zone.Top + 4, side, side);
}

QString TZVS_DepartTree::SmsHint(const QString &mobile)
{
    return mobile.isEmpty() ? SmsHintText : SmsHintText + QStringLiteral("\r\n   ") + mobile;
}

void TZVS_DepartTree::OpenUser(qint32 userId)
{
    if (!FLinks.Wizard)
        return;
    if (userId == OwnUserId())
        FLinks.Wizard->OpenUserProfileForm(QString());
    else
        FLinks.Wizard->OpenChatForm(userId, false);
}

void TZVS_DepartTree::OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest)
{
    TZVS_Base::OnClickZone(sender, zone, rect, hitTest);
    Guarded(Site("OnClickZone"), [&] {
        if (!zone)
            return;
        if (zone->Data.Kind == DepartKind) {
            zone->SetExpanded(!zone->Expanded());
            if (zone->Zones)
                EachDepartZone(*zone->Zones, [](TZone *below) {
                    below->SetSelected(false);
                    return false;
                });
            return;
        }
        zone->SetSelected(true);
        if (!::EnableSMS || zone->HitTestIndex != 0 || !FLinks.Wizard)
            return;
        FLinks.Wizard->OpenSMSChatForm(qint32(zone->Data.Id), MobileOf(qint32(zone->Data.Id)));
    });
}

void TZVS_DepartTree::OnDblClickZone(TZoneSender sender, TZone *zone, const TRect &rect,
                                     int hitTest)
{
    TZVS_Base::OnDblClickZone(sender, zone, rect, hitTest);
    Guarded(Site("OnDblClickZone"), [&] {
        if (zone && zone->Data.Kind == UserKind)
            OpenUser(qint32(zone->Data.Id));
    });
}

void TZVS_DepartTree::OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y)
{
    TZVS_Base::OnZonePopup(sender, zone, rect, x, y);
    Guarded(Site("OnZonePopup"), [&] {
        PopupRowMenu(zone, x, y, [this](TZone &row) -> TVTPopupMenu * {
            IRowMenus *menus = FLinks.Menus ? FLinks.Menus() : nullptr;
            if (row.Data.Kind == DepartKind)
                return menus ? menus->PrepareDepartmentMenu(row.Data.Id, FView) : nullptr;
            row.SetSelected(true);
            const qint32 id = qint32(row.Data.Id);
            return menus ? menus->PrepareDepartUserMenu(id, id == OwnUserId(), FView) : nullptr;
        });
    });
}

void TZVS_DepartTree::OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                                 const QRect &rect)
{
    TZVS_Base::OnDrawZone(sender, graphics, zone, rect);
    Guarded(Site("OnDrawZone"), [&] {
        if (!zone)
            return;
        // A blinking row jumps a pixel up and left in its first state.
        const QRect at = zone->Blinking() && zone->BlinkState == 0 ? rect.translated(-1, -1) : rect;
        if (zone->Data.Kind == DepartKind)
            DrawDepartment(graphics, *zone, at);
        else
            DrawUser(graphics, *zone, at);
    });
}

void TZVS_DepartTree::DrawDepartment(QPainter &graphics, const TZone &zone, const QRect &rect)
{
    const auto depart = FTree.Departs.find(zone.Data.Id);
    if (depart == FTree.Departs.end())
        return;
    const int indent = IndentOf(rect.x(), zone.Level);
    if (const TBitmapPtr &mark = zone.Expanded() ? Expanded : Collapsed; mark && !mark->isNull())
        graphics.drawImage(QPoint(indent, rect.y() + 4), *mark);
    TTextPair pair;
    pair.Text = depart->second.Name;
    pair.TextFont = TVTRowPainter::Font({}, clBlack);
    pair.Detail = QStringLiteral("[%1/%2]").arg(depart->second.Online).arg(depart->second.Users);
    pair.DetailFont = pair.TextFont;
    pair.DetailFont.Size = 11;
    TVTRowPainter::DrawTextPair(graphics, rect, indent + 16, rect.x() + rect.width() - 2, pair);
}

void TZVS_DepartTree::DrawUser(QPainter &graphics, TZone &zone, const QRect &rect)
{
    const auto found = FTree.Users.find(qint32(zone.Data.Id));
    if (found == FTree.Users.end())
        return;
    const TDepartUserCopy &user = found->second;
    const int indent = IndentOf(rect.x(), zone.Level);
    const bool online = IsShownOnline(user.LoginStatus, user.MobileStatus, user.ExtStatus,
                                      OwnStatus(), TOnlineVariant::Lists);
    TDepartmentManager *departs = Departments();
    const TDepartUserLook face =
        departs ? ReadDepartUserLook(*departs, user, online && zone.Selected()) : TDepartUserLook{};
    // Only a selected animated face needs the paint timer.
    if (face.Animated && online && zone.Selected())
        if (TVTZoneView *view = ZoneView())
            view->OpenPaintTimer();
    const TPersonLook look =
        PersonLookOf({face.Face, online, user.Sex, user.LoginStatus, user.MobileStatus, false});
    const TPersonLayout layout;
    Painter.DrawPerson(graphics, rect, indent, look, zone.Selected(), layout);

    int reserve = 0;
    if (::EnableSMS && (zone.MouseOver || zone.MouseDown)) {
        reserve = SmsReserve;
        if (zone.HitTestIndex == 0) {
            const QRect square = SmsButtonRect(TRect::FromQRect(rect)).ToQRect();
            const TBitmapPtr &back = zone.MouseDown ? ButtonDown : ButtonHover;
            if (back && !back->isNull())
                TSkinHelper::DrawBackground(graphics, *back, square, {}, 3);
            if (FSmsIcon && !FSmsIcon->isNull())
                graphics.drawImage(QRect(square.topLeft() + QPoint(1, 1), QSize(16, 16)),
                                   *FSmsIcon);
        }
    }
    TTextPair pair;
    pair.Text = user.Name;
    pair.TextFont = TVTRowPainter::Font({}, clBlack);
    pair.Detail = face.Signature;
    pair.DetailFont = TVTRowPainter::Font({}, 0x7F7F7F);
    TVTRowPainter::DrawTextPair(graphics, rect,
                                indent + TVTRowPainter::PersonNameLeft(look, layout),
                                rect.x() + rect.width() - 2 - reserve, pair);
}

void TZVS_DepartTree::OnDrawClient(TZoneSender, QPainter &graphics, const QRect &rect)
{
    // No displaced handler runs here: the page's client area is this view's.
    Guarded(Site("OnDrawClient"), [&] {
        if (FNoData && FNoDataImage && !FNoDataImage->isNull())
            graphics.drawImage(
                QPoint(rect.x() + (rect.width() - FNoDataImage->width()) / 2, rect.y() + 60),
                *FNoDataImage);
    });
}

void TZVS_DepartTree::OnPaintTimer(TZoneSender sender, TZone *zone, const TRect &rect, bool &handle,
                                   bool &redraw)
{
    TZVS_Base::OnPaintTimer(sender, zone, rect, handle, redraw);
    Guarded(Site("OnPaintTimer"), [&] {
        // A selected animated face moves on; the timer stops with no such
        // face.
        if (!zone || zone->Data.Kind != UserKind || !zone->Selected())
            return;
        const auto user = FTree.Users.find(qint32(zone->Data.Id));
        if (user == FTree.Users.end())
            return;
        const TDepartUserCopy &copy = user->second;
        TDepartmentManager *departs = Departments();
        if (!departs || !IsShownOnline(copy.LoginStatus, copy.MobileStatus, copy.ExtStatus,
                                       OwnStatus(), TOnlineVariant::Lists))
            return;
        const TDepartUserLook face = ReadDepartUserLook(*departs, copy, true);
        if (!face.Animated)
            return;
        handle = true;
        TVTZoneView *view = ZoneView();
        if (!view)
            return;
        // The timer sleeps until the next frame, and a new frame repaints the
        // face alone (a pixel more up and left for a blinking row's jump).
        view->PaintTimerDueIn(face.DueMs);
        if (face.Moved) {
            const QRect square =
                Painter.PersonFaceRect(rect.ToQRect(), IndentOf(rect.Left, zone->Level), {});
            view->RedrawRect(TRect::FromQRect(square.adjusted(-1, -1, 0, 0)));
        }
    });
}

void TZVS_DepartTree::OnZoneHitTest(TZoneSender sender, TZone *zone, const TRect &rect, int x,
                                    int y, int &hitTest)
{
    TZVS_Base::OnZoneHitTest(sender, zone, rect, x, y, hitTest);
    Guarded(Site("OnZoneHitTest"), [&] {
        TVTZoneView *view = ZoneView();
        if (!zone)
            return;
        if (zone->Data.Kind == UserKind) {
            const qint32 id = qint32(zone->Data.Id);
            if (::EnableSMS && SmsButtonRect(rect).Contains(x, y)) {
                hitTest = 0;
                if (view)
                    view->setToolTip(SmsHint(MobileOf(id)));
            }
            const TRect face = FaceSquare(rect, zone->Level, FrameCornerSize);
            if (FLinks.Wizard) {
                if (face.Contains(x, y)) {
                    const QRect square = face.ToQRect();
                    FLinks.Wizard->ShowPersonCard(
                        TPersonCardKind::DepartNode, id, HostGeometry(view),
                        view ? QRect(view->mapToGlobal(square.topLeft()), square.size()) : square);
                } else {
                    FLinks.Wizard->HideCards();
                }
            }
        } else if (FLinks.Wizard) {
            FLinks.Wizard->HideCards();
        }
        if (hitTest == -1 && view)
            view->setToolTip(QString());
    });
}

bool TZVS_DepartTree::RowsShown() const
{
    const TVTZoneView *view = ZoneView();
    return view && ZonePage() && view->ActivePage() == ZonePage();
}

std::vector<TVTActivationRow> TZVS_DepartTree::ActivationRows() const
{
    std::vector<TVTActivationRow> rows;
    if (TZoneList *zones = LockZoneList()) {
        EachDepartZone(*zones, [&](TZone *zone) {
            if (zone->Data.Kind == UserKind) {
                const auto user = FTree.Users.find(qint32(zone->Data.Id));
                rows.push_back({RowKeyText(UserKind, zone->Data.Id),
                                user == FTree.Users.end() ? QString() : user->second.Name});
            }
            return false;
        });
        UnLockZoneList();
    }
    return rows;
}

TZone *TZVS_DepartTree::UserZone(TZoneList &zones, const QString &key) const
{
    TZone *found = nullptr;
    EachDepartZone(zones, [&](TZone *zone) {
        if (zone->Data.Kind == UserKind && RowKeyText(UserKind, zone->Data.Id) == key)
            found = zone;
        return found != nullptr;
    });
    return found;
}

bool TZVS_DepartTree::ActivateRow(const QString &key)
{
    qint32 userId = 0;
    if (TZoneList *zones = LockZoneList()) {
        if (const TZone *zone = UserZone(*zones, key))
            userId = qint32(zone->Data.Id);
        UnLockZoneList();
    }
    // Opened with the zone list unlocked: the window may read the tree.
    if (userId != 0)
        Guarded(Site("OnDblClickZone"), [&] { OpenUser(userId); });
    return userId != 0;
}

bool TZVS_DepartTree::PointAtFace(const QString &key)
{
    TZoneList *zones = LockZoneList();
    if (!zones)
        return false;
    TZone *zone = UserZone(*zones, key);
    if (zone && ZonePage()) {
        // Rows added since the last paint get their places first.
        if (ZoneView())
            ZoneView()->EnsureBuilt();
        // The hit test of a pointer in the middle of the face square.
        const TRect rect = zone->ClientRect();
        const TRect face = FaceSquare(rect, zone->Level, FrameCornerSize);
        int hit = -1;
        OnZoneHitTest({TZoneSender::View, ZonePage()}, zone, rect, (face.Left + face.Right) / 2,
                      (face.Top + face.Bottom) / 2, hit);
    }
    UnLockZoneList();
    return zone != nullptr;
}
