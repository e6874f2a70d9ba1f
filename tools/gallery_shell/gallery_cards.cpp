#include "gallery_cards.h"

#include "ClientSession.h"
#include "ContactCardForm.h"
#include "EngineSession.h"
#include "GallerySession.h"
#include "GroupCardForm.h"
#include "VTCore_Contacts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Groups.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_SkinManager.h"
#include "gallery_scenes.h"

#include <QHash>

namespace
{

std::shared_ptr<TContact> Person(qint32 id, const QString &name, qint16 type, quint8 sex)
{
    auto user = std::make_shared<TContact>();
    user->UserId = id;
    user->ActualName = name;
    user->UserType = type;
    user->Sex = sex;
    user->DepartName = QStringLiteral("研发中心 / 平台开发部 / 客户端组");
    user->JobTitle = QStringLiteral("高级工程师");
    user->Mobile = QStringLiteral("13800001234");
    return user;
}

} // namespace

int RenderCardScenes(TGalleryCamera &camera)
{
    QHash<qint32, std::shared_ptr<TContact>> users;
    users.insert(1, Person(1, QStringLiteral("陈芳"), 1, 2));
    users.insert(2, Person(2, QStringLiteral("访客小王"), 0, 1));
    users.insert(3, Person(3, QStringLiteral("王强"), 1, 1));
    users[3]->Telephone = QStringLiteral("010-8888-1234");
    QString hostile;
    while (hostile.size() < 10000)
        hostile += QStringLiteral("<b>很长的名字</b>\u202Eabc\n");
    users.insert(4, Person(4, hostile, 1, 1));
    users[4]->JobTitle = hostile;
    TVelotalkClient client;
    const qint32 groupId = 1024;
    client.GroupManager()->PutRecord(groupId, [](TGroup &group) {
        group.GroupName = QStringLiteral("研发中心");
        group.Introduction =
            QStringLiteral("研发中心的日常沟通群：需求、评审、发布和值班安排都在这里。");
    });
    TClientSession session(SceneParts(EngineSessionParts(client), [&users](qint32 id) {
        return std::static_pointer_cast<TOtherUser>(users.value(id));
    }));

    TCardSeams seams = DefaultCardSeams();
    seams.CursorPos = [] { return QPoint(500, 300); };
    seams.ScreenWidth = [] { return 1024; };

    const QRect host(520, 80, 280, 600);
    const QRect face(530, 290, 40, 40);
    int failures = 0;
    TfrmContactCard card(session, seams);
    const auto show = [&](qint32 id, const QString &name) {
        card.HideCard();
        card.ShowPerson(host, {TCardPersonKind::Contact, id}, face);
        failures += !camera.Save(card, name);
    };
    show(1, QStringLiteral("card-contact"));
    show(2, QStringLiteral("card-contact-guest"));
    show(4, QStringLiteral("card-contact-hostile"));
    card.HideCard();
    card.ShowMember(100, 500, 3, face);
    failures += !camera.Save(card, QStringLiteral("card-member"));

    // The name hovered (underlined) and its hint.
    card.HideCard();
    card.ShowPerson(host, {TCardPersonKind::Contact, 1}, face);
    TGDIText *name = card.NameText();
    const QPoint at = name->GetRect().center().toPoint();
    card.Elements().MouseMove(at.x(), at.y(), 0);
    failures += !camera.Save(card, QStringLiteral("card-name-hovered"), true);
    // On a screen the pointer's real leave has cleared the hover meanwhile.
    card.Elements().MouseMove(at.x(), at.y(), 0);
    name->HintTimerTick();
    if (TGDIHintWindow *hint = name->HintWindowShown())
        failures += !camera.Save(*hint, QStringLiteral("card-hint"));
    else
        ++failures;
    card.HideCard();

    TfrmGroupCard groupCard(session, seams);
    groupCard.ShowGroup(host, groupId, face);
    failures += !camera.Save(groupCard, QStringLiteral("card-group"));
    groupCard.HideCard();

    // Both cards in every theme: the card picture is the package's, so the
    // blue name and the dark details read the same on each.
    for (const QString &theme : GalleryThemeNames()) {
        SkinManager().ChangeSkinTheme(theme);
        card.HideCard();
        card.ShowMember(100, 500, 3, face);
        failures += !camera.Save(card, QStringLiteral("card-member-") + theme);
        card.HideCard();
        groupCard.ShowGroup(host, groupId, face);
        failures += !camera.Save(groupCard, QStringLiteral("card-group-") + theme);
        groupCard.HideCard();
    }
    SkinManager().ChangeSkinTheme(GalleryThemeNames().value(0));
    return failures;
}
