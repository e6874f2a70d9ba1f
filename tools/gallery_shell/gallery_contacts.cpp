#include "gallery_contacts.h"

#include "AddContactFrm.h"
#include "ClientSession.h"
#include "GallerySession.h"
#include "JoinWindows.h"
#include "SearchFrm.h"
#include "SearchResultView.h"
#include "VTCore_Contacts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Groups.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_Search.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_PageControl.h"
#include "VTUI_Zone.h"
#include "ViewContactFrm.h"
#include "gallery_faces.h"
#include "gallery_scenes.h"

namespace
{

std::shared_ptr<TContact> Person(qint32 id, const QString &nick, const QString &name, quint8 sex,
                                 quint8 status)
{
    auto user = std::make_shared<TContact>();
    user->UserId = id;
    user->UserName = QStringLiteral("user%1").arg(id);
    user->NickName = nick;
    user->ActualName = name;
    user->Sex = sex;
    user->LoginStatus = status;
    user->Signature = QStringLiteral(u"今天也要加油");
    user->DepartName = QStringLiteral(u"研发部");
    user->JobTitle = QStringLiteral(u"工程师");
    user->Telephone = QStringLiteral("010-6543 2100");
    user->Mobile = QStringLiteral("13800000000");
    user->RoomNumber = QStringLiteral("A-301");
    return user;
}

// A session over a few fixed users: the last search found them and one
// group; nothing is sent anywhere.
struct TGalleryData {
    std::vector<std::shared_ptr<TContact>> Users{
        Person(21, QStringLiteral(u"小芳"), QStringLiteral(u"王芳"), 2, 1),
        Person(22, QStringLiteral("Bob"), QStringLiteral(u"李明"), 1, 0),
        // Hostile: markup, a newline and a very long name.
        Person(23, QStringLiteral("<b>x</b>\nnext") + QString(300, u'长'), QString(), 1, 1)};
    TQuietSession Quiet;
    TContactManager Contacts{Quiet, Quiet};
    TSearchManager Search{Quiet};
    TCurrentUser Own;
    std::unique_ptr<TClientSession> Session;

    TGalleryData()
    {
        Own.UserId = 1;
        Own.NickName = QStringLiteral(u"我自己");
        Own.OnlyFindMeById = true;
        Contacts.PutContactGroup(
            0, [](TContactGroup &g) { g.ContactGroupName = QStringLiteral(u"我的好友"); });
        Contacts.PutContactGroup(
            5, [](TContactGroup &g) { g.ContactGroupName = QStringLiteral(u"同事"); });
        Contacts.PutContact(22, 0, [](TContact &c) { c.UserId = 22; });
        Search.ReplaceUserResults(Users);
        auto group = std::make_shared<TGroup>();
        group->GroupId = 1024;
        group->GroupName = QStringLiteral(u"销售部");
        group->Introduction = QStringLiteral(u"销售部的群");
        Search.ReplaceGroupResults({group});
        TSessionParts parts;
        parts.Contacts = &Contacts;
        parts.Search = &Search;
        parts.CurrentUser = &Own;
        Session = std::make_unique<TClientSession>(SceneParts(parts, [this](qint32 id) {
            for (const auto &user : Users)
                if (user->UserId == id)
                    return TOtherUserPtr(user);
            return TOtherUserPtr();
        }));
    }
};

} // namespace

int RenderContactScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TGalleryData gallery;
    TClientSession &session = *gallery.Session;

    for (const auto &[id, page] : {std::pair{21, 0}, std::pair{22, 1}}) {
        OpenViewContactForm(session, id, page ? QStringLiteral("photo") : QString());
        if (TfrmViewContact *form = FindViewContactForm(id))
            failures += !camera.Save(*form, QStringLiteral("view-contact-page%1").arg(page));
    }
    CloseAllViewContactForms();

    OpenSearchForm(session, 0, 0);
    if (TfrmSearch *form = SearchForm()) {
        failures += !camera.Save(*form, QStringLiteral("search-options"));
        form->edtUserName->SetText(QStringLiteral("user"));
        form->btnSearchClick();
        emit session.SearchUsersAnswered(0);
        failures += !camera.Save(*form, QStringLiteral("search-user-results"));
        // Faces of their own: in colour online, grey offline (22), and the
        // selected animated one (21) on its second frame.
        int hue = 200;
        for (const auto &user : gallery.Users) {
            QList<QImage> frames{GalleryFace(hue)};
            if (user->UserId == 21)
                frames.append(GalleryFace((hue + 120) % 360));
            SetGalleryFace(*user, frames);
            hue = (hue + 97) % 360;
        }
        emit session.SearchUsersAnswered(0);
        if (TZone *zone = form->Users.Results->ZoneOf({0, 21})) {
            zone->SetSelected(true);
            SetFaceTickSource([] { return qint64(1000000); });
        }
        failures += !camera.Save(*form, QStringLiteral("search-user-results-faces"));
        SetFaceTickSource({});
        form->ShowSide(false);
        form->btnByRandom->Click(); // needs no input
        form->btnSearchClick();
        emit session.SearchGroupsAnswered(0);
        failures += !camera.Save(*form, QStringLiteral("search-group-results"));
    }
    CloseSearchForm();

    for (const int setting : {-1, 0, 1, 2, 3}) {
        OpenAddContactForm(session, 21);
        if (TfrmAddContact *form = FindAddContactForm(21)) {
            if (setting >= 0)
                emit session.UserJoinSettingReceived(21, setting, QStringLiteral(u"我的生日?"));
            failures += !camera.Save(
                *form, setting < 0 ? QStringLiteral("add-contact-waiting")
                                   : QStringLiteral("add-contact-setting%1").arg(setting));
        }
        CloseAllAddContactForms();
    }

    OpenJoinRequestForm(session, 23, QStringLiteral("<b>hi</b>\n") + QString(2000, u'请'));
    if (TfrmJoinRequest *form = FindJoinRequestForm(23))
        failures += !camera.Save(*form, QStringLiteral("join-request"));
    CloseAllJoinRequestForms();
    OpenJoinResponseForm(session, 21, QString(), true);
    OpenJoinResponseForm(session, 22, QStringLiteral(u"不认识你\n再见"), false);
    for (const qint32 id : {21, 22})
        if (TfrmJoinResponse *form = FindJoinResponseForm(id))
            failures += !camera.Save(*form, QStringLiteral("join-response-%1").arg(id));
    CloseAllJoinResponseForms();
    return failures;
}
