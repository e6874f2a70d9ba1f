#include "gallery_chathistory.h"

#include "ChatFrm.h"
#include "ChatMenus.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "GallerySession.h"
#include "VTCore_ChatMarkup.h"
#include "VTCore_Common.h"
#include "VTCore_USERDB.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_MessageBox.h"
#include "VTUI_Pager.h"
#include "VTUI_PasswordEdit.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Prompts.h"
#include "gallery_scenes.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace
{

constexpr qint32 OwnId = 10001;
constexpr qint32 PeerId = 10002;
constexpr qint32 QuietPeerId = 10003;
const QString Font = QStringLiteral("\"Tahoma\", 9, [], [000000]");

const char16_t *const Lines[] = {u"下午的评审几点开始？", u"三点，在三楼会议室。",
                                 u"需求文档我放到共享盘了。", u"好的，我先看一下。",
                                 u"原型图有两处要改，晚点发你。"};

void WriteHistory(TUSERDBManager &history, const QString &picture)
{
    const QDateTime start(QDate(2024, 5, 20), QTime(9, 0));
    const auto row = [&](int n, const QString &content) {
        const bool mine = n % 2 == 1;
        return TDB_Message{
            .MSGID = QStringLiteral("gallery-chat-history-%1").arg(n),
            .MSGLEVEL = quint8(n % 9 == 4 ? 1 : 0),
            .CONTENT = content,
            .FONT = Font,
            .SENDER_USERID = mine ? OwnId : PeerId,
            .SENDER_NICKNAME = mine ? QStringLiteral(u"明明") : QStringLiteral(u"芳芳"),
            .SENDER_ACTUALNAME = mine ? QStringLiteral(u"张明") : QStringLiteral(u"陈芳"),
            .RECEIVER_USERID = mine ? PeerId : OwnId,
            .SENDTIME = DateTime::FromQDateTime(start.addSecs(n * 97))};
    };
    // Three pages: two full and a short newest one.
    for (int n = 0; n < 166; ++n)
        history.AddMessage(THistoryCopy::Live, row(n, QString::fromUtf16(Lines[n % 5])));
    history.AddMessage(THistoryCopy::Live, row(167, QStringLiteral(u"白板上的草图：") +
                                                        ChatMarkup::GetSuperObjectCode(picture)));
    for (int n = 0; n < 5; ++n)
        history.AddMessage(THistoryCopy::Backup, row(n, QString::fromUtf16(Lines[(n + 2) % 5])));
    TDB_Message hostile = row(
        6, QStringLiteral("<script>alert(1)</script><a href=\"javascript:x\">点我</a><b>粗体</b>"));
    hostile.SENDER_ACTUALNAME = QStringLiteral("<i>伪装</i>") + QString(300, u'长');
    history.AddMessage(THistoryCopy::Backup, hostile);
}

void DrawPicture(const QString &path)
{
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
    board.save(path);
}

// The window with its transcript menu popped at a point of the transcript,
// as one picture: the menu is a window of its own.
bool SaveWithMenu(TGalleryCamera &camera, TfrmChat &window, const QPoint &at, const QString &name)
{
    TTranscriptMenu &menu = window.Menus().Transcript();
    TVTChatBox *box = window.ChatBox();
    const QPoint global = box->mapToGlobal(at);
    menu.Menu()->Popup(global);
    TVTPopupMenuForm *popup = menu.Menu()->RootForm();
    if (!popup)
        return false;
    const QRect frame(window.mapToGlobal(QPoint(0, 0)), window.size());
    const QRect shown(popup->pos(), popup->size());
    const QRect all = frame.united(shown);
    QImage sheet(all.size(), QImage::Format_RGB32);
    sheet.fill(QColor(236, 240, 244));
    {
        QPainter p(&sheet);
        p.drawPixmap(frame.topLeft() - all.topLeft(), window.grab());
        p.drawPixmap(shown.topLeft() - all.topLeft(), popup->grab());
    }
    popup->hide();
    return camera.SaveSheet(sheet, name);
}

TOtherUserPtr SceneUser(qint32 id)
{
    auto user = std::make_shared<TOtherUser>();
    user->UserId = id;
    user->NickName = id == PeerId ? QStringLiteral(u"芳芳") : QStringLiteral(u"小周");
    user->ActualName = id == PeerId ? QStringLiteral(u"陈芳") : QStringLiteral(u"周伟");
    user->Sex = 2;
    user->LoginStatus = 1;
    return user;
}

TChatLinks Links(TClientSession &session, QStringList &warnings)
{
    TChatLinks links = DefaultChatLinks(session);
    links.History.Warn = [&warnings](const QString &text) { warnings << text; };
    return links;
}

} // namespace

int RenderChatHistoryScenes(TGalleryCamera &camera)
{
    int failures = 0;
    {
        QTemporaryDir folder;
        const QString objects = folder.path() + QStringLiteral("/ChatFiles/");
        QDir().mkpath(objects);
        const QString picture = objects + QStringLiteral("whiteboard.png");
        DrawPicture(picture);
        const QString templates = USERDBSettings.TemplateFolder;
        USERDBSettings.TemplateFolder = folder.path() + QStringLiteral("/template/");
        TUSERDBManager history;
        history.InitWhenLoginSuccess(folder.path() + u'/');
        WriteHistory(history, picture);
        TVelotalkClient client;
        client.CurrentUser().UserId = OwnId;
        client.CurrentUser().ActualName = QStringLiteral(u"张明");
        // The received pictures lie under the user's folder.
        client.CurrentUser().UserRoot = folder.path() + u'/';
        TSessionParts parts = EngineSessionParts(client);
        parts.History = &history;
        auto engine = std::make_shared<TGalleryEngine>(SceneUser);
        engine->Params.Password = QStringLiteral("demo123");
        parts.Engine = engine;
        TClientSession session(std::move(parts));
        QStringList warnings;
        const bool switched = EnableServerMessages;
        for (const bool roaming : {false, true}) {
            EnableServerMessages = roaming;
            TChatWindows windows(session, Links(session, warnings));
            for (const qint32 id :
                 roaming ? std::vector<qint32>{PeerId} : std::vector<qint32>{PeerId, QuietPeerId}) {
                TfrmChat *window = windows.Open(id);
                auto *button = window ? window->findChild<TVTBitBtn *>("btnChatLogs") : nullptr;
                if (!button) {
                    ++failures;
                    continue;
                }
                button->Click();
                TChatHistoryPage *page = window->History();
                if (id == QuietPeerId) {
                    failures += !camera.Save(*window, QStringLiteral("chathistory-empty"));
                    continue;
                }
                if (!roaming) {
                    failures += !camera.Save(*window, QStringLiteral("chathistory-local-last"));
                    page->LocalPager()->FirstLink()->Click();
                    failures += !camera.Save(*window, QStringLiteral("chathistory-local-first"));
                    page->LocalPager()->NextLink()->Click();
                    failures += !camera.Save(*window, QStringLiteral("chathistory-local-middle"));
                    continue;
                }
                page->SetActiveSheet(TGroupHistoryPage::hsRoaming);
                page->PasswordEdit()->setText(QStringLiteral("wrong"));
                failures += !camera.Save(*window, QStringLiteral("chathistory-password"), true);
                page->ConfirmPassword();
                TfrmMessageBox box(warnings.value(0), mbOk, miWarning);
                failures += !camera.Save(box, QStringLiteral("chathistory-password-wrong"));
                page->PasswordEdit()->setText(QStringLiteral("demo123"));
                page->ConfirmPassword();
                failures += !camera.Save(*window, QStringLiteral("chathistory-server"));
            }
        }
        EnableServerMessages = switched;

        // The transcript menu, over the picture and over a line of text.
        TChatWindows windows(session, Links(session, warnings));
        if (TfrmChat *window = windows.Open(PeerId)) {
            const QString code = ChatMarkup::GetSuperObjectCode(picture);
            window->ChatBox()->AddRecvMessage(
                QStringLiteral(u"陈芳"), 0, QString(), QStringLiteral("10:02:40"),
                QStringLiteral("m1"), QStringLiteral(u"白板上的草图：") + code, Font, false,
                code + u'|' + picture + QStringLiteral("\r\n"), false, false);
            window->ChatBox()->AddSendMessage(QStringLiteral(u"张明"), 0, QString(),
                                              QStringLiteral("10:03:02"), QStringLiteral("m2"),
                                              QStringLiteral(u"收到，我下午看一下。"), Font, false,
                                              QString(), false, false);
            window->show();
            window->Menus().Transcript().Prepare(picture);
            failures += !SaveWithMenu(camera, *window, QPoint(120, 90),
                                      QStringLiteral("chathistory-menu-picture"));
            window->Menus().Transcript().Prepare(QString());
            failures += !SaveWithMenu(camera, *window, QPoint(160, 150),
                                      QStringLiteral("chathistory-menu-text"));
            window->hide();
        } else {
            ++failures;
        }
        USERDBSettings.TemplateFolder = templates;
    }
    return failures;
}
