#include "gallery_sms.h"

#include "ChatRowsView.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "GallerySession.h"
#include "SMSChatFrm.h"
#include "SMSGroupChatFrm.h"
#include "VTCore_AddressList.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_ChatBox.h"
#include "VTUI_Edits.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_RichEdit.h"
#include "VTUI_SkinManager.h"
#include "gallery_longday.h"
#include "gallery_scenes.h"

#include <QHash>

#ifdef VT_GALLERY_DEPARTMENTS
#include "PeerAddressBook.h"
#endif

namespace
{

constexpr qint32 OwnId = 10001;
const QString Hostile = QStringLiteral("<b>粗体</b>\n第二行\t") + QString(10000, u'长');

struct TSMSGalleryData {
    QHash<qint32, TOtherUserPtr> Users;

    void Put(qint32 id, const QString &name, quint8 sex, quint8 status, const QString &mobile)
    {
        auto user = std::make_shared<TOtherUser>();
        user->UserId = id;
        user->NickName = name;
        user->ActualName = name;
        user->Sex = sex;
        user->LoginStatus = status;
        user->Mobile = mobile;
        Users[id] = user;
    }
};

// The session's address book holds that one card alone. It is written by
// the test peer's rows, built with the tests; without them the book stays
// empty.
void LoadEntry(TClientSession &session, qint32 id, const QString &name, const QString &mobile)
{
#ifdef VT_GALLERY_DEPARTMENTS
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Users.Login[ACK]"));
    TestPeer::AddAddressBookRows(*doc.TopNode(), {{}, {{id, 0, name, 0, {mobile}}}});
    if (TAddressListManager *list = session.AddressList())
        list->InitWhenLoginSuccess(doc);
#else
    (void)session, (void)id, (void)name, (void)mobile;
#endif
}

// A sent SMS, its answer and a text being typed, so the counter counts.
void Converse(TSMSFormBase &window, const QString &peer, const QString &typed)
{
    window.ChatBox()->AddSendMessage(
        QStringLiteral(u"张明"), 0, QString(), QStringLiteral("10:02:11"), QStringLiteral("s1"),
        QStringLiteral(u"明天上午九点在公司门口集合。"), QString(), false, QString(), false, false);
    window.ChatBox()->AddRecvMessage(peer, 0, QString(), QStringLiteral("10:03:40"),
                                     QStringLiteral("s2"), QStringLiteral(u"好的，准时到。"),
                                     QString(), false, QString(), false, true);
    window.InputBox()->setPlainText(typed);
}

int MenuScene(TGalleryCamera &camera, TVTPopupMenu *menu, const QString &name)
{
    TVTPopupMenuForm *root = menu ? menu->RootForm() : nullptr;
    if (!root)
        return 1;
    const bool saved = camera.Save(*root, name);
    root->hide();
    return saved ? 0 : 1;
}

int ChatScenes(TGalleryCamera &camera, TClientSession &session, const TSMSLinks &links,
               const QString &peerText)
{
    int failures = 0;
    TSMSChatWindows windows(session, links);
    struct TCase {
        const char *Name;
        qint32 UserId;
        QString Mobile;
    };
    const TCase cases[] = {{"sms-user", 10002, QString()},
                           {"sms-entry", 0, QStringLiteral("13900000007")},
                           {"sms-number", 0, QStringLiteral("13712345678")}};
    for (const TCase &item : cases) {
        TfrmSMSChat *window = windows.Open(item.UserId, item.Mobile);
        if (!window) {
            ++failures;
            continue;
        }
        Converse(*window, window->ShowName(), peerText);
        failures += !camera.Save(*window, QLatin1String(item.Name), true);
        if (item.UserId) {
            window->TranscriptMenu()->Popup(window->ChatBox()->mapToGlobal(QPoint(40, 40)));
            failures += MenuScene(camera, window->TranscriptMenu(), QStringLiteral("sms-menu"));
            window->InputMenu()->Popup(window->InputBox()->mapToGlobal(QPoint(40, 20)));
            failures += MenuScene(camera, window->InputMenu(), QStringLiteral("sms-inputmenu"));
        }
        window->hide();
    }
    return failures;
}

int ManyScenes(TGalleryCamera &camera, TClientSession &session, const TSMSLinks &links,
               const QString &name, bool menus)
{
    int failures = 0;
    TSMSGroupChatWindows windows(session, links);
    TfrmSMSGroupChat *window = windows.Open(OwnId);
    if (!window)
        return 1;
    window->AddPicked({10004, 10002, 10003}, {7});
    window->MobilesEdit()->SetText(QStringLiteral(u"13800000000，13900000000"));
    Converse(*window, QStringLiteral(u"陈芳"), QStringLiteral(u"周五下午三点开会，请准时参加。"));
    failures += !camera.Save(*window, name, true);
    if (menus) {
        TChatRowsView *view = window->ReceiverView();
        window->SetPopupTarget({TSMSReceiverKind::User, 10002});
        window->ReceiverMenu()->Popup(view->mapToGlobal(QPoint(30, 15)));
        failures += MenuScene(camera, window->ReceiverMenu(), name + QStringLiteral("-menu"));
        window->SetPopupTarget({TSMSReceiverKind::Entry, 7});
        window->ReceiverMenu()->Popup(view->mapToGlobal(QPoint(30, 105)));
        failures += MenuScene(camera, window->ReceiverMenu(), name + QStringLiteral("-entrymenu"));
        window->ReceiverClientMenu()->Popup(view->mapToGlobal(QPoint(30, 200)));
        failures +=
            MenuScene(camera, window->ReceiverClientMenu(), name + QStringLiteral("-clientmenu"));
    }
    window->hide();
    return failures;
}

} // namespace

int RenderSMSScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TVelotalkClient client;
    client.CurrentUser().UserId = OwnId;
    client.CurrentUser().ActualName = QStringLiteral(u"张明");
    // The users of the scene shown.
    const TSMSGalleryData *shown = nullptr;
    TSessionParts parts = SceneParts(EngineSessionParts(client), [&shown](qint32 id) {
        return shown ? shown->Users.value(id) : nullptr;
    });
    // The scenes' conversations start empty.
    parts.MsgBox = nullptr;
    TClientSession session(std::move(parts));
    SkinManager().ChangeSkinTheme(GalleryThemeNames().value(0));
    {
        TSMSGalleryData data;
        data.Put(10002, QStringLiteral(u"陈芳"), 2, 1, QStringLiteral("13800001234"));
        data.Put(10003, QStringLiteral(u"李强"), 1, 0, QStringLiteral("13800005678"));
        data.Put(10004, QStringLiteral(u"王伟"), 1, 3, QStringLiteral("13800009012"));
        LoadEntry(session, 7, QStringLiteral(u"刘洋"), QStringLiteral("13900000007"));
        shown = &data;
        const TSMSLinks links = DefaultSMSLinks(session);
        // Ten Chinese characters: the counter shows 20.
        failures += ChatScenes(camera, session, links, QStringLiteral(u"收到请回复，谢谢您了"));
        failures += ManyScenes(camera, session, links, QStringLiteral("sms-many"), true);
        // A long day scrolled back in the chat and in the many-receiver window.
        const TGalleryLongDay day;
        TSMSChatWindows windows(session, links);
        TSMSGroupChatWindows many(session, links);
        TSMSFormBase *forms[] = {windows.Open(10002, QString()), many.Open(OwnId)};
        const char *names[] = {"transcript-sms", "transcript-sms-many"};
        for (size_t i = 0; i < std::size(forms); ++i) {
            if (!forms[i]) {
                ++failures;
                continue;
            }
            day.Fill(*forms[i]->ChatBox());
            forms[i]->show();
            TGalleryLongDay::ScrollBack(*forms[i]->ChatBox());
            failures += !camera.Save(*forms[i], QLatin1String(names[i]));
        }
    }
    {
        TSMSGalleryData data;
        data.Put(10002, Hostile, 2, 1, QStringLiteral("13800001234"));
        data.Put(10003, Hostile, 1, 0, QStringLiteral("13800005678"));
        data.Put(10004, Hostile, 1, 3, QStringLiteral("13800009012"));
        LoadEntry(session, 7, Hostile, QStringLiteral("13900000007"));
        shown = &data;
        const TSMSLinks links = DefaultSMSLinks(session);
        TSMSChatWindows windows(session, links);
        if (TfrmSMSChat *window = windows.Open(10002, QString())) {
            Converse(*window, Hostile, Hostile);
            failures += !camera.Save(*window, QStringLiteral("sms-hostile"));
        } else {
            ++failures;
        }
        failures += ManyScenes(camera, session, links, QStringLiteral("sms-many-hostile"), false);
    }
    return failures;
}
