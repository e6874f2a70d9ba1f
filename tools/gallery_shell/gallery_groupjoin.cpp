#include "gallery_groupjoin.h"

#include "ClientSession.h"
#include "GallerySession.h"
#include "JoinGroupFrm.h"
#include "JoinGroupWindows.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Groups.h"
#include "VTCore_Search.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "ViewGroupFrm.h"
#include "gallery_scenes.h"

namespace
{

constexpr qint32 Open = 300100, Verified = 300101, Closed = 300102;

std::shared_ptr<TGroup> Found(qint32 id)
{
    auto group = std::make_shared<TGroup>();
    group->GroupId = id;
    group->GroupName = id == Verified ? QStringLiteral(u"<b>摄影爱好者</b>\n第二行")
                                      : QStringLiteral(u"市场部周报");
    group->Introduction =
        id == Verified ? QStringLiteral(u"分享照片与拍摄技巧，欢迎加入！\n") + QString(300, u'长')
                       : QStringLiteral(u"每周五汇总市场部的周报。");
    group->JoinSetting = id == Open ? 0 : id == Verified ? 1 : 2;
    group->OwnerId = 21;
    group->CreateTime = 45000.5;
    return group;
}

// The last group search found the three groups; their owner is 王芳 and
// every other user 李明. Requests are queued (the scene is logged in) and go
// nowhere.
struct TGalleryData {
    TQuietSession Quiet;
    TSearchManager Search{Quiet};
    TCurrentUser Own;
    std::unique_ptr<TClientSession> Session;

    TGalleryData()
    {
        Quiet.IsLogined = true;
        Quiet.UserId = Own.UserId = 1;
        Search.ReplaceGroupResults({Found(Open), Found(Verified), Found(Closed)});
        TSessionParts parts;
        parts.Search = &Search;
        parts.CurrentUser = &Own;
        Session = std::make_unique<TClientSession>(SceneParts(parts, [](qint32 id) {
            auto user = std::make_shared<TOtherUser>();
            user->UserId = id;
            if (id == 21) {
                user->NickName = QStringLiteral(u"王芳");
                return TOtherUserPtr(user);
            }
            user->UserName = QStringLiteral("liming");
            user->NickName = QStringLiteral(u"李明");
            user->ActualName = QStringLiteral(u"李明");
            user->JobTitle = QStringLiteral(u"工程师");
            user->Sex = 1;
            return TOtherUserPtr(user);
        }));
    }
};

} // namespace

int RenderGroupJoinScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TGalleryData gallery;
    TClientSession &session = *gallery.Session;

    OpenViewGroupForm(session, Verified);
    if (TfrmViewGroup *form = FindViewGroupForm(Verified))
        failures += !camera.Save(*form, QStringLiteral("view-group"));
    CloseAllViewGroupForms();

    OpenJoinGroupForm(session, Found(Verified));
    if (TfrmJoinGroup *form = FindJoinGroupForm(Verified)) {
        form->mmContent->SetText(QStringLiteral(u"我是市场部的李明，想加入交流。"));
        failures += !camera.Save(*form, QStringLiteral("join-group-confirm"));
        form->btnNextClick();
        failures += !camera.Save(*form, QStringLiteral("join-group-sent"));
    }
    for (const qint32 id : {Open, Closed}) {
        OpenJoinGroupForm(session, Found(id));
        if (TfrmJoinGroup *form = FindJoinGroupForm(id))
            failures += !camera.Save(*form, id == Open ? QStringLiteral("join-group-joined")
                                                       : QStringLiteral("join-group-closed"));
    }
    CloseAllJoinGroupForms();

    OpenJoinGroupRequestForm(session, Verified, 22,
                             QStringLiteral("<script>alert(1)</script>\n") + QString(400, u'长'));
    if (TfrmJoinGroupRequest *form = FindJoinGroupRequestForm(Verified, 22)) {
        form->btnRefuse->Click();
        form->edtRefuseText->SetText(QStringLiteral(u"请先在部门群里报名"));
        failures += !camera.Save(*form, QStringLiteral("join-group-request"));
    }
    CloseAllJoinGroupRequestForms();

    for (const bool accepted : {true, false}) {
        OpenJoinGroupResponseForm(session, Open, 21, QStringLiteral(u"人数已满，请下月再试。"),
                                  accepted);
        if (TfrmJoinGroupResponse *form = FindJoinGroupResponseForm(Open, 21))
            failures += !camera.Save(*form, accepted ? QStringLiteral("join-group-agreed")
                                                     : QStringLiteral("join-group-refused"));
        CloseAllJoinGroupResponseForms();
    }
    return failures;
}
