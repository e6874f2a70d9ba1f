// The message manager's server pages: on every selection the server is
// asked for the chosen peer's history newer than the stored copy holds (the
// engine stores what it pushes back), and the "漫游消息" sheets show pages of
// that copy as it is when they load. A person's server history waits for the
// login password, typed once per window; groups, rooms and SMS do not.
#include "ClientSession.h"
#include "MsgMngFrm.h"
#include "PasswordCheck.h"
#include "VTCore_Chat.h"
#include "VTCore_Common.h"
#include "VTCore_SessionState.h"
#include "VTCore_USERDB.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"
#include "VTUI_PasswordEdit.h"
#include "VTUI_Prompts.h"

namespace
{

constexpr int MaxPasswordLength = 50;

bool IsPerson(int chatKind)
{
    return chatKind == 1 || chatKind == 4;
}

} // namespace

void TfrmMsgMng::ConnectServerPages()
{
    lblHint = Transparent(new TVTLabel(pnlSecurity));
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->SetCaption(QStringLiteral(u"为了您的信息安全，请验证登录密码。"));
    lblHint->setGeometry(38, 26, 260, 24);
    edtPassword = new TVTPasswordEdit(pnlSecurity);
    edtPassword->setObjectName(QStringLiteral("edtMsgMngPassword"));
    edtPassword->setMaxLength(MaxPasswordLength);
    edtPassword->SetPasswordChar(u'●');
    edtPassword->setGeometry(40, 60, 241, 26);
    btnConfirm = new TVTButton(pnlSecurity);
    btnConfirm->setObjectName(QStringLiteral("btnMsgMngPassword"));
    btnConfirm->SetCaption(QStringLiteral(u"确  认"));
    btnConfirm->setGeometry(42, 104, 90, 25);
    btnConfirm->OnClick = [this](QObject *) {
        Guarded(Site("TfrmMsgMng.btnConfirmClick"), [&] { ConfirmPassword(); });
    };
    connect(edtPassword, &QLineEdit::returnPressed, btnConfirm, [this] { btnConfirm->Click(); });
    ShowServerSheet(true);

    pnlRight_Bottom_Sms_Server->SetEmptyText(QStringLiteral(u"没有相关短信记录"));
    for (const bool sms : {false, true}) {
        TVTPagerBar *bar = sms ? pnlRight_Bottom_Sms_Server : pnlRight_Bottom_Server;
        // Each turn asks for what is newer first; the page shows the copy
        // as it is now. A page number is asked before anything is sent.
        bar->PromptFirst = true;
        bar->BeforeTurn = [this, sms] {
            Guarded(
                Site(sms ? "TfrmMsgMng.lblGoto_Sms_ServerClick" : "TfrmMsgMng.lblGoto_ServerClick"),
                [&] { RequestServerHistory(sms); });
        };
        bar->Load = [this, sms, bar] {
            Guarded(
                Site(sms ? "TfrmMsgMng.lblGoto_Sms_ServerClick" : "TfrmMsgMng.lblGoto_ServerClick"),
                [&] {
                    if ((sms ? FActiveSms : FActiveChat).Kind == 0)
                        return;
                    FPagers[size_t(PagerOf(sms, THistoryStore::Roaming))] = bar->Pager();
                    ShowServerPage(sms);
                });
        };
    }
    pgctrlChatLogs->OnChange = [this](QObject *) {
        Guarded(Site("TfrmMsgMng.pgctrlChatLogsChange"), [&] { ChatLogsChange(false); });
    };
    pgctrlSmsChatLogs->OnChange = [this](QObject *) {
        Guarded(Site("TfrmMsgMng.pgctrlSmsChatLogsChange"), [&] { ChatLogsChange(true); });
    };
}

void TfrmMsgMng::RequestServerHistory(bool sms)
{
    Guarded(Site(sms ? "TfrmMsgMng.GetServerSMS" : "TfrmMsgMng.GetServerMessages"), [&] {
        if (!::EnableServerMessages)
            return;
        TChatManager *chat = FSession.Chat();
        TUSERDBManager *history = FSession.History();
        if (!chat || !history)
            return;
        // A batch of the kind still arriving: its records are on their
        // way, and asking again would fetch them twice.
        const auto arriving = [this](TBackupCounter counter) {
            return FSession.BackupCount(counter) != 0;
        };
        if (sms) {
            if (FActiveSms.Kind == 0 || arriving(TBackupCounter::SMS))
                return;
            const TSmsPeer peer = SmsPeer();
            if (!peer.Selects())
                return;
            chat->GetBackupSMS(peer.UserId, peer.Mobile,
                               history->GetBackupSMSMaxSendTime(peer.UserId, peer.Mobile));
            return;
        }
        const qint32 id = qint32(FActiveChat.Id);
        switch (FActiveChat.Kind) {
        case 1:
        case 4:
            if (!arriving(TBackupCounter::Message))
                chat->GetBackupMessages(
                    id, history->GetBackupMsgMaxSendTime(FSession.CurrentUserId(), id));
            break;
        case 2:
            if (!arriving(TBackupCounter::GroupMessage))
                chat->GetGroupBackupMessages(id, history->GetGroupBackupMsgMaxSendTime(id));
            break;
        case 3:
            if (!arriving(TBackupCounter::RoomMessage))
                chat->GetRoomBackupMessages(id, history->GetRoomBackupMsgMaxSendTime(id));
            break;
        default:
            break;
        }
    });
}

void TfrmMsgMng::ShowServerPage(bool sms)
{
    Guarded(Site(sms ? "TfrmMsgMng.GetServerSMS" : "TfrmMsgMng.GetServerMessages"), [&] {
        if (sms) {
            if (FActiveSms.Kind != 0)
                GetSMS_Page(THistoryStore::Roaming);
            return;
        }
        if (FActiveChat.Kind == 0)
            return GetServerMessages_Clear();
        GetMessages_Page(THistoryStore::Roaming);
    });
}

void TfrmMsgMng::GetServerMessages_Clear()
{
    ChatBox_Server->ClearChatItems();
    btnClearMessages->hide();
    btnClearMessages->setEnabled(false);
    pnlRight_Bottom_Server->ShowCleared();
}

void TfrmMsgMng::ShowServerSheet(bool passwordPanel)
{
    pnlSecurity->setVisible(passwordPanel);
    ChatBox_Server->setVisible(!passwordPanel);
    pnlRight_Bottom_Server->setVisible(!passwordPanel);
}

void TfrmMsgMng::ChatLogsChange(bool sms)
{
    const TMsgMngPeer &peer = sms ? FActiveSms : FActiveChat;
    if (!isVisible() || peer.Kind == 0)
        return;
    TVTPageControl *logs = sms ? pgctrlSmsChatLogs : pgctrlChatLogs;
    if (logs->ActivePage() != (sms ? tsSmsServerList : tsServerList))
        return ShowLocalPage(sms);
    // Without the switch there is no server page to show.
    if (!::EnableServerMessages) {
        logs->SetActivePage(sms ? tsSmsLocalList : tsLocalList);
        return;
    }
    if (!sms) {
        const bool locked = IsPerson(peer.Kind) && !FVerified;
        ShowServerSheet(locked);
        if (locked) {
            btnClearMessages->hide();
            return;
        }
    }
    RequestServerHistory(sms);
    ShowServerPage(sms);
}

void TfrmMsgMng::ConfirmPassword()
{
    if (FVerified)
        return;
    const TPasswordVerdict verdict =
        TPasswordCheck::ForSession(FSession).Check(edtPassword->text());
    if (verdict != TPasswordVerdict::Confirmed) {
        Prompts().VTMessageBox(TPasswordCheck::VerdictText(verdict), mbOk, miWarning);
        if (isActiveWindow())
            edtPassword->setFocus(Qt::OtherFocusReason);
        return;
    }
    FVerified = true;
    // Nothing of the password stays in the window.
    edtPassword->clear();
    // The request went out with the selection; the oldest page first.
    if (IsPerson(FActiveChat.Kind)) {
        FPagers[size_t(mpServerUser)].PageIndex = 1;
        GetMessages_Page(THistoryStore::Roaming);
    }
    ShowServerSheet(false);
}
