// gallery_shell --approot <folder> [--out <folder>]
//
// Renders the shell's own windows with the package and skins of an
// installation root (the build's AppRoot) to PNG pictures in <folder>
// (build/gallery/shell by default): the exit question in every theme, the
// about box, the not-available notice, the start-failure box, the corner
// notice, the online reminder, the group and room toasts, the message box's
// summary, the message-box popup, a system-message notice, the data
// module's menus, the login window in its modes (idle with a remembered
// account, logging in, the prompt of a missing password) with its
// saved-account drop-down (three accounts, none), the lookup popup, the
// main window logged in (each theme) and its start menu.
// Offscreen.

#include "AboutFrm.h"
#include "ClientSession.h"
#include "DateTime.h"
#include "GroupHintFrm.h"
#include "HintFrm.h"
#include "LoginFrm.h"
#include "MainDM.h"
#include "MessageBoxHintFrm.h"
#include "PopupForm_LocalUsersFrm.h"
#include "PopupForm_MsgBoxFrm.h"
#include "QueryExitAppFrm.h"
#include "RemindMeWhenLoginFrm.h"
#include "RoomHintFrm.h"
#include "ShellPrompts.h"
#include "VTCore_Contacts.h"
#include "VTCore_Groups.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_MsgBoxItems.h"
#include "VTCore_Rooms.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_ComboBox.h"
#include "VTUI_MessageBox.h"
#include "VTUI_PasswordEdit.h"
#include "VTUI_Prompts.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"
#include "VTUI_Zone.h"
#include "VTUI_ZoneView.h"
#include "gallery_lookup.h"
#include "gallery_main.h"
#include "gallery_menus.h"
#include "gallery_tray.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QMessageBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace
{

void Settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool Save(QWidget &widget, const QString &file, bool hideAfter = true)
{
    widget.show();
    Settle(150);
    if (!widget.grab().toImage().save(file))
        return false;
    std::printf("%s\n", qPrintable(file));
    if (hideAfter)
        widget.hide();
    return true;
}

// The message-box popup: a row of every kind (one contact offline, one
// removed since the item came), and the empty popup.
int SaveMessageBoxPopup(const std::function<QString(const QString &)> &file)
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
    TMsgBoxPopupHost host;
    host.UnReadItems = [&items] { return items; };
    host.FindPeer = [](int kind, qint32 id) {
        TMsgBoxPeer peer;
        const QHash<qint32, QString> names = {{21, QStringLiteral(u"张三")},
                                              {22, QStringLiteral(u"王五")},
                                              {5, QStringLiteral(u"产品部")},
                                              {6, QStringLiteral(u"周会讨论")}};
        peer.Found = names.contains(id) && kind != mpkUser;
        peer.Name = names.value(id);
        peer.Gray = id == 22;
        return peer;
    };
    TClientSession session(nullptr);
    {
        TfrmPopupForm_MsgBox popup(session, nullptr, host);
        failures += !Save(popup, file(QStringLiteral("message-box-popup")));
    }
    host.UnReadItems = [] { return std::vector<TMsgBoxItemPtr>(); };
    {
        TfrmPopupForm_MsgBox popup(session, nullptr, host);
        failures += !Save(popup, file(QStringLiteral("message-box-popup-empty")));
    }
    return failures;
}

// The corner notice, the online reminder, the group and room toasts and the
// message box's summary, with made-up data.
int SaveNotices(const std::function<QString(const QString &)> &file)
{
    int failures = 0;
    TClientSession session(nullptr);
    const QDateTime shown(QDate(2026, 3, 4), QTime(9, 30));
    THintHost hintHost;
    hintHost.ServerTime = [shown] { return shown; };
    {
        const QString html = HintHtml(
            HintHtmlText(QStringLiteral(u"登录成功")),
            HintHtmlText(QStringLiteral(u"欢迎 <张三> 使用本系统。\n上次登录: 昨天")), shown);
        OpenHintForm(session, QStringLiteral(u"系统提示"), html, false, 0, 0, QString(), hintHost);
        failures += !Save(*HintForms().last(), file(QStringLiteral("notice")));
        CloseAllHintForms();
    }
    {
        auto contact = std::make_shared<TContact>();
        contact->UserId = 10001;
        contact->NickName = QStringLiteral(u"李四");
        contact->Sex = 2;
        contact->LoginStatus = 1;
        TRemindMeWhenLoginHost host;
        host.OwnUserId = [] { return 10000; };
        host.FindContact = [contact](qint32) { return contact; };
        OpenRemindMeWhenLoginForm(session, 10001, host);
        failures += !Save(*FindRemindMeWhenLoginForm(10001), file(QStringLiteral("reminder")));
        CloseAllRemindMeWhenLoginForms();
    }
    {
        auto group = std::make_shared<TGroup>();
        group->GroupId = 7;
        group->GroupName = QStringLiteral(u"产品部");
        OpenGroupHintForm(session, group,
                          HintHtmlText(QStringLiteral(u"你已被设为群“产品部”的管理员。")), true,
                          false, 10);
        failures += !Save(*GroupHintForms().last(), file(QStringLiteral("group-toast")));
        CloseAllGroupHintForms();
        auto room = std::make_shared<TRoom>();
        room->RoomId = 8;
        room->RoomName = QStringLiteral(u"周会讨论");
        OpenRoomHintForm(session, room, HintHtmlText(QStringLiteral(u"讨论组“周会讨论”已被解散。")),
                         false, false, 10);
        failures += !Save(*RoomHintForms().last(), file(QStringLiteral("room-toast")));
        CloseAllRoomHintForms();
    }
    {
        std::vector<TMsgBoxDisplayItemPtr> entries;
        const auto add = [&](const TMsgBoxItemPtr &item, const QString &caption, int count) {
            auto entry = std::make_shared<TMsgBoxDisplayItem>();
            entry->Kind = item->Kind;
            entry->Caption = caption;
            entry->Items.assign(size_t(count), item);
            entries.push_back(entry);
        };
        add(std::make_shared<TMsgBoxItem_ChatMsg>(), QStringLiteral(u"张三"), 3);
        add(std::make_shared<TMsgBoxItem_GroupChatMsg>(), QStringLiteral(u"产品部"), 12);
        add(std::make_shared<TMsgBoxItem_System>(), QStringLiteral(u"系统消息"), 1);
        TMessageBoxHintHost host;
        host.OwnShowName = [] { return QStringLiteral(u"王五"); };
        host.DisplayItems = [entries] { return entries; };
        host.ItemIcon = [](const TMsgBoxItem &item) {
            const TBitmapPtr &face = item.Kind == mbkGroupChatMsg
                                         ? ResourceManager().GroupImages[0]
                                         : ResourceManager().DefaultFaces[0];
            return face ? *face : QImage();
        };
        ShowMessageBoxHint(session, QPoint(600, 760), host);
        failures += !Save(*MessageBoxHintForm(), file(QStringLiteral("message-box-summary")));
        FreeMessageBoxHint();
    }
    {
        // A system message as the data module shows it: its link made safe.
        OpenHintForm(session, QStringLiteral(u"消息提醒"),
                     SysMsgHintHtml(QStringLiteral(u"系统维护通知"),
                                    QStringLiteral(u"本周六 22:00 至 24:00 系统维护，\n"
                                                   u"届时将无法登录。<请提前保存工作>"),
                                    QStringLiteral("https://intranet.example/notice/1")),
                     false, 10, 1, QStringLiteral("m1"), hintHost);
        failures += !Save(*HintForms().last(), file(QStringLiteral("system-message-notice")));
        CloseAllHintForms();
    }
    failures += SaveMessageBoxPopup(file);
    return failures;
}

void Remember(TVelotalkClient &engine, const QString &name, qint32 id, bool remember)
{
    TLoginParams &params = engine.LoginParams();
    params.LoginName = name;
    params.Password = QStringLiteral("demo123");
    params.RememberPWD = remember;
    params.LoginStatus = 3;
    TLoginUserData answer;
    answer.UserId = id;
    answer.UserName = name;
    engine.LocalUserManager().InitWhenLoginSuccess(answer);
}

// The login window and its drop-down, on an engine whose installation root
// is a scratch folder (the saved accounts are made up).
int LoginScenes(const QString &root, const std::function<QString(const QString &)> &file)
{
    int failures = 0;
    QTemporaryDir scratch;
    const QString loading = QStringLiteral("/Images/Loading/loading.gif");
    if (!QDir().mkpath(scratch.path() + QStringLiteral("/Images/Loading")) ||
        !QFile::copy(QDir(root).absolutePath() + loading, scratch.path() + loading))
        std::fprintf(stderr, "gallery_shell: no loading picture, the animation stays empty\n");
    qputenv("VT_APP_ROOT", scratch.path().toUtf8());
    TLoginFormSeams seams;
    seams.Arguments = [] { return QStringList{QStringLiteral("Quorvel")}; };
    {
        TVelotalkClient engine;
        TClientSession session(&engine);
        Remember(engine, QStringLiteral("wangfang"), 10003, false);
        Remember(engine, QStringLiteral("zhangwei"), 10002, false);
        Remember(engine, QStringLiteral("liqiang"), 10001, true);
        {
            TfrmLogin login(session, seams);
            failures += !Save(login, file(QStringLiteral("login-idle")), false);
            login.ChangeFormStatus(true);
            emit session.LoginStage(3);
            for (int i = 0; i < 40; ++i)
                login.OnLoadingDrawTimer();
            failures += !Save(login, file(QStringLiteral("login-logging-in")), false);
            login.ChangeFormStatus(false);
            login.edtPassword->SetText(QString());
            failures += !Save(login, file(QStringLiteral("login-after-failure")), false);
            TfrmMessageBox prompt(QStringLiteral(u"请输入密码！"), mbOk, miWarning);
            prompt.SetColor(16744448);
            failures += !Save(prompt, file(QStringLiteral("login-error-prompt")));

            login.show();
            Settle(150);
            login.cbLoginNameDropDown();
            Settle(150);
            if (TfrmPopupForm_LocalUsers *popup = login.LocalUsersForm()) {
                failures += !Save(*popup, file(QStringLiteral("login-dropdown")), false);
                while (popup->zvItems->isVisible()) {
                    TZone *zone = popup->zvItems->LockZoneList()->Items(0);
                    popup->zvItems->UnLockZoneList();
                    popup->DeleteLocalUserZone(zone);
                }
                failures += !Save(*popup, file(QStringLiteral("login-dropdown-empty")), false);
            } else {
                ++failures;
            }
            login.hide();
        }
    }
    qputenv("VT_APP_ROOT", QDir(root).absolutePath().toUtf8());
    return failures;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString out = QStringLiteral("build/gallery/shell");
    QString root;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--out" && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == u"--approot" && i + 1 < args.size())
            root = args[++i];
        else
            return std::fprintf(stderr,
                                "usage: gallery_shell --approot <folder> [--out <folder>]\n"),
                   2;
    }
    if (root.isEmpty() || !QDir().mkpath(out))
        return std::fprintf(stderr, "gallery_shell: need --approot and a writable --out\n"), 2;
    qputenv("VT_APP_ROOT", QDir(root).absolutePath().toUtf8());
    if (!ResourceManager().Init())
        return std::fprintf(stderr, "gallery_shell: the package did not load\n"), 1;
    SkinManager().SetSkinDir(QDir(root).absoluteFilePath(QStringLiteral("Skins")));
    if (!SkinManager().Init())
        return std::fprintf(stderr, "gallery_shell: the skins did not load\n"), 1;

    int failures = 0;
    const auto file = [&](const QString &name) {
        return QDir(out).filePath(name + QStringLiteral(".png"));
    };

    TGeneralOptions options;
    TQueryExitAppHost host;
    host.Options = [&]() -> TGeneralOptions & { return options; };
    {
        int index = 0;
        QStringList themes;
        for (const auto &theme : SkinManager().Themes)
            themes.append(theme->ThemeName);
        for (const QString &theme : themes) {
            SkinManager().ChangeSkinTheme(theme);
            TfrmQueryExitApp question(host);
            question.LoadFromOptions();
            if (index == 1)
                question.rbtnExitAppWhenCloseMainWnd->setChecked(true);
            failures += !Save(question, file(QStringLiteral("query-exit-theme%1").arg(++index)));
        }
    }
    {
        TfrmAbout about;
        failures += !Save(about, file(QStringLiteral("about")));
    }
    {
        // The notice the desktop prompts show.
        TfrmMessageBox notice(NotAvailableText(), mbOk, miNone);
        failures += !Save(notice, file(QStringLiteral("not-available")));
    }
    failures += !Save(*CreateStartFailureBox(QStringLiteral(u"皮肤文件初始化失败！")),
                      file(QStringLiteral("start-failure")));
    failures += SaveNotices(file);
    failures += RenderDataModuleMenus(out);
    failures += LoginScenes(root, file);
    failures += RenderLookupScenes(
        [&](QWidget &widget, const QString &name) { return Save(widget, file(name)); });
    failures += RenderTrayScenes(out);
    failures += RenderMainWindowScenes(
        [&](QWidget &widget, const QString &name) { return Save(widget, file(name), false); });
    return failures ? 1 : 0;
}
