#include "ChatHistoryPages.h"

#include "ClientSession.h"
#include "SessionReads.h"
#include "VTCore_Chat.h"
#include "VTCore_ChatMarkup.h"
#include "VTCore_Common.h"
#include "VTCore_SessionState.h"
#include "VTCore_USERDB.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Pager.h"
#include "VTUI_PasswordEdit.h"
#include "VTUI_Prompts.h"

#include <QVBoxLayout>
#include <memory>

TChatHistoryLinks DefaultChatHistoryLinks(TClientSession &session)
{
    TChatHistoryLinks links;
    links.Page = DefaultGroupHistoryLinks(session);
    links.Warn = [](const QString &text) { Prompts().VTMessageBox(text, mbOk, miWarning); };
    return links;
}

TChatHistoryPage::TChatHistoryPage(TClientSession &session, TChatHistoryLinks links,
                                   TVTLabel *title, QWidget *parent)
    : TGroupHistoryPage(session, links.Page, title, parent), FChatLinks(std::move(links))
{
    if (RoamingPane())
        BuildPasswordPanel();
}

qint32 TChatHistoryPage::RoamingArriving() const
{
    return Session().BackupCount(TBackupCounter::Message);
}

void TChatHistoryPage::AskRoaming(qint32 id, TDateTime since) const
{
    if (TChatManager *chat = Session().Chat())
        chat->GetBackupMessages(id, since);
}

TDateTime TChatHistoryPage::RoamingSince(qint32 id) const
{
    TUSERDBManager *history = Session().History();
    return history ? history->GetBackupMsgMaxSendTime(Session().CurrentUserId(), id) : 0.0;
}

void TChatHistoryPage::BuildPasswordPanel()
{
    FPasswordPanel = new QWidget(RoamingPane());
    FPasswordPanel->setObjectName(QStringLiteral("pnlChatLogs_CheckPassword"));
    auto *layout = new QVBoxLayout(FPasswordPanel);
    layout->setContentsMargins(16, 24, 16, 16);
    layout->setSpacing(8);
    auto *hint = new TVTLabel(FPasswordPanel);
    hint->setObjectName(QStringLiteral("lblSecurityHint"));
    hint->SetCaption(QStringLiteral(u"为了您的信息安全，请验证登录密码。"));
    hint->setFixedHeight(20);
    layout->addWidget(hint);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    FPassword = new TVTPasswordEdit(FPasswordPanel);
    FPassword->setObjectName(QStringLiteral("edtHistoryPassword"));
    FPassword->setMaxLength(MaxPasswordLength);
    FPassword->SetPasswordChar(u'●');
    FPassword->setFixedSize(160, 22);
    row->addWidget(FPassword);
    FConfirm = new TVTButton(FPasswordPanel);
    FConfirm->setObjectName(QStringLiteral("btnHistoryPassword"));
    FConfirm->SetCaption(QStringLiteral(u"确  认"));
    FConfirm->setFixedSize(75, 24);
    FConfirm->OnClick = [this](QObject *) { Run("btnConfirmClick", [&] { ConfirmPassword(); }); };
    row->addWidget(FConfirm);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    connect(FPassword, &QLineEdit::returnPressed, FConfirm, [this] { FConfirm->Click(); });
    // The panel takes the box's place until the password was confirmed.
    auto *pane = static_cast<QVBoxLayout *>(RoamingPane()->layout());
    pane->insertWidget(0, FPasswordPanel, 1);
    RoamingBox()->hide();
    RoamingPager()->hide();
}

void TChatHistoryPage::OpenPage()
{
    if (Roaming()) {
        if (FServerLogsChecked)
            GetServerChatLogs();
        else
            GetServerMessages();
    }
    OpenLocal();
}

void TChatHistoryPage::SheetChanged()
{
    if (ActiveSheet() == hsRoaming && Roaming()) {
        ShowServerSheet();
        if (FServerLogsChecked) {
            GetServerMessages();
            GetServerChatLogs();
        }
        return;
    }
    GetChatLogs();
}

void TChatHistoryPage::ShowServerSheet()
{
    FPasswordPanel->setVisible(!FServerLogsChecked);
    RoamingBox()->setVisible(FServerLogsChecked);
    RoamingPager()->setVisible(FServerLogsChecked);
}

void TChatHistoryPage::ConfirmPassword()
{
    if (!FPassword || FServerLogsChecked)
        return;
    const TPasswordVerdict verdict = TPasswordCheck::ForSession(Session()).Check(FPassword->text());
    if (verdict != TPasswordVerdict::Confirmed) {
        if (FChatLinks.Warn)
            FChatLinks.Warn(TPasswordCheck::VerdictText(verdict));
        if (window()->isActiveWindow())
            FPassword->setFocus(Qt::OtherFocusReason);
        return;
    }
    FServerLogsChecked = true;
    // Nothing of the password stays behind.
    FPassword->clear();
    GetServerChatLogs();
    ShowServerSheet();
}

TGroupHistoryPage::THistoryRead TChatHistoryPage::ReadRows(THistoryStore store, int pageSize,
                                                           int index)
{
    const TGroupHistoryLinks &links = Links();
    TUSERDBManager *history = Session().History();
    if (!history)
        return {};
    const qint32 peer = links.Id;
    THistorySender sender;
    sender.SelfId = Session().CurrentUserId();
    sender.SelfName = OwnShowName(Session());
    sender.ActualName = store == THistoryStore::Roaming;
    auto rows = std::make_shared<std::vector<TDB_Message>>();
    int pageCount = 1;
    if (store == THistoryStore::Roaming) {
        std::vector<TDB_BackupMessage> backup;
        history->GetBackupMessages(sender.SelfId, peer, pageSize, index, backup, pageCount);
        rows->assign(backup.begin(), backup.end());
    } else {
        history->GetMessages(sender.SelfId, peer, pageSize, index, *rows, pageCount);
    }
    const QString folder = ObjectFolder();
    return {pageCount, int(rows->size()), [rows, sender, folder](TVTChatBox &box) {
                ShowHistoryRows(box, *rows, sender, folder);
            }};
}
