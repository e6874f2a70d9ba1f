#include "SMSChatFrm.h"

#include "ClientSession.h"
#include "ConversationWindows.h"
#include "SMSGroupChatFrm.h"
#include "SMSNumbers.h"
#include "SessionReads.h"
#include "VTCore_AddressList.h"
#include "VTCore_Common.h"
#include "VTCore_MsgBox.h"
#include "VTCore_MsgBoxItems.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Panels.h"
#include "VTUI_RichEdit.h"
#include "VTUI_RowPainter.h"
#include "VTUI_SkinManager.h"
#include "uDialogWizard.h"

#include <QFontMetrics>
#include <QObject>

namespace
{

// An empty report may name anyone.
bool Names(const TChangedIds &ids, qint64 id)
{
    return id && (ids.isEmpty() || ids.contains(id));
}

} // namespace

TfrmSMSChat::TfrmSMSChat(TClientSession &session, TSMSLinks links, QWidget *parent)
    : TSMSFormBase(session, std::move(links), {}, {SMSChatClientWidth, SMSChatClientHeight}, true,
                   SMSChatFrmUnit, parent)
{
    Run("Create", [&] {
        FTitle->SetCaption(QStringLiteral(u"手机短信"));
        const auto bold = [this](const char *name) {
            auto *label = new TVTLabel(this);
            label->setObjectName(QLatin1String(name));
            FontSpec font = label->Font();
            font.Bold = true;
            label->SetFont(font);
            return label;
        };
        FReceiverCaption = bold("lblReceiver");
        FReceiverCaption->SetCaption(QStringLiteral(u"收信人 :"));
        FMobile = bold("lblMobile");
        FShowNameLabel = bold("lblShowName");
        FShowNameLabel->setCursor(Qt::PointingHandCursor);
        UnderlineWhileHovered(FShowNameLabel);
        FShowNameLabel->OnClick = [this](QObject *) { OpenPeerView(); };

        FSmsLogs = new TVTBitBtn(ToolBar());
        FSmsLogs->setObjectName(QStringLiteral("btnSmsLogs"));
        FSmsLogs->SetCaption(QStringLiteral(u"短信记录"));
        FSmsLogs->SetIcon(PackageIcon(QStringLiteral("BaseChatForm\\InputToolBar\\ChatLogs.ico")));
        FSmsLogs->OnClick = [this](QObject *) {
            Run("acViewSmsLogsExecute", [&] {
                if (IDialogWizard *wizard = Wizard())
                    wizard->OpenMsgMngForm(FUserId, 0, 0, 1, FPeerMobile);
            });
        };
        // The presence and profile of the user, the edits of the entry.
        connect(&FSession, &TClientSession::PresenceChanged, this, [this](const TChangedIds &ids) {
            if (Names(ids, FUserId))
                Run("OnClient_OtherUserLoginStatusChangedExecute", [&] { UpdateData(); });
        });
        connect(&FSession, &TClientSession::OtherUsersChanged, this,
                [this](const TChangedIds &ids) {
                    if (Names(ids, FUserId))
                        Run("OnClient_OtherUserInfoChangedExecute", [&] { UpdateData(); });
                });
        connect(&FSession, &TClientSession::AddressListChanged, this,
                [this](const TChangedIds &ids) {
                    if (Names(ids, FAddrLstItemId))
                        Run("OnClient_ModifyAddrLstItemExecute", [&] { UpdateData(); });
                });
        ChangeBaseTextColor();
    });
}

bool TfrmSMSChat::LoadData(qint32 userId, const QString &mobile)
{
    bool loaded = false;
    Run("LoadData", [&] {
        if (const TOtherUserPtr user = FindUser(userId)) {
            if (user->Mobile.trimmed().isEmpty()) {
                Warn(QString::fromUtf16(NoMobileNotice));
                return;
            }
            FUserId = user->UserId;
            setObjectName(QStringLiteral("frmSMSChat_%1").arg(FUserId));
        } else {
            FUserId = 0;
            FPeerMobile = mobile;
            if (const TAddrLstItemPtr entry = FindAddrLstEntryByMobile(Session(), mobile))
                FAddrLstItemId = entry->NodeId;
            setObjectName(QStringLiteral("frmSMSChat_") + mobile);
        }
        loaded = true;
        UpdateData();
    });
    return loaded;
}

void TfrmSMSChat::UpdateData()
{
    Run("UpdateData", [&] {
        if (FUserId) {
            if (const TOtherUserPtr user = FindUser(FUserId)) {
                const QString name = user->GetShowName(false);
                SetHeader(name, QStringLiteral("(%1)").arg(name), user->Mobile);
            }
            return;
        }
        const TAddrLstItemPtr entry = FindAddrLstEntry(Session(), FAddrLstItemId);
        if (entry) {
            // An edit of the entry's number moves the window to the new one.
            FPeerMobile = entry->Mobile;
            setObjectName(QStringLiteral("frmSMSChat_") + FPeerMobile);
            SetHeader(entry->ActualName,
                      QStringLiteral(u"(%1 - 通讯录联系人)").arg(entry->ActualName), entry->Mobile);
            return;
        }
        SetHeader(FPeerMobile, QStringLiteral(u"(未知联系人)"), FPeerMobile);
    });
}

void TfrmSMSChat::SetHeader(const QString &name, const QString &shownName, const QString &mobile)
{
    FShowName = name;
    setWindowTitle(name);
    FHeaderMobile = mobile;
    FHeaderName = shownName;
    PlaceHeader();
}

void TfrmSMSChat::PlaceHeader()
{
    // One line up to the window's right margin: the number, then the name,
    // each ending in an ellipsis when it does not fit; a long number leaves
    // the name at least half of the line.
    const QPoint at = ToForm(QRect(71, 56, 1, 1)).topLeft();
    const int right = ToForm(QRect(SMSChatClientWidth - 10, 0, 1, 1)).left();
    const QFontMetrics mobileMetrics(FMobile->Font().ToPixelFont());
    const QFontMetrics nameMetrics(FShowNameLabel->Font().ToPixelFont());
    const QString name = TVTRowPainter::OneLine(FHeaderName);
    const int room = right - at.x();
    const int nameNeeds = std::min(nameMetrics.horizontalAdvance(name) + 4, room / 2);
    FMobile->move(at);
    FMobile->SetCaption(mobileMetrics.elidedText(TVTRowPainter::OneLine(FHeaderMobile),
                                                 Qt::ElideRight, room - nameNeeds));
    FShowNameLabel->move(FMobile->geometry().right() + 1, at.y());
    FShowNameLabel->SetCaption(
        nameMetrics.elidedText(name, Qt::ElideRight, std::max(right - FShowNameLabel->x(), 0)));
}

void TfrmSMSChat::OpenPeerView()
{
    Run("lblShowNameClick", [&] {
        IDialogWizard *wizard = Wizard();
        if (!wizard)
            return;
        if (FUserId && FUserId == Session().CurrentUserId())
            wizard->OpenUserProfileForm(QString());
        else if (FAddrLstItemId > 0)
            wizard->OpenViewAddrLstItemForm(FAddrLstItemId);
        else if (FUserId)
            wizard->OpenViewContactForm(FUserId, QString());
    });
}

bool TfrmSMSChat::Matches(const TMsgBoxConversationItem &item) const
{
    if (item.Kind != mbkSMSChatMsg)
        return false;
    if (item.SenderId > 0)
        return item.SenderId == FUserId;
    const auto *sms = dynamic_cast<const TMsgBoxItem_SMSChatMsg *>(&item);
    return !FUserId && sms && !FPeerMobile.trimmed().isEmpty() &&
           sms->Mobile.trimmed() == FPeerMobile.trimmed();
}

bool TfrmSMSChat::TakeMessage(const std::shared_ptr<TMsgBoxConversationItem> &item)
{
    return TakeDelivered(
        "OnClient_DeliverSMSChatMsgExecute", item,
        [this](const TMsgBoxConversationItem &delivered) { return Matches(delivered); }, FShowName);
}

void TfrmSMSChat::TranscriptReady()
{
    LoadChatMsgList();
}

void TfrmSMSChat::LoadChatMsgList()
{
    Run("LoadChatMsgList", [&] {
        TMsgBoxManager *box = Session().MsgBox();
        if (!box)
            return;
        // Newest first: walked from its end, oldest first. A failure part
        // way leaves the items in the box.
        const TMsgBoxManager::TItemList list = box->UnReadList();
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            const auto *item = dynamic_cast<const TMsgBoxConversationItem *>(it->get());
            if (item && Matches(*item))
                ShowReceived(*item, FShowName);
        }
        box->RemoveSMSMsg(FUserId, FPeerMobile);
    });
}

void TfrmSMSChat::Send()
{
    Run("SendMessage", [&] {
        const QString text = InputBox()->GetCodeText();
        if (text.isEmpty())
            return Warn(QString::fromUtf16(EmptySMSNotice));
        const QString number = FHeaderMobile.trimmed();
        if (number.isEmpty())
            return Warn(QString::fromUtf16(NoMobileNotice));
        if (!IsMobileNumber(number))
            return Warn(QString::fromUtf16(BadMobileNotice));
        TChatManager *chat = Session().Chat();
        if (!chat)
            return; // no engine: nothing could leave
        const TDateTime sendTime = ServerNow();
        QString msgId;
        SendOneSMS(chat, FUserId, number, text, sendTime, &msgId);
        Echo(text, msgId, sendTime);
        InputSent();
    });
}

void TfrmSMSChat::ControlsAligned(const TChatLayout &)
{
    const QSize client = ClientSize();
    const int width = client.width() - 4;
    const QRect transcript(2, 89, width, std::max(client.height() - 228, 40));
    const QRect toolBar(2, transcript.bottom() + 1, width, 26);
    const QRect input(2, toolBar.bottom() + 1, width, 80);
    ChatBox()->setGeometry(ToForm(transcript));
    ToolBar()->setGeometry(ToForm(toolBar));
    InputBox()->setGeometry(ToForm(input));
    CloseButton()->setGeometry(
        ToForm(QRect(transcript.right() + 1 - 150, input.bottom() + 6, 70, 22)));
    SendButton()->setGeometry(
        ToForm(QRect(transcript.right() + 1 - 75, input.bottom() + 6, 70, 22)));
    MiddleStrip()->hide();
    FSmsLogs->setGeometry(toolBar.width() - 82, 2, 80, 22);
    FSMSButton->setGeometry(ToForm(QRect(4, 4, 22, 22)));
    FTitle->move(ToForm(QRect(27, 6, 1, 1)).topLeft());
    FReceiverCaption->move(ToForm(QRect(20, 56, 1, 1)).topLeft());
    PlaceHeader();
}

void TfrmSMSChat::ChangeBaseTextColor()
{
    for (TVTLabel *label : {FTitle, FShowNameLabel, FMobile, FReceiverCaption}) {
        if (!label)
            continue;
        FontSpec font = label->Font();
        font.Color = SkinManager().SubTextColor;
        label->SetFont(font);
    }
}

// ---- The open windows.

TSMSChatWindows::TSMSChatWindows(TClientSession &session, TSMSLinks links)
    : FSession(session), FLinks(std::move(links)), FWindows(SMSChatFrmUnit)
{
}

TSMSChatWindows::~TSMSChatWindows()
{
    FWindows.CloseAll();
    if (FNumbersRegistered)
        FSession.Conversations().Close(TConversationKind::SMS, 0, this);
}

TfrmSMSChat *TSMSChatWindows::Find(qint32 userId, const QString &mobile)
{
    for (TfrmSMSChat *form : FWindows.Forms())
        if (userId > 0 ? form->UserId() == userId
                       : form->UserId() == 0 && form->MobileKey() == mobile)
            return form;
    return nullptr;
}

TfrmSMSChat *TSMSChatWindows::Open(qint32 userId, const QString &mobile)
{
    if (TfrmSMSChat *open = Find(userId, mobile)) {
        BringWindowForward(open);
        return open;
    }
    const QList<TfrmSMSChat *> open = FWindows.Forms();
    auto form = std::make_unique<TfrmSMSChat>(FSession, FLinks);
    if (!form->LoadData(userId, mobile))
        return nullptr;
    TfrmSMSChat *window = form.release();
    window->PlaceNew(open.isEmpty() ? nullptr : open.last());
    FWindows.Add(window->UserId(), window);
    if (window->UserId()) {
        QPointer<TfrmSMSChat> guarded(window);
        RegisterConversationWindow(
            FSession.Conversations(), TConversationKind::SMS, window->UserId(), window,
            [guarded](const auto &item) { return guarded && guarded->TakeMessage(item); });
    } else {
        // The windows of numbers share id 0: the number picks the window.
        FSession.Conversations().Open(TConversationKind::SMS, 0, this,
                                      [this](const auto &item) { return DeliverToNumber(item); });
        FNumbersRegistered = true;
        ++FNumberWindows;
        QObject::connect(window, &QObject::destroyed, [this] { NumberWindowGone(); });
    }
    BringWindowForward(window);
    return window;
}

bool TSMSChatWindows::DeliverToNumber(const std::shared_ptr<TMsgBoxConversationItem> &item)
{
    for (TfrmSMSChat *form : FWindows.Forms())
        if (form->UserId() == 0 && item && form->Matches(*item))
            return form->TakeMessage(item);
    return false;
}

void TSMSChatWindows::NumberWindowGone()
{
    // Counted, not listed: the window is half destroyed here.
    if (--FNumberWindows == 0 && std::exchange(FNumbersRegistered, false))
        FSession.Conversations().Close(TConversationKind::SMS, 0, this);
}

void FillSMSSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    auto chats = std::make_shared<TSMSChatWindows>(session, DefaultSMSLinks(session));
    wizardSlots.OpenSMSChatForm = [chats](qint32 userId, const QString &mobile) {
        chats->Open(userId, mobile);
    };
    wizardSlots.CloseAllSMSChatForms = [chats] { chats->CloseAll(); };
    auto many = std::make_shared<TSMSGroupChatWindows>(session, DefaultSMSLinks(session));
    wizardSlots.OpenSMSGroupChatForm = [many](qint32 userId) { many->Open(userId); };
    wizardSlots.CloseAllSMSGroupChatForms = [many] { many->CloseAll(); };
}
