#include "MsgMngFrm.h"

#include "ClientSession.h"
#include "VTCore_Common.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Color.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"
#include "uDialogWizard.h"

#include <QCloseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <tuple>

namespace
{

TSingleWindow<TfrmMsgMng> gMsgMngForm(MsgMngFrmUnit);

// The position and size of every peer list, whatever the window's size.
constexpr int ListLeft = 4, ListTop = 30, ListWidth = 226;
constexpr int RightLeft = 234;
constexpr int SecurityWidth = 321, SecurityHeight = 155;
constexpr int RightTopDesignWidth = 462;
constexpr int PagerBarHeight = 26;

void PaintWhiteBox(QPainter &graphics, const QRect &rect)
{
    graphics.fillRect(rect, Qt::white);
    QColor border = ColorToQColor(SkinManager().CurrentTheme.Color);
    border.setAlpha(100);
    graphics.setPen(border);
    graphics.drawRect(rect.adjusted(0, 0, -1, -1));
}

TVTTabSheet *NewSheet(TVTPageControl *pages, const char *name, const QString &caption)
{
    auto *sheet = new TVTTabSheet();
    sheet->setObjectName(QLatin1String(name));
    sheet->SetCaption(caption);
    sheet->SetPageControl(pages);
    return sheet;
}

TVTZoneView *NewPeerList(QWidget *page, const char *name)
{
    auto *view = new TVTZoneView(page);
    view->setObjectName(QLatin1String(name));
    view->Pages().Items(0)->SetAutoClearSelection(false);
    return view;
}

TVTChatBox *NewChatBox(QWidget *page, const char *name)
{
    auto *box = new TVTChatBox(page);
    box->setObjectName(QLatin1String(name));
    box->SetTransparent(false);
    // A picture or file still downloading shows its placeholder, which the
    // finished download replaces.
    const TWebBrowserImageFiles &pictures = ResourceManager().WebBrowserImageFiles;
    box->WaitingImagePath = pictures.WaitingImage;
    box->WaitingFilePath = pictures.WaitingFile;
    return box;
}

} // namespace

TMsgMngLayout MsgMngLayout(const QRect &content, bool enableSMS)
{
    TMsgMngLayout layout;
    const int l = content.left(), t = content.top();
    const int r = content.right() + 1, b = content.bottom() + 1;
    layout.PageControl = QRect(2, t + 5, r - l - 2, b - t - 7);
    const int w = layout.PageControl.width(), h = layout.PageControl.height();
    layout.Lookup = QRect(3, 2, 228, 24);
    layout.Items = QRect(ListLeft, ListTop, ListWidth, enableSMS ? h - 58 : h - 30);
    layout.SmsItems = QRect(ListLeft, ListTop, ListWidth, h - 58);
    layout.RightTop = QRect(RightLeft, 2, w - RightLeft, 28);
    layout.SmsRightTop = layout.RightTop;
    layout.ChatBox = QRect(RightLeft, layout.Items.top(), w - RightLeft, layout.Items.height());
    layout.SmsChatBox =
        QRect(RightLeft, layout.SmsItems.top(), w - RightLeft, layout.SmsItems.height());
    layout.Security =
        QRect((layout.ChatBox.width() - SecurityWidth) / 2,
              (layout.Items.height() - SecurityHeight) / 2 - 20, SecurityWidth, SecurityHeight);
    return layout;
}

// ---- The window.

TErrorSite TfrmMsgMng::Site(const char *method) const
{
    return {MainPackage, MsgMngFrmUnit, method};
}

TfrmMsgMng::TfrmMsgMng(TClientSession &session, QWidget *parent)
    : TDialogFrame<TVTNormalForm>(parent), FSession(session)
{
    Guarded(Site("TfrmMsgMng.Create"), [&] {
        setObjectName(QStringLiteral("frmMsgMng"));
        setWindowTitle(QStringLiteral(u"聊天记录"));
        InitFormParams();
        SetDesignClientSize(750, 530);
        setMinimumSize(size());
        BuildControls();
        ConnectLocalPages();
        ConnectServerPages();
        ActiveChatLogsPage(false);
        ActiveSmsChatLogsPage(false);
        ChatBox->InitWebBrowser();
        LoadAllLeftItems();
        LoadRecentItems();
        ConnectRecentAndLookups();
        pgctrlClient->SetShowCard(::EnableSMS);
        pgctrlChatLogs->SetShowCard(::EnableServerMessages);
        pgctrlSmsChatLogs->SetShowCard(::EnableServerMessages);
        connect(&FSession, &TClientSession::ContactsChanged, this, [this] { Repaint(); });
        connect(&FSession, &TClientSession::GroupsChanged, this, [this] { Repaint(); });
        connect(&FSession, &TClientSession::RoomsChanged, this, [this] { Repaint(); });
        connect(&FSession, &TClientSession::DepartmentsChanged, this, [this] { Repaint(); });
        connect(&FSession, &TClientSession::PresenceChanged, this,
                [this](const TChangedIds &ids) { PresenceChanged(ids); });
        connect(&FSession, &TClientSession::ContactRemoving, this,
                [this](qint32 userId) { DropLeftZones(mzkContact, userId); });
        connect(&FSession, &TClientSession::GroupNotice, this,
                [this](bool room, TGroupNotice notice, qint32 id, qint64) {
                    if (notice == TGroupNotice::Removed)
                        DropLeftZones(room ? mzkRoom : mzkGroup, id);
                });
        FormCreate();
        FormResize();
    });
}

TfrmMsgMng::~TfrmMsgMng() = default;

TVTPagerBar *TfrmMsgMng::NewPagerBar(QWidget *page, const char *name)
{
    auto *bar = new TVTPagerBar(page);
    bar->setObjectName(QLatin1String(name));
    return bar;
}

void TfrmMsgMng::BuildControls()
{
    TSkinManager &skin = SkinManager();
    const auto style = [&](const char *name) {
        return skin.GetStyleImageByName(QStringLiteral("ControlStyle\\ZoneView\\Default\\") +
                                        QLatin1String(name));
    };
    FExpanded = style("Expanded.png");
    FCollapsed = style("Collapsed.png");
    TResourceManager &resources = ResourceManager();
    FGroupIcon = resources.GetImageByName(QStringLiteral("GroupImages\\group_small.png"));
    FRoomIcon = resources.GetImageByName(QStringLiteral("RoomImages\\room_small.png"));
    FCardIcon = resources.GetImageByName(QStringLiteral("AddressListView\\User.png"));

    pgctrlClient = new TVTPageControl(this);
    pgctrlClient->setObjectName(QStringLiteral("pgctrlClient"));
    pgctrlClient->SetTabHeight(28);
    tsChatLogs = NewSheet(pgctrlClient, "tsChatLogs", QStringLiteral(u"聊天记录"));
    tsSMSChatLogs = NewSheet(pgctrlClient, "tsSMSChatLogs", QStringLiteral(u"短信记录"));

    // One page's left list, title bar and history area.
    const auto buildPage = [&](TVTTabSheet *page, bool sms) {
        TVTEdit *&lookup = sms ? edtLookupSms : edtLookup;
        lookup = new TVTEdit(page);
        lookup->setObjectName(QLatin1String(sms ? "edtLookupSms" : "edtLookup"));
        lookup->SetInputHint(QStringLiteral(u"快速查找"));
        TVTZoneView *list = NewPeerList(page, sms ? "zvMsgMngSms" : "zvMsgMngContacts");
        (sms ? zvSmsItems : zvItems) = list;
        list->Events.OnDrawZone = [this](TZoneSender, QPainter &graphics, TZone *zone,
                                         const QRect &rect) {
            Guarded(Site("TfrmMsgMng.zvItemsDrawZone"), [&] {
                if (zone)
                    DrawZone(graphics, *zone, rect);
            });
        };
        list->SetOnDrawBackground([this](QObject *, QPainter &graphics, const QRect &rect) {
            Guarded(Site("TfrmMsgMng.zvItemsDrawBackground"),
                    [&] { DrawListBackground(graphics, rect); });
        });
        list->Events.OnClickZone = [this, sms](TZoneSender, TZone *zone, const TRect &, int) {
            sms ? ClickSmsLeftZone(zone) : ClickLeftZone(zone);
        };
        (sms ? SmsRows : ChatRows) = new TMsgMngRows(*this, list, sms);

        TVTPanel *&top = sms ? pnlRight_Top_Sms : pnlRight_Top;
        top = new TVTPanel(page);
        top->setObjectName(QLatin1String(sms ? "pnlRight_Top_Sms" : "pnlRight_Top"));
        TVTLabel *&title = sms ? lblTitle_Sms : lblTitle;
        title = Transparent(new TVTLabel(top));
        title->setObjectName(QLatin1String(sms ? "lblTitle_Sms" : "lblTitle"));
        title->setGeometry(4, 2, 260, 24);
        // The buttons keep their distance to the bar's right edge.
        top->resize(RightTopDesignWidth, 28);
        const auto button = [top](const char *name, const QString &caption, int x) {
            auto *made = new TVTButton(top);
            made->setObjectName(QLatin1String(name));
            made->SetCaption(caption);
            placeDesignChild(made, x, 1, 91, 24, {TAnchor::akRight, TAnchor::akTop});
            return made;
        };
        if (sms) {
            btnClearSMS = button("btnClear", QStringLiteral(u"清空短信记录"), 368);
        } else {
            btnClearMessages = button("btnClear", QStringLiteral(u"清空聊天记录"), 271);
            btnBack = button("btnBack", QStringLiteral(u"返回最近联系"), 368);
            btnBack->OnClick = [this](QObject *) {
                Guarded(Site("TfrmMsgMng.btnBackClick"), [&] { ActiveChatLogsPage(false); });
            };
        }

        TVTPanel *&box = sms ? pnlSmsChatBox : pnlChatBox;
        box = new TVTPanel(page);
        box->setObjectName(QLatin1String(sms ? "pnlSmsChatBox" : "pnlChatBox"));
        box->SetOnDrawBackground([this](QObject *, QPainter &graphics, const QRect &rect) {
            Guarded(Site("TfrmMsgMng.pnlChatBoxDrawBackground"),
                    [&] { PaintWhiteBox(graphics, rect); });
        });
        TVTPageControl *&logs = sms ? pgctrlSmsChatLogs : pgctrlChatLogs;
        logs = new TVTPageControl(box);
        logs->setObjectName(QLatin1String(sms ? "pgctrlSmsChatLogs" : "pgctrlChatLogs"));
        TVTTabSheet *local =
            NewSheet(logs, sms ? "tsSmsLocalList" : "tsLocalList", QStringLiteral(u"本地消息"));
        TVTTabSheet *server =
            NewSheet(logs, sms ? "tsSmsServerList" : "tsServerList", QStringLiteral(u"漫游消息"));
        (sms ? tsSmsLocalList : tsLocalList) = local;
        (sms ? tsSmsServerList : tsServerList) = server;
        // Each chat box fills its page above the pager bar; the page control
        // fills its box inside a one-pixel margin.
        const auto column = [this](QWidget *page, const char *boxName, const char *barName) {
            TVTChatBox *chatBox = NewChatBox(page, boxName);
            TVTPagerBar *bar = NewPagerBar(page, barName);
            bar->setFixedHeight(PagerBarHeight);
            auto *layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            layout->addWidget(chatBox, 1);
            layout->addWidget(bar);
            return std::pair{chatBox, bar};
        };
        std::tie(sms ? SmsChatBox : ChatBox, sms ? pnlRight_Bottom_Sms : pnlRight_Bottom) = column(
            local, sms ? "SmsChatBox" : "ChatBox", sms ? "pnlRight_Bottom_Sms" : "pnlRight_Bottom");
        std::tie(sms ? SmsChatBox_Server : ChatBox_Server,
                 sms ? pnlRight_Bottom_Sms_Server : pnlRight_Bottom_Server) =
            column(server, sms ? "SmsChatBox_Server" : "ChatBox_Server",
                   sms ? "pnlRight_Bottom_Sms_Server" : "pnlRight_Bottom_Server");
        auto *fill = new QVBoxLayout(box);
        fill->setContentsMargins(1, 1, 1, 1);
        fill->addWidget(logs);
    };
    buildPage(tsChatLogs, false);
    buildPage(tsSMSChatLogs, true);

    zvRecentItems = new TVTZoneView(tsChatLogs);
    zvRecentItems->setObjectName(QStringLiteral("zvRecentItems"));
    zvRecentItems->SetTransparent(false);
    pnlSecurity = new TVTPanel(tsServerList);
    pnlSecurity->setObjectName(QStringLiteral("pnlSecurity"));
    // The server pages show it, with its password box, while the login
    // password is not confirmed.
    pnlSecurity->hide();
    pnlSecurity->SetOnDrawBackground(
        [](QObject *, QPainter &graphics, const QRect &rect) { PaintWhiteBox(graphics, rect); });
}

void TfrmMsgMng::FormCreate()
{
    pgctrlClient->SetActivePage(tsChatLogs);
    pgctrlChatLogs->SetActivePage(tsLocalList);
    pgctrlSmsChatLogs->SetActivePage(tsSmsLocalList);
    ActiveChatLogsPage(false);
    ActiveSmsChatLogsPage(false);
    GetMessages_Clear();
    GetServerMessages_Clear();
    GetSMS_Clear();
}

void TfrmMsgMng::resizeEvent(QResizeEvent *event)
{
    TDialogFrame<TVTNormalForm>::resizeEvent(event);
    Guarded(Site("TfrmMsgMng.FormResize"), [&] { FormResize(); });
}

void TfrmMsgMng::FormResize()
{
    if (!pgctrlClient)
        return;
    const QRect content = rect().marginsRemoved(ContentMargins(Frame(), BorderStyle()));
    const TMsgMngLayout layout = MsgMngLayout(content, ::EnableSMS);
    pgctrlClient->setGeometry(layout.PageControl);
    edtLookup->setGeometry(layout.Lookup);
    edtLookupSms->setGeometry(layout.Lookup);
    zvItems->setGeometry(layout.Items);
    zvSmsItems->setGeometry(layout.SmsItems);
    pnlRight_Top->setGeometry(layout.RightTop);
    pnlRight_Top_Sms->setGeometry(layout.SmsRightTop);
    pnlChatBox->setGeometry(layout.ChatBox);
    zvRecentItems->setGeometry(layout.ChatBox);
    pnlSmsChatBox->setGeometry(layout.SmsChatBox);
    pnlSecurity->setGeometry(layout.Security);
}

void TfrmMsgMng::closeEvent(QCloseEvent *event)
{
    setAttribute(Qt::WA_DeleteOnClose);
    TDialogFrame<TVTNormalForm>::closeEvent(event);
}

void TfrmMsgMng::ActiveChatLogsPage(bool show)
{
    Guarded(Site("TfrmMsgMng.ActiveChatLogsPage"), [&] {
        if (show) {
            btnBack->show();
            btnClearMessages->show();
            zvRecentItems->hide();
            pnlChatBox->show();
            pgctrlChatLogs->SetActivePage(tsLocalList);
            return;
        }
        lblTitle->SetCaption(QStringLiteral(u"最近联系列表"));
        btnBack->hide();
        btnClearMessages->hide();
        pnlChatBox->hide();
        zvRecentItems->show();
    });
}

void TfrmMsgMng::ActiveSmsChatLogsPage(bool show)
{
    Guarded(Site("TfrmMsgMng.ActiveSmsChatLogsPage"), [&] {
        btnClearSMS->setVisible(show);
        if (show)
            pgctrlSmsChatLogs->SetActivePage(tsSmsLocalList);
    });
}

void TfrmMsgMng::ResetPagers(std::initializer_list<TMsgMngPager> which)
{
    for (const TMsgMngPager pager : which)
        FPagers[size_t(pager)] = TPager{};
}

// ---- Unit procedures.

TfrmMsgMng *MsgMngForm()
{
    return gMsgMngForm.Find();
}

void OpenMsgMngForm(TClientSession &session, qint32 userId, qint32 groupId, qint32 roomId,
                    qint32 page, const QString &mobile)
{
    Guarded({MainPackage, MsgMngFrmUnit, "OpenMsgMngForm"}, [&] {
        QMutexLocker locker(&FormListLock());
        TfrmMsgMng *form = gMsgMngForm.Open([&] {
            auto *made = new TfrmMsgMng(session);
            made->setAttribute(Qt::WA_DeleteOnClose);
            return made;
        });
        if (!form)
            return;
        form->SelectActiveItem(userId, groupId, roomId, page, mobile);
        BringWindowForward(form);
    });
}

void CloseMsgMngForm()
{
    Guarded({MainPackage, MsgMngFrmUnit, "CloseMsgMngForm"}, [] { gMsgMngForm.Close(); });
}

void FillMsgMngSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    wizardSlots.OpenMsgMngForm = [&session](qint32 userId, qint32 groupId, qint32 roomId,
                                            qint32 page, const QString &mobile) {
        OpenMsgMngForm(session, userId, groupId, roomId, page, mobile);
    };
    wizardSlots.CloseMsgMngForm = [] { CloseMsgMngForm(); };
}
