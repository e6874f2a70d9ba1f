// The message manager's local history pages: the chosen peer's chat or SMS
// history read page by page from the history database, the pagers' links
// and the two clear buttons.
#include "AddressListReads.h"
#include "ClientSession.h"
#include "ContactReads.h"
#include "GroupListReads.h"
#include "HistoryRows.h"
#include "LocalFiles.h"
#include "MsgMngFrm.h"
#include "MsgMngReads.h"
#include "TransferLinks.h"
#include "VTCore_ChatMarkup.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Departments.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_USERDB.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_PageControl.h"
#include "VTUI_Prompts.h"

namespace
{

const QString &NoSmsText()
{
    static const QString text = QStringLiteral(u"没有相关短信记录");
    return text;
}

constexpr qint32 SmsSent = 0;

} // namespace

void TfrmMsgMng::ConnectLocalPages()
{
    pnlRight_Bottom_Sms->SetEmptyText(NoSmsText());
    for (const bool sms : {false, true}) {
        TVTPagerBar *bar = sms ? pnlRight_Bottom_Sms : pnlRight_Bottom;
        // A link turned the bar's copy of the active pager.
        bar->Load = [this, sms, bar] {
            Guarded(Site(sms ? "TfrmMsgMng.lblGoto_SmsClick" : "TfrmMsgMng.lblGotoClick"), [&] {
                const TMsgMngPeer &peer = sms ? FActiveSms : FActiveChat;
                if (peer.Kind == 0)
                    return;
                FPagers[size_t(PagerOf(sms, THistoryStore::Local))] = bar->Pager();
                ShowLocalPage(sms);
            });
        };
    }
    for (TVTChatBox *box : {ChatBox, ChatBox_Server})
        box->OnCustomBeforeNavigate2 = [this](QObject *, const QString &url) {
            Guarded(Site("TfrmMsgMng.OnCustomBeforeNavigate2"),
                    [&] { OnCustomBeforeNavigate2(url); });
        };
    // A picture or file of a message on the shown page finished
    // downloading: the page shows it in place of its waiting picture.
    connect(&FSession, &TClientSession::ChatObjectDownloaded, this,
            [this](qint32 userId, const QString &msgId, const QString &code, const QString &file) {
                Guarded(Site("TfrmMsgMng.OnClient_SuperObjectDownloadExecute"), [&] {
                    const bool person = FActiveChat.Kind == 1 || FActiveChat.Kind == 4;
                    if ((person && userId == FActiveChat.Id) || userId == FSession.CurrentUserId())
                        ChatBox->UpdateSuperObjectStatus(msgId, code, file);
                });
            });
    connect(&FSession, &TClientSession::GroupObjectDownloaded, this,
            [this](bool room, qint32 id, const QString &msgId, const QString &code,
                   const QString &file) {
                Guarded(Site(room ? "TfrmMsgMng.OnClient_RoomSuperObjectDownloadExecute"
                                  : "TfrmMsgMng.OnClient_GroupSuperObjectDownloadExecute"),
                        [&] {
                            if (FActiveChat.Kind == (room ? 3 : 2) && id == FActiveChat.Id)
                                ChatBox->UpdateSuperObjectStatus(msgId, code, file);
                        });
            });
    btnClearMessages->OnClick = [this](QObject *) {
        Guarded(Site("TfrmMsgMng.btnClearMessagesClick"), [&] { ClearLocalHistory(false); });
    };
    btnClearSMS->OnClick = [this](QObject *) {
        Guarded(Site("TfrmMsgMng.btnClearSMSClick"), [&] { ClearLocalHistory(true); });
    };
}

TMsgMngPager TfrmMsgMng::PagerOf(bool sms, THistoryStore store) const
{
    const bool local = store == THistoryStore::Local;
    if (sms)
        switch (FActiveSms.Kind) {
        case 3:
            return local ? mpSmsLocalCard : mpSmsServerCard;
        case 4:
            return local ? mpSmsLocalMobile : mpSmsServerMobile;
        default:
            return local ? mpSmsLocalUser : mpSmsServerUser;
        }
    switch (FActiveChat.Kind) {
    case 2:
        return local ? mpLocalGroup : mpServerGroup;
    case 3:
        return local ? mpLocalRoom : mpServerRoom;
    default:
        return local ? mpLocalUser : mpServerUser;
    }
}

QString TfrmMsgMng::PersonName(qint32 userId, bool contact, bool withAccount)
{
    if (contact) {
        TContactManager *contacts = FSession.Contacts();
        const auto row = contacts ? ReadContactRow(*contacts, 0, userId) : std::nullopt;
        return row ? (withAccount ? row->FullName : row->Name) : QString();
    }
    const auto user = FOrg.Users.find(userId);
    TDepartmentManager *departs = FSession.Departments();
    if (user == FOrg.Users.end() || !departs)
        return {};
    const TManagerLock lock(*departs);
    const auto record = user->second.Record.lock();
    return record ? record->GetShowName(withAccount) : QString();
}

THistorySender TfrmMsgMng::HistorySender() const
{
    THistorySender sender;
    sender.SelfId = FSession.CurrentUserId();
    if (const TCurrentUser *user = FSession.CurrentUser())
        sender.SelfName = user->GetShowName(false);
    sender.ActualName = true;
    return sender;
}

void TfrmMsgMng::ShowLocalPage(bool sms)
{
    Guarded(Site(sms ? "TfrmMsgMng.GetSMS_Local" : "TfrmMsgMng.GetMessages_Local"), [&] {
        const TMsgMngPeer &peer = sms ? FActiveSms : FActiveChat;
        if (peer.Kind == 0)
            return sms ? GetSMS_Clear() : GetMessages_Clear();
        sms ? GetSMS_Page(THistoryStore::Local) : GetMessages_Page(THistoryStore::Local);
    });
}

void TfrmMsgMng::GetMessages_Page(THistoryStore store)
{
    const TMsgMngPeer peer = FActiveChat;
    const qint32 id = qint32(peer.Id);
    const bool local = store == THistoryStore::Local;
    // The server's copy is not cleared from here.
    btnClearMessages->setVisible(local);
    QString title;
    if (peer.Kind == 2 || peer.Kind == 3) {
        std::optional<TGroupCopy> record;
        if (peer.Kind == 3) {
            if (TRoomManager *rooms = FSession.Rooms())
                record = ReadGroupCopy(*rooms, id);
        } else if (TGroupManager *groups = FSession.Groups()) {
            record = ReadGroupCopy(*groups, id);
        }
        title = (peer.Kind == 3 ? QStringLiteral(u"讨论组 \"") : QStringLiteral(u"群 \"")) +
                (record ? record->Name : QString()) + QStringLiteral(u"\" 的聊天记录");
    } else {
        title = QStringLiteral(u"您与 \"") + PersonName(id, peer.Kind == 1, true) +
                QStringLiteral(u"\" 的聊天记录");
    }
    lblTitle->SetCaption(title);
    TVTChatBox *box = local ? ChatBox : ChatBox_Server;
    if (!box->Loaded())
        box->InitWebBrowser();
    // The page replaces the page shown in one pass.
    const TVTChatBox::TBatch batch(*box);
    box->ClearChatItems();

    TPager &pager = FPagers[size_t(PagerOf(false, store))];
    TUSERDBManager *history = FSession.History();
    const THistorySender sender = HistorySender();
    const QString folder = FSession.UserRoot() + QStringLiteral("ChatFiles/");
    bool empty = true;
    if (peer.Kind == 2 || peer.Kind == 3) {
        const THistoryPage page = ReadPagerPage<THistoryPage>(pager, [&](int index) {
            return history ? ReadGroupHistoryPage(*history, peer.Kind == 3, store, id,
                                                  pager.PageSize, index)
                           : THistoryPage{};
        });
        ShowHistoryRows(*box, peer.Kind == 3, page.Rows, sender, folder);
        empty = page.Rows.empty();
    } else {
        using TPage = TRowsPage<TDB_Message>;
        const TPage page = ReadPagerPage<TPage>(pager, [&](int index) {
            TPage read;
            if (!history)
                return read;
            if (local) {
                history->GetMessages(sender.SelfId, id, pager.PageSize, index, read.Rows,
                                     read.PageCount);
            } else {
                std::vector<TDB_BackupMessage> rows;
                history->GetBackupMessages(sender.SelfId, id, pager.PageSize, index, rows,
                                           read.PageCount);
                read.Rows.assign(rows.begin(), rows.end());
            }
            return read;
        });
        ShowHistoryRows(*box, page.Rows, sender, folder);
        empty = page.Rows.empty();
    }
    if (local)
        btnClearMessages->setEnabled(!empty);
    TVTPagerBar *bar = local ? pnlRight_Bottom : pnlRight_Bottom_Server;
    bar->Pager() = pager;
    bar->Shown(empty);
}

TfrmMsgMng::TSmsPeer TfrmMsgMng::SmsPeer()
{
    const TMsgMngPeer peer = FActiveSms;
    TSmsPeer found;
    if (peer.Kind == 3) {
        TAddressListManager *list = FSession.AddressList();
        if (const auto card = list ? ReadAddrLstCard(*list, qint32(peer.Id)) : std::nullopt) {
            found.Name = found.TitleName = card->Card.ActualName;
            found.Mobile = card->Card.Mobile;
        }
    } else if (peer.Kind == 4) {
        TSMSExMobileManager *mobiles = FSession.SMSExMobiles();
        if (const auto number = mobiles ? ReadExMobile(*mobiles, peer.Id) : std::nullopt)
            found.Name = found.TitleName = found.Mobile = *number;
    } else if (peer.Kind != 0) {
        found.UserId = qint32(peer.Id);
        found.Name = PersonName(found.UserId, peer.Kind == 1, false);
        found.TitleName = PersonName(found.UserId, peer.Kind == 1, true);
    }
    return found;
}

void TfrmMsgMng::GetSMS_Page(THistoryStore store)
{
    const bool local = store == THistoryStore::Local;
    btnClearSMS->setVisible(local);
    // The peer's name and the store's selection: a person by user id, a
    // card or another number by the bare number.
    const TSmsPeer peer = SmsPeer();
    lblTitle_Sms->SetCaption(QStringLiteral(u"您与 \"") + peer.TitleName +
                             QStringLiteral(u"\" 的短信记录"));
    TVTChatBox *box = local ? SmsChatBox : SmsChatBox_Server;
    if (!box->Loaded())
        box->InitWebBrowser();
    // The page replaces the page shown in one pass.
    const TVTChatBox::TBatch batch(*box);
    box->ClearChatItems();

    TPager &pager = FPagers[size_t(PagerOf(true, store))];
    TUSERDBManager *history = FSession.History();
    using TPage = TRowsPage<TDB_SMSMsg>;
    const TPage page = ReadPagerPage<TPage>(pager, [&](int index) {
        TPage read;
        if (!history || !peer.Selects())
            return read;
        if (local) {
            history->GetSMSMsgs(peer.UserId, peer.Mobile, pager.PageSize, index, read.Rows,
                                read.PageCount);
        } else {
            std::vector<TDB_BackupSMSMsg> rows;
            history->GetBackupSMSMsgs(peer.UserId, peer.Mobile, pager.PageSize, index, rows,
                                      read.PageCount);
            read.Rows.assign(rows.begin(), rows.end());
        }
        return read;
    });
    const THistorySender sender = HistorySender();
    const QString folder = FSession.UserRoot() + QStringLiteral("ChatFiles/");
    for (const TDB_SMSMsg &row : page.Rows) {
        const bool sent = row.FLAG == SmsSent;
        const QString content = sent ? row.CONTENT + QStringLiteral(u" - (发送成功)") : row.CONTENT;
        box->AddRecvMessage(
            sent ? sender.SelfName : peer.Name, 0, QString(), HistoryTimeText(row.SENDTIME),
            row.MSGID, content, QStringLiteral(u"\"微软雅黑\", 9, [], [000000]"), false,
            ChatMarkup::GetSuperObjectsFromContent(row.CONTENT, folder), false, false);
    }
    if (local)
        btnClearSMS->setEnabled(!page.Rows.empty());
    TVTPagerBar *bar = local ? pnlRight_Bottom_Sms : pnlRight_Bottom_Sms_Server;
    bar->Pager() = pager;
    bar->Shown(page.Rows.empty());
}

void TfrmMsgMng::GetMessages_Clear()
{
    ChatBox->ClearChatItems();
    btnClearMessages->hide();
    btnClearMessages->setEnabled(false);
    pnlRight_Bottom->ShowCleared();
}

void TfrmMsgMng::GetSMS_Clear()
{
    SmsChatBox->ClearChatItems();
    btnClearSMS->hide();
    btnClearSMS->setEnabled(false);
    pnlRight_Bottom_Sms->ShowCleared();
}

void TfrmMsgMng::ClearLocalHistory(bool sms)
{
    const TMsgMngPeer peer = sms ? FActiveSms : FActiveChat;
    if (peer.Kind == 0)
        return;
    const QString question =
        sms ? QStringLiteral(u"是否清空短信记录？") : QStringLiteral(u"是否清空聊天记录？");
    if (Prompts().VTMessageBox(question, mbYesNo, miWarning) != mrYes)
        return;
    TVTChatBox *box = sms ? SmsChatBox : ChatBox;
    if (box->Loaded())
        box->ClearChatItems();
    (sms ? pnlRight_Bottom_Sms : pnlRight_Bottom)->ShowCleared();
    (sms ? btnClearSMS : btnClearMessages)->setEnabled(false);
    // Only the local history: the copy of the server's stays. The page is
    // empty already; the delete runs behind the history's other work, and
    // a page read or a new row that comes after it sees it done.
    TUSERDBManager *history = FSession.History();
    if (!history)
        return;
    const auto done = [form = QPointer<TfrmMsgMng>(this), sms, peer](bool cleared) {
        if (form && !cleared)
            form->ClearFailed(sms, peer);
    };
    const qint32 id = qint32(peer.Id);
    if (!sms) {
        if (peer.Kind == 2)
            history->ClearGroupMessages(id, done);
        else if (peer.Kind == 3)
            history->ClearRoomMessages(id, done);
        else
            history->ClearMessages(FSession.CurrentUserId(), id, done);
        return;
    }
    if (peer.Kind == 1 || peer.Kind == 2) {
        history->ClearSMSMsgs(id, QString(), done);
        return;
    }
    const QString mobile = SmsPeer().Mobile;
    // An empty number would clear every bare number's messages.
    if (!mobile.trimmed().isEmpty())
        history->ClearSMSMsgs(0, mobile, done);
}

void TfrmMsgMng::ClearFailed(bool sms, const TMsgMngPeer &peer)
{
    Guarded(Site(sms ? "TfrmMsgMng.btnClearSMSClick" : "TfrmMsgMng.btnClearMessagesClick"), [&] {
        Prompts().VTMessageBox(sms ? QStringLiteral(u"清空短信记录失败！")
                                   : QStringLiteral(u"清空聊天记录失败！"),
                               mbOk, miWarning);
        // The page shows what is stored, when it still shows that peer.
        TVTPageControl *logs = sms ? pgctrlSmsChatLogs : pgctrlChatLogs;
        if ((sms ? FActiveSms : FActiveChat) == peer &&
            logs->ActivePage() == (sms ? tsSmsLocalList : tsLocalList))
            ShowLocalPage(sms);
    });
}

void TfrmMsgMng::OnCustomBeforeNavigate2(const QString &url)
{
    const TSystemConfig *config = FSession.SystemConfig();
    const bool rename = !config || config->FileTransOptions.RenameExecuteFile;
    const auto find = [this](const QString &sid) {
        return FindReceivedTransfer(FSession.FileTrans(), sid);
    };
    if (FollowTransferLink(url, find, rename, LocalFiles()))
        return;
    // Shared files are fetched from their share page, not from here.
    static const struct {
        const char *Download, *SaveAs;
        const char16_t *Text;
    } shares[] = {
        {"about:DownloadShareFile_", "about:SaveAsShareFile_", u"请到群组共享下载或者打开！"},
        {"about:DownloadGroupShareFile_", "about:SaveAsGroupShareFile_",
         u"请到群共享下载或者打开！"},
        {"about:DownloadRoomShareFile_", "about:SaveAsRoomShareFile_", u"请到组共享下载或者打开！"},
    };
    for (const auto &share : shares)
        if (url.startsWith(QLatin1String(share.Download)) ||
            url.startsWith(QLatin1String(share.SaveAs))) {
            Prompts().VTMessageBox(QString::fromUtf16(share.Text), mbOk, miWarning);
            return;
        }
}
