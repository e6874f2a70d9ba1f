#include "GroupChatFrm.h"

#include "ChatRowsView.h"
#include "ClientSession.h"
#include "DateTime.h"
#include "GroupChatActions.h"
#include "GroupChatMenus.h"
#include "GroupChatSlots.h"
#include "GroupChatUnread.h"
#include "GroupMemberList.h"
#include "GroupShareFilesPage.h"
#include "VTBugReport.h"
#include "VTCore_Groups.h"
#include "VTCore_MsgBox.h"
#include "VTCore_Rooms.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Images.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"
#include "VTUI_Resource.h"
#include "VTUI_Services.h"
#include "VTUI_SkinManager.h"
#include "uDialogWizard.h"

#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <utility>

namespace
{

// The title label of the history page and the member count above the list.
constexpr int HeaderHeight = 24;
// The longest text a caption or label takes from the server.
constexpr int LongestCaption = 256;

} // namespace

QString OneLine(const QString &text)
{
    QString line = text.left(4 * LongestCaption);
    for (QChar &c : line)
        if (c == u'\r' || c == u'\n' || c == u'\t' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    return line;
}

QString GroupHistoryTitle(const QString &word, const QString &name)
{
    return word + QStringLiteral(" \"") + name + QStringLiteral(u"\" 的聊天记录");
}

const TGroupChatTexts &TGroupSide::Texts()
{
    static const TGroupChatTexts texts{
        "GroupChatFrm",
        "frmGroupChat_",
        QStringLiteral(u"群"),
        QStringLiteral(u"群的名称"),
        QStringLiteral(u"群共享文件"),
        QStringLiteral(u"群成员"),
        QStringLiteral(u"群成员(%1/%2)"),
        QStringLiteral(u"退出群组"),
        QStringLiteral(u"添加群成员"),
        QStringLiteral("GroupChatForm\\"),
        QStringLiteral("AddGroupMember"),
        QStringLiteral("ExitGroup"),
        QStringLiteral("tsGroupInfo"),
        QStringLiteral("btnAddGroupMember"),
        QStringLiteral("btnExitGroup"),
    };
    return texts;
}

const TGroupChatTexts &TRoomSide::Texts()
{
    static const TGroupChatTexts texts{
        "RoomChatFrm",
        "frmRoomChat_",
        QStringLiteral(u"讨论组"),
        QStringLiteral(u"讨论组的名称"),
        QStringLiteral(u"讨论组共享文件"),
        QStringLiteral(u"讨论组成员"),
        QStringLiteral(u"讨论组成员(%1/%2)"),
        QStringLiteral(u"退出讨论组"),
        QStringLiteral(u"添加讨论组成员"),
        QStringLiteral("RoomChatForm\\"),
        QStringLiteral("AddRoomMember"),
        QStringLiteral("ExitRoom"),
        QStringLiteral("tsRoomInfo"),
        QStringLiteral("btnAddRoomMember"),
        QStringLiteral("btnExitRoom"),
    };
    return texts;
}

TGroupChatLinks DefaultGroupChatLinks(TClientSession &session)
{
    TGroupChatLinks links;
    links.Form = DefaultChatFormSeams();
    links.History = DefaultGroupHistoryLinks(session);
    return links;
}

// ---- The window.

template <class Side>
TGroupChatForm<Side>::TGroupChatForm(TClientSession &session, TGroupChatLinks links,
                                     QWidget *parent)
    : TChatFormBase(session, {200, 480, 480}, links.Form, parent), FLinks(std::move(links))
{
    Run("Create", [&] { BuildControls(); });
}

template <class Side> TGroupChatForm<Side>::~TGroupChatForm()
{
    // The conversation watches this window's events: it goes while the
    // window is still whole.
    delete std::exchange(FTalk, nullptr);
}

template <class Side>
void TGroupChatForm<Side>::Run(const char *method, const std::function<void()> &body) const
{
    RunReported(Side::Texts().Unit, method, body);
}

template <class Side> typename Side::TManager *TGroupChatForm<Side>::Manager() const
{
    if constexpr (Side::Room)
        return FSession.Rooms();
    else
        return FSession.Groups();
}

template <class Side> TChatRowsView *TGroupChatForm<Side>::MemberList() const
{
    return FMembers->View();
}

template <class Side> TVTLabel *TGroupChatForm<Side>::MemberCountLabel() const
{
    return FMembers->CountLabel();
}

template <class Side> IDialogWizard *TGroupChatForm<Side>::Wizard() const
{
    return FLinks.Wizard ? FLinks.Wizard : DialogWizard();
}

template <class Side> void TGroupChatForm<Side>::BuildControls()
{
    const TGroupChatTexts &texts = Side::Texts();
    FFace = new TVTImageBox(this);
    FFace->setObjectName(QStringLiteral("imgboxFace"));
    placeDesignChild(FFace, 4, 4, 80, 80);
    FNameLabel = new TVTLabel(this);
    FNameLabel->setObjectName(QStringLiteral("lblShowName"));
    FNameLabel->SetAutoSize(false);
    FontSpec bold = FNameLabel->Font();
    bold.Bold = true;
    FNameLabel->SetFont(bold);
    FNameLabel->SetCaption(texts.DefaultName);
    // In the skin's text colour from the start, not only after a change of
    // skin: it stands on the theme's picture.
    ChangeBaseTextColor();

    const auto topButton = [this](const QString &name, const QString &hint) {
        auto *button = new TVTSpeedButton(this);
        button->setObjectName(name);
        button->setToolTip(hint);
        button->SetIconWidth(32);
        button->SetIconHeight(32);
        return button;
    };
    FAddMember = topButton(texts.AddMemberButtonName, texts.AddMemberHint);
    FAddMember->OnClick = [this](QObject *) {
        Run("btnAddGroupMemberClick", [&] { FMembers->btnAddGroupMemberClick(); });
    };
    FShareFilesButton = new TVTDropDownButton(this);
    FShareFilesButton->setObjectName(QStringLiteral("btnShareFiles"));
    FShareFilesButton->setToolTip(texts.ShareFilesHint);
    FShareFilesButton->SetHoldDown(true);
    FShareFilesButton->SetIconWidth(32);
    FShareFilesButton->SetIconHeight(32);
    FShareFilesButton->OnClick = [this](QObject *) {
        if (FShareFilesButton->MouseInArrow()) {
            if (FMenus)
                Run("btnShareFilesClick", [&] { FMenus->PopUpShareFilesMenu(*FShareFilesButton); });
            return;
        }
        Run("acViewShareFilesExecute", [&] {
            TogglePage(gcpShareFiles, FShareFilesButton->Down());
            if (FShareFilesButton->Down() && FSharePage) {
                // The page opens on the shelf's list, whichever sheet was
                // left showing.
                FSharePage->SetActiveSheet(TGroupShareFilesPage::ssFiles);
                FSharePage->Refresh();
            }
        });
    };
    // Sending SMS from these windows is not offered.
    FSMS = topButton(QStringLiteral("btnSMS"), QStringLiteral(u"群发短信"));
    FSMS->hide();
    FExit = topButton(texts.ExitButtonName, texts.ExitHint);
    int left = 89;
    for (const auto &[button, width] :
         {std::pair<QWidget *, int>{FAddMember, 52}, {FShareFilesButton, 52}, {FExit, 40}}) {
        placeDesignChild(button, left, 46, width, 36);
        left += width + 2;
    }

    const auto toolButton = [this](const char *name, const QString &hint) {
        auto *button = new TVTSpeedButton(ToolBar());
        button->setObjectName(QLatin1String(name));
        button->setToolTip(hint);
        FToolButtons.push_back(button);
        return button;
    };
    toolButton("btnFont", QStringLiteral(u"聊天字体"));
    toolButton("btnEmotion", QStringLiteral(u"聊天表情"));
    toolButton("btnInsertImages", QStringLiteral(u"插入图片"));
    toolButton("btnInsertFiles", QStringLiteral(u"上传文件"));
    int x = 3;
    for (TVTSpeedButton *button : FToolButtons) {
        button->setGeometry(x, 2, 22, 22);
        x += 22 + 4;
    }
    FSnapScreen = new TVTDropDownButton(ToolBar());
    FSnapScreen->setObjectName(QStringLiteral("btnSnapScreen"));
    FSnapScreen->setToolTip(QStringLiteral(u"屏幕截图"));
    FSnapScreen->setGeometry(x, 2, 35, 22);
    x += 35 + 4;
    FImportant = new TVTSpeedButton(ToolBar());
    FImportant->setObjectName(QStringLiteral("btnImportant"));
    FImportant->setToolTip(QStringLiteral(u"加注为重要信息"));
    FImportant->SetHoldDown(true);
    FImportant->setGeometry(x, 2, 22, 22);
    FChatLogsButton =
        AddChatLogsButton(Side::Texts().Unit, gcpChatLogs, [this] { FHistory->Open(); });

    TVTTabSheet *members = Page(gcpMembers);
    members->setObjectName(texts.InfoSheetName);
    members->SetCaption(texts.MembersTab);
    FNoticeBox = new TGroupNoticeBox(GroupNoticeLabel(Side::Room), members);
    members->layout()->addWidget(FNoticeBox);
    TMemberListLinks memberLinks;
    memberLinks.Room = Side::Room;
    memberLinks.Id = FId;
    memberLinks.Wizard = FLinks.Wizard;
    FMembers = new TGroupMemberPage(FSession, std::move(memberLinks), members);
    FMembers->setObjectName(QStringLiteral("pnlMembers"));
    members->layout()->addWidget(FMembers);

    TVTTabSheet *files = Page(gcpShareFiles);
    files->setObjectName(QStringLiteral("tsShareFiles"));
    files->SetCaption(QStringLiteral(u"共享文件"));

    TVTTabSheet *logs = Page(gcpChatLogs);
    logs->setObjectName(QStringLiteral("tsChatLogs"));
    logs->SetCaption(QStringLiteral(u"消息记录"));
    FHistoryTitle = new TVTLabel(logs);
    FHistoryTitle->setObjectName(QStringLiteral("lblChatLogsTitle"));
    FHistoryTitle->setFixedHeight(HeaderHeight);
    BuildHistoryPage(logs);
    LoadResources();
    BuildTalk();
    BuildActions();
}

template <class Side> void TGroupChatForm<Side>::BuildHistoryPage(TVTTabSheet *sheet)
{
    TGroupHistoryLinks links = FLinks.History;
    links.Room = Side::Room;
    links.Id = FId;
    links.OpenMessageManager = [this] {
        if (IDialogWizard *wizard = Wizard())
            wizard->OpenMsgMngForm(0, Side::Room ? 0 : FId, Side::Room ? FId : 0, 0, QString());
    };
    links.Run = [this](const char *method, const std::function<void()> &body) {
        Run(method, body);
    };
    FHistory = new TGroupHistoryPage(FSession, std::move(links), FHistoryTitle, sheet);
    sheet->layout()->addWidget(FHistory);
}

template <class Side> void TGroupChatForm<Side>::BuildActions()
{
    BindGroupStripActions(*this, {Side::Texts().ExitButtonName, [this] { ViewInfo(false); },
                                  [this] { ExitRecord(); }});
    for (const auto signal : {&TClientSession::LoggedIn, &TClientSession::LoggedOut})
        QObject::connect(&FSession, signal, this,
                         [this] { Run("UpdateImgBoxFace", [&] { RefreshFace(); }); });
}

template <class Side> void TGroupChatForm<Side>::ViewInfo(bool settings)
{
    Run(settings ? "acGroupSettingExecute" : "acViewGroupInfoExecute", [&] {
        if (IDialogWizard *wizard = Wizard())
            OpenGroupManagement(*wizard, Side::Room, FId, settings);
    });
}

template <class Side> void TGroupChatForm<Side>::ExitRecord()
{
    Run("acExitGroupExecute", [&] {
        TManager *manager = Manager();
        const std::optional<TGroupChatCopy> record =
            manager ? ReadGroupChat(*manager, FId) : std::nullopt;
        TGroupExit exit;
        exit.Room = Side::Room;
        exit.Held = record.has_value();
        exit.OwnerId = record ? record->OwnerId : 0;
        exit.SelfId = FSession.CurrentUserId();
        exit.Name = record ? OneLine(record->Name).left(LongestCaption) : QString();
        const TGroupExitRequest request = AskGroupExit(exit);
        if (request == TGroupExitRequest::None || !manager)
            return;
        if constexpr (Side::Room) {
            if (request == TGroupExitRequest::Remove)
                manager->RemoveRoom(FId);
            else
                manager->ExitRoom(FId);
        } else {
            if (request == TGroupExitRequest::Remove)
                manager->RemoveGroup(FId);
            else
                manager->ExitGroup(FId);
        }
    });
}

template <class Side> void TGroupChatForm<Side>::BuildTalk()
{
    TGroupTalkRecord record;
    record.Room = Side::Room;
    record.Unit = Side::Texts().Unit;
    record.Id = FId;
    TGroupTalkLinks links = FLinks.Talk;
    if (!links.Wizard)
        links.Wizard = FLinks.Wizard;
    FTalk = new TGroupChatTalk(FSession, *this, std::move(record), std::move(links));
}

template <class Side> void TGroupChatForm<Side>::Send()
{
    if (FTalk)
        FTalk->Send();
}

template <class Side> void TGroupChatForm<Side>::LoadResources()
{
    TChatFormBase::LoadResources();
    if (!FAddMember)
        return; // the base form's first loading, before the controls
    const TGroupChatTexts &texts = Side::Texts();
    const auto icons = [](auto *button, const QString &folder, const QString &name) {
        button->SetIcon(PackageIcon(folder + name + QStringLiteral(".ico")));
        button->SetDisabledIcon(
            PackageIcon(folder + QStringLiteral("Disabled") + name + QStringLiteral(".ico")));
    };
    icons(FAddMember, texts.IconFolder, texts.AddMemberIcon);
    icons(FShareFilesButton, texts.IconFolder, QStringLiteral("ShareFiles"));
    icons(FSMS, texts.IconFolder, QStringLiteral("SMS"));
    icons(FExit, texts.IconFolder, texts.ExitIcon);
    const QString bar = QStringLiteral("BaseChatForm\\InputToolBar\\");
    const QString toolIcons[] = {QStringLiteral("Font"), QStringLiteral("Emotion"),
                                 QStringLiteral("InsertImages"), QStringLiteral("InsertFiles")};
    for (size_t i = 0; i < FToolButtons.size(); ++i)
        icons(FToolButtons[i], bar, toolIcons[i]);
    icons(FSnapScreen, bar, QStringLiteral("SnapScreen"));
    icons(FImportant, bar, QStringLiteral("Important"));
    FChatLogsButton->SetIcon(PackageIcon(bar + QStringLiteral("ChatLogs.ico")));
    RefreshFace();
}

// ---- Data.

template <class Side> bool TGroupChatForm<Side>::LoadData(qint32 id)
{
    bool loaded = false;
    Run("LoadData", [&] {
        TManager *manager = Manager();
        const std::optional<TGroupChatCopy> record =
            manager ? ReadGroupChat(*manager, id) : std::nullopt;
        if (!record)
            return;
        FId = id;
        setObjectName(QLatin1String(Side::Texts().ObjectPrefix) + QString::number(id));
        UpdateData();
        FMembers->SetId(id);
        FHistory->SetId(id);
        FTalk->SetId(id);
        FMembers->Refresh();
        BuildShareFilesPage();
        FSharePage->Load();
        FShelf->List(id);
        ChatBox()->InitWebBrowser();
        BindSession();
        manager->GetMembers(id);
        loaded = true;
    });
    return loaded;
}

template <class Side> void TGroupChatForm<Side>::UpdateData()
{
    Run("UpdateData", [&] {
        TManager *manager = Manager();
        const std::optional<TGroupChatCopy> record =
            manager ? ReadGroupChat(*manager, FId) : std::nullopt;
        if (!record)
            return;
        FRecord = *record;
        const QString name = OneLine(FRecord.Name).left(LongestCaption);
        setWindowTitle(name);
        FNameLabel->SetCaption(name);
        FHistoryTitle->SetCaption(GroupHistoryTitle(Side::Texts().Word, name));
        FNoticeBox->SetNotice(FRecord.Notice);
        ElideName();
        RefreshFace();
        Repaint();
    });
}

template <class Side> void TGroupChatForm<Side>::RefreshFace()
{
    const QImage face = GroupFacePicture(Side::Room);
    if (!face.isNull())
        FFace->LoadFromGPImage(face.scaled(80, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                               false);
    FFace->SetGrayed(!FSession.Logined());
}

template <class Side> TShareFilesView *TGroupChatForm<Side>::ShareFileList() const
{
    return FSharePage ? FSharePage->Files() : nullptr;
}

template <class Side> void TGroupChatForm<Side>::BuildShareFilesPage()
{
    if (FSharePage)
        return;
    FShelf = ShareShelfOf(*Manager());
    TShareFilesPageLinks links;
    links.Room = Side::Room;
    links.Id = FId;
    links.Shelf = FShelf.get();
    links.OwnerId = [this] { return FRecord.OwnerId; };
    links.AddNotice = [this](const QString &html) { ChatBox()->AddHtmlLine(html); };
    links.ShowPage = [this] {
        FShareFilesButton->setEnabled(true);
        FShareFilesButton->SetDown(true);
        ChangeRightActivePage(gcpShareFiles);
    };
    links.Run = [this](const char *method, const std::function<void()> &body) {
        Run(method, body);
    };
    FSharePage = new TGroupShareFilesPage(FSession, std::move(links), Page(gcpShareFiles));
    Page(gcpShareFiles)->layout()->addWidget(FSharePage);
    FMenus = AttachGroupChatMenus(*this, *FSharePage, FTalk, FMembers, Side::Texts().Unit);
}

template <class Side> void TGroupChatForm<Side>::BindSession()
{
    TClientSession *session = &FSession;
    const auto mine = [this](bool room, qint32 id) { return room == Side::Room && id == FId; };
    QObject::connect(session, &TClientSession::GroupNotice, this,
                     [this, mine](bool room, TGroupNotice notice, qint32 id, qint64) {
                         if (!mine(room, id))
                             return;
                         Run("OnClient_ModifyGroupExecute", [&] {
                             // The member list follows the members itself.
                             if (notice == TGroupNotice::Modified ||
                                 notice == TGroupNotice::OwnerChanged ||
                                 notice == TGroupNotice::ManagerChanged)
                                 UpdateData();
                         });
                     });
}

template <class Side>
bool TGroupChatForm<Side>::TakeMessage(const std::shared_ptr<TMsgBoxConversationItem> &item)
{
    return FTalk && FTalk->Deliver(item);
}

// ---- Layout and painting.

template <class Side> void TGroupChatForm<Side>::ElideName()
{
    // The name keeps to one line inside the window, however long.
    const int room = std::max(ClientSize().width() - 89 - 10, 40);
    const QFontMetrics metrics(FNameLabel->Font().ToPixelFont());
    const QString name = OneLine(FRecord.Name).left(LongestCaption);
    const QString shown =
        metrics.elidedText(name.isEmpty() ? Side::Texts().DefaultName : name, Qt::ElideRight, room);
    FNameLabel->SetCaption(shown);
    const int width = std::min(metrics.horizontalAdvance(shown) + 4, room);
    placeDesignChild(FNameLabel, 89, 6, width, metrics.height() + 2);
}

template <class Side> QString TGroupChatForm<Side>::ShownIntroduction() const
{
    const QFontMetrics metrics(font());
    return metrics.elidedText(OneLine(FRecord.Introduction), Qt::ElideRight,
                              std::max(ClientSize().width() - 100, 0));
}

template <class Side> void TGroupChatForm<Side>::ControlsAligned(const TChatLayout &layout)
{
    if (!FChatLogsButton)
        return;
    FChatLogsButton->setGeometry(layout.ToolBar.width() - 92, 2, 90, 22);
    ElideName();
}

template <class Side> std::vector<TWheelArea> TGroupChatForm<Side>::WheelAreas() const
{
    std::vector<TWheelArea> areas;
    if (TChatRowsView *members = MemberList(); members && members->isVisible())
        areas.push_back({QRect(FromForm(members->mapTo(this, QPoint(0, 0))), members->size()), 10});
    return areas;
}

template <class Side> void TGroupChatForm<Side>::ScrollWheelArea(int area, bool down)
{
    if (area != 0)
        return;
    if (down)
        MemberList()->ScrollDown(10);
    else
        MemberList()->ScrollUp(10);
}

template <class Side> void TGroupChatForm<Side>::TogglePage(int page, bool open)
{
    Run("TogglePage", [&] {
        if (open)
            ChangeRightActivePage(page);
        else
            CloseRightPage(page);
    });
}

template <class Side> void TGroupChatForm<Side>::RightPageClosed(int page)
{
    if (page == gcpShareFiles)
        FShareFilesButton->SetDown(false);
    else if (page == gcpChatLogs)
        FChatLogsButton->SetDown(false);
}

template <class Side> void TGroupChatForm<Side>::ChangeBaseTextColor()
{
    if (!FNameLabel)
        return;
    FontSpec font = FNameLabel->Font();
    font.Color = SkinManager().SubTextColor;
    FNameLabel->SetFont(font);
}

template <class Side>
void TGroupChatForm<Side>::DrawCustomClient(QPainter &graphics, const QRect &client,
                                            const QRect &whole)
{
    TChatFormBase::DrawCustomClient(graphics, client, whole);
    graphics.save();
    graphics.setFont(font());
    graphics.setPen(ColorToQColor(SkinManager().SubTextColor));
    const QRect box = ToForm(QRect(88, 24, std::max(ClientSize().width() - 100, 0), 20));
    graphics.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      ShownIntroduction());
    graphics.restore();
}

template class TGroupChatForm<TGroupSide>;
template class TGroupChatForm<TRoomSide>;

// ---- The open windows.

template <class Side>
TGroupChatWindows<Side>::TGroupChatWindows(TClientSession &session, TGroupChatLinks links)
    : FSession(session), FLinks(std::move(links)),
      FWindows(Side::Texts().Unit, session.Conversations(), Side::Kind,
               [](TForm &form, const std::shared_ptr<TMsgBoxConversationItem> &item) {
                   return form.TakeMessage(item);
               })
{
}

template <class Side>
typename TGroupChatWindows<Side>::TForm *TGroupChatWindows<Side>::Open(qint32 id)
{
    return FWindows.Open(id, [&]() -> TForm * {
        TForm *last = FWindows.Last();
        auto form = std::make_unique<TForm>(FSession, FLinks);
        if (!form->LoadData(id))
            return nullptr;
        form->SetDesignClientSize(ChatMetrics::FirstClient.width(),
                                  ChatMetrics::FirstClient.height());
        PlaceNewWindow(*form, FLinks.Form, last);
        return form.release();
    });
}

template class TGroupChatWindows<TGroupSide>;
template class TGroupChatWindows<TRoomSide>;

void FillGroupChatSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    auto groups =
        std::make_shared<TGroupChatWindows<TGroupSide>>(session, DefaultGroupChatLinks(session));
    auto rooms =
        std::make_shared<TGroupChatWindows<TRoomSide>>(session, DefaultGroupChatLinks(session));
    wizardSlots.OpenGroupChatForm = [groups](qint32 id) { groups->Open(id); };
    wizardSlots.CloseGroupChatForm = [groups](qint32 id) { groups->Close(id); };
    wizardSlots.CloseAllGroupChatForms = [groups] { groups->CloseAll(); };
    wizardSlots.OpenRoomChatForm = [rooms](qint32 id) { rooms->Open(id); };
    wizardSlots.CloseRoomChatForm = [rooms](qint32 id) { rooms->Close(id); };
    wizardSlots.CloseAllRoomChatForms = [rooms] { rooms->CloseAll(); };
}
