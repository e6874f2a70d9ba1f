#include "SMSGroupChatFrm.h"

#include "ChatRowsView.h"
#include "ChatWarningLine.h"
#include "ClientSession.h"
#include "ConversationWindows.h"
#include "PersonRows.h"
#include "SMSNumbers.h"
#include "SessionReads.h"
#include "VTCore_AddressList.h"
#include "VTCore_Chat.h"
#include "VTCore_MsgBoxItems.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Prompts.h"
#include "VTUI_Resource.h"
#include "VTUI_RichEdit.h"
#include "VTUI_SkinManager.h"
#include "uDialogWizard.h"

#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

QImage FaceImage(const QString &name)
{
    const TBitmapPtr picture = ResourceManager().GetImageByName(name);
    return picture ? *picture : QImage();
}

// A row: the face in its frame from 20 px in, the status mark beside it at
// 48 px, the name after the mark (or at 48 px) and the grey sent count.
constexpr int ReceiverMarkLeft = 48;
constexpr int ReceiverNameAfterMark = 64;

TRowLayout ReceiverRowLayout()
{
    TRowLayout layout;
    layout.Frame = TRowLayout::SmallFrame;
    layout.FaceAt = {20, 2};
    layout.SmallFaceOffset = {2, 2};
    layout.TextLeft = ReceiverMarkLeft;
    layout.Elide = true;
    return layout;
}

// The desktop status shown beside a user: online, away, busy, quiet.
TBitmapPtr StatusMark(const TSMSReceiverInfo &info)
{
    if (info.LoginStatus < 1 || info.LoginStatus > 4)
        return nullptr;
    return ResourceManager().StatusImages[info.LoginStatus - 1];
}

} // namespace

TfrmSMSGroupChat::TfrmSMSGroupChat(TClientSession &session, TSMSLinks links, QWidget *parent)
    : TSMSFormBase(session, std::move(links), {SMSReceiverPageWidth},
                   {SMSGroupClientWidth, SMSGroupClientHeight}, false, SMSGroupChatFrmUnit, parent),
      FReceivers(session)
{
    Run("Create", [&] {
        setObjectName(QStringLiteral("frmSMSGroupChat"));
        FTitle->SetCaption(QStringLiteral(u"手机短信 - 群发"));
        FNotice = new TVTLabel(this);
        FNotice->setObjectName(QStringLiteral("lblNotice"));
        FNotice->SetCaption(
            QStringLiteral(u"请选择接收人或输入接收短信的手机号码,  多个号码之间以逗号或分号隔开"));
        FNotice2 = new TVTLabel(this);
        FNotice2->setObjectName(QStringLiteral("lblNotice2"));
        FNotice2->SetCaption(QStringLiteral(u"对方手机号码:"));
        FMobiles = new TVTEdit(this);
        FMobiles->setObjectName(QStringLiteral("edtMobiles"));
        FMobiles->setMaxLength(240);
        FMobiles->installEventFilter(this);
        BuildReceiverPage();
        connect(&FSession, &TClientSession::PresenceChanged, this,
                [this](const TChangedIds &ids) { PresenceChanged(ids); });
        connect(&FSession, &TClientSession::OtherUsersChanged, this,
                [this](const TChangedIds &) { RefreshReceivers(); });
        connect(&FSession, &TClientSession::ContactsChanged, this,
                [this](const TChangedIds &) { RefreshReceivers(); });
        connect(&FSession, &TClientSession::AddressListChanged, this,
                [this](const TChangedIds &) { RefreshReceivers(); });
        ChangeBaseTextColor();
    });
}

void TfrmSMSGroupChat::BuildReceiverPage()
{
    TVTTabSheet *sheet = Page(0);
    sheet->setObjectName(QStringLiteral("tsMsgReceiverInfo"));
    sheet->SetCaption(QStringLiteral(u"群成员"));
    auto *top = new TVTPanel(sheet);
    top->setObjectName(QStringLiteral("pnlReceivers_Top"));
    top->setFixedHeight(24);
    FReceiverNum = new TVTLabel(top);
    FReceiverNum->setObjectName(QStringLiteral("lblReceiverNum"));
    FReceiverNum->move(4, 5);
    FAddReceiver = new TVTSpeedButton(top);
    FAddReceiver->setObjectName(QStringLiteral("btnAddReceiver"));
    FAddReceiver->setToolTip(QStringLiteral(u"添加接收人"));
    FAddReceiver->SetIcon(PackageIcon(QStringLiteral("Others\\Add.ico")));
    FAddReceiver->OnClick = [this](QObject *) { AddReceivers(); };
    FView = new TChatRowsView(sheet);
    FView->setObjectName(QStringLiteral("zvReceivers"));
    FView->SetRowLayout(ReceiverRowLayout());
    // The selected user's animated face moves on; leaving the list
    // unselects it.
    FView->ClearSelectionOnExit = true;
    FView->OnStepFace = [this](const TListKey &key, bool selected) {
        TListRow *row = FView->Rows().Row(key);
        if (!row || key.Kind != int(TSMSReceiverKind::User))
            return false;
        const auto info = FReceivers.Resolve({TSMSReceiverKind::User, qint32(key.Id)});
        return info && StepRowFace(*row, info->Person, selected);
    };
    FView->OnDrawRow = [this](QPainter &graphics, const TListRow &row, const TZone &,
                              const QRect &rect) {
        if (row.Key.Kind != int(TSMSReceiverKind::User))
            return;
        const auto info = FReceivers.Resolve({TSMSReceiverKind::User, qint32(row.Key.Id)});
        const TBitmapPtr mark = info ? StatusMark(*info) : nullptr;
        if (mark && !mark->isNull())
            graphics.drawImage(
                QRect(rect.x() + ReceiverMarkLeft, rect.y() + (rect.height() - 16) / 2, 16, 16),
                *mark);
    };
    auto *column = qobject_cast<QVBoxLayout *>(sheet->layout());
    column->addWidget(top);
    column->addWidget(FView, 1);

    const auto action = [this](TVTPopupMenu *menu, const QString &caption, const char *name,
                               std::function<void()> execute) {
        QAction *act = menu->addAction(caption);
        act->setObjectName(QLatin1String(name));
        connect(act, &QAction::triggered, this, [this, name, execute] { Run(name, execute); });
        return act;
    };
    FReceiverMenu = new TVTPopupMenu(this);
    FReceiverMenu->setObjectName(QStringLiteral("pmReceivers"));
    FSendMessage = action(FReceiverMenu, QStringLiteral(u"发送即时消息"), "acSendMessage", [this] {
        if (FPopupTarget)
            ChatWithReceiver(*FPopupTarget);
    });
    FSendSMS = action(FReceiverMenu, QStringLiteral(u"发送短信"), "acSendSMS", [this] {
        if (FPopupTarget)
            ChatWithReceiver(*FPopupTarget);
    });
    FReceiverMenu->addSeparator();
    action(FReceiverMenu, QStringLiteral(u"添加接收人"), "acAddReceiver",
           [this] { AddReceivers(); });
    action(FReceiverMenu, QStringLiteral(u"删除接收人"), "acRemoveReceiver",
           [this] { RemoveReceiver(); });
    action(FReceiverMenu, QStringLiteral(u"删除全部接收人"), "acRemoveAllReceiver",
           [this] { RemoveAllReceivers(); });
    FReceiverMenu->addSeparator();
    action(FReceiverMenu, QStringLiteral(u"查看资料"), "acViewReceiverInfo",
           [this] { ViewReceiverInfo(); });
    FClientMenu = new TVTPopupMenu(this);
    FClientMenu->setObjectName(QStringLiteral("pmReceiversClient"));
    action(FClientMenu, QStringLiteral(u"添加接收人"), "acAddReceiver", [this] { AddReceivers(); });
    action(FClientMenu, QStringLiteral(u"删除全部接收人"), "acRemoveAllReceiver",
           [this] { RemoveAllReceivers(); });

    FView->OnActivate = [this](const TListKey &key) {
        Run("zvReceiversDblClickZone", [&] {
            ChatWithReceiver({TSMSReceiverKind(key.Kind), qint32(key.Id)});
        });
    };
    FView->Events.OnZonePopup = [this](TZoneSender, TZone *zone, const TRect &, int x, int y) {
        if (zone)
            Run("zvReceiversZonePopup", [&] {
                SetPopupTarget({TSMSReceiverKind(zone->Data.Kind), qint32(zone->Data.Id)});
                FReceiverMenu->Popup(FView->mapToGlobal(QPoint(x, y)));
            });
    };
    FView->Events.OnClientPopup = [this](TZoneSender, int x, int y) {
        Run("zvReceiversClientPopup",
            [&] { FClientMenu->Popup(FView->mapToGlobal(QPoint(x, y))); });
    };
    RefreshReceivers();
}

bool TfrmSMSGroupChat::LoadData(qint32 userId)
{
    bool loaded = false;
    Run("LoadData", [&] {
        // The own user is no other user: the own name stands for him.
        const TOtherUserPtr user = FindUser(userId);
        const bool own = userId && userId == Session().CurrentUserId();
        if (!user && !own)
            return;
        FUserId = userId;
        FShowName = user ? user->GetShowName(false) : OwnShowName(Session());
        setWindowTitle(FTitle->Caption());
        loaded = true;
    });
    return loaded;
}

bool TfrmSMSGroupChat::TakeMessage(const std::shared_ptr<TMsgBoxConversationItem> &item)
{
    return TakeDelivered(
        "OnClient_DeliverSMSGroupChatMsgExecute", item,
        [this](const TMsgBoxConversationItem &delivered) {
            return delivered.Kind == mbkSMSChatMsg && delivered.SenderId == FUserId;
        },
        FShowName);
}

void TfrmSMSGroupChat::Send()
{
    Run("SendMessage", [&] {
        const QString text = InputBox()->GetCodeText();
        if (text.isEmpty())
            return Warn(QString::fromUtf16(EmptySMSNotice));
        const TTypedNumbers typed = ParseTypedNumbers(FMobiles->Text());
        if (typed.Fault != TTypedNumbersFault::None) {
            Warn(TypedNumbersFaultText(typed), FMobiles);
            if (IsForegroundWindow())
                FMobiles->selectAll();
            return;
        }
        FReceivers.Prune();
        if (typed.Numbers.isEmpty() && FReceivers.Count() == 0)
            return Warn(QString::fromUtf16(NoReceiverNotice));
        TChatManager *chat = Session().Chat();
        if (!chat)
            return;
        const TDateTime sendTime = ServerNow();
        Echo(text, chat->GetNewMsgId(), sendTime);
        for (const QString &number : typed.Numbers) {
            const TOtherUserPtr user = FindUserByMobile(number);
            SendOneSMS(chat, user ? user->UserId : 0, number, text, sendTime);
        }
        if (FReceivers.Count() > 0) {
            bool allQueued = true;
            for (const TSMSReceiver &receiver : FReceivers.Items()) {
                const auto info = FReceivers.Resolve(receiver);
                if (!info)
                    continue;
                const qint32 userId = receiver.Kind == TSMSReceiverKind::User ? receiver.Id : 0;
                allQueued = SendOneSMS(chat, userId, info->Mobile, text, sendTime) && allQueued;
            }
            ++FSentCount;
            if (allQueued)
                ++FQueuedCount;
            RefreshReceivers();
        }
        InputSent();
    });
}

// ---- The receiver list.

void TfrmSMSGroupChat::AddReceivers()
{
    Run("acAddReceiverExecute", [&] {
        IDialogWizard *wizard = Wizard();
        if (!wizard)
            return;
        TPickContactsOptions options;
        options.ExcludeUserIds = FReceivers.Ids(TSMSReceiverKind::User);
        options.ExcludeAddrLstItemIds = FReceivers.Ids(TSMSReceiverKind::Entry);
        options.SMSMode = FLinks.EnableAddressList;
        const std::optional<TPickedContacts> picked = wizard->PickContacts(options);
        if (picked)
            AddPicked(picked->UserIds, picked->AddrLstItemIds);
    });
}

void TfrmSMSGroupChat::AddPicked(const QList<qint32> &userIds, const QList<qint32> &itemIds)
{
    if (!userIds.isEmpty() || !itemIds.isEmpty())
        FSentCount = FQueuedCount = 0;
    FReceivers.Add(userIds, itemIds);
    RefreshReceivers();
}

void TfrmSMSGroupChat::SetPopupTarget(const TSMSReceiver &receiver)
{
    FPopupTarget = receiver;
    FSendMessage->setVisible(receiver.Kind == TSMSReceiverKind::User);
    FSendSMS->setVisible(receiver.Kind == TSMSReceiverKind::Entry);
}

void TfrmSMSGroupChat::RemoveReceiver()
{
    if (!FPopupTarget)
        return;
    const auto info = FReceivers.Resolve(*FPopupTarget);
    const QString name = info ? info->Name : QString();
    if (Prompts().VTMessageBox(QStringLiteral(u"是否删除接收人\"%1\"？").arg(name), mbYesNo,
                               miWarning) != mrYes)
        return;
    FReceivers.Remove(*FPopupTarget);
    FPopupTarget.reset();
    RefreshReceivers();
}

void TfrmSMSGroupChat::RemoveAllReceivers()
{
    if (Prompts().VTMessageBox(QStringLiteral(u"是否删除全部接收人？"), mbYesNo, miWarning) !=
        mrYes)
        return;
    FReceivers.Clear();
    FPopupTarget.reset();
    RefreshReceivers();
}

void TfrmSMSGroupChat::ChatWithReceiver(const TSMSReceiver &receiver)
{
    if (receiver.Kind == TSMSReceiverKind::User && receiver.Id == Session().CurrentUserId()) {
        Prompts().VTMessageBox(QStringLiteral(u"不能与自己对话！"), mbOk, miWarning);
        return;
    }
    IDialogWizard *wizard = Wizard();
    const auto info = FReceivers.Resolve(receiver);
    if (!wizard || !info)
        return;
    if (receiver.Kind == TSMSReceiverKind::Entry)
        wizard->OpenSMSChatForm(0, info->Mobile);
    else
        wizard->OpenChatForm(receiver.Id, false);
}

void TfrmSMSGroupChat::ViewReceiverInfo()
{
    IDialogWizard *wizard = Wizard();
    if (!wizard || !FPopupTarget)
        return;
    if (FPopupTarget->Kind == TSMSReceiverKind::Entry)
        wizard->OpenViewAddrLstItemForm(FPopupTarget->Id);
    else if (FPopupTarget->Id == Session().CurrentUserId())
        wizard->OpenUserProfileForm(QString());
    else
        wizard->OpenViewContactForm(FPopupTarget->Id, QString());
}

void TfrmSMSGroupChat::RefreshReceivers()
{
    Run("RefreshReceivers", [&] {
        FReceivers.Prune();
        if (FPopupTarget && !FReceivers.Contains(*FPopupTarget))
            FPopupTarget.reset();
        std::vector<TListRow> rows;
        for (const TSMSReceiver &receiver : FReceivers.Items()) {
            const auto info = FReceivers.Resolve(receiver);
            TListRow row;
            row.Key = {int(receiver.Kind), receiver.Id};
            row.Text = TVTRowPainter::OneLine(info->Name);
            if (FSentCount > 0)
                row.SubText = QStringLiteral(u"- (成功:%1/%2条)").arg(FQueuedCount).arg(FSentCount);
            const bool user = receiver.Kind == TSMSReceiverKind::User;
            if (user)
                SetRowFace(row, info->Person, info->Online, info->Sex);
            else
                row.Face = FaceImage(QStringLiteral("AddressListView\\User.png"));
            row.SmallFace = !user;
            if (user && StatusMark(*info))
                row.TextLeft = ReceiverNameAfterMark;
            rows.push_back(std::move(row));
        }
        FView->Rows().Reset(std::move(rows));
        FReceiverNum->SetCaption(FReceivers.CountText());
    });
}

void TfrmSMSGroupChat::PresenceChanged(const QList<qint64> &ids)
{
    if (FPresencePending)
        return;
    // An empty report may name anyone.
    const bool listed = ids.isEmpty() || std::any_of(ids.cbegin(), ids.cend(), [this](qint64 id) {
                            return FReceivers.Contains({TSMSReceiverKind::User, qint32(id)});
                        });
    if (!listed)
        return;
    // A burst of reports is taken once, after it: one order and one refresh.
    FPresencePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FPresencePending = false;
            Run("OnClient_OtherUserLoginStatusChangedExecute", [&] {
                FReceivers.Sort();
                RefreshReceivers();
            });
        },
        Qt::QueuedConnection);
}

// ---- The transcript.

void TfrmSMSGroupChat::AddSentNotice()
{
    ChatBox()->AddHtmlLine(ChatWarningLineHtml(ResourceManager().WebBrowserImageFiles.Warning,
                                               QString::fromUtf16(SMSSentNotice)));
}

void TfrmSMSGroupChat::TranscriptReady()
{
    AddSentNotice();
}

void TfrmSMSGroupChat::ClearTranscript()
{
    TSMSFormBase::ClearTranscript();
    AddSentNotice();
}

// ---- Layout and keys.

void TfrmSMSGroupChat::ControlsAligned(const TChatLayout &)
{
    const QSize client = ClientSize();
    const int right = SMSReceiverPageWidth;
    const int width = std::max(client.width() - right - 4, 100);
    const QRect transcript(2, 89, width, std::max(client.height() - 248, 40));
    const QRect toolBar(2, transcript.bottom() + 1, width, 26);
    const QRect input(2, toolBar.bottom() + 1, width, 100);
    ChatBox()->setGeometry(ToForm(transcript));
    ToolBar()->setGeometry(ToForm(toolBar));
    InputBox()->setGeometry(ToForm(input));
    CloseButton()->setGeometry(
        ToForm(QRect(transcript.right() + 1 - 160, input.bottom() + 6, 70, 22)));
    SendButton()->setGeometry(
        ToForm(QRect(transcript.right() + 1 - 85, input.bottom() + 6, 80, 22)));
    MiddleStrip()->hide();
    RightPage()->setGeometry(
        ToForm(QRect(transcript.right() + 1, 89, right, client.height() - 91)));
    RightPage()->show();
    FSMSButton->setGeometry(ToForm(QRect(4, 4, 22, 22)));
    FTitle->move(ToForm(QRect(27, 6, 1, 1)).topLeft());
    FNotice->move(ToForm(QRect(20, 34, 1, 1)).topLeft());
    FNotice2->move(ToForm(QRect(20, 62, 1, 1)).topLeft());
    const int left = FNotice2->x() + FNotice2->width() + 5;
    FMobiles->setGeometry(left, ToForm(QRect(0, 58, 1, 1)).top(),
                          std::max(ToForm(QRect(client.width() - 20, 0, 1, 1)).left() - left, 60),
                          22);
    FAddReceiver->setGeometry(right - 26, 1, 22, 22);
}

void TfrmSMSGroupChat::ChangeBaseTextColor()
{
    for (TVTLabel *label : {FTitle, FNotice, FNotice2}) {
        if (!label)
            continue;
        FontSpec font = label->Font();
        font.Color = SkinManager().SubTextColor;
        label->SetFont(font);
    }
}

bool TfrmSMSGroupChat::eventFilter(QObject *watched, QEvent *event)
{
    // The numbers' edit swallows Enter.
    if (watched == FMobiles && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return TSMSFormBase::eventFilter(watched, event);
}

// ---- The open windows.

TSMSGroupChatWindows::TSMSGroupChatWindows(TClientSession &session, TSMSLinks links)
    : FSession(session), FLinks(std::move(links)), FWindows(SMSGroupChatFrmUnit)
{
}

TfrmSMSGroupChat *TSMSGroupChatWindows::Open(qint32 userId)
{
    return FWindows.Open(userId, [&]() -> TfrmSMSGroupChat * {
        const QList<TfrmSMSGroupChat *> open = FWindows.Forms();
        auto form = std::make_unique<TfrmSMSGroupChat>(FSession, FLinks);
        if (!form->LoadData(userId))
            return nullptr;
        TfrmSMSGroupChat *window = form.release();
        window->PlaceNew(open.isEmpty() ? nullptr : open.last());
        QPointer<TfrmSMSGroupChat> guarded(window);
        RegisterConversationWindow(
            FSession.Conversations(), TConversationKind::SMS, userId, window,
            [guarded](const auto &item) { return guarded && guarded->TakeMessage(item); });
        return window;
    });
}
