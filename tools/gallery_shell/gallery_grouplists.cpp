#include "gallery_grouplists.h"

#include "BTDOC20.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "GallerySession.h"
#include "VTCore_Contacts.h"
#include "VTCore_Groups.h"
#include "VTCore_RecentItems.h"
#include "VTCore_Rooms.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"
#include "VTCore_WebVisitors.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"
#include "ZVS_GroupList.h"
#include "ZVS_RecentItems.h"
#include "ZVS_WebVisitors.h"
#include "gallery_scenes.h"

namespace
{

constexpr qint32 OwnId = 10001;
constexpr TDateTime Now = 45000.6; // a server afternoon

const QString Hostile = QStringLiteral("<b>粗体</b>\n第二行\t") + QString(10000, u'长');

template <class Manager>
void PutRecord(Manager &manager, qint32 id, const QString &name, const QString &introduction,
               qint32 unread)
{
    manager.PutRecord(id, [&](auto &record) {
        record.SetRecordName(name);
        record.Introduction = introduction;
        record.UnReadMsgNum = unread;
        record.OwnerId = id == 101 ? OwnId : 55;
    });
}

void FillEngine(TVelotalkClient &client, bool hostile)
{
    TGroupManager &groups = *client.GroupManager();
    PutRecord(groups, 101, QStringLiteral(u"研发中心"), QStringLiteral(u"代码评审每周三下午"), 3);
    PutRecord(groups, 102, QStringLiteral(u"产品讨论"), QString(), 0);
    PutRecord(groups, 103, hostile ? Hostile : QStringLiteral(u"篮球兴趣小组"),
              hostile ? Hostile : QStringLiteral(u"周五晚上七点"), hostile ? 99999 : 12);
    TRoomManager &rooms = *client.RoomManager();
    PutRecord(rooms, 201, QStringLiteral(u"年会筹备"), QStringLiteral(u"临时讨论"), 2);
    PutRecord(rooms, 202, QStringLiteral(u"午饭去哪"), QString(), 0);

    TContactManager &contacts = *client.ContactManager();
    contacts.Lock();
    for (const qint32 group : {0, 1, 2})
        contacts.PutContactGroup(group, [](TContactGroup &) {});
    const struct {
        qint32 Id;
        const char16_t *Name;
        quint8 Status, Mobile, Sex;
        const char16_t *Signature;
    } people[] = {{21, u"陈芳", 1, 0, 2, u"开会中，稍后回复"},
                  {22, u"王伟", 0, 1, 1, u""},
                  {23, u"刘洋", 0, 0, 1, u"出差"}};
    for (const auto &p : people)
        contacts.PutContact(p.Id, 0, [&](TContact &c) {
            c.UserId = p.Id;
            c.RemarkName = hostile && p.Id == 21 ? Hostile : QString::fromUtf16(p.Name);
            c.LoginStatus = p.Status;
            c.MobileLoginStatus = p.Mobile;
            c.Sex = p.Sex;
            c.Signature = hostile && p.Id == 21 ? Hostile : QString::fromUtf16(p.Signature);
            c.RemindMeWhenLogin = p.Id == 21 ? 1 : 0;
        });
    contacts.UnLock();

    TRecentItemManager &recents = *client.RecentItemManager();
    // Each touch goes to the top: the last one shows first.
    recents.TouchItem(6, 3, QStringLiteral("202"), Now - 40);
    recents.TouchItem(5, 1, QStringLiteral("23"), Now - 3);
    recents.TouchItem(4, 3, QStringLiteral("201"), Now - 1);
    recents.TouchItem(3, 2, QStringLiteral("103"), Now - 0.9);
    recents.TouchItem(2, 1, QStringLiteral("22"), Now - 0.1);
    recents.TouchItem(1, 2, QStringLiteral("101"), Now - 0.05);
    recents.TouchItem(0, 1, QStringLiteral("21"), Now - 0.01);
}

// The visitors as a login gives them; each one's facts are then set as they
// stand (a login would turn the times local).
void PutVisitors(TWebVisitorManager &manager, bool hostile)
{
    struct TVisit {
        qint32 Id;
        QString Location;
        bool Active;
        qint32 Visits;
        TDateTime Arrival;
    };
    const TVisit visits[] = {{7001, QStringLiteral(u"北京市"), true, 1, Now - 0.01},
                             {7002, QString(), true, 3, Now - 0.2},
                             {7003, QStringLiteral(u"上海市"), false, 7, Now - 1},
                             {7004, QStringLiteral(u"广州市"), false, 2, Now - 30}};
    TBTDOC20 login;
    TBTNode20 *list = login.TopNode()->AddDirectory(QStringLiteral("webvisitorsessions"));
    for (const TVisit &visit : visits) {
        TBTNode20 &node = *list->AddDirectory(QStringLiteral("session"));
        node.AddInt32(QStringLiteral("visitorid"), visit.Id);
        for (const char *text : {"srcurl", "clientipaddr", "clientlocation", "clientos",
                                 "webbrowser", "remarkname", "remarktext"})
            node.AddWideString(QLatin1String(text), QString());
        for (const char *flag : {"flag", "isactive"})
            node.AddInt16(QLatin1String(flag), 0);
        for (const char *count : {"logintimes", "sendmsgs", "recvmsgs", "leavemsgs"})
            node.AddInt32(QLatin1String(count), 0);
        for (const char *time : {"lastlogintime", "createtime"})
            node.AddDateTime(QLatin1String(time), 0);
    }
    manager.InitWhenLoginSuccess(login);
    for (const TVisit &visit : visits) {
        const TWebVisitorPtr v = manager.FindWebVisitor(visit.Id);
        if (!v)
            continue;
        v->ClientLocation = hostile ? Hostile : visit.Location;
        v->ClientIPAddr = hostile ? Hostile : QStringLiteral("198.51.100.%1").arg(visit.Id % 200);
        v->IsActive = visit.Active ? 1 : 0;
        v->LoginTimes = visit.Visits;
        v->LastLoginTime = visit.Arrival;
        v->SendMsgCount = visit.Visits * 2;
        v->RecvMsgCount = visit.Visits;
    }
}

void Prepare(TVTZoneView &view, int width, int height)
{
    view.resize(width, height);
    view.SetColor(clWhite);
    view.SetTransparent(false);
}

TZone *GroupRow(TVTZoneView &view, TVTZonePage *page, qint64 id)
{
    TZone *found = nullptr;
    TZoneList *zones = view.LockZoneList(page);
    if (zones->Count() > 0)
        for (int i = 0; i < zones->Items(0)->Zones->Count(); ++i)
            if (zones->Items(0)->Zones->Items(i)->Data.Id == id)
                found = zones->Items(0)->Zones->Items(i);
    view.UnLockZoneList();
    return found;
}

int GroupScenes(TGalleryCamera &camera, TClientSession &session, const QString &suffix)
{
    int failures = 0;
    for (const bool large : {true, false}) {
        TVTZoneView view;
        Prepare(view, 260, 320);
        TVTZonePage *groups = view.Pages().Items(0);
        groups->SetCaption(QStringLiteral(u"群"));
        groups->SetShowAddButton(true);
        TVTZonePage *rooms = view.Pages().Add();
        rooms->SetCaption(QStringLiteral(u"讨论组"));
        rooms->SetShowAddButton(true);
        view.SetShowHead(true);
        TGeneralOptions &options = session.SystemConfig()->GeneralOptions;
        options.ZVS_Groups_LargeShow = large;
        options.ZVS_Groups_SortType = 1;
        TGroupViewLinks links;
        auto *groupView = new TZVS_Groups(session, &view, links);
        groupView->SetZonePage(groups);
        groupView->InitWhenLoginSuccess();
        auto *roomView = new TZVS_Rooms(session, &view, links);
        roomView->SetZonePage(rooms);
        roomView->InitWhenLoginSuccess();
        // Large: a group with a waiting message blinks (its header's caption
        // in its hidden state); small: a selected group shows large.
        if (TZone *blinking = GroupRow(view, groups, 103); blinking && large)
            blinking->SetBlinking(true);
        if (TZone *selected = GroupRow(view, groups, 102); selected && !large)
            selected->SetSelected(true);
        const QString size = large ? QStringLiteral("large") : QStringLiteral("small");
        view.SetActivePageIndex(0);
        failures += !camera.Save(view, QStringLiteral("groups-%1%2").arg(size, suffix));
        view.SetActivePageIndex(1);
        failures += !camera.Save(view, QStringLiteral("rooms-%1%2").arg(size, suffix));
    }
    return failures;
}

int RecentAndVisitorScenes(TGalleryCamera &camera, TClientSession &session, const QString &suffix)
{
    int failures = 0;
    {
        TVTZoneView view;
        Prepare(view, 280, 420);
        auto *recent = new TZVS_RecentItems(session, &view, {});
        recent->SetZoneView(&view);
        recent->InitWhenLoginSuccess();
        failures += !camera.Save(view, QStringLiteral("recent-items%1").arg(suffix));
    }
    {
        TVTZoneView view;
        Prepare(view, 280, 300);
        TVTZonePage *page = view.Pages().Items(0);
        page->SetCaption(QStringLiteral(u"网页访客"));
        view.SetShowHead(true);
        auto *visitorView = new TZVS_WebVisitors(session, &view, TVisitorViewLinks{});
        visitorView->SetZonePage(page);
        visitorView->InitWhenLoginSuccess();
        failures += !camera.Save(view, QStringLiteral("web-visitors%1").arg(suffix));
    }
    return failures;
}

int NoDataScenes(TGalleryCamera &camera, TClientSession &session)
{
    int failures = 0;
    TVTZoneView recentView;
    Prepare(recentView, 260, 300);
    auto *recent = new TZVS_RecentItems(session, &recentView, {});
    recent->SetZoneView(&recentView);
    failures += !camera.Save(recentView, QStringLiteral("recent-items-nodata"));
    TVTZoneView visitorView;
    Prepare(visitorView, 260, 300);
    auto *visitors = new TZVS_WebVisitors(session, &visitorView, TVisitorViewLinks{});
    visitors->SetZonePage(visitorView.Pages().Items(0));
    failures += !camera.Save(visitorView, QStringLiteral("web-visitors-nodata"));
    return failures;
}

} // namespace

int RenderGroupListScenes(TGalleryCamera &camera)
{
    int failures = 0;
    for (const bool hostile : {false, true}) {
        TVelotalkClient client;
        client.CurrentUser().UserId = OwnId;
        // The rows of a logged-in user are not grey; his status is online.
        client.CurrentUser().LoginStatus = 1;
        // The server's clock stands still in the afternoon.
        TServerInfo server([] { return qint64(0); });
        server.SetServerTime(0, Now);
        TSessionParts parts = LoggedInParts(EngineSessionParts(client));
        parts.ServerInfo = &server;
        TClientSession session(std::move(parts));
        FillEngine(client, hostile);
        const QString suffix = hostile ? QStringLiteral("-hostile") : QString();
        failures += GroupScenes(camera, session, suffix);
        PutVisitors(*client.WebVisitorManager(), hostile);
        failures += RecentAndVisitorScenes(camera, session, suffix);
    }
    TClientSession empty{TSessionParts()};
    failures += NoDataScenes(camera, empty);
    return failures;
}
