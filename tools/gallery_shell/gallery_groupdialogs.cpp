#include "gallery_groupdialogs.h"

#include "AddGroupFrm.h"
#include "ChangeGroupOwnerFrm.h"
#include "ClientSession.h"
#include "GroupMngFrm.h"
#include "VTCore_Groups.h"
#include "VTCore_OtherUserFace.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_PageControl.h"
#include "gallery_faces.h"
#include "gallery_scenes.h"

namespace
{

TGroupMemberCopy Member(qint32 id, const QString &name, quint8 sex, quint8 login, quint8 mobile,
                        bool manager)
{
    TGroupMemberCopy m;
    m.UserId = id;
    m.UserName = QStringLiteral("user%1").arg(id);
    m.Name = name;
    m.Sex = sex;
    m.LoginStatus = login;
    m.MobileStatus = mobile;
    m.Manager = manager;
    m.UserType = 1;
    return m;
}

TGroupMngCopy Record(bool manager)
{
    TGroupMngCopy r;
    r.Id = manager ? 200000 : 200001;
    r.Name = manager ? QStringLiteral(u"项目群0") : QStringLiteral(u"<b>项目群1</b>");
    r.Introduction = QStringLiteral(u"项目群0 的介绍，每周一同步进度。");
    r.Notice = manager ? QStringLiteral(u"本周例会改到周三")
                       : QStringLiteral("<script>alert(1)</script>\n") + QString(400, u'长');
    r.JoinSetting = 1;
    r.CreatorId = 21;
    r.OwnerId = manager ? 1 : 22;
    r.OwnerUserType = 1;
    r.CreateTime = 45000.5;
    r.Manager = manager;
    r.MsgHintSetting = manager ? 0 : 2;
    return r;
}

// A host over fixed records; nothing is sent anywhere.
TGroupDialogsHost GalleryHost()
{
    TGroupDialogsHost host;
    host.OwnUserId = [] { return 1; };
    host.ReadRecord = [](bool, qint32 id) -> std::optional<TGroupMngCopy> {
        return Record(id == 200000);
    };
    host.ReadMembers = [](bool, qint32) {
        return std::vector<TGroupMemberCopy>{
            Member(1, QStringLiteral(u"我自己"), 1, 1, 0, true),
            Member(21, QStringLiteral(u"王芳"), 2, 1, 0, true),
            Member(22, QStringLiteral(u"李明"), 1, 0, 1, false),
            Member(23, QStringLiteral(u"张伟"), 1, 0, 0, false),
            Member(24, QStringLiteral(u"赵敏"), 2, 3, 0, false),
            Member(25, QStringLiteral("<b>x</b>") + QString(60, u'长'), 1, 0, 0, false)};
    };
    host.UserName = [](qint32 id) {
        return id == 21 ? QStringLiteral(u"王芳") : id == 1 ? QStringLiteral(u"我自己") : QString();
    };
    host.AddRecord = [](bool, const QString &, const QString &, const QString &, qint16,
                        const QString &) {};
    host.ModifyRecord = [](bool, qint32, const QString &, const QString &, const QString &,
                           qint16) {};
    host.ModifyMember = [](bool, qint32, qint32, qint16) {};
    host.ChangeOwner = [](bool, qint32, qint32) {};
    host.GetMembers = [](bool, qint32) {};
    return host;
}

} // namespace

int RenderGroupDialogScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TClientSession session;
    const TGroupDialogsHost host = GalleryHost();

    OpenAddGroupForm(session, {}, host);
    if (TfrmAddGroup *form = FindAddGroupForm(false)) {
        form->edtGroupName->SetText(QStringLiteral(u"市场部周报"));
        form->mmGroupIntro->SetText(QStringLiteral(u"每周五汇总市场部的周报。"));
        failures += !camera.Save(*form, QStringLiteral("add-group"));
    }
    CloseAddGroupForm();
    OpenAddRoomForm(session, "22", host);
    if (TfrmAddGroup *form = FindAddGroupForm(true))
        failures += !camera.Save(*form, QStringLiteral("add-room"));
    CloseAddRoomForm();

    for (const bool manager : {true, false}) {
        const qint32 id = manager ? 200000 : 200001;
        const QString who = manager ? QStringLiteral("manager") : QStringLiteral("member");
        OpenGroupMngForm(session, false, id, QStringLiteral("GroupInfo"), host);
        if (TfrmGroupMng *form = FindGroupMngForm(false, id)) {
            failures += !camera.Save(*form, QStringLiteral("group-mng-info-") + who);
            form->pgctrlClient->SetActivePageIndex(1);
            failures += !camera.Save(*form, QStringLiteral("group-mng-setting-") + who);
        }
        CloseAllGroupMngForms(false);
    }
    OpenGroupMngForm(session, true, 200000, QStringLiteral("RoomSetting"), host);
    if (TfrmGroupMng *form = FindGroupMngForm(true, 200000))
        failures += !camera.Save(*form, QStringLiteral("room-mng-setting"));
    CloseAllGroupMngForms(true);

    OpenChangeGroupOwnerForm(session, false, 200000, host);
    if (TfrmChangeGroupOwner *form = FindChangeGroupOwnerForm(false, 200000)) {
        form->SelectMember(22);
        failures += !camera.Save(*form, QStringLiteral("change-group-owner"));
    }
    CloseAllChangeGroupOwnerForms(false);

    {
        // Faces of their own: in colour online, grey offline, and the
        // selected animated one (24, busy) on its second frame.
        std::vector<std::shared_ptr<TOtherUser>> people;
        TGroupDialogsHost faced = host;
        faced.ReadMembers = [&people, read = host.ReadMembers](bool room, qint32 id) {
            std::vector<TGroupMemberCopy> members = read(room, id);
            int hue = 30;
            people.clear();
            for (TGroupMemberCopy &member : members) {
                auto person = std::make_shared<TGroupMember>();
                person->UserId = member.UserId;
                QList<QImage> frames{GalleryFace(hue)};
                if (member.UserId == 24)
                    frames.append(GalleryFace((hue + 120) % 360));
                SetGalleryFace(*person, frames);
                member.Person = person;
                people.push_back(std::move(person));
                hue = (hue + 71) % 360;
            }
            return members;
        };
        OpenChangeGroupOwnerForm(session, false, 200000, faced);
        if (TfrmChangeGroupOwner *form = FindChangeGroupOwnerForm(false, 200000)) {
            form->SelectMember(24);
            SetFaceTickSource([] { return qint64(1000000); });
            failures += !camera.Save(*form, QStringLiteral("change-group-owner-faces"));
            SetFaceTickSource({});
        }
        CloseAllChangeGroupOwnerForms(false);
    }
    return failures;
}
