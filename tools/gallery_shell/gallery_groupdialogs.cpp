#include "gallery_groupdialogs.h"

#include "../../tests/Main/support/GroupRecordFill.h"
#include "AddGroupFrm.h"
#include "ChangeGroupOwnerFrm.h"
#include "ClientSession.h"
#include "GallerySession.h"
#include "GroupMngFrm.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Groups.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_Rooms.h"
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

std::vector<TGroupMemberCopy> Members()
{
    return {Member(1, QStringLiteral(u"我自己"), 1, 1, 0, true),
            Member(21, QStringLiteral(u"王芳"), 2, 1, 0, true),
            Member(22, QStringLiteral(u"李明"), 1, 0, 1, false),
            Member(23, QStringLiteral(u"张伟"), 1, 0, 0, false),
            Member(24, QStringLiteral(u"赵敏"), 2, 3, 0, false),
            Member(25, QStringLiteral("<b>x</b>") + QString(60, u'长'), 1, 0, 0, false)};
}

// The scenes' records (200000 managed by the user, also as a discussion
// group; 200001 a plain member's) with the same members; nothing is sent
// anywhere.
struct TGalleryData {
    TQuietSession Quiet;
    TGroupManager Groups{Quiet};
    TRoomManager Rooms{Quiet};
    TCurrentUser Own;
    std::unique_ptr<TClientSession> Session;

    TGalleryData()
    {
        Quiet.UserId = Own.UserId = 1;
        for (const bool manager : {true, false}) {
            const TGroupMngCopy record = Record(manager);
            Groups.PutRecord(record.Id, [&](TGroup &g) { FillGroupRecord(g, record); });
            SetRecordMembers(Groups, record.Id, Members());
        }
        const TGroupMngCopy room = Record(true);
        Rooms.PutRecord(room.Id, [&](TRoom &r) { FillGroupRecord(r, room); });
        SetRecordMembers(Rooms, room.Id, Members());
        TSessionParts parts;
        parts.Groups = &Groups;
        parts.Rooms = &Rooms;
        parts.CurrentUser = &Own;
        Session = std::make_unique<TClientSession>(SceneParts(parts, [](qint32 id) {
            if (id != 21 && id != 1)
                return TOtherUserPtr();
            auto user = std::make_shared<TOtherUser>();
            user->UserId = id;
            user->NickName = id == 21 ? QStringLiteral(u"王芳") : QStringLiteral(u"我自己");
            return TOtherUserPtr(user);
        }));
    }
};

} // namespace

int RenderGroupDialogScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TGalleryData gallery;
    TClientSession &session = *gallery.Session;

    OpenAddGroupForm(session, {});
    if (TfrmAddGroup *form = FindAddGroupForm(false)) {
        form->edtGroupName->SetText(QStringLiteral(u"市场部周报"));
        form->mmGroupIntro->SetText(QStringLiteral(u"每周五汇总市场部的周报。"));
        failures += !camera.Save(*form, QStringLiteral("add-group"));
    }
    CloseAddGroupForm();
    OpenAddRoomForm(session, "22");
    if (TfrmAddGroup *form = FindAddGroupForm(true))
        failures += !camera.Save(*form, QStringLiteral("add-room"));
    CloseAddRoomForm();

    for (const bool manager : {true, false}) {
        const qint32 id = manager ? 200000 : 200001;
        const QString who = manager ? QStringLiteral("manager") : QStringLiteral("member");
        OpenGroupMngForm(session, false, id, QStringLiteral("GroupInfo"));
        if (TfrmGroupMng *form = FindGroupMngForm(false, id)) {
            failures += !camera.Save(*form, QStringLiteral("group-mng-info-") + who);
            form->pgctrlClient->SetActivePageIndex(1);
            failures += !camera.Save(*form, QStringLiteral("group-mng-setting-") + who);
        }
        CloseAllGroupMngForms(false);
    }
    OpenGroupMngForm(session, true, 200000, QStringLiteral("RoomSetting"));
    if (TfrmGroupMng *form = FindGroupMngForm(true, 200000))
        failures += !camera.Save(*form, QStringLiteral("room-mng-setting"));
    CloseAllGroupMngForms(true);

    OpenChangeGroupOwnerForm(session, false, 200000);
    if (TfrmChangeGroupOwner *form = FindChangeGroupOwnerForm(false, 200000)) {
        form->SelectMember(22);
        failures += !camera.Save(*form, QStringLiteral("change-group-owner"));
    }
    CloseAllChangeGroupOwnerForms(false);

    {
        // Faces of their own: in colour online, grey offline, and the
        // selected animated one (24, busy) on its second frame.
        int hue = 30;
        if (const auto record = gallery.Groups.FindRecord(200000, true))
            for (const auto &member : record->Members) {
                QList<QImage> frames{GalleryFace(hue)};
                if (member->UserId == 24)
                    frames.append(GalleryFace((hue + 120) % 360));
                SetGalleryFace(*member, frames);
                hue = (hue + 71) % 360;
            }
        OpenChangeGroupOwnerForm(session, false, 200000);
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
