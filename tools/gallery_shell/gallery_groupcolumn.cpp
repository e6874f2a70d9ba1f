#include "gallery_groupcolumn.h"
#include "EngineSession.h"

#include "BTDOC20.h"
#include "ClientSession.h"
#include "GroupChatFrm.h"
#include "VTCore_Groups.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_SkinManager.h"
#include "gallery_scenes.h"

namespace
{

constexpr qint32 OwnId = 20001;
constexpr qint32 GroupId = 301;
constexpr int MemberCount = 40;

// Forty members, some online, one owner and two managers.
void FillMembers(TGroupManager &groups)
{
    groups.PutRecord(GroupId, [](TGroup &group) {
        group.SetRecordName(QStringLiteral(u"全体研发人员"));
        group.Introduction = QStringLiteral(u"研发中心所有同事的大群");
        group.OwnerId = OwnId + 1;
    });
    static const char16_t *const surnames[] = {u"王", u"李", u"张", u"刘", u"陈",
                                               u"杨", u"黄", u"赵", u"周", u"吴"};
    static const char16_t *const given[] = {u"伟", u"芳", u"娜", u"敏", u"静",
                                            u"强", u"磊", u"洋", u"艳", u"勇"};
    for (int i = 0; i < MemberCount; ++i)
        groups.PutMember(GroupId, OwnId + i, [i](TGroupMember &member) {
            member.NickName = QString::fromUtf16(surnames[i % 10]) +
                              QString::fromUtf16(given[(i / 10 + i) % 10]) + QString::number(i);
            member.LoginStatus = i % 3 == 0 ? 1 : 0;
            member.Sex = i % 2 ? 2 : 1;
            member.IsManager = i == 4 || i == 9 ? 1 : 0;
        });
}

// Shelf entries whose names, uploaders and sizes run past their rows.
void FillLongShelf(TGroupManager &groups)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("GroupShareFiles.GetGroupShareFiles[ACK]"));
    TBTNode20 &top = *doc.TopNode();
    top.AddInt32(QStringLiteral("errorcode"), 0);
    top.AddInt32(QStringLiteral("groupid"), GroupId);
    TBTNode20 *list = top.AddDirectory(QStringLiteral("groupsharefiles"));
    const struct {
        const char16_t *Name;
        const char16_t *Uploader;
        bool Dir;
        qint64 Size;
    } files[] = {
        {u"二〇二三年第三季度产品需求评审会议纪要与后续工作安排（定稿）.docx", u"欧阳晓明", false,
         1534213},
        {u"客户端安装包与全部历史版本的发布说明及升级指南", u"黄娜3", true, 3210442311},
        {u"项目计划.xlsx", u"司马长风与他的名字很长的同事们", false, 120544},
        {u"a-very-long-file-name-without-any-spaces-at-all-from-the-build-server.tar.gz", u"build",
         false, 987654321},
    };
    int index = 0;
    for (const auto &file : files) {
        TBTNode20 *node = list->AddDirectory(QString::number(index));
        node->AddAnsiString(QStringLiteral("sid"), QStringLiteral("long%1").arg(index));
        node->AddInt32(QStringLiteral("memberid"), OwnId + index);
        node->AddWideString(QStringLiteral("member_nickname"), QString::fromUtf16(file.Uploader));
        node->AddInt32(QStringLiteral("groupid"), GroupId);
        node->AddWideString(QStringLiteral("filenameordir"), QString::fromUtf16(file.Name));
        node->AddInt16(QStringLiteral("isdir"), file.Dir ? 1 : 0);
        node->AddInt64(QStringLiteral("allfilesize"), file.Size);
        node->AddDateTime(QStringLiteral("createtime"), 45100.4 + index * 0.01);
        ++index;
    }
    groups.HandleGetShareFilesAck(doc);
}

} // namespace

int RenderGroupColumnScenes(TGalleryCamera &camera)
{
    TVelotalkClient client;
    client.CurrentUser().UserId = OwnId;
    TClientSession session(EngineSessionParts(client));
    FillMembers(*client.GroupManager());
    FillLongShelf(*client.GroupManager());
    int failures = 0;
    for (const QString &theme : GalleryThemeNames()) {
        SkinManager().ChangeSkinTheme(theme);
        TGroupChatWindows<TGroupSide> windows(session, DefaultGroupChatLinks(session));
        auto *window = windows.Open(GroupId);
        if (!window)
            return failures + 1;
        const QString prefix = QStringLiteral("groupcolumn-") + theme;
        failures += !camera.Save(*window, prefix + QStringLiteral("-members"));
        window->ChangeRightActivePage(gcpShareFiles);
        failures += !camera.Save(*window, prefix + QStringLiteral("-files"));
        window->CloseRightPage(gcpShareFiles);
    }
    SkinManager().ChangeSkinTheme(GalleryThemeNames().value(0));
    return failures;
}
