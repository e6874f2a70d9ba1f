#include "gallery_contactsview.h"
#include "EngineSession.h"

#include "ClientSession.h"
#include "MainDM.h"
#include "VTCore_Contacts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"
#include "ZVS_Contacts.h"
#include "gallery_scenes.h"

#include <QPainter>

namespace
{

struct TPerson {
    qint32 Id;
    const char16_t *Name;
    quint8 Status, Mobile;
    const char16_t *Signature;
    qint32 Hide = 0, Remind = 0, NoMessage = 0;
};

void Fill(TContactManager &contacts)
{
    const struct {
        qint32 Id;
        const char16_t *Name;
        QList<TPerson> People;
        qint16 Hide = 0, Remind = 0, NoMessage = 0;
    } groups[] = {
        {0,
         u"我的好友",
         {{21, u"陈芳", 1, 0, u"开会中，稍后回复"},
          {22, u"王伟", 0, 1, u""},
          {23, u"刘洋", 0, 0, u"出差一周", 0, 1, 0},
          {24, u"周杰", 3, 0, u"忙", 1, 0, 1}}},
        {100,
         u"同事 & 朋友",
         {{31, u"孙丽", 2, 0, u"午饭去了"}, {32, u"吴刚", 5, 1, u""}},
         1,
         1,
         1},
        {101, u"客户", {{41, u"郑爽", 4, 0, u"请勿打扰"}}},
        {1, u"陌生人", {{51, u"访客", 0, 0, u""}}},
        {2, u"黑名单", {{61, u"推销员", 1, 0, u"优惠"}}},
    };
    const TManagerLock lock(contacts);
    for (const auto &g : groups) {
        contacts.PutContactGroup(g.Id, [&](TContactGroup &group) {
            group.ContactGroupName = QString::fromUtf16(g.Name);
            group.HideWhenOnline = g.Hide;
            group.RemindMeWhenLogin = g.Remind;
            group.NoMessage = g.NoMessage;
        });
        for (const TPerson &p : g.People)
            contacts.PutContact(p.Id, g.Id, [&](TContact &c) {
                c.UserName = QStringLiteral("user%1").arg(p.Id);
                c.ActualName = QString::fromUtf16(p.Name);
                c.LoginStatus = p.Status;
                c.MobileLoginStatus = p.Mobile;
                c.Signature = QString::fromUtf16(p.Signature);
                c.Sex = p.Id % 2 ? 1 : 2;
                c.HideWhenOnline = p.Hide;
                c.RemindMeWhenLogin = p.Remind;
                c.NoMessage = p.NoMessage;
            });
        if (TContactGroupPtr group = contacts.GetContactGroup(g.Id, false))
            group->UpdateOnlineCount();
    }
    // An animated face of two frames for the selected contact.
    if (TContactPtr chen = contacts.FindContact(QStringLiteral("21"), false)) {
        chen->Face = std::make_shared<TOtherUserFace>();
        QImage first(40, 40, QImage::Format_ARGB32), second(40, 40, QImage::Format_ARGB32);
        first.fill(QColor(255, 170, 60));
        second.fill(QColor(60, 140, 255));
        chen->Face->Frames = {first, second};
        chen->Face->FrameDelays = {10, 10};
        chen->Face->FrameCount = 2;
        chen->Face->FaceAnimated = true;
        chen->Face->FaceImageBuilt = true;
    }
}

TZone *ZoneOf(TVTZoneView &view, qint64 group, qint64 contact)
{
    TZone *found = nullptr;
    TZoneList *zones = view.LockZoneList();
    for (int i = 0; i < zones->Count(); ++i) {
        TZone *zone = zones->Items(i);
        if (zone->Data.Id != group)
            continue;
        if (contact < 0)
            found = zone;
        for (int c = 0; contact >= 0 && c < zone->Zones->Count(); ++c)
            if (zone->Zones->Items(c)->Data.Id == contact)
                found = zone->Zones->Items(c);
    }
    view.UnLockZoneList();
    return found;
}

void ExpandAll(TVTZoneView &view)
{
    TZoneList *zones = view.LockZoneList();
    for (int i = 0; i < zones->Count(); ++i)
        zones->Items(i)->SetExpanded(true);
    view.UnLockZoneList();
}

} // namespace

int RenderContactsViewScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TVelotalkClient engine;
    TClientSession session(EngineSessionParts(engine));
    Fill(*session.Contacts());
    engine.CurrentUser().LoginStatus = 1;
    // Each scene's style is the options' at its login.
    TGeneralOptions &options = engine.SystemConfig().GeneralOptions;
    const auto render = [&](const QString &name, const TContactsStyle &with,
                            const std::function<void(TVTZoneView &)> &prepare) {
        options.ZVS_Contacts_LargeShow = with.LargeShow;
        options.ZVS_Contacts_ShowUserId = with.ShowUserId;
        options.ZVS_Contacts_SortType = quint8(with.SortType);
        TVTZoneView view;
        view.resize(280, 560);
        view.SetColor(clWhite);
        view.SetTransparent(false);
        auto *contacts = new TZVS_Contacts(session, &view, {});
        contacts->SetZonePage(view.Pages().Items(0));
        contacts->InitWhenLoginSuccess();
        ExpandAll(view);
        if (prepare)
            prepare(view);
        failures += !camera.Save(view, name);
    };
    int index = 0;
    for (const QString &theme : GalleryThemeNames()) {
        SkinManager().ChangeSkinTheme(theme);
        ++index;
        render(QStringLiteral("contacts-large-theme%1").arg(index), {true, true, 0}, {});
        render(QStringLiteral("contacts-small-theme%1").arg(index), {false, true, 0}, {});
    }
    SkinManager().ChangeToDefaultTheme();
    // Blinking: each picture a tick apart (the header gone in state 1, the
    // contact a pixel up and left in state 0).
    for (const int state : {0, 1})
        render(QStringLiteral("contacts-blink-state%1").arg(state), {false, false, 0},
               [state](TVTZoneView &view) {
                   for (TZone *zone : {ZoneOf(view, 100, -1), ZoneOf(view, 100, 31)}) {
                       if (!zone)
                           continue;
                       zone->SetBlinking(true);
                       // The paint's tick flips the state it finds.
                       zone->BlinkState = state == 0 ? 1 : 0;
                       zone->BlinkTick = true;
                   }
               });
    // The selected animated face, drawn large in small rows.
    render(QStringLiteral("contacts-selected-animated"), {false, false, 2}, [](TVTZoneView &view) {
        if (TZone *zone = ZoneOf(view, 0, 21))
            zone->SetSelected(true);
    });
    {
        // The contact menu with its move-to sub-menu open.
        TdmMain *const previous = GetDMMain();
        TdmMain dm(session);
        SetDMMain(&dm);
        TContactRow row{31, 100, {}};
        const QList<QPair<qint32, QString>> groups = {{0, QStringLiteral(u"我的好友")},
                                                      {100, QStringLiteral(u"同事 && 朋友")},
                                                      {101, QStringLiteral(u"客户")},
                                                      {1, QStringLiteral(u"陌生人")},
                                                      {2, QStringLiteral(u"黑名单")}};
        if (TVTPopupMenu *menu = dm.RowMenus().PrepareContactMenu(row, groups)) {
            menu->Popup(QPoint(100, 100));
            if (TVTPopupMenuForm *form = menu->RootForm()) {
                failures += !camera.Save(*form, QStringLiteral("contacts-menu"), true);
                form->hide();
            }
        }
        SetDMMain(previous);
    }
    return failures;
}
