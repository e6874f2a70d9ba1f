#include "gallery_groupchat.h"

#include "BTDOC20.h"
#include "ClientSession.h"
#include "GroupChatFrm.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_SkinManager.h"
#include "gallery_scenes.h"

#include <QApplication>

namespace
{

constexpr qint32 OwnId = 10001;
constexpr qint32 GroupId = 101;
constexpr qint32 RoomId = 201;

const QString Hostile = QStringLiteral("<b>粗体</b>\n第二行\t") + QString(10000, u'长');

struct TPerson {
    qint32 Id;
    const char16_t *Name;
    quint8 Status;
    quint8 Sex;
};
const TPerson People[] = {
    {10001, u"张明", 1, 1}, {10002, u"陈芳", 1, 2}, {10003, u"王伟", 0, 1}, {10004, u"刘洋", 2, 1},
    {10005, u"李静", 0, 2}, {10006, u"赵磊", 3, 1}, {10007, u"孙丽", 0, 2}, {10008, u"周强", 1, 1},
};

template <class Manager>
void Fill(Manager &manager, qint32 id, const QString &name, const QString &introduction,
          bool hostile)
{
    manager.PutRecord(id, [&](auto &record) {
        record.SetRecordName(name);
        record.Introduction = introduction;
        record.OwnerId = 10002;
    });
    for (const TPerson &person : People)
        manager.PutMember(id, person.Id, [&](auto &member) {
            member.NickName =
                hostile && person.Id == 10002 ? Hostile : QString::fromUtf16(person.Name);
            member.LoginStatus = person.Status;
            member.Sex = person.Sex;
            member.IsManager = person.Id == 10004 ? 1 : 0;
        });
}

// The shelf as the server lists it.
template <class Manager> void FillShelf(Manager &manager, bool room, qint32 id, bool hostile)
{
    const QString word = room ? QStringLiteral("room") : QStringLiteral("group");
    TBTDOC20 doc;
    doc.SetName(room ? QStringLiteral("RoomShareFiles.GetRoomShareFiles[ACK]")
                     : QStringLiteral("GroupShareFiles.GetGroupShareFiles[ACK]"));
    TBTNode20 &top = *doc.TopNode();
    top.AddInt32(QStringLiteral("errorcode"), 0);
    top.AddInt32(word + QStringLiteral("id"), id);
    TBTNode20 *list = top.AddDirectory(word + QStringLiteral("sharefiles"));
    const struct {
        const char16_t *Name;
        bool Dir;
        qint64 Size;
    } files[] = {{u"会议纪要.docx", false, 48213},
                 {u"产品图片", true, 2310442},
                 {u"项目计划.xlsx", false, 120544}};
    int index = 0;
    for (const auto &file : files) {
        TBTNode20 *node = list->AddDirectory(QString::number(index));
        node->AddAnsiString(QStringLiteral("sid"), QStringLiteral("s%1").arg(index));
        node->AddInt32(QStringLiteral("memberid"), People[index].Id);
        node->AddWideString(QStringLiteral("member_nickname"),
                            QString::fromUtf16(People[index].Name));
        node->AddInt32(word + QStringLiteral("id"), id);
        node->AddWideString(QStringLiteral("filenameordir"),
                            hostile && index == 0 ? Hostile : QString::fromUtf16(file.Name));
        node->AddInt16(QStringLiteral("isdir"), file.Dir ? 1 : 0);
        node->AddInt64(QStringLiteral("allfilesize"), file.Size);
        node->AddDateTime(QStringLiteral("createtime"), 45000.4 + index * 0.01);
        ++index;
    }
    manager.HandleGetShareFilesAck(doc);
}

template <class Side>
int WindowScenes(TGalleryCamera &camera, TClientSession &session, qint32 id, const QString &prefix,
                 bool everyPage)
{
    int failures = 0;
    TGroupChatWindows<Side> windows(session, DefaultGroupChatLinks(session));
    auto *window = windows.Open(id);
    if (!window)
        return 1;
    failures += !camera.Save(*window, prefix + QStringLiteral("-members"));
    if (everyPage) {
        window->ChangeRightActivePage(gcpShareFiles);
        failures += !camera.Save(*window, prefix + QStringLiteral("-files"));
        window->ChangeRightActivePage(gcpChatLogs);
        failures += !camera.Save(*window, prefix + QStringLiteral("-history"));
    }
    return failures;
}

} // namespace

int RenderGroupChatScenes(TGalleryCamera &camera)
{
    int failures = 0;
    for (const bool hostile : {false, true}) {
        TVelotalkClient client;
        client.CurrentUser().UserId = OwnId;
        TClientSession session(&client);
        Fill(*client.GroupManager(), GroupId, hostile ? Hostile : QStringLiteral(u"研发中心"),
             hostile ? Hostile : QStringLiteral(u"代码评审每周三下午，请准时参加"), hostile);
        Fill(*client.RoomManager(), RoomId, hostile ? Hostile : QStringLiteral(u"年会筹备"),
             QStringLiteral(u"临时讨论"), hostile);
        FillShelf(*client.GroupManager(), false, GroupId, hostile);
        if (hostile) {
            failures += WindowScenes<TGroupSide>(camera, session, GroupId,
                                                 QStringLiteral("groupchat-hostile"), true);
            continue;
        }
        for (const QString &theme : GalleryThemeNames()) {
            SkinManager().ChangeSkinTheme(theme);
            const QString suffix = u'-' + theme;
            failures += WindowScenes<TGroupSide>(camera, session, GroupId,
                                                 QStringLiteral("groupchat") + suffix, true);
            failures += WindowScenes<TRoomSide>(camera, session, RoomId,
                                                QStringLiteral("roomchat") + suffix, true);
        }
        SkinManager().ChangeSkinTheme(GalleryThemeNames().value(0));
        TGroupChatWindows<TGroupSide> windows(session, DefaultGroupChatLinks(session));
        if (auto *window = windows.Open(GroupId)) {
            window->showMaximized();
            QApplication::processEvents();
            failures += !camera.Save(*window, QStringLiteral("groupchat-maximised"));
        } else {
            ++failures;
        }
    }
    return failures;
}
