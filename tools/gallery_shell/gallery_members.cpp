#include "gallery_members.h"

#include "ClientSession.h"
#include "EngineSession.h"
#include "GroupMemberList.h"
#include "SelContactsFrm.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Groups.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_Edits.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Zone.h"
#include "gallery_faces.h"
#include "gallery_scenes.h"

#include <QApplication>
#include <QMenu>

namespace
{

struct TPerson {
    qint32 Id;
    const char16_t *Name;
    quint8 Status;
    quint8 Mobile;
    quint8 Sex;
    bool Manager;
};
const TPerson People[] = {
    {10001, u"张明", 1, 0, 1, false}, {10002, u"陈芳", 1, 0, 2, false},
    {10003, u"王伟", 0, 0, 1, true},  {10004, u"刘洋", 2, 0, 1, true},
    {10005, u"李静", 0, 1, 2, false}, {10006, u"赵磊", 3, 0, 1, false},
    {10007, u"孙丽", 0, 0, 2, false}, {10008, u"周强", 4, 0, 1, false},
};

// The members of a group, as its manager holds them; faces: each with the
// face of the same place in FacedPeople.
void PutMembers(TGroup &group, const std::vector<std::shared_ptr<TOtherUser>> &faces = {})
{
    group.Members.Clear();
    for (size_t i = 0; i < std::size(People); ++i) {
        const TPerson &person = People[i];
        auto member = std::make_shared<TGroupMember>();
        member->UserId = person.Id;
        member->NickName = QString::fromUtf16(person.Name);
        member->LoginStatus = person.Status;
        member->MobileLoginStatus = person.Mobile;
        member->Sex = person.Sex;
        member->IsManager = person.Manager ? 1 : 0;
        member->UserType = 1;
        if (i < faces.size())
            member->Face = faces[i]->Face;
        group.Members.Add(member);
    }
}

TPickerSources PickerSources()
{
    TPickerSources sources;
    std::vector<TDepartShapeNode> sales, head;
    for (const TPerson &person : People) {
        TDepartUserCopy &user = sources.Departs.Users[person.Id];
        user.Name = QString::fromUtf16(person.Name);
        user.Sex = person.Sex;
        user.LoginStatus = person.Status;
        user.Account = QStringLiteral("u%1").arg(person.Id);
        (person.Id % 2 ? sales : head).push_back({true, person.Id, {}});
    }
    head.insert(head.begin(), TDepartShapeNode{false, 2, TDepartShapeLevel(std::move(sales))});
    sources.Departs.Roots.push_back({false, 1, TDepartShapeLevel(std::move(head))});
    sources.Departs.Departs[1] = {{}, QStringLiteral(u"总公司"), 5, 8};
    sources.Departs.Departs[2] = {{}, QStringLiteral(u"销售部"), 2, 4};
    sources.ContactGroups = {
        {1,
         QStringLiteral(u"我的好友"),
         {{10002, QStringLiteral(u"陈芳"), 2, 1, {}, QStringLiteral("chenfang")},
          {10005, QStringLiteral(u"李静"), 2, 0, {}, QStringLiteral("lijing")}}},
        {3,
         QStringLiteral(u"同事"),
         {{10006, QStringLiteral(u"赵磊"), 1, 3, {}, QStringLiteral("zhaolei")}}},
    };
    sources.AddressList.Roots.push_back({false, 300, {{true, 301, {}}, {true, 302, {}}}});
    sources.AddressList.Categories[300] = {QStringLiteral(u"客户"), 0, 2};
    sources.AddressList.Items[301] = {QStringLiteral(u"王经理"), QStringLiteral("13900001111"),
                                      300};
    sources.AddressList.Items[302] = {QStringLiteral(u"李总"), QStringLiteral("13800002222"), 300};
    return sources;
}

// Members' records with faces of their own; every third one's face is two
// frames (the second on another ground).
std::vector<std::shared_ptr<TOtherUser>> FacedPeople()
{
    std::vector<std::shared_ptr<TOtherUser>> people;
    int hue = 0;
    for (const TPerson &person : People) {
        auto record = std::make_shared<TGroupMember>();
        record->UserId = person.Id;
        QList<QImage> frames{GalleryFace(hue)};
        if (people.size() % 3 == 0)
            frames.append(GalleryFace((hue + 120) % 360));
        SetGalleryFace(*record, frames);
        people.push_back(std::move(record));
        hue = (hue + 47) % 360;
    }
    return people;
}

// Saves the skinned level of a menu popped up at the list's corner.
bool SaveMenu(TGalleryCamera &camera, QMenu &menu, const QString &name)
{
    auto *skinned = dynamic_cast<TVTPopupMenu *>(&menu);
    if (!skinned)
        return false;
    skinned->Popup(QPoint(40, 40));
    QApplication::processEvents();
    TVTPopupMenuForm *form = skinned->RootForm();
    const bool saved = form && camera.Save(*form, name);
    if (form)
        form->close();
    QApplication::processEvents();
    return saved;
}

} // namespace

int RenderMemberScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TClientSession session;
    // The member pages' session knows the own user and the group, 101
    // without faces of their own, 102 with them.
    TVelotalkClient engine;
    engine.CurrentUser().UserId = 10001;
    const std::vector<std::shared_ptr<TOtherUser>> people = FacedPeople();
    for (const qint32 id : {101, 102})
        engine.GroupManager()->PutRecord(id, [&](TGroup &group) {
            group.OwnerId = 10002;
            group.MyIsManager = 1;
            PutMembers(group, id == 102 ? people : std::vector<std::shared_ptr<TOtherUser>>());
        });
    TClientSession members(EngineSessionParts(engine));
    TMemberListLinks links;
    links.Id = 101;
    QMenu *shown = nullptr;
    links.ShowMenu = [&shown](QMenu &menu, const QPoint &) { shown = &menu; };
    TGroupMemberPage list(members, links);
    list.resize(220, 360);
    list.Refresh();
    failures += !camera.Save(list, QStringLiteral("members-list"));
    list.LookupEdit()->SetText(QStringLiteral(u"没有此人"));
    failures += !camera.Save(list, QStringLiteral("members-nomatch"));
    list.LookupEdit()->SetText(QString());
    {
        // Faces of their own: in colour online, grey offline, and the
        // selected animated one on its second frame.
        TMemberListLinks faced = links;
        faced.Id = 102;
        TGroupMemberPage withFaces(members, faced);
        withFaces.resize(220, 360);
        withFaces.Refresh();
        // 10004 (away, a manager) has two frames: shown selected, moved on.
        if (TZone *zone = withFaces.View()->ZoneOf({1, 10004})) {
            zone->SetSelected(true);
            SetFaceTickSource([] { return qint64(1000000); });
        }
        failures += !camera.Save(withFaces, QStringLiteral("members-faces"));
        SetFaceTickSource({});
    }
    list.zvMembersZonePopup(10004, {});
    failures += !(shown && SaveMenu(camera, *shown, QStringLiteral("members-menu")));
    list.zvMembersClientPopup({});
    failures += !(shown && SaveMenu(camera, *shown, QStringLiteral("members-client-menu")));

    TPickContactsOptions options;
    options.SMSMode = true;
    TfrmSelContacts picker(session, options, PickerSources());
    for (const TPickerNode &root : std::vector<TPickerNode>(picker.Picker().Roots())) {
        picker.ClickTreeNode(root.Key, false);
        for (const TPickerNode &child : root.Children)
            if (IsPickerGroup(child.Kind))
                picker.ClickTreeNode(child.Key, false);
    }
    // The add-all of the sub-department, then an address-list entry.
    for (const TPickerNode &node : picker.Picker().Roots().at(0).Children)
        for (const TPickerNode &sub : node.Children)
            if (sub.Kind == pkDepart) {
                picker.ClickTreeNode(sub.Key, true);
                break;
            }
    picker.OnLookupResultPopupFormSelectItem(5, 301);
    failures += !camera.Save(picker, QStringLiteral("picker-sms"));
    return failures;
}
