// The shell's notices: the corner notice, two of them stacked at one
// corner, the online reminder, the group and room toasts, the message box's
// summary, a system-message notice and the message-box popup, with made-up
// data.

#include "gallery_notices.h"

#include "ClientSession.h"
#include "DateTime.h"
#include "EngineSession.h"
#include "GroupHintFrm.h"
#include "HintFrm.h"
#include "MainDM.h"
#include "MessageBoxHintFrm.h"
#include "PopupForm_MsgBoxFrm.h"
#include "RemindMeWhenLoginFrm.h"
#include "RoomHintFrm.h"
#include "VTCore_Contacts.h"
#include "VTCore_Groups.h"
#include "VTCore_MsgBox.h"
#include "VTCore_MsgBoxItems.h"
#include "VTCore_Rooms.h"
#include "VTCore_VelotalkClient.h"
#include "gallery_scenes.h"

namespace
{

// Makes id a contact of the engine's first contact group.
void PutContact(TVelotalkClient &engine, qint32 id, const QString &name, quint8 status,
                quint8 sex = 0)
{
    TContactManager &contacts = *engine.ContactManager();
    contacts.Lock();
    contacts.PutContactGroup(0, [](TContactGroup &) {});
    contacts.PutContact(id, 0, [&](TContact &c) {
        c.UserId = id;
        c.NickName = name;
        c.Sex = sex;
        c.LoginStatus = status;
    });
    contacts.UnLock();
}

// The message-box popup: a row of every kind (one contact offline, one
// removed since the item came), and the empty popup.
int SaveMessageBoxPopup(TGalleryCamera &camera)
{
    int failures = 0;
    const auto at = [](int minute) {
        return DateTime::FromQDateTime(QDateTime(QDate(2026, 3, 4), QTime(9, minute)));
    };
    const auto chat = [&](qint32 sender, const QString &text, int minute) {
        auto item = std::make_shared<TMsgBoxItem_ChatMsg>();
        item->SenderId = sender;
        item->Content = text;
        item->SendTime = at(minute);
        return item;
    };
    auto group = std::make_shared<TMsgBoxItem_GroupChatMsg>();
    group->GroupId = 5;
    group->SenderNickName = QStringLiteral(u"李雷");
    group->Content = QStringLiteral(u"下午三点开会");
    auto room = std::make_shared<TMsgBoxItem_RoomChatMsg>();
    room->RoomId = 6;
    room->SenderNickName = QStringLiteral(u"韩梅梅");
    room->Content = QStringLiteral(u"午饭吃什么？");
    auto ask = std::make_shared<TMsgBoxItem_JoinRequest>();
    ask->SenderId = 35;
    ask->Content = QStringLiteral(u"我是市场部的张三");
    auto groupAsk = std::make_shared<TMsgBoxItem_JoinGroupRequest>();
    groupAsk->SenderId = 36;
    groupAsk->GroupId = 5;
    auto answer = std::make_shared<TMsgBoxItem_JoinGroupResponse>();
    answer->SenderId = 37;
    answer->GroupId = 5;
    answer->Agree = true;
    answer->Content = QStringLiteral(u"欢迎加入");
    auto sms = std::make_shared<TMsgBoxItem_SMSChatMsg>();
    sms->Mobile = QStringLiteral("13900000000");
    sms->Content = QStringLiteral(u"收到，谢谢");
    const std::vector<TMsgBoxItemPtr> items = {chat(21, QStringLiteral(u"好的，明天见"), 40),
                                               chat(21, QStringLiteral(u"在吗？"), 30),
                                               chat(22, QStringLiteral(u"文件已发你"), 20),
                                               chat(99, QStringLiteral(u"<b>hi</b>"), 10),
                                               group,
                                               room,
                                               ask,
                                               groupAsk,
                                               answer,
                                               sms};
    // The session's message box holds them, newest first; its contacts,
    // group and room name the rows.
    TVelotalkClient engine;
    PutContact(engine, 21, QStringLiteral(u"张三"), 1);
    PutContact(engine, 22, QStringLiteral(u"王五"), 0);
    engine.GroupManager()->PutRecord(5, [](TGroup &g) { g.GroupName = QStringLiteral(u"产品部"); });
    engine.RoomManager()->PutRecord(6, [](TRoom &r) { r.RoomName = QStringLiteral(u"周会讨论"); });
    TClientSession session(EngineSessionParts(engine));
    {
        TfrmPopupForm_MsgBox popup(session, nullptr);
        failures += !camera.Save(popup, QStringLiteral("message-box-popup-empty"));
    }
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        engine.MsgBoxManager()->AddMsgBoxItem(*item, false);
    {
        TfrmPopupForm_MsgBox popup(session, nullptr);
        failures += !camera.Save(popup, QStringLiteral("message-box-popup"));
    }
    return failures;
}

// Two server messages at a login: both notices at one corner, the newer on
// top; closed, it shows the older beneath.
int SaveStackedNotices(TGalleryCamera &camera, TClientSession &session, const QDateTime &shown)
{
    int failures = 0;
    OpenHintForm(session, QStringLiteral(u"消息提醒"),
                 HintHtml(QStringLiteral(u"系统维护通知"),
                          HintHtmlText(QStringLiteral(u"本周六 22:00 至 24:00 系统维护。")), shown),
                 false, 0, 1, QStringLiteral("m1"));
    OpenHintForm(session, QStringLiteral(u"消息提醒"),
                 HintHtml(QStringLiteral(u"请假审批"),
                          HintHtmlText(QStringLiteral(u"张三的请假申请等待您审批。")), shown),
                 false, 0, 2, QStringLiteral("m2"));
    const QList<TfrmHint *> forms = HintForms();
    // The camera puts each window at one place: the older first, kept shown.
    failures += !camera.Save(*forms.first(), QStringLiteral("notices-stacked-older"), true);
    failures += !camera.Save(*forms.last(), QStringLiteral("notices-stacked"), true);
    CloseHintForm(2);
    failures += !camera.Save(*forms.first(), QStringLiteral("notices-stacked-after-close"));
    CloseAllHintForms();
    return failures;
}

} // namespace

// The corner notice, the online reminder, the group and room toasts and the
// message box's summary, with made-up data.
int RenderNoticeScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TClientSession session;
    const QDateTime shown(QDate(2026, 3, 4), QTime(9, 30));
    {
        const QString html = HintHtml(
            HintHtmlText(QStringLiteral(u"登录成功")),
            HintHtmlText(QStringLiteral(u"欢迎 <张三> 使用本系统。\n上次登录: 昨天")), shown);
        OpenHintForm(session, QStringLiteral(u"系统提示"), html, false, 0, 0, QString());
        failures += !camera.Save(*HintForms().last(), QStringLiteral("notice"));
        CloseAllHintForms();
    }
    failures += SaveStackedNotices(camera, session, shown);
    {
        // The reminder is of one of the session's contacts.
        TVelotalkClient engine;
        PutContact(engine, 10001, QStringLiteral(u"李四"), 1, 2);
        TClientSession withContact(EngineSessionParts(engine));
        OpenRemindMeWhenLoginForm(withContact, 10001);
        failures += !camera.Save(*FindRemindMeWhenLoginForm(10001), QStringLiteral("reminder"));
        CloseAllRemindMeWhenLoginForms();
    }
    {
        auto group = std::make_shared<TGroup>();
        group->GroupId = 7;
        group->GroupName = QStringLiteral(u"产品部");
        OpenGroupHintForm(session, group,
                          HintHtmlText(QStringLiteral(u"你已被设为群“产品部”的管理员。")), true,
                          false, 10);
        failures += !camera.Save(*GroupHintForms().last(), QStringLiteral("group-toast"));
        CloseAllGroupHintForms();
        auto room = std::make_shared<TRoom>();
        room->RoomId = 8;
        room->RoomName = QStringLiteral(u"周会讨论");
        OpenRoomHintForm(session, room, HintHtmlText(QStringLiteral(u"讨论组“周会讨论”已被解散。")),
                         false, false, 10);
        failures += !camera.Save(*RoomHintForms().last(), QStringLiteral("room-toast"));
        CloseAllRoomHintForms();
    }
    {
        // The session's message box files the entries, a contact's with his
        // face; the own name titles the window.
        TVelotalkClient engine;
        engine.CurrentUser().NickName = QStringLiteral(u"王五");
        PutContact(engine, 10001, QStringLiteral(u"张三"), 1);
        TMsgBoxManager &box = *engine.MsgBoxManager();
        const auto add = [&box](const TMsgBoxItemPtr &item, int count) {
            for (int i = 0; i < count; ++i)
                box.AddMsgBoxItem(item, true);
        };
        auto chat = std::make_shared<TMsgBoxItem_ChatMsg>();
        chat->SenderId = 10001;
        chat->SenderNickName = QStringLiteral(u"张三");
        add(chat, 3);
        auto group = std::make_shared<TMsgBoxItem_GroupChatMsg>();
        group->GroupId = 7;
        group->GroupName = QStringLiteral(u"产品部");
        add(group, 12);
        add(std::make_shared<TMsgBoxItem_System>(), 1);
        TClientSession withBox(EngineSessionParts(engine));
        // The pointer rests on the tray icon that opened it: the summary
        // stays however long the screen takes to show it.
        const QPoint trayIcon(600, 760);
        ShowMessageBoxHint(withBox, trayIcon, {.CursorPos = [trayIcon] { return trayIcon; }});
        failures += !camera.Save(*MessageBoxHintForm(), QStringLiteral("message-box-summary"));
        FreeMessageBoxHint();
    }
    {
        // A system message as the data module shows it: its link made safe.
        OpenHintForm(session, QStringLiteral(u"消息提醒"),
                     SysMsgHintHtml(QStringLiteral(u"系统维护通知"),
                                    QStringLiteral(u"本周六 22:00 至 24:00 系统维护，\n"
                                                   u"届时将无法登录。<请提前保存工作>"),
                                    QStringLiteral("https://intranet.example/notice/1")),
                     false, 10, 1, QStringLiteral("m1"));
        failures += !camera.Save(*HintForms().last(), QStringLiteral("system-message-notice"));
        CloseAllHintForms();
    }
    failures += SaveMessageBoxPopup(camera);
    return failures;
}
