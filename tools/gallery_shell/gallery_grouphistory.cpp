#include "gallery_grouphistory.h"

#include "ClientSession.h"
#include "EngineSession.h"
#include "GroupChatFrm.h"
#include "GroupHistoryPage.h"
#include "VTCore_Common.h"
#include "VTCore_Groups.h"
#include "VTCore_USERDB.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_Btns.h"
#include "VTUI_PagePromptFrm.h"
#include "gallery_scenes.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace
{

constexpr qint32 OwnId = 10001;
constexpr qint32 GroupId = 101;
constexpr qint32 EmptyGroupId = 102;

const char16_t *const Lines[] = {u"早上好，今天的站会改到十点。", u"收到。",
                                 u"接口文档已经更新，请大家看一下。", u"下午三点评审，别迟到。"};
const struct {
    qint32 Id;
    const char16_t *Nick;
    const char16_t *Actual;
} Senders[] = {{10001, u"张明", u"张明"}, {10002, u"芳芳", u"陈芳"}, {10004, u"洋洋", u"刘洋"}};

void WriteHistory(TUSERDBManager &history)
{
    const QDateTime start(QDate(2024, 5, 20), QTime(9, 0));
    const auto row = [&](int n, const QString &content) {
        const auto &sender = Senders[n % 3];
        return TDB_ChatMessage{.MSGID = QStringLiteral("gallery-history-%1").arg(n),
                               .CHATID = GroupId,
                               .MSGLEVEL = n % 7 == 3 ? 1 : 0,
                               .CONTENT = content,
                               .FONT = QStringLiteral("\"Tahoma\", 9, [], [000000]"),
                               .SENDER_USERID = sender.Id,
                               .SENDER_NICKNAME = QString::fromUtf16(sender.Nick),
                               .SENDER_ACTUALNAME = QString::fromUtf16(sender.Actual),
                               .SENDTIME = DateTime::FromQDateTime(start.addSecs(n * 97))};
    };
    for (int n = 0; n < 86; ++n)
        history.AddGroupRoomMessage(1, THistoryCopy::Live,
                                    row(n, QString::fromUtf16(Lines[n % 4])));
    for (int n = 0; n < 5; ++n)
        history.AddGroupRoomMessage(1, THistoryCopy::Backup,
                                    row(n + 1, QString::fromUtf16(Lines[(n + 2) % 4])));
    TDB_ChatMessage hostile =
        row(10, QStringLiteral("<script>alert(1)</script><a href=\"javascript:x\">"
                               "点我</a><b>粗体</b>"));
    hostile.SENDER_ACTUALNAME = QStringLiteral("<i>伪装</i>") + QString(300, u'长');
    history.AddGroupRoomMessage(1, THistoryCopy::Backup, hostile);
}

} // namespace

int RenderGroupHistoryScenes(TGalleryCamera &camera)
{
    int failures = 0;
    {
        QTemporaryDir folder;
        const QString templates = USERDBSettings.TemplateFolder;
        USERDBSettings.TemplateFolder = folder.path() + QStringLiteral("/template/");
        TUSERDBManager history;
        history.InitWhenLoginSuccess(folder.path() + u'/');
        WriteHistory(history);
        TVelotalkClient client;
        client.CurrentUser().UserId = OwnId;
        client.CurrentUser().ActualName = QStringLiteral(u"张明");
        TSessionParts parts = EngineSessionParts(client);
        parts.History = &history;
        TClientSession session(std::move(parts));
        for (const qint32 id : {GroupId, EmptyGroupId})
            client.GroupManager()->PutRecord(id, [](TGroup &group) {
                group.SetRecordName(QStringLiteral(u"研发中心"));
                group.OwnerId = 10002;
            });
        const bool switched = EnableServerMessages;
        for (const bool roaming : {false, true}) {
            EnableServerMessages = roaming;
            TGroupChatLinks links = DefaultGroupChatLinks(session);
            TGroupChatWindows<TGroupSide> windows(session, links);
            for (const qint32 id : roaming ? std::vector<qint32>{GroupId}
                                           : std::vector<qint32>{GroupId, EmptyGroupId}) {
                auto *window = windows.Open(id);
                auto *button = window ? window->findChild<TVTBitBtn *>("btnChatLogs") : nullptr;
                if (!button) {
                    ++failures;
                    continue;
                }
                button->Click();
                const QString name = id == EmptyGroupId ? QStringLiteral("grouphistory-empty")
                                     : roaming ? QStringLiteral("grouphistory-local-roaming")
                                               : QStringLiteral("grouphistory-local");
                failures += !camera.Save(*window, name);
                if (roaming) {
                    window->History()->SetActiveSheet(TGroupHistoryPage::hsRoaming);
                    failures += !camera.Save(*window, QStringLiteral("grouphistory-roaming"));
                }
            }
        }
        EnableServerMessages = switched;
        USERDBSettings.TemplateFolder = templates;
    }

    TfrmPagePrompt prompt;
    prompt.Page = 2;
    prompt.PageCount = 5;
    failures += !camera.Save(prompt, QStringLiteral("pageprompt"));
    return failures;
}
