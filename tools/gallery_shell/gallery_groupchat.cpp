#include "gallery_groupchat.h"
#include "EngineSession.h"

#include "BTDOC20.h"
#include "ClientSession.h"
#include "GroupChatActions.h"
#include "GroupChatFrm.h"
#include "VTCore_ChatMarkup.h"
#include "VTCore_Groups.h"
#include "VTCore_MsgBoxItems.h"
#include "VTCore_Rooms.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_MessageBox.h"
#include "VTUI_Prompts.h"
#include "VTUI_RichEdit.h"
#include "VTUI_SkinManager.h"
#include "gallery_scenes.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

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

// A conversation under way: others' and the user's messages, a picture, an
// important message and a line in the input, with the notice beside.
int TalkScenes(TGalleryCamera &camera, TClientSession &session, TVelotalkClient &client)
{
    client.CurrentUser().ActualName = QStringLiteral(u"张明");
    client.GroupManager()->PutRecord(GroupId, [](TGroup &group) {
        group.Notice = QStringLiteral(u"<b>本周五</b>下午例会改到四点，请大家准时参加。"
                                      u"<script>alert(1)</script>");
    });
    QTemporaryDir folder;
    const QString picture = folder.path() + QStringLiteral("/whiteboard.png");
    QImage board(150, 64, QImage::Format_RGB32);
    board.fill(QColor(0xF4, 0xF7, 0xFB));
    {
        QPainter painter(&board);
        painter.setPen(QPen(QColor(0x28, 0xA9, 0xFF), 4));
        painter.drawRect(board.rect().adjusted(4, 4, -4, -4));
        painter.drawLine(20, 50, 60, 20);
        painter.drawLine(60, 20, 95, 40);
        painter.drawLine(95, 40, 130, 14);
    }
    board.save(picture);
    const QString code = ChatMarkup::GetSuperObjectCode(picture);

    int failures = 0;
    TGroupChatWindows<TGroupSide> windows(session, DefaultGroupChatLinks(session));
    auto *window = windows.Open(GroupId);
    if (!window)
        return 1;
    const TDateTime now = DateTime::Now();
    const auto say = [&](qint32 sender, const char16_t *name, const QString &content,
                         const QString &objects, quint8 level) {
        auto item = std::make_shared<TMsgBoxItem_GroupChatMsg>();
        item->GroupId = GroupId;
        item->MsgId = QStringLiteral("gallery-%1").arg(content.size() + sender);
        item->SenderId = sender;
        item->SenderNickName = QString::fromUtf16(name);
        item->Content = content;
        item->ObjectsText = objects;
        item->MsgLevel = level;
        item->FontString = QStringLiteral("\"Tahoma\", 9, [], [000000]");
        item->SendTime = now;
        window->TakeMessage(item);
    };
    say(10004, u"刘洋", QStringLiteral(u"白板上的草图：") + code,
        code + u'|' + picture + QStringLiteral("\r\n"), 0);
    say(OwnId, u"张明", QStringLiteral(u"收到，我下午看一下。"), {}, 0);
    say(10002, u"陈芳", QStringLiteral(u"周五前请每人提交一份意见。"), {}, 1);
    // A line waiting in the input.
    window->InputBox()->setPlainText(QStringLiteral(u"好的，周四给大家反馈。"));
    failures += !camera.Save(*window, QStringLiteral("groupchat-talk"));

    TfrmMessageBox owner(GroupExitQuestion(false, true, QStringLiteral(u"研发中心")), mbYesNo,
                         miWarning);
    failures += !camera.Save(owner, QStringLiteral("groupchat-exit-owner"));
    TfrmMessageBox member(GroupExitQuestion(true, false, QStringLiteral(u"年会筹备")), mbYesNo,
                          miWarning);
    failures += !camera.Save(member, QStringLiteral("roomchat-exit-member"));

    // The notice box alone: an empty notice, and one written to attack.
    for (const auto &[name, notice] :
         {std::pair<const char *, QString>{"groupchat-notice-empty", QString()},
          {"groupchat-notice-hostile",
           QStringLiteral("<a href=\"javascript:alert(1)\">点我</a><img src=x onerror=y>") +
               Hostile}}) {
        // On a white page, as the member page shows it.
        QWidget page;
        page.setAutoFillBackground(true);
        page.setPalette(QPalette(Qt::white));
        auto *layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *box = new TGroupNoticeBox(GroupNoticeLabel(false), &page);
        layout->addWidget(box);
        page.resize(200, 96);
        box->SetNotice(notice);
        failures += !camera.Save(page, QLatin1String(name));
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
        TClientSession session(EngineSessionParts(client));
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
        failures += TalkScenes(camera, session, client);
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
