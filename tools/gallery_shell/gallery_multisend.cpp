#include "gallery_multisend.h"

#include "ClientSession.h"
#include "EngineSession.h"
#include "GallerySession.h"
#include "MultiSendFrm.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_ChatBox.h"
#include "VTUI_Edits.h"
#include "VTUI_RichEdit.h"
#include "gallery_longday.h"
#include "gallery_scenes.h"

#include <QHash>
#include <vector>

namespace
{

const struct {
    qint32 Id;
    const char16_t *Name;
    quint8 Sex;
    quint8 Status;
    const char16_t *Mobile;
} People[] = {{10002, u"陈芳", 2, 1, u"13800001234"},
              {10003, u"刘洋", 1, 0, u""},
              {10004, u"王磊", 1, 2, u"13900005678"},
              {10005, u"赵静", 2, 1, u"13700009012"}};

} // namespace

int RenderMultiSendScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TVelotalkClient client;
    client.CurrentUser().UserId = 10001;
    client.CurrentUser().ActualName = QStringLiteral(u"张明");
    QHash<qint32, TOtherUserPtr> users;
    TClientSession session(
        SceneParts(EngineSessionParts(client), [&users](qint32 id) { return users.value(id); }));
    QStringList ids;
    for (const auto &person : People) {
        auto user = std::make_shared<TOtherUser>();
        user->UserId = person.Id;
        user->NickName = QString::fromUtf16(person.Name);
        user->ActualName = user->NickName;
        user->Sex = person.Sex;
        user->LoginStatus = person.Status;
        user->Mobile = QString::fromUtf16(person.Mobile);
        users[person.Id] = user;
        ids << QString::number(person.Id);
    }
    const std::vector<std::pair<QString, qint64>> files{
        {QStringLiteral(u"/home/zm/文档/季度报告.pdf"), 2415918},
        {QStringLiteral(u"/home/zm/图片/团建合影.jpg"), 734003},
        {QStringLiteral(u"/home/zm/项目资料"), 13107200}};
    QHash<QString, qint64> sizes;
    for (const auto &[path, size] : files)
        sizes.insert(path, size);
    TMultiSendLinks links = DefaultMultiSendLinks(session);
    links.FileSize = [&sizes](const QString &path) { return sizes.value(path); };
    links.FolderSize = links.FileSize;
    const struct {
        const char *Mode;
        const char16_t *Caption;
        const char16_t *Prompt;
        const char *Scene;
    } modes[] = {
        {"SendMessage", u"群发即时消息", u"请输入即时消息内容:", "multisend-message"},
        {"SendSMS", u"群发短信", u"没有手机号码的用户，将不会被添加", "multisend-sms"},
        {"SendFiles", u"群发文件", u"请添加需要发送的文件:", "multisend-files"},
    };
    for (const auto &mode : modes) {
        TfrmMultiSend *window = OpenMultiSendForm(session, links, QString::fromUtf16(mode.Caption),
                                                  QString::fromUtf16(mode.Prompt), ids.join(u','),
                                                  QString(), QLatin1String(mode.Mode));
        if (!window) {
            ++failures;
            continue;
        }
        if (window->SendMode() == TMultiSendMode::Message) {
            window->ChatBox()->AddSendMessage(
                QStringLiteral(u"张明"), 0, QString(), QStringLiteral("09:30:05"),
                QStringLiteral("m1"), QStringLiteral(u"各位，周五下午三点全员大会，请准时参加。"),
                QString(), false, QString(), false, false);
            window->InputBox()->setPlainText(QStringLiteral(u"会议室改到三楼大厅。"));
            failures += !camera.Save(*window, QLatin1String(mode.Scene));
            const TGalleryLongDay day;
            day.Fill(*window->ChatBox());
            window->show();
            TGalleryLongDay::ScrollBack(*window->ChatBox());
            failures += !camera.Save(*window, QStringLiteral("transcript-multisend"));
            continue;
        } else if (window->SendMode() == TMultiSendMode::SMS) {
            window->NumbersEdit()->SetText(QStringLiteral("13600001111，13600002222"));
            window->InputBox()->setPlainText(QStringLiteral(u"【通知】明天上午九点系统升级。"));
        } else {
            for (const auto &[path, size] : files)
                window->AddPath(path, size == 13107200);
        }
        failures += !camera.Save(*window, QLatin1String(mode.Scene));
    }
    CloseAllMultiSendForms();
    return failures;
}
