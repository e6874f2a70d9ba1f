#include "gallery_msgmng.h"
#include "EngineSession.h"

#ifdef VT_GALLERY_DEPARTMENTS

#include "ClientSession.h"
#include "MsgMngFrm.h"
#include "PeerRoster.h"
#include "PopupForm_LookupResultFrm.h"
#include "VTCore_AddressList.h"
#include "VTCore_Common.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_Groups.h"
#include "VTCore_RecentItems.h"
#include "VTCore_Rooms.h"
#include "VTCore_SMSExMobiles.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_USERDB.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_Btns.h"
#include "VTUI_Edits.h"
#include "VTUI_PageControl.h"
#include "VTUI_PasswordEdit.h"
#include "VTUI_PopupForms.h"
#include "VTUI_ZoneView.h"
#include "gallery_scenes.h"
#include "gallery_screen.h"

#include <QDateTime>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

namespace
{

using namespace TestPeer;

TRosterUser Person(qint32 id, qint32 depart, const QString &name, qint32 status)
{
    TRosterUser user = MakeRosterUser(id, depart, name, status);
    user.Sex = id % 3 == 0 ? 2 : 1;
    user.Mobile = QStringLiteral("1380000%1").arg(id % 10000, 4, 10, QChar(u'0'));
    return user;
}

TRosterContactGroup Friends(qint32 id, const QString &name, const QList<TRosterUser> &users)
{
    TRosterContactGroup group;
    group.ContactGroupId = id;
    group.ContactGroupName = name;
    for (const TRosterUser &user : users) {
        TRosterContact contact;
        contact.User = user;
        group.Contacts.append(contact);
    }
    return group;
}

TRosterGroup Named(qint32 id, const QString &name)
{
    TRosterGroup group;
    group.Id = id;
    group.Name = name;
    return group;
}

TPeerRoster Organisation()
{
    TPeerRoster roster;
    roster.Departments = {{1, QStringLiteral(u"星辰科技"), 0, 1},
                          {2, QStringLiteral(u"研发中心"), 1, 0},
                          {3, QStringLiteral(u"市场部"), 1, 0}};
    roster.DepartmentUsers = {
        Person(10001, 2, QStringLiteral(u"李强"), 1), Person(10002, 2, QStringLiteral(u"陈芳"), 2),
        Person(10003, 2, QStringLiteral(u"王伟"), 0), Person(10004, 3, QStringLiteral(u"赵敏"), 1),
        Person(10005, 1, QStringLiteral(u"刘洋"), 0)};
    roster.DepartmentUsers[2].OrderValue = 5;
    roster.ContactGroups = {
        Friends(0, QStringLiteral(u"我的好友"),
                {Person(20001, 0, QStringLiteral(u"周杰"), 1),
                 Person(20002, 0, QStringLiteral(u"孙丽"), 0)}),
        Friends(100, QStringLiteral(u"同学"), {Person(20003, 0, QStringLiteral(u"吴刚"), 3)}),
        Friends(1, QStringLiteral(u"陌生人"), {}), Friends(2, QStringLiteral(u"黑名单"), {})};
    roster.Groups = {
        Named(500, QStringLiteral(u"产品讨论群")),
        Named(501, QStringLiteral(u"羽毛球")),
    };
    roster.Rooms = {Named(600, QStringLiteral(u"周五聚餐"))};
    roster.AddressBook = MakeAddressBook(2, 2);
    // Today, today, yesterday, last week (UTC, as the server sends them).
    const TDateTime now = DateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
    roster.RecentItems = {{1, 1, QStringLiteral("20001"), now - 0.01},
                          {2, 2, QStringLiteral("500"), now - 0.02},
                          {3, 1, QStringLiteral("20002"), now - 1},
                          {4, 3, QStringLiteral("600"), now - 7}};
    return roster;
}

void Load(TVelotalkClient &client)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Users.Login[ACK]"));
    AppendRosterNodes(*doc.TopNode(), Organisation());
    TBTNode20 *mobiles = doc.TopNode()->AddDirectory(QStringLiteral("smsexmobiles"));
    for (const qint64 sid : {1, 2}) {
        TBTNode20 *row = mobiles->AddDirectory(QStringLiteral("item"));
        row->AddInt64(QStringLiteral("sid"), sid);
        row->AddWideString(QStringLiteral("mobile"),
                           QStringLiteral("1597531%1").arg(sid, 4, 10, QChar(u'0')));
        row->AddDateTime(QStringLiteral("createtime"), 45000.5);
    }
    client.DepartmentManager()->InitWhenLoginSuccess(doc);
    client.ContactManager()->InitWhenLoginSuccess(doc);
    client.GroupManager()->InitWhenLoginSuccess(doc);
    client.RoomManager()->InitWhenLoginSuccess(doc);
    client.AddressListManager()->InitWhenLoginSuccess(doc);
    client.SMSExMobileManager()->InitWhenLoginSuccess(doc);
    client.RecentItemManager()->InitWhenLoginSuccess(doc);
    // No server time in the answer: the server's clock is the local one.
    client.ServerInfo().InitWhenLoginSuccess(doc);
}

// The window with a lookup box's popup open over it: on the screen as the
// user sees both; offscreen the popup drawn into the window's picture.
bool SaveLookup(TGalleryCamera &camera, TfrmMsgMng &form, bool sms, const QString &text,
                const QString &name)
{
    // Where the camera puts windows on the screen, before the popup is
    // placed under the box.
    form.move(40, 40);
    form.show();
    GalleryWaitFor([&] { return form.windowHandle() && form.windowHandle()->isExposed(); }, 5000);
    // The popup closes when another window comes to the front: the user
    // types in the window already in front.
    form.activateWindow();
    GalleryWaitFor([&] { return form.isActiveWindow(); }, 2000);
    (sms ? form.edtLookupSms : form.edtLookup)->setText(text);
    TfrmPopupForm_LookupResult *popup = form.LookupPopup(sms);
    if (!popup)
        return false;
    if (camera.OnScreen()) {
        // Kept open while the picture is taken (no window comes to the
        // front under the bare X server), taken as the camera takes windows.
        if (TVTPopupFormManager *popups = PopupFormManager())
            popups->StopIdleTimer();
        popup->raise();
        GallerySettle(300);
        const QRect area = form.frameGeometry().adjusted(-8, -8, 8, 8);
        const QImage shot =
            form.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
        popup->hide();
        return !shot.isNull() && camera.SaveSheet(shot, name + QStringLiteral("-screen"));
    }
    GallerySettle(150);
    QImage picture = form.grab().toImage();
    QPainter painter(&picture);
    painter.drawImage(form.mapFromGlobal(popup->pos()), popup->grab().toImage());
    painter.end();
    popup->hide();
    return camera.SaveSheet(picture, name);
}

constexpr qint32 OwnId = 10001, ChatPeer = 10003, SmsPeer = 10004;
const char16_t *const Lines[] = {u"方案初稿已经发你邮箱了，有空看一下。", u"好的，我下午看。",
                                 u"接口那部分还要再对一下，<b>周四</b>之前定下来。",
                                 u"没问题，我约一下测试的同事。"};

// The chosen person's history here and on the server (more than a page
// there), and SMS both ways.
void WriteHistory(TUSERDBManager &history)
{
    const QDateTime start(QDate(2024, 5, 20), QTime(9, 0));
    const auto row = [&](const char *prefix, int n) {
        const bool mine = n % 2 == 1;
        return TDB_Message{
            .MSGID = QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(n),
            .MSGLEVEL = quint8(n % 9 == 4 ? 1 : 0),
            .CONTENT = QString::fromUtf16(Lines[n % 4]),
            .FONT = QStringLiteral("\"微软雅黑\", 9, [], [000000]"),
            .SENDER_USERID = mine ? OwnId : ChatPeer,
            .SENDER_NICKNAME = mine ? QStringLiteral(u"李强") : QStringLiteral(u"王伟"),
            .SENDER_ACTUALNAME = mine ? QStringLiteral(u"李强") : QStringLiteral(u"王伟"),
            .RECEIVER_USERID = mine ? ChatPeer : OwnId,
            .SENDTIME = DateTime::FromQDateTime(start.addSecs(n * 67))};
    };
    for (int n = 0; n < 12; ++n)
        history.AddMessage(THistoryCopy::Live, row("gallery-local", n + 100));
    for (int n = 0; n < 95; ++n)
        history.AddMessage(THistoryCopy::Backup, row("gallery-server", n));
    for (int n = 0; n < 4; ++n)
        history.AddSMSMsg(THistoryCopy::Live,
                          TDB_SMSMsg{.MSGID = QStringLiteral("gallery-sms-%1").arg(n),
                                     .FLAG = n % 2 == 0 ? 1 : 0,
                                     .USERID = SmsPeer,
                                     .CONTENT = QString::fromUtf16(Lines[(n + 1) % 4]),
                                     .SENDTIME = DateTime::FromQDateTime(start.addSecs(n * 300))});
}

// Opens every top-level zone and the one below each of them.
void OpenTops(TVTZoneView &view, TfrmMsgMng &form, bool sms)
{
    std::vector<TZone *> tops;
    TZoneList *zones = view.LockZoneList();
    for (int i = 0; i < zones->Count(); ++i)
        tops.push_back(zones->Items(i));
    view.UnLockZoneList();
    for (TZone *top : tops) {
        if (!top->Expanded())
            sms ? form.ClickSmsLeftZone(top) : form.ClickLeftZone(top);
        // The first branch below it (a leaf would be chosen instead).
        if (top->Zones->Count() > 0 && top->Zones->Items(0)->Zones->Count() > 0 &&
            !top->Zones->Items(0)->Expanded())
            sms ? form.ClickSmsLeftZone(top->Zones->Items(0))
                : form.ClickLeftZone(top->Zones->Items(0));
    }
}

} // namespace

int RenderMsgMngScenes(TGalleryCamera &camera)
{
    int failures = 0;
    QTemporaryDir folder;
    const QString templates = USERDBSettings.TemplateFolder;
    USERDBSettings.TemplateFolder = folder.path() + QStringLiteral("/template/");
    TVelotalkClient client;
    client.CurrentUser().UserId = OwnId;
    client.CurrentUser().ActualName = QStringLiteral(u"李强");
    client.LoginParams().Password = QStringLiteral("gallery");
    client.USERDBManager()->InitWhenLoginSuccess(folder.path() + u'/');
    WriteHistory(*client.USERDBManager());
    TClientSession session(EngineSessionParts(client));
    Load(client);
    {
        TfrmMsgMng form(session);
        form.resize(800, 560);
        form.SelectActiveItem(ChatPeer, 0, 0, 0, {});
        OpenTops(*form.zvItems, form, false);
        failures += !camera.Save(form, QStringLiteral("msgmng-chat"));
        form.ActiveChatLogsPage(false);
        failures += !camera.Save(form, QStringLiteral("msgmng-recent"));
        failures += !SaveLookup(camera, form, false, QStringLiteral(u"周"),
                                QStringLiteral("msgmng-lookup"));
        form.hide();
    }
    ::EnableSMS = ::EnableServerMessages = ::EnableAddressList = true;
    {
        TfrmMsgMng form(session);
        form.resize(800, 560);
        form.SelectActiveItem(SmsPeer, 0, 0, 1, {});
        OpenTops(*form.zvSmsItems, form, true);
        failures += !camera.Save(form, QStringLiteral("msgmng-sms"));
        failures += !SaveLookup(camera, form, true, QStringLiteral("0001"),
                                QStringLiteral("msgmng-lookup-sms"));
        form.hide();
        // A person's server page: the password first, then the oldest page.
        form.SelectActiveItem(ChatPeer, 0, 0, 0, {});
        // The sheet follows a tab change only in a shown window, as the user
        // makes it.
        form.show();
        form.pgctrlChatLogs->SetActivePage(form.tsServerList);
        failures += !camera.Save(form, QStringLiteral("msgmng-server-password"), true);
        form.edtPassword->setText(QStringLiteral("gallery"));
        form.btnConfirm->Click();
        failures += !camera.Save(form, QStringLiteral("msgmng-server"));
    }
    ::EnableSMS = ::EnableServerMessages = ::EnableAddressList = false;
    client.USERDBManager()->UpdateDataWhenLogout();
    USERDBSettings.TemplateFolder = templates;
    return failures;
}

#else

int RenderMsgMngScenes(TGalleryCamera &)
{
    return 0;
}

#endif
