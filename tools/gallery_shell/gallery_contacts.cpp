#include "gallery_contacts.h"

#include "AddContactFrm.h"
#include "ClientSession.h"
#include "JoinWindows.h"
#include "SearchFrm.h"
#include "SearchResultView.h"
#include "VTCore_Contacts.h"
#include "VTCore_Groups.h"
#include "VTCore_OtherUserFace.h"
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

// A host over a few fixed users; nothing is sent anywhere.
struct TGalleryHost {
    std::vector<std::shared_ptr<TContact>> Users{
        Person(21, QStringLiteral(u"小芳"), QStringLiteral(u"王芳"), 2, 1),
        Person(22, QStringLiteral("Bob"), QStringLiteral(u"李明"), 1, 0),
        // Hostile: markup, a newline and a very long name.
        Person(23, QStringLiteral("<b>x</b>\nnext") + QString(300, u'长'), QString(), 1, 1)};

    TContactDialogsHost Host()
    {
        TContactDialogsHost host;
        host.OwnUserId = [] { return 1; };
        host.OwnShowName = [] { return QStringLiteral(u"我自己"); };
        host.OnlyFindMeById = [] { return true; };
        host.FindUser = [this](qint32 id) -> TOtherUserPtr {
            for (const auto &user : Users)
                if (user->UserId == id)
                    return user;
            return nullptr;
        };
        host.IsContact = [](qint32 id) { return id == 22; };
        host.ContactGroups = [] {
            return std::vector<TContactGroupChoice>{{0, QStringLiteral(u"我的好友")},
                                                    {5, QStringLiteral(u"同事")}};
        };
        host.UserResults = [this] { return Users; };
        host.GroupResults = [] {
            auto group = std::make_shared<TGroup>();
            group->GroupId = 1024;
            group->GroupName = QStringLiteral(u"销售部");
            group->Introduction = QStringLiteral(u"销售部的群");
            return std::vector<std::shared_ptr<TGroup>>{group};
        };
        const auto sent = [](auto &&...) { return true; };
        host.SearchUsers = sent;
        host.SearchGroups = sent;
        host.GetUserJoinSetting = sent;
        host.ValidateJoinQuestion = sent;
        host.SendJoinRequest = sent;
        host.SendJoinResponse = sent;
        host.AddContact = sent;
        host.RemoveJoinRequest = [](qint32) {};
        host.RemoveJoinResponse = [](qint32) {};
        return host;
    }
};

} // namespace

int RenderContactScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TClientSession session;
    TGalleryHost gallery;
    const TContactDialogsHost host = gallery.Host();

    for (const auto &[id, page] : {std::pair{21, 0}, std::pair{22, 1}}) {
        OpenViewContactForm(session, id, page ? QStringLiteral("photo") : QString(), host);
        if (TfrmViewContact *form = FindViewContactForm(id))
            failures += !camera.Save(*form, QStringLiteral("view-contact-page%1").arg(page));
    }
    CloseAllViewContactForms();

    OpenSearchForm(session, 0, 0, host);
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
        OpenAddContactForm(session, 21, host);
        if (TfrmAddContact *form = FindAddContactForm(21)) {
            if (setting >= 0)
                emit session.UserJoinSettingReceived(21, setting, QStringLiteral(u"我的生日?"));
            failures += !camera.Save(
                *form, setting < 0 ? QStringLiteral("add-contact-waiting")
                                   : QStringLiteral("add-contact-setting%1").arg(setting));
        }
        CloseAllAddContactForms();
    }

    OpenJoinRequestForm(session, 23, QStringLiteral("<b>hi</b>\n") + QString(2000, u'请'), host);
    if (TfrmJoinRequest *form = FindJoinRequestForm(23))
        failures += !camera.Save(*form, QStringLiteral("join-request"));
    CloseAllJoinRequestForms();
    OpenJoinResponseForm(session, 21, QString(), true, host);
    OpenJoinResponseForm(session, 22, QStringLiteral(u"不认识你\n再见"), false, host);
    for (const qint32 id : {21, 22})
        if (TfrmJoinResponse *form = FindJoinResponseForm(id))
            failures += !camera.Save(*form, QStringLiteral("join-response-%1").arg(id));
    CloseAllJoinResponseForms();
    return failures;
}
