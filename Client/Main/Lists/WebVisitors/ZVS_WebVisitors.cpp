#include "ZVS_WebVisitors.h"

#include "ListDrawing.h"
#include "UnaskedWindows.h"
#include "VTCore_WebVisitors.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_ZoneView.h"
#include "uDialogWizard.h"

#include <QPainter>
#include <QPointer>
#include <unordered_map>

namespace
{

const TColor PlaceBlue = ListColour(0, 113, 192);
const TColor ActiveGreen = ListColour(0, 128, 64);

} // namespace

TZVS_WebVisitors::TZVS_WebVisitors(TClientSession &session, TVTZoneView *owner,
                                   TVisitorViewLinks links)
    : TZVS_ConversationList(session, owner, "ZVS_WebVisitors"), FLinks(std::move(links))
{
    Guarded(Site("Create"), [&] {
        TResourceManager &resources = ResourceManager();
        FPicture =
            resources.GetImageByName(QStringLiteral("WebVisitorImages\\webvisitor_large.png"));
        SetNoDataImage(QStringLiteral("MainForm\\NoData\\NoData_WebVisitors.png"));
        connect(&FSession, &TClientSession::WebVisitorsCleared, this, [this] { Clear(); });
        connect(&FSession, &TClientSession::WebVisitorSessionBegan, this,
                [this](qint32 id) { Began(id); });
        connect(&FSession, &TClientSession::WebVisitorSessionEnded, this, [this] { Ended(); });
        connect(&FSession, &TClientSession::WebVisitorMessage, this, [this] { Repaint(); });
        connect(&FSession, &TClientSession::WebVisitorRenamed, this, [this] { Repaint(); });
        connect(&FSession, &TClientSession::WebVisitorRemoved, this,
                [this](qint32 id) { Removed(id); });
        FIdleTimer.setInterval(IdleInterval);
        connect(&FIdleTimer, &QTimer::timeout, this, [this] { OnIdleTimer(); });
        FIdleTimer.start();
    });
}

std::vector<TVisitorCopy> TZVS_WebVisitors::Visitors() const
{
    const TWebVisitorManager *visitors = FSession.WebVisitors();
    return visitors ? ReadVisitorCopies(*visitors) : std::vector<TVisitorCopy>{};
}

std::optional<TVisitorCopy> TZVS_WebVisitors::Visitor(qint32 id) const
{
    const TWebVisitorManager *visitors = FSession.WebVisitors();
    return visitors ? ReadVisitorCopy(*visitors, id) : std::nullopt;
}

void TZVS_WebVisitors::Sort(TZoneList &zones)
{
    // The latest arrival first; the times read once.
    std::unordered_map<qint64, TDateTime> times;
    for (const TVisitorCopy &visitor : Visitors())
        times.emplace(visitor.Id, visitor.LastLoginTime);
    const auto timeOf = [&](const TZone *zone) {
        const auto found = times.find(zone->Data.Id);
        return found == times.end() ? TDateTime(0) : found->second;
    };
    zones.SortList([&](TZone *a, TZone *b) {
        const TDateTime ta = timeOf(a), tb = timeOf(b);
        return ta > tb ? -1 : ta < tb ? 1 : 0;
    });
}

void TZVS_WebVisitors::InitWhenLoginSuccess()
{
    Guarded(Site("InitWhenLoginSuccess"), [&] {
        const std::vector<TVisitorCopy> visitors = Visitors();
        UnderProtocol([&](TZoneList &zones) {
            zones.Clear();
            for (const TVisitorCopy &visitor : visitors) {
                TZone *zone = zones.Add();
                zone->SetHeight(ZoneHeight);
                zone->Data = {0, visitor.Id};
            }
            Sort(zones);
        });
    });
}

void TZVS_WebVisitors::Began(qint32 id)
{
    Guarded(Site("OnClient_BeginWebVisitorSessionExecute"), [&] {
        UnderProtocol([&](TZoneList &zones) {
            bool found = false;
            for (int i = 0; !found && i < zones.Count(); ++i)
                found = zones.Items(i)->Data.Id == id;
            if (!found) {
                TZone *zone = zones.Add();
                zone->SetHeight(ZoneHeight);
                zone->Data = {0, id};
            }
            Sort(zones);
        });
        // Each visit and each message shows the conversation (behind the
        // user's window) and asks for attention; it never takes the keyboard.
        const TUnaskedOpening unasked;
        Open(id);
    });
}

void TZVS_WebVisitors::Ended()
{
    Guarded(Site("OnClient_EndWebVisitorSessionExecute"),
            [&] { UnderProtocol([&](TZoneList &zones) { Sort(zones); }); });
}

void TZVS_WebVisitors::Removed(qint32 id)
{
    Guarded(Site("OnClient_RemoveWebVisitorExecute"), [&] {
        UnderProtocol([&](TZoneList &zones) {
            for (int i = 0; i < zones.Count(); ++i)
                if (zones.Items(i)->Data.Id == id) {
                    zones.Delete(i);
                    break;
                }
        });
        // Also without a row.
        if (FLinks.Wizard)
            FLinks.Wizard->CloseWebVisitorChatForm(id);
    });
}

void TZVS_WebVisitors::Clear()
{
    Guarded(Site("OnClient_ClearWebVisitorSessionsExecute"),
            [&] { UnderProtocol([](TZoneList &zones) { zones.Clear(); }); });
}

void TZVS_WebVisitors::OnIdleTimer()
{
    Guarded(Site("OnIdleTimer"), [&] { Repaint(); });
}

void TZVS_WebVisitors::Open(qint32 id)
{
    if (FLinks.Wizard)
        FLinks.Wizard->OpenWebVisitorChatForm(id);
}

void TZVS_WebVisitors::OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest)
{
    TZVS_Base::OnClickZone(sender, zone, rect, hitTest);
    Guarded(Site("OnClickZone"), [&] {
        if (zone)
            zone->SetSelected(!zone->Selected());
    });
}

void TZVS_WebVisitors::OnDblClickZone(TZoneSender sender, TZone *zone, const TRect &rect,
                                      int hitTest)
{
    TZVS_Base::OnDblClickZone(sender, zone, rect, hitTest);
    Guarded(Site("OnDblClickZone"), [&] {
        if (zone)
            Open(qint32(zone->Data.Id));
    });
}

void TZVS_WebVisitors::OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y)
{
    TZVS_Base::OnZonePopup(sender, zone, rect, x, y);
    Guarded(Site("OnZonePopup"), [&] {
        if (!zone)
            return;
        FPopupId = qint32(zone->Data.Id);
        IRowMenus *menus = FLinks.Menus ? FLinks.Menus() : nullptr;
        TVTPopupMenu *menu = menus ? menus->PrepareWebVisitorMenu(*FPopupId) : nullptr;
        TVTZoneView *view = ZoneView();
        if (menu)
            menu->Popup(view ? view->mapToGlobal(QPoint(x, y)) : QPoint(x, y));
    });
}

QString TZVS_WebVisitors::VisitText(const TVisitorCopy &visitor)
{
    return visitor.LoginTimes <= 1 ? QStringLiteral(u"首次访问")
                                   : QStringLiteral(u"第%1次访问").arg(visitor.LoginTimes);
}

QString TZVS_WebVisitors::CountText(const TVisitorCopy &visitor)
{
    return QStringLiteral(u"消息:%1 回复:%2").arg(visitor.Sent).arg(visitor.Received);
}

QString TZVS_WebVisitors::TimeText(const TVisitorCopy &visitor) const
{
    return ListTimeText(visitor.LastLoginTime, ServerNow());
}

void TZVS_WebVisitors::OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                                  const QRect &rect)
{
    TZVS_Base::OnDrawZone(sender, graphics, zone, rect);
    Guarded(Site("OnDrawZone"), [&] {
        if (!zone)
            return;
        const std::optional<TVisitorCopy> visitor = Visitor(qint32(zone->Data.Id));
        if (!visitor)
            return;
        const bool logined = FSession.Logined();
        TPersonLook look;
        if (FPicture)
            look.Face = *FPicture;
        look.Grey = !(logined && visitor->Active);
        Painter.DrawPerson(graphics, rect, rect.x(), look, zone->Selected(), LargePictureLayout());
        const int left = rect.x() + 54;
        const int right = rect.x() + rect.width() - 2;
        // The place follows the name, in blue: the location, else the address.
        DrawListLine(graphics, rect, left, rect.y() + 4, right, visitor->Name, clBlack,
                     visitor->Location.isEmpty() ? visitor->Address : visitor->Location, PlaceBlue);
        DrawListLine(graphics, rect, left, rect.y() + 20, right, CountText(*visitor), ListGrey);
        DrawListLine(graphics, rect, left, rect.y() + 34, right, VisitText(*visitor),
                     visitor->Active ? ActiveGreen : ListGrey);
        DrawListTime(graphics, rect, TimeText(*visitor));
    });
}

std::vector<TVTActivationRow> TZVS_WebVisitors::ActivationRows() const
{
    std::vector<qint64> ids;
    if (TZoneList *zones = LockZoneList()) {
        for (int i = 0; i < zones->Count(); ++i)
            ids.push_back(zones->Items(i)->Data.Id);
        UnLockZoneList();
    }
    std::vector<TVTActivationRow> rows;
    for (const qint64 id : ids) {
        const std::optional<TVisitorCopy> visitor = Visitor(qint32(id));
        rows.push_back({RowKeyText(0, id), visitor ? visitor->Name : QString()});
    }
    return rows;
}

bool TZVS_WebVisitors::ActivateRow(const QString &key)
{
    qint64 id = 0;
    if (TZoneList *zones = LockZoneList()) {
        for (int i = 0; id == 0 && i < zones->Count(); ++i)
            if (RowKeyText(0, zones->Items(i)->Data.Id) == key)
                id = zones->Items(i)->Data.Id;
        UnLockZoneList();
    }
    if (id != 0)
        Guarded(Site("OnDblClickZone"), [&] { Open(qint32(id)); });
    return id != 0;
}

TZVS_WebVisitors *InitZVS_WebVisitors(TClientSession &session, TVTZonePage *page,
                                      TVisitorViewLinks links)
{
    static QPointer<TZVS_WebVisitors> instance;
    return AttachListView(
        instance, session, page ? dynamic_cast<TVTZoneView *>(page->ZoneView) : nullptr, page,
        std::move(links), {MainPackage, "ZVS_WebVisitors", "InitZVS_WebVisitors"});
}
