#include "gallery_departments.h"
#include "EngineSession.h"

#include "ClientSession.h"
#include "DepartmentPages.h"
#include "ListPages.h"
#include "MainFrm.h"
#include "PeerRoster.h"
#include "SessionParts.h"
#include "VTCore_Common.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Departments.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"
#include "ZVS_Departments.h"
#include "ZVS_MyDeparts.h"
#include "gallery_faces.h"
#include "gallery_scenes.h"

namespace
{

using namespace TestPeer;

constexpr qint32 OwnId = 10001;

TRosterUser Person(qint32 id, qint32 depart, const QString &name, qint32 status, qint32 mobile,
                   const QString &signature = {})
{
    TRosterUser user = MakeRosterUser(id, depart, name, status);
    user.MobileLoginStatus = mobile;
    user.Signature = signature;
    user.Mobile = QStringLiteral("1380000%1").arg(id % 10000, 4, 10, QChar(u'0'));
    user.Sex = id % 3 == 0 ? 2 : 1;
    return user;
}

TPeerRoster Organisation()
{
    TPeerRoster roster;
    roster.Departments = {{1, QStringLiteral("星辰科技"), 0, 1},
                          {2, QStringLiteral("研发中心"), 1, 0},
                          {3, QStringLiteral("客户端组"), 2, 0},
                          {4, QStringLiteral("市场部"), 1, 0},
                          {5, QStringLiteral("华东分公司"), 0, 1}};
    roster.DepartmentUsers = {
        Person(OwnId, 3, QStringLiteral("李强"), 1, 0, QStringLiteral("今天也要好好工作")),
        Person(10002, 3, QStringLiteral("陈芳"), 2, 0, QStringLiteral("开会中，稍后回复")),
        Person(10003, 3, QStringLiteral("王伟"), 0, 1), // on a phone only
        Person(10004, 3, QStringLiteral("赵敏"), 5, 1), // hidden, on a phone
        Person(10005, 3, QStringLiteral("刘洋"), 0, 0), // offline
        Person(10006, 3, QStringLiteral("周杰"), 3, 0, QStringLiteral("忙")),
        Person(10007, 2, QStringLiteral("孙丽"), 1, 0),
        Person(10008, 2, QStringLiteral("吴刚"), 4, 0),
        Person(10009, 4, QStringLiteral("郑爽"), 1, 0),
        Person(10010, 5, QStringLiteral("冯涛"), 0, 0)};
    roster.DepartmentUsers[6].OrderValue = 10;
    return roster;
}

void Load(TDepartmentManager &departs, const TPeerRoster &roster)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Users.Login[ACK]"));
    AppendRosterNodes(*doc.TopNode(), roster);
    departs.InitWhenLoginSuccess(doc);
}

// Every zone of the page opened.
void ExpandAll(TVTZoneView &view, TVTZonePage *page)
{
    TZoneList *zones = view.LockZoneList(page);
    EachDepartZone(*zones, [](TZone *zone) {
        // A department makes its rows as it opens.
        if (zone->Data.Kind == TZVS_DepartTree::DepartKind)
            zone->SetExpanded(true);
        return false;
    });
    view.UnLockZoneList();
}

TZone *ZoneOf(TVTZoneView &view, TVTZonePage *page, qint32 userId)
{
    TZone *found = nullptr;
    TZoneList *zones = view.LockZoneList(page);
    EachDepartZone(*zones, [&](TZone *zone) {
        found = zone->Data == TZoneData{TZVS_DepartTree::UserKind, userId} ? zone : nullptr;
        return found != nullptr;
    });
    view.UnLockZoneList();
    return found;
}

} // namespace

int RenderDepartmentScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TVelotalkClient client;
    TClientSession logged(EngineSessionParts(client));
    TDepartmentManager &departs = *logged.Departments();
    Load(departs, Organisation());
    TCurrentUser own;
    own.UserId = OwnId;
    own.DepartId = 3;
    own.LoginStatus = 1;
    TSessionParts parts;
    parts.Departments = &departs;
    parts.CurrentUser = &own;
    TClientSession session(std::move(parts));
    const TDepartViewLinks links;

    int index = 0;
    for (const QString &theme : GalleryThemeNames()) {
        SkinManager().ChangeSkinTheme(theme);
        ++index;
        TVTZoneView view;
        view.resize(260, 420);
        view.SetColor(clWhite);
        view.SetTransparent(false);
        TVTZonePage *mine = view.Pages().Items(0);
        mine->SetCaption(QStringLiteral(u"我的部门"));
        TVTZonePage *all = view.Pages().Add();
        all->SetCaption(QStringLiteral(u"所有部门"));
        view.SetShowHead(true);
        InitZVS_MyDeparts(session, mine, links)->InitWhenLoginSuccess();
        InitZVS_Departments(session, all, links)->InitWhenLoginSuccess();
        view.SetActivePageIndex(0);
        failures += !camera.Save(view, QStringLiteral("departments-mine-theme%1").arg(index));
        ExpandAll(view, all);
        view.SetActivePageIndex(1);
        failures += !camera.Save(view, QStringLiteral("departments-all-theme%1").arg(index));
    }
    SkinManager().ChangeToDefaultTheme();

    {
        // The SMS button under the pointer, a selected row and a blinking one.
        ::EnableSMS = true;
        TVTZoneView view;
        view.resize(260, 300);
        view.SetColor(clWhite);
        view.SetTransparent(false);
        InitZVS_MyDeparts(session, view.Pages().Items(0), links)->InitWhenLoginSuccess();
        if (TZone *hovered = ZoneOf(view, view.Pages().Items(0), 10002)) {
            hovered->MouseOver = true;
            hovered->HitTestIndex = 0;
        }
        if (TZone *selected = ZoneOf(view, view.Pages().Items(0), 10006))
            selected->SetSelected(true);
        if (TZone *blinking = ZoneOf(view, view.Pages().Items(0), 10003))
            blinking->SetBlinking(true);
        failures += !camera.Save(view, QStringLiteral("departments-sms-hovered"));
        ::EnableSMS = false;
    }
    {
        // Faces of their own: in colour online, grey offline, the selected
        // one animated and on its second frame.
        TVTZoneView view;
        view.resize(260, 300);
        view.SetColor(clWhite);
        view.SetTransparent(false);
        TZVS_MyDeparts *mine = InitZVS_MyDeparts(session, view.Pages().Items(0), links);
        mine->InitWhenLoginSuccess();
        int hue = 0;
        for (const auto &[id, user] : mine->Tree().Users) {
            const TDepartNodePtr node = user.Record.lock();
            if (!node)
                continue;
            QList<QImage> frames{GalleryFace(hue)};
            if (id == 10006)
                frames.append(GalleryFace((hue + 120) % 360));
            SetGalleryFace(*node, frames);
            hue = (hue + 47) % 360;
        }
        if (TZone *selected = ZoneOf(view, view.Pages().Items(0), 10006))
            selected->SetSelected(true);
        SetFaceTickSource([] { return qint64(1000000); });
        failures += !camera.Save(view, QStringLiteral("departments-faces"));
        SetFaceTickSource({});
    }
    {
        // No own department: the no-data picture.
        own.DepartId = 0;
        TVTZoneView view;
        view.resize(260, 300);
        view.SetColor(clWhite);
        view.SetTransparent(false);
        InitZVS_MyDeparts(session, view.Pages().Items(0), links)->InitWhenLoginSuccess();
        failures += !camera.Save(view, QStringLiteral("departments-nodata"));
        own.DepartId = 3;
    }
    {
        // The main window holding both, logged in over the made-up engine.
        TCurrentUser &user = client.CurrentUser();
        user.UserId = OwnId;
        user.ActualName = QStringLiteral(u"李强");
        user.DepartId = 3;
        user.LoginStatus = 1;
        TListPages pages;
        RegisterDepartmentPages(pages, logged, {});
        TfrmMain form(logged, pages);
        form.resize(300, 620);
        emit logged.LoggedIn();
        form.OnClient_LoginSuccessExecute();
        failures += !camera.Save(form, QStringLiteral("main-window-departments"));
    }
    return failures;
}
