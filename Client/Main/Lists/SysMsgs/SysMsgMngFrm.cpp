#include "SysMsgMngFrm.h"

#include "DebugOutput.h"
#include "SysMsgHtml.h"
#include "SysMsgNotices.h"
#include "ToDoItemReads.h"
#include "VTCore_USERDB.h"
#include "VTUI_Btns.h"
#include "VTUI_Color.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_NestedLoops.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Prompts.h"
#include "VTUI_SkinManager.h"
#include "VTUI_WindowPlace.h"
#include "VTUI_ZoneView.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QPainter>
#include <QPointer>
#include <QTextBrowser>
#include <QWheelEvent>
#include <utility>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, SysMsgMngFrmUnit, method};
}

QPointer<TfrmSysMsgMng> &Instance()
{
    static QPointer<TfrmSysMsgMng> form;
    return form;
}

const QString ToDoCaption = QStringLiteral(u"待办事宜");

TVTTabSheet *NewSheet(TVTPageControl *pages, const char *name, const QString &caption)
{
    auto *sheet = new TVTTabSheet();
    sheet->setObjectName(QLatin1String(name));
    sheet->SetCaption(caption);
    sheet->SetPageControl(pages);
    return sheet;
}

TVTButton *NewButton(QWidget *parent, const char *name, const QString &caption, int x, int width)
{
    auto *button = new TVTButton(parent);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(caption);
    placeDesignChild(button, x, 9, width, 24);
    return button;
}

// The theme colour at an alpha, for the one-pixel frames.
QColor ThemeLine(int alpha)
{
    QColor line = ColorToQColor(SkinManager().CurrentTheme.Color);
    line.setAlpha(alpha);
    return line;
}

void PaintFramedWhite(QPainter &graphics, const QRect &rect, int alpha)
{
    graphics.fillRect(rect, Qt::white);
    graphics.setPen(ThemeLine(alpha));
    graphics.drawRect(rect.adjusted(0, 0, -1, -1));
}

// A white panel framed just inside its edges; its child sits one pixel in.
TVTPanel *NewFramedPanel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *panel = new TVTPanel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setGeometry(geometry);
    panel->SetOnDrawBackground([](QObject *, QPainter &graphics, const QRect &rect) {
        Guarded(Site("TfrmSysMsgMng.pnlContentDrawBackground"),
                [&] { PaintFramedWhite(graphics, rect, 100); });
    });
    return panel;
}

} // namespace

TfrmSysMsgMng::TfrmSysMsgMng(TClientSession &session, TSysMsgMngSeams seams)
    : FSession(session), FSeams(std::move(seams))
{
    setObjectName(QStringLiteral("frmSysMsgMng"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(u"系统消息"));
    SetDesignClientSize(694, 491);

    pgctrlClient = new TVTPageControl(this);
    pgctrlClient->setObjectName(QStringLiteral("pgctrlClient"));
    pgctrlClient->SetTabHeight(28);
    placeDesignChild(pgctrlClient, 6, 6, 682, 481);
    tbNotices = NewSheet(pgctrlClient, "tbNotices", QStringLiteral(u"通知公告"));
    tbToDoItem = NewSheet(pgctrlClient, "tbToDoItem", ToDoCaption);

    zvItems = new TVTZoneView(tbNotices);
    zvItems->setObjectName(QStringLiteral("zvItems"));
    zvItems->setGeometry(1, 1, 183, 451);
    zvItems->SetColor(clWhite);
    zvItems->SetTransparent(false);
    // A click on empty space keeps the notice shown.
    zvItems->ActivePage()->SetAutoClearSelection(false);
    zvItems->SetOnDrawBackground([](QObject *, QPainter &graphics, const QRect &rect) {
        Guarded(Site("TfrmSysMsgMng.zvItemsDrawBackground"),
                [&] { PaintFramedWhite(graphics, rect, 100); });
    });
    pnlContent = NewFramedPanel(tbNotices, "pnlContent", QRect(184, 0, 498, 453));
    WebBrowserBox = new QTextBrowser(pnlContent);
    WebBrowserBox->setObjectName(QStringLiteral("WebBrowserBox"));
    WebBrowserBox->setOpenLinks(false);
    WebBrowserBox->setOpenExternalLinks(false);
    WebBrowserBox->setReadOnly(true);
    WebBrowserBox->setFrameShape(QFrame::NoFrame);
    WebBrowserBox->setGeometry(1, 1, 496, 451);
    connect(WebBrowserBox, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &url) { WebBrowserBoxLinkClicked(url); });

    pnlToDoItems = NewFramedPanel(tbToDoItem, "pnlToDoItems", QRect(0, 0, 682, 453));
    zvToDoItems = new TVTZoneView(pnlToDoItems);
    zvToDoItems->setObjectName(QStringLiteral("zvToDoItems"));
    zvToDoItems->setGeometry(1, 1, 680, 451);
    zvToDoItems->SetColor(clWhite);
    zvToDoItems->SetTransparent(false);
    zvToDoItems->SetShadeTimerEnable(true);
    zvToDoItems->SetPaintTimerEnable(false);
    // The frame runs one pixel outside the list on the left, right and
    // bottom, so only its top line shows: the panel's own frame is the rest.
    zvToDoItems->SetOnDrawBackground([](QObject *, QPainter &graphics, const QRect &rect) {
        Guarded(Site("TfrmSysMsgMng.zvToDoItemsDrawBackground"), [&] {
            graphics.fillRect(rect, Qt::white);
            graphics.setPen(ThemeLine(80));
            graphics.drawRect(rect.adjusted(-1, 0, 0, 0));
        });
    });

    edtLookup = new TVTEdit(this);
    edtLookup->setObjectName(QStringLiteral("edtLookup"));
    edtLookup->SetInputHint(QStringLiteral(u"搜索标题"));
    placeDesignChild(edtLookup, 479, 9, 209, 22);
    edtLookup->OnChange = [this](QObject *) { edtLookupChange(); };
    btnToDo = NewButton(this, "btnToDo", QStringLiteral(u"进入网页版"), 313, 83);
    btnToDo->OnClick = [this](QObject *) { btnToDoClick(); };
    btnDone = NewButton(this, "btnDone", QStringLiteral(u"已办事项"), 398, 77);
    btnDone->OnClick = [this](QObject *) { btnDoneClick(); };

    ppmItems = new TVTPopupMenu(this);
    ppmItems->setObjectName(QStringLiteral("ppmItems"));
    miRemoveSysMsg = ppmItems->addAction(QStringLiteral(u"删除"));
    miClearSysMsgs = ppmItems->addAction(QStringLiteral(u"删除全部"));
    miLine = ppmItems->addSeparator();
    miRefreshList = ppmItems->addAction(QStringLiteral(u"刷新列表"));
    connect(miRemoveSysMsg, &QAction::triggered, this, [this] { miRemoveSysMsgClick(); });
    connect(miClearSysMsgs, &QAction::triggered, this, [this] { miClearSysMsgsClick(); });
    connect(miRefreshList, &QAction::triggered, this, [this] { LoadSysMsgs(); });

    tmLoad.setInterval(1);
    tmLoad.setSingleShot(true);
    connect(&tmLoad, &QTimer::timeout, this, [this] { tmLoadTimer(); });

    FNotices = new TSysMsgNotices(zvItems);
    FNotices->SetZoneView(zvItems);
    FNotices->OnShow = [this](const TDB_SysMsg *notice) { ShowSysMsg(notice); };
    FNotices->OnMenu = [this](std::optional<qint64> sid, const QPoint &global) {
        PopupItems(sid, global);
    };
    FToDo = new TZVS_ToDoLists(FSession, zvToDoItems,
                               FSession.ListSettings().GroupToDoItemsByCategory, FSeams.ToDo);
    FToDo->SetZoneView(zvToDoItems);
    Guarded(Site("TfrmSysMsgMng.Create"), [&] { FToDo->InitWhenLoginSuccess(); });

    // Designed with the to-do page active.
    pgctrlClient->SetActivePage(tbToDoItem);
    pgctrlClient->OnChange = [this](QObject *) { pgctrlClientChange(); };
    pgctrlClientChange();

    for (QWidget *list : {static_cast<QWidget *>(zvItems), static_cast<QWidget *>(zvToDoItems)})
        list->installEventFilter(this);

    connect(&FSession, &TClientSession::SystemMessagesReceived, this,
            [this] { OnReceivedSysMsg(); });
    connect(&FSession, &TClientSession::ToDoItemsChanged, this, [this] {
        Guarded(Site("TfrmSysMsgMng.OnClient_RefreshToDoItemExecute"), [&] {
            TToDoItemManager *items = ToDoManager();
            UpdateToDoItemPageCaption(items ? CountToDoItems(*items) : 0);
        });
    });
}

TfrmSysMsgMng::~TfrmSysMsgMng()
{
    // The views go with their zone views; they must not outlive the handlers
    // they hooked.
    tmLoad.stop();
}

TToDoItemManager *TfrmSysMsgMng::ToDoManager() const
{
    return FSession.ToDoItems();
}

void TfrmSysMsgMng::showEvent(QShowEvent *event)
{
    TVTToolForm::showEvent(event);
    Guarded(Site("TfrmSysMsgMng.FormShow"), [&] {
        // The box is ready at once: the load is scheduled on the first show.
        if (FLoadState == NotLoaded) {
            FLoadState = LoadScheduled;
            tmLoad.start();
        }
    });
}

TVTZoneView *TfrmSysMsgMng::WheelTarget(const QPoint &pos) const
{
    const QWidget *page = pgctrlClient->ActivePage();
    if (page == tbNotices) {
        const QRect list(zvItems->mapTo(this, QPoint(0, 0)), zvItems->size());
        return list.contains(pos) ? zvItems : nullptr;
    }
    if (page == tbToDoItem) {
        const QRect below = pgctrlClient->geometry().adjusted(0, pgctrlClient->TabHeight(), 0, 0);
        return below.contains(pos) ? zvToDoItems : nullptr;
    }
    return nullptr;
}

bool TfrmSysMsgMng::RouteWheel(QWheelEvent &event)
{
    TVTZoneView *list = WheelTarget(mapFromGlobal(event.globalPosition().toPoint()));
    if (!list)
        return false;
    constexpr int Notch = 120;
    FWheelRest += event.angleDelta().y();
    const int steps = FWheelRest / Notch; // toward zero: the rest keeps its sign
    FWheelRest -= steps * Notch;
    if (steps < 0)
        list->ScrollDown(-steps * WheelStep);
    else if (steps > 0)
        list->ScrollUp(steps * WheelStep);
    event.accept();
    return true;
}

bool TfrmSysMsgMng::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && (watched == zvItems || watched == zvToDoItems))
        return Guarded(
            Site("TfrmSysMsgMng.FormMouseWheel"),
            [&] { return RouteWheel(*static_cast<QWheelEvent *>(event)); }, false);
    return TVTToolForm::eventFilter(watched, event);
}

void TfrmSysMsgMng::wheelEvent(QWheelEvent *event)
{
    const bool routed = Guarded(
        Site("TfrmSysMsgMng.FormMouseWheel"), [&] { return RouteWheel(*event); }, false);
    if (!routed)
        TVTToolForm::wheelEvent(event);
}

void TfrmSysMsgMng::tmLoadTimer()
{
    Guarded(Site("TfrmSysMsgMng.tmLoadTimer"), [&] {
        tmLoad.stop();
        LoadSysMsgs();
        FLoadState = Loaded;
    });
}

void TfrmSysMsgMng::OnReceivedSysMsg()
{
    Guarded(Site("TfrmSysMsgMng.OnClient_ReceivedSysMsgExecute"), [&] {
        // Before the first load the scheduled one takes the new notice.
        if (FLoadState == Loaded)
            LoadSysMsgs();
    });
}

void TfrmSysMsgMng::LoadSysMsgs()
{
    Guarded(Site("TfrmSysMsgMng.LoadSysMsgs"), [&] {
        std::vector<TDB_SysMsg> notices;
        if (TUSERDBManager *history = FSession.History()) {
            int pageCount = 0;
            for (int page = 1;; ++page) {
                ++FPagesRead;
                if (history->GetSysMsgs(-1, PageSize, page, notices, pageCount) <= 0)
                    break;
            }
        }
        FNotices->SetNotices(std::move(notices));
    });
}

void TfrmSysMsgMng::ShowSysMsg(const TDB_SysMsg *notice)
{
    Guarded(Site("TfrmSysMsgMng.OpenSysMsgItem"), [&] {
        WebBrowserBox->setHtml(notice
                                   ? SysMsgNoticeHtml(notice->TITLE, notice->CONTENT,
                                                      ToDoTimeText(notice->SENDTIME), notice->LINK)
                                   : QString());
    });
}

void TfrmSysMsgMng::WebBrowserBoxLinkClicked(const QUrl &url)
{
    Guarded(Site("TfrmSysMsgMng.WebBrowserBoxWebBrowserBeforeNavigate2"), [&] {
        // A text box cannot show a page: web links open in the browser, any
        // other scheme does nothing (the opener reports it).
        OpenMarkedLink(FSession, SessionOpenerHost(FSession, FSeams.ToDo.Opener), url.toString(),
                       this);
    });
}

void TfrmSysMsgMng::UpdateToDoItemPageCaption(int count)
{
    Guarded(Site("TfrmSysMsgMng.UpdateToDoItemPageCaption"), [&] {
        tbToDoItem->SetCaption(count < 1 ? ToDoCaption
                                         : ToDoCaption + QStringLiteral("(%1)").arg(count));
    });
}

void TfrmSysMsgMng::OpenWebApp(const QString &address)
{
    Guarded(Site("TfrmSysMsgMng.OpenWebApp"), [&] {
        const TWebOpenerHost host = SessionOpenerHost(FSession, FSeams.ToDo.Opener);
        if (!WebAppUrl(address).isValid()) {
            host.Warn(InvalidLinkText);
            return;
        }
        SignOnAndOpen(host, address, this);
    });
}

void TfrmSysMsgMng::btnToDoClick()
{
    OpenWebApp(FSession.ListSettings().ToDoItemsURL);
}

void TfrmSysMsgMng::btnDoneClick()
{
    OpenWebApp(FSession.ListSettings().DoneItemsURL);
}

void TfrmSysMsgMng::PopupItems(std::optional<qint64> sid, const QPoint &global)
{
    Guarded(Site("TfrmSysMsgMng.zvItemsZonePopup"), [&] {
        FPopupSid = sid;
        miRemoveSysMsg->setVisible(sid.has_value());
        const bool any = !FNotices->Notices().empty();
        miClearSysMsgs->setVisible(any);
        miLine->setVisible(any);
        ppmItems->Popup(global);
    });
}

void TfrmSysMsgMng::miRemoveSysMsgClick()
{
    Guarded(Site("TfrmSysMsgMng.miRemoveSysMsgClick"), [&] {
        const std::optional<qint64> sid = FPopupSid ? FPopupSid : FNotices->SelectedSid();
        const TDB_SysMsg *notice = sid ? FNotices->Find(*sid) : nullptr;
        if (!notice)
            return;
        if (Prompts().VTMessageBox(QStringLiteral(u"是否删除\"%1\"？").arg(notice->TITLE), mbYesNo,
                                   miWarning) != mrYes)
            return;
        if (TUSERDBManager *history = FSession.History())
            history->RemoveSysMsgRow(notice->SID);
        FNotices->Remove(*sid);
        FPopupSid.reset();
    });
}

void TfrmSysMsgMng::miClearSysMsgsClick()
{
    Guarded(Site("TfrmSysMsgMng.miClearSysMsgsClick"), [&] {
        if (Prompts().VTMessageBox(QStringLiteral(u"是否删除全部系统消息？"), mbYesNo, miWarning) !=
            mrYes)
            return;
        if (TUSERDBManager *history = FSession.History())
            history->ClearSysMsgs();
        FNotices->SetNotices({});
    });
}

void TfrmSysMsgMng::edtLookupChange()
{
    Guarded(Site("TfrmSysMsgMng.edtLookupChange"), [&] {
        const QString text = edtLookup->Text().trimmed();
        if (pgctrlClient->ActivePage() == tbNotices)
            FNotices->Filter(text);
        else
            FToDo->Filter(text);
    });
}

void TfrmSysMsgMng::pgctrlClientChange()
{
    Guarded(Site("TfrmSysMsgMng.pgctrlClientChange"), [&] {
        const bool toDo = pgctrlClient->ActivePage() == tbToDoItem;
        btnToDo->setVisible(toDo);
        btnDone->setVisible(toDo);
    });
}

// ---- Unit procedures.

TfrmSysMsgMng *SysMsgMngForm()
{
    return Instance().data();
}

void OpenSysMsgMngForm(TClientSession &session, const TSysMsgMngSeams &seams)
{
    Guarded(Site("OpenSysMsgMngForm"), [&] {
        QMutexLocker locker(&FormListLock());
        QPointer<TfrmSysMsgMng> &form = Instance();
        if (!form) {
            form = new TfrmSysMsgMng(session, seams);
            // Without a window manager to place it, a new window would sit at
            // the screen's corner.
            CentreOnMainScreen(*form);
        }
        TToDoItemManager *items = session.ToDoItems();
        if (const int count = items ? CountToDoItems(*items) : 0; count > 0) {
            form->pgctrlClient->SetActivePage(form->tbToDoItem);
            form->UpdateToDoItemPageCaption(count);
        }
        BringWindowForward(form);
    });
}

void CloseSysMsgMngForm()
{
    Guarded(Site("CloseSysMsgMngForm"), [&] {
        QMutexLocker locker(&FormListLock());
        if (TfrmSysMsgMng *form = std::exchange(Instance(), nullptr).data()) {
            FreeWindow(form);
        }
    });
}
