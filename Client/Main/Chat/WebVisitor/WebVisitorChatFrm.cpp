#include "WebVisitorChatFrm.h"

#include "BuiltInEmotionsInput.h"
#include "ChatWarningLine.h"
#include "ClientSession.h"
#include "SessionReads.h"
#include "VTBugReport.h"
#include "VTCore_Chat.h"
#include "VTCore_MsgBoxItems.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_WebVisitors.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_Images.h"
#include "VTUI_PageControl.h"
#include "VTUI_Pager.h"
#include "VTUI_Panels.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Prompts.h"
#include "VTUI_Resource.h"
#include "VTUI_RichEdit.h"
#include "VTUI_SkinManager.h"
#include "VTUI_Utils.h"
#include "uDialogWizard.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QUuid>
#include <QVBoxLayout>
#include <utility>

namespace
{

constexpr const char16_t *EmptyMessageText = u"不能发送空消息！";
constexpr const char16_t *RemarkNamePrompt = u"请输入访客备注姓名:";
const QString VisitorPicture = QStringLiteral("WebVisitorImages\\webvisitor_super.png");
// The most a fact label or a header text shows of what the server sent.
constexpr int LongestFact = 256;
constexpr int WheelPixels = 20;

QString TimeOfDay(TDateTime time)
{
    return DateTime::ToQDateTime(time).toString(QStringLiteral("HH:mm:ss"));
}

QString FullTime(TDateTime time)
{
    return time > 0 ? DateTime::ToQDateTime(time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                    : QStringLiteral("---");
}

// One line of at most LongestFact characters: the header texts are single
// lines whatever the browser reported.
QString FactText(const QString &text)
{
    QString line = text.left(LongestFact);
    for (QChar &c : line)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    return line;
}

} // namespace

QString WebVisitorOfflineHintHtml()
{
    return QStringLiteral("<div id=\"") + QLatin1String(WebVisitorOfflineHintId) +
           QStringLiteral(u"\" style=\"margin:0;padding:2px 2px 2px 6px;font-size:9pt;"
                          u"color:#454545\">提示：访客已经离线，您可以给TA留言。</div>");
}

QString WebVisitorClientText(const QString &os, const QString &browser)
{
    return QStringLiteral(u"操作系统: %1  浏览器: %2").arg(FactText(os), FactText(browser));
}

QString WebVisitorSourceText(const QString &url)
{
    return QStringLiteral(u"来自网页: ") + (url.isEmpty() ? QStringLiteral("?") : FactText(url));
}

TWebVisitorChatLinks DefaultWebVisitorChatLinks(TClientSession &)
{
    TWebVisitorChatLinks links;
    links.Form = DefaultChatFormSeams();
    return links;
}

// ---- The window.

TfrmWebVisitorChat::TfrmWebVisitorChat(TClientSession &session, TWebVisitorChatLinks links,
                                       QWidget *parent)
    : TChatFormBase(session, {200, 480}, links.Form, parent), FLinks(std::move(links))
{
    Run("Create", [&] {
        BuildHeader();
        BuildToolBar();
        BuildInfoPage();
        BuildHistoryPage();
        BuildMenus();
        FInput = std::make_unique<TBuiltInEmotionsInput>(FSession, *this, *InputBox());
        ChatBox()->OnInitWebBrowser = [this](QObject *) {
            Run("ChatBoxInitWebBrowser", [&] { TranscriptReady(); });
        };
        ChangeBaseTextColor();
        LoadResources();
    });
}

TfrmWebVisitorChat::~TfrmWebVisitorChat() = default;

void TfrmWebVisitorChat::Run(const char *method, const std::function<void()> &body) const
{
    RunReported(WebVisitorChatFrmUnit, method, body);
}

TWebVisitorManager *TfrmWebVisitorChat::Visitors() const
{
    return FSession.WebVisitors();
}

std::shared_ptr<TWebVisitor> TfrmWebVisitorChat::Visitor() const
{
    const TWebVisitorManager *visitors = Visitors();
    return visitors && FVisitorId ? visitors->FindWebVisitor(FVisitorId) : nullptr;
}

QString TfrmWebVisitorChat::NewMsgId() const
{
    TChatManager *chat = FSession.Chat();
    const QString id = chat ? chat->GetNewMsgId() : QString();
    return id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : id;
}

TDateTime TfrmWebVisitorChat::ServerTime() const
{
    return SessionServerTime(FSession);
}

QString TfrmWebVisitorChat::OwnName() const
{
    return OwnShowName(FSession);
}

QString TfrmWebVisitorChat::InputFontText() const
{
    return FontToString(FInput->Font(), true);
}

// ---- Controls.

void TfrmWebVisitorChat::BuildHeader()
{
    FFace = new TVTImageBox(this);
    FFace->setObjectName(QStringLiteral("imgboxFace"));
    placeDesignChild(FFace, 4, 4, 80, 80);
    FNameLabel = new TVTLabel(this);
    FNameLabel->setObjectName(QStringLiteral("lblShowName"));
    FNameLabel->setCursor(Qt::PointingHandCursor);
    FNameLabel->SetCaption(QStringLiteral(u"访客名称"));
    FontSpec bold = FNameLabel->Font();
    bold.Bold = true;
    FNameLabel->SetFont(bold);
    FNameLabel->OnClick = [this](QObject *) { ChangeRemarkName(); };
    FNameLabel->installEventFilter(this);
}

void TfrmWebVisitorChat::BuildToolBar()
{
    FEmotion = new TVTSpeedButton(ToolBar());
    FEmotion->setObjectName(QStringLiteral("btnEmotion"));
    FEmotion->setToolTip(QStringLiteral(u"聊天表情"));
    FEmotion->setGeometry(3, 2, 22, 22);
    FEmotion->OnClick = [this](QObject *) { ShowEmotionPicker(); };
    FChatLogsButton = new TVTBitBtn(ToolBar());
    FChatLogsButton->setObjectName(QStringLiteral("btnChatLogs"));
    FChatLogsButton->SetCaption(QStringLiteral(u"消息记录"));
    FChatLogsButton->SetHoldDown(true);
    FChatLogsButton->OnClick = [this](QObject *) { ViewChatLogs(FChatLogsButton->Down()); };
}

void TfrmWebVisitorChat::BuildInfoPage()
{
    TVTTabSheet *sheet = Page(vpVisitorInfo);
    sheet->setObjectName(QStringLiteral("tsVisitorInfo"));
    sheet->SetCaption(QStringLiteral(u"访客信息"));
    auto *holder = new QWidget(sheet);
    holder->setObjectName(QStringLiteral("pnlVisitorInfo"));
    sheet->layout()->addWidget(holder);
    const auto label = [holder](const QString &name, const QString &caption, int x, int y) {
        auto *shown = new TVTLabel(holder);
        if (!name.isEmpty())
            shown->setObjectName(name);
        shown->SetCaption(caption);
        shown->SetTransparent(true);
        shown->move(x, y);
        return shown;
    };
    const struct {
        const char16_t *Caption;
        const char *Name;
        const char16_t *Initial;
        int X, Y;
    } facts[] = {
        {u"访客IP:", "lblClientIPAddr", u"0.0.0.0", 7, 16},
        {u"访问次数:", "lblLoginTimes", u"0", 7, 42},
        {u"咨询消息:", "lblSendMsgs", u"0", 7, 68},
        {u"回复消息:", "lblRecvMsgs", u"0", 103, 68},
        {u"首次访问:", "lblCreateTime", u"---", 7, 94},
        {u"最近访问:", "lblLastLoginTime", u"---", 7, 118},
    };
    for (const auto &fact : facts) {
        label(QString(), QString::fromUtf16(fact.Caption), fact.X, fact.Y);
        label(QLatin1String(fact.Name), QString::fromUtf16(fact.Initial), fact.X + 58, fact.Y);
    }
    label(QString(), QStringLiteral(u"填写访客资料:"), 7, 153);
    FRemarkText = new TVTMemo(holder);
    FRemarkText->setObjectName(QStringLiteral("mmRemarkText"));
    FRemarkText->SetWordWrap(true);
    FRemarkText->setGeometry(10, 179, 175, 163);
    FSaveRemark = new TVTButton(holder);
    FSaveRemark->setObjectName(QStringLiteral("btnChangeRemarkText"));
    FSaveRemark->SetCaption(QStringLiteral(u"保存访客资料"));
    FSaveRemark->setGeometry(53, 348, 98, 22);
    FSaveRemark->OnClick = [this](QObject *) { ChangeRemarkText(); };
    // The memo and the button keep to the page's bottom.
    holder->installEventFilter(this);
}

void TfrmWebVisitorChat::BuildHistoryPage()
{
    TVTTabSheet *sheet = Page(vpChatLogs);
    sheet->setObjectName(QStringLiteral("tsChatLogs"));
    sheet->SetCaption(QStringLiteral(u"聊天记录"));
    auto *top = new QWidget(sheet);
    top->setObjectName(QStringLiteral("pnlChatLogs_Top"));
    top->setFixedHeight(28);
    FHistoryTitle = new TVTLabel(top);
    FHistoryTitle->setObjectName(QStringLiteral("lblTitle"));
    FHistoryTitle->SetTransparent(true);
    FHistoryTitle->move(6, 5);
    FHistoryBox = new TVTChatBox(sheet);
    FHistoryBox->setObjectName(QStringLiteral("ChatBox_ChatLogs"));
    // The page lies over the window's picture: a history page is plain white.
    FHistoryBox->AutoScrollToEnd = false;
    FHistoryBox->SetTransparent(false);
    FPager = new TVTPagerBar(sheet);
    FPager->setObjectName(QStringLiteral("pnlRight_Bottom"));
    FPager->Pager().PageSize = PageSize;
    FPager->Load = [this] { GetChatLogs(); };
    auto *layout = static_cast<QVBoxLayout *>(sheet->layout());
    layout->addWidget(top);
    layout->addWidget(FHistoryBox, 1);
    layout->addWidget(FPager);
    for (TVTChatBox *box : {ChatBox(), FHistoryBox}) {
        box->WaitingImagePath = ResourceManager().WebBrowserImageFiles.WaitingImage;
        box->WaitingFilePath = ResourceManager().WebBrowserImageFiles.WaitingFile;
    }
    FHistoryBox->InitWebBrowser();
}

void TfrmWebVisitorChat::BuildMenus()
{
    const auto menuOf = [this](const char *name) {
        auto *menu = new TVTPopupMenu(this);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    const auto item = [this](TVTPopupMenu *menu, const char *name, const char16_t *caption,
                             auto action) {
        QAction *added = menu->addAction(QString::fromUtf16(caption));
        added->setObjectName(QLatin1String(name));
        connect(added, &QAction::triggered, this, action);
        return added;
    };
    FChatBoxMenu = menuOf("pmChatBox");
    TVTChatBox *box = ChatBox();
    item(FChatBoxMenu, "acChatBox_Copy", u"复制", [box] { box->Copy(); });
    item(FChatBoxMenu, "acChatBox_SelectAll", u"全选", [box] { box->SelectAll(); });
    item(FChatBoxMenu, "acChatBox_Clear", u"清屏", [this, box] {
        Run("acChatBox_ClearExecute", [&] {
            box->ClearChatItems();
            AddChatBoxHtml_Warning(*box);
        });
    });
    box->OnPopupMenu = [this](QObject *) { FChatBoxMenu->Popup(QCursor::pos()); };

    auto *input = menuOf("pmInputBox");
    TVTRichEdit *edit = InputBox();
    item(input, "acInputBox_Copy", u"复制", [edit] { edit->copy(); });
    item(input, "acInputBox_Paste", u"粘贴", [edit] { edit->paste(); });
    item(input, "acInputBox_SelectAll", u"全选", [edit] { edit->selectAll(); });
    item(input, "acInputBox_Clear", u"清空", [edit] { edit->clear(); });
    edit->OnPopupContextMenu = [this, input, edit](QObject *) {
        Run("edtInputBoxPopupContextMenu", [&] {
            const QMimeData *clip = QApplication::clipboard()->mimeData();
            for (QAction *action : input->actions()) {
                if (action->objectName() == u"acInputBox_Copy")
                    action->setVisible(edit->ContentSelected());
                else if (action->objectName() == u"acInputBox_Paste")
                    action->setVisible(clip && !clip->formats().isEmpty());
            }
            input->Popup(QCursor::pos());
        });
    };
}

void TfrmWebVisitorChat::BindSession()
{
    const auto mine = [this](qint32 visitorId) { return visitorId == FVisitorId; };
    connect(&FSession, &TClientSession::WebVisitorSessionBegan, this, [this, mine](qint32 id) {
        if (mine(id))
            Run("OnClient_BeginWebVisitorSessionExecute", [&] {
                UpdateData();
                DelChatBoxHtml_OfflineHint();
            });
    });
    connect(&FSession, &TClientSession::WebVisitorSessionEnded, this, [this, mine](qint32 id) {
        if (mine(id))
            Run("OnClient_EndWebVisitorSessionExecute", [&] {
                UpdateData();
                AddChatBoxHtml_OfflineHint();
            });
    });
    connect(&FSession, &TClientSession::WebVisitorRecentMessage, this,
            [this](const TWebVisitorMessage *message) {
                if (message && message->VisitorId == FVisitorId)
                    Run("OnClient_GetRecentWebVisitorMessageExecute",
                        [&] { RecentMessage(*message); });
            });
    connect(&FSession, &TClientSession::WebVisitorRecentMessagesEnd, this, [this, mine](qint32 id) {
        if (mine(id))
            Run("OnClient_AfterGetRecentWebVisitorMessagesExecute", [&] {
                if (FIsActive == 0)
                    AddChatBoxHtml_OfflineHint();
            });
    });
    connect(&FSession, &TClientSession::WebVisitorHistoryMessage, this,
            [this](const TWebVisitorMessage *message, qint32 maxPageIndex) {
                if (message && message->VisitorId == FVisitorId)
                    Run("OnClient_GetWebVisitorMessageExecute",
                        [&] { HistoryMessage(*message, maxPageIndex); });
            });
    connect(&FSession, &TClientSession::WebVisitorHistoryPageEnd, this,
            [this, mine](qint32 id, int count) {
                if (mine(id))
                    Run("OnClient_AfterGetWebVisitorMessagesExecute",
                        [&] { HistoryPageEnd(count); });
            });
    for (auto signal :
         {&TClientSession::WebVisitorRenamed, &TClientSession::WebVisitorRemarkChanged})
        connect(&FSession, signal, this, [this, mine](qint32 id) {
            if (mine(id))
                Run("OnClient_ChangeWebVisitorRemarkExecute", [&] { UpdateData(); });
        });
}

// ---- Data.

bool TfrmWebVisitorChat::LoadData(qint32 visitorId)
{
    bool loaded = false;
    Run("LoadData", [&] {
        const TWebVisitorManager *visitors = Visitors();
        const TWebVisitorPtr visitor = visitors ? visitors->FindWebVisitor(visitorId) : nullptr;
        if (!visitor || FVisitorId)
            return;
        FVisitorId = visitorId;
        setObjectName(QStringLiteral("frmWebVisitorChat_") + QString::number(visitorId));
        Fill(*visitor);
        BindSession();
        UpdateImgBoxFace();
        ChatBox()->InitWebBrowser();
        loaded = true;
    });
    return loaded;
}

void TfrmWebVisitorChat::UpdateData()
{
    Run("UpdateData", [&] {
        if (const TWebVisitorPtr visitor = Visitor()) {
            Fill(*visitor);
            UpdateImgBoxFace();
        }
    });
}

void TfrmWebVisitorChat::Fill(const TWebVisitor &visitor)
{
    FSrcUrl = visitor.SrcUrl;
    FClientOS = visitor.ClientOS;
    FWebBrowser = visitor.WebBrowser;
    FIsActive = visitor.IsActive;
    FShowName = FactText(GetWebVisitorShowName(visitor));
    setWindowTitle(FShowName);
    FNameLabel->SetCaption(FShowName);
    FNameLabel->adjustSize();
    FHistoryTitle->SetCaption(QStringLiteral(u"你与 \"") + FShowName +
                              QStringLiteral(u"\" 的聊天记录"));
    SetFact("lblClientIPAddr", FactText(visitor.ClientIPAddr));
    SetFact("lblSendMsgs", QString::number(visitor.SendMsgCount));
    SetFact("lblRecvMsgs", QString::number(visitor.RecvMsgCount));
    SetFact("lblLoginTimes", QString::number(visitor.LoginTimes));
    SetFact("lblLastLoginTime", FullTime(visitor.LastLoginTime));
    SetFact("lblCreateTime", FullTime(visitor.CreateTime));
    FRemarkText->SetText(visitor.RemarkText.left(TWebVisitorManager::MaxRemarkTextLength));
    update();
}

TVTLabel *TfrmWebVisitorChat::FactLabel(const QString &name) const
{
    return findChild<TVTLabel *>(name);
}

void TfrmWebVisitorChat::SetFact(const char *name, const QString &text)
{
    if (TVTLabel *label = FactLabel(QLatin1String(name))) {
        label->SetCaption(text);
        label->adjustSize();
    }
}

void TfrmWebVisitorChat::AddToFact(const char *name, int delta)
{
    if (TVTLabel *label = FactLabel(QLatin1String(name)))
        SetFact(name, QString::number(label->Caption().toInt() + delta));
}

void TfrmWebVisitorChat::UpdateImgBoxFace()
{
    if (!FFace->HasImage())
        if (TBitmapPtr face = ResourceManager().GetImageByName(VisitorPicture))
            FFace->LoadFromGPImage(
                face->scaled(80, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation), false);
    const bool loggedIn = FSession.Logined();
    FFace->SetGrayed(!loggedIn || FIsActive == 0);
}

// ---- The transcript.

void TfrmWebVisitorChat::TranscriptReady()
{
    AddChatBoxHtml_Warning(*ChatBox());
    if (TWebVisitorManager *visitors = Visitors())
        visitors->GetRecentWebVisitorMessage(FVisitorId);
}

void TfrmWebVisitorChat::RecentMessage(const TWebVisitorMessage &message)
{
    const QString sender = message.SenderIsVisitor == 1 ? FShowName : OwnName();
    ChatBox()->AddRecvWebVisitorMessage(sender, TimeOfDay(message.CreateTime), NewMsgId(),
                                        message.Content, InputFontText(), true);
}

void TfrmWebVisitorChat::AddChatBoxHtml_OfflineHint()
{
    Run("AddChatBoxHtml_OfflineHint", [&] {
        if (FOfflineHintAdded)
            return;
        FOfflineHintAdded = true;
        if (!ChatBox()->FindHtmlObj(QLatin1String(WebVisitorOfflineHintId)))
            ChatBox()->AddHtmlLine(WebVisitorOfflineHintHtml());
    });
}

void TfrmWebVisitorChat::DelChatBoxHtml_OfflineHint()
{
    Run("DelChatBoxHtml_OfflineHint", [&] {
        if (!FOfflineHintAdded)
            return;
        ChatBox()->RemoveHtmlObjParent(QLatin1String(WebVisitorOfflineHintId));
        FOfflineHintAdded = false;
    });
}

// ---- Sending and receiving.

void TfrmWebVisitorChat::SendMessage()
{
    Run("SendMessage", [&] {
        TVTRichEdit &input = *InputBox();
        const QString content = input.GetCodeText();
        if (content.isEmpty()) {
            Prompts().VTMessageBox(QString::fromUtf16(EmptyMessageText), mbOk, miWarning);
            input.setFocus();
            return;
        }
        const QString msgId = NewMsgId();
        const TDateTime now = ServerTime();
        ChatBox()->AddSendWebVisitorMessage(OwnName(), TimeOfDay(now), msgId, content,
                                            InputFontText(), false);
        if (TWebVisitorManager *visitors = Visitors())
            visitors->MessageToWebVisitor(FVisitorId, content, now);
        input.clear();
        if (IsForegroundWindow())
            input.setFocus();
        AddToFact("lblRecvMsgs", 1);
    });
}

bool TfrmWebVisitorChat::TakeMessage(const std::shared_ptr<TMsgBoxConversationItem> &item)
{
    bool taken = false;
    Run("OnClient_MessageFromWebVisitorExecute", [&] {
        if (!item || item->Kind != mbkWebVisitorMsg)
            return;
        ChatBox()->AddRecvWebVisitorMessage(FShowName, TimeOfDay(item->SendTime), NewMsgId(),
                                            item->Content, InputFontText(), false);
        AddToFact("lblSendMsgs", 1);
        if (!IsForegroundWindow()) {
            ++FFlashCount;
            FlashWindow();
            FlashShadow();
        }
        taken = true;
    });
    return taken;
}

// ---- Remarks.

void TfrmWebVisitorChat::ChangeRemarkName()
{
    Run("lblShowNameClick", [&] {
        const TWebVisitorPtr visitor = Visitor();
        if (!visitor)
            return;
        QString typed;
        if (!Prompts().ShowInputBox(QGuiApplication::applicationDisplayName(),
                                    QString::fromUtf16(RemarkNamePrompt), visitor->RemarkName,
                                    typed, TWebVisitorManager::MaxRemarkNameLength))
            return;
        if (TWebVisitorManager *visitors = Visitors())
            visitors->ChangeWebVisitorRemarkName(FVisitorId, typed);
    });
}

void TfrmWebVisitorChat::ChangeRemarkText()
{
    Run("btnChangeRemarkTextClick", [&] {
        if (TWebVisitorManager *visitors = Visitors())
            visitors->ChangeWebVisitorRemarkText(FVisitorId, FRemarkText->Text());
    });
}

void TfrmWebVisitorChat::ShowEmotionPicker()
{
    Run("btnEmotionClick", [&] {
        FInput->ShowEmotionPicker(*FEmotion, [this](const std::function<void()> &body) {
            Run("OnSelEmotionFormChange", body);
        });
    });
}

// ---- The server's history.

void TfrmWebVisitorChat::ViewChatLogs(bool show)
{
    Run("acViewChatLogsExecute", [&] {
        if (show) {
            GetChatLogs();
            ChangeRightActivePage(vpChatLogs);
        } else {
            CloseRightPage(vpChatLogs);
        }
    });
}

void TfrmWebVisitorChat::GetChatLogs()
{
    Run("GetChatLogs", [&] {
        FHistoryTitle->SetCaption(QStringLiteral(u"你与 \"") + FShowName +
                                  QStringLiteral(u"\" 的聊天记录"));
        FHistoryBox->ClearChatItems();
        FPager->ShowCleared();
        if (TWebVisitorManager *visitors = Visitors())
            visitors->GetWebVisitorMessages(FVisitorId, PageSize, FPager->Pager().ReadIndex());
    });
}

void TfrmWebVisitorChat::HistoryMessage(const TWebVisitorMessage &message, qint32 maxPageIndex)
{
    FPager->Pager().Loaded(maxPageIndex);
    const QString time = TimeOfDay(message.CreateTime);
    if (message.SenderIsVisitor == 1)
        FHistoryBox->AddRecvMessage(FShowName, 0, QString(), time, NewMsgId(), message.Content,
                                    InputFontText(), false, QString(), false, false);
    else
        FHistoryBox->AddSendMessage(OwnName(), 0, QString(), time, NewMsgId(), message.Content,
                                    InputFontText(), false, QString(), false, false);
}

void TfrmWebVisitorChat::HistoryPageEnd(int count)
{
    FPager->Shown(count <= 0);
}

// ---- Layout and painting.

void TfrmWebVisitorChat::ControlsAligned(const TChatLayout &layout)
{
    if (!FChatLogsButton)
        return;
    FChatLogsButton->setGeometry(layout.ToolBar.width() - 92, 2, 90, 22);
    if (FNameLabel)
        placeDesignChild(FNameLabel, 89, 6, std::max(FNameLabel->TextSize().width() + 4, 20),
                         FNameLabel->TextSize().height() + 2);
}

std::vector<TWheelArea> TfrmWebVisitorChat::WheelAreas() const
{
    if (!FHistoryBox || !FHistoryBox->isVisible())
        return {};
    const QRect box(FHistoryBox->mapTo(this, QPoint(0, 0)), FHistoryBox->size());
    return {{QRect(FromForm(box.topLeft()), box.size()), WheelPixels}};
}

void TfrmWebVisitorChat::ScrollWheelArea(int area, bool down)
{
    if (area != 0)
        return;
    if (down)
        FHistoryBox->WebBrowserScrollDown(WheelPixels);
    else
        FHistoryBox->WebBrowserScrollUp(WheelPixels);
}

void TfrmWebVisitorChat::RightPageClosed(int page)
{
    if (page == vpChatLogs)
        FChatLogsButton->SetDown(false);
}

void TfrmWebVisitorChat::ChangeBaseTextColor()
{
    if (!FNameLabel)
        return;
    FontSpec font = FNameLabel->Font();
    font.Color = SkinManager().SubTextColor;
    FNameLabel->SetFont(font);
}

void TfrmWebVisitorChat::DrawCustomClient(QPainter &graphics, const QRect &client,
                                          const QRect &whole)
{
    TChatFormBase::DrawCustomClient(graphics, client, whole);
    graphics.save();
    graphics.setFont(font());
    graphics.setPen(ColorToQColor(SkinManager().SubTextColor));
    const int width = std::max(ClientSize().width() - 100, 0);
    const QFontMetrics metrics(font());
    graphics.drawText(
        ToForm(QRect(88, 24, width, 20)), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        metrics.elidedText(WebVisitorClientText(FClientOS, FWebBrowser), Qt::ElideRight, width));
    graphics.drawText(ToForm(QRect(88, 42, width, 60)),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere,
                      WebVisitorSourceText(FSrcUrl));
    graphics.restore();
}

void TfrmWebVisitorChat::LoadResources()
{
    TChatFormBase::LoadResources();
    if (!FEmotion)
        return; // the base form's first loading, before the controls
    const QString bar = QStringLiteral("BaseChatForm\\InputToolBar\\");
    FEmotion->SetIcon(PackageIcon(bar + QStringLiteral("Emotion.ico")));
    FEmotion->SetDisabledIcon(PackageIcon(bar + QStringLiteral("DisabledEmotion.ico")));
    FChatLogsButton->SetIcon(PackageIcon(bar + QStringLiteral("ChatLogs.ico")));
}

bool TfrmWebVisitorChat::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FNameLabel &&
        (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        FontSpec font = FNameLabel->Font();
        font.Underline = event->type() == QEvent::Enter;
        FNameLabel->SetFont(font);
        return false;
    }
    if (FRemarkText && watched == FRemarkText->parentWidget() && event->type() == QEvent::Resize) {
        // The memo and its button keep to the page's bottom.
        const int height = FRemarkText->parentWidget()->height();
        FRemarkText->setGeometry(10, 179, 175, std::max(height - 179 - 34, 40));
        FSaveRemark->move(53, std::max(height - 28, 179 + 40 + 6));
        return false;
    }
    return TChatFormBase::eventFilter(watched, event);
}

// ---- The open windows.

TWebVisitorChatWindows::TWebVisitorChatWindows(TClientSession &session, TWebVisitorChatLinks links)
    : FSession(session), FLinks(std::move(links)),
      FWindows(WebVisitorChatFrmUnit, session.Conversations(), TConversationKind::WebVisitor,
               [](TfrmWebVisitorChat &form, const std::shared_ptr<TMsgBoxConversationItem> &item) {
                   return form.TakeMessage(item);
               })
{
}

TfrmWebVisitorChat *TWebVisitorChatWindows::Open(qint32 visitorId)
{
    if (FWindows.Find(visitorId))
        return FWindows.Open(visitorId, {});
    return FWindows.Open(visitorId, [&]() -> TfrmWebVisitorChat * {
        TfrmWebVisitorChat *last = FWindows.Last();
        auto form = std::make_unique<TfrmWebVisitorChat>(FSession, FLinks);
        if (!form->LoadData(visitorId))
            return nullptr;
        form->SetDesignClientSize(ChatMetrics::FirstClient.width(),
                                  ChatMetrics::FirstClient.height());
        PlaceNewWindow(*form, FLinks.Form, last);
        return form.release();
    });
}

void FillWebVisitorChatSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    auto windows =
        std::make_shared<TWebVisitorChatWindows>(session, DefaultWebVisitorChatLinks(session));
    wizardSlots.OpenWebVisitorChatForm = [windows](qint32 visitorId) { windows->Open(visitorId); };
    wizardSlots.CloseWebVisitorChatForm = [windows](qint32 visitorId) {
        windows->Close(visitorId);
    };
    wizardSlots.CloseAllWebVisitorChatForms = [windows] { windows->CloseAll(); };
}
