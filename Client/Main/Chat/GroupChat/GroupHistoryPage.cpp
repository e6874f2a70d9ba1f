#include "GroupHistoryPage.h"

#include "ClientSession.h"
#include "SessionReads.h"
#include "VTCore_Chat.h"
#include "VTCore_Common.h"
#include "VTCore_SessionState.h"
#include "VTCore_USERDB.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_PageControl.h"
#include "VTUI_Pager.h"
#include "VTUI_PopupMenu.h"

#include <QCursor>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace
{

// The header: beside the sheets' tabs when the roaming history is offered,
// else a band above the local history.
constexpr int HeaderHeight = 28;
constexpr int HeaderWidth = 152;

} // namespace

TGroupHistoryLinks DefaultGroupHistoryLinks(TClientSession &)
{
    TGroupHistoryLinks links;
    links.ServerMessages = EnableServerMessages;
    return links;
}

TGroupHistoryPage::TGroupHistoryPage(TClientSession &session, TGroupHistoryLinks links,
                                     TVTLabel *title, QWidget *parent)
    : QWidget(parent), FSession(session), FLinks(std::move(links)), FTitle(title)
{
    setObjectName(QStringLiteral("pnlChatLogs"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FHeader = new QWidget(this);
    FHeader->setObjectName(QStringLiteral("pnlChatLogs_Top"));
    FHeader->setFixedHeight(HeaderHeight);
    auto *header = new QHBoxLayout(FHeader);
    header->setContentsMargins(2, 2, 2, 2);
    if (FTitle) {
        FTitle->setParent(FHeader);
        header->addWidget(FTitle, 1);
    } else {
        header->addStretch(1);
    }
    FOpenMsgMng = new TVTBitBtn(FHeader);
    FOpenMsgMng->setObjectName(QStringLiteral("btnOpenMsgMng"));
    FOpenMsgMng->SetCaption(QStringLiteral(u"打开消息管理器"));
    FOpenMsgMng->setFixedSize(HeaderWidth - 4, HeaderHeight - 4);
    FOpenMsgMng->OnClick = [this](QObject *) {
        Run("acOpenMsgMngExecute", [&] {
            if (FLinks.OpenMessageManager)
                FLinks.OpenMessageManager();
        });
    };
    header->addWidget(FOpenMsgMng);

    QWidget *local = BuildPane(QStringLiteral("ChatBox_ChatLogs"),
                               QStringLiteral("pnlRight_Bottom"), FLocalBox, FLocalPager);
    FLocalPager->Load = [this] { Run("GetChatLogs", [&] { GetChatLogs(); }); };
    BuildMenu(FLocalBox, "ChatBox_ChatLogsPopupMenu");
    if (!FLinks.ServerMessages) {
        layout->addWidget(FHeader);
        layout->addWidget(local, 1);
        return;
    }
    // The roaming history on a sheet of its own; the title gives way to the
    // tabs and the header sits beside them.
    FSheets = new TVTPageControl(this);
    FSheets->setObjectName(QStringLiteral("pgctrlChatLogs"));
    QWidget *roaming = FRoamingPane =
        BuildPane(QStringLiteral("ChatBox_ChatLogs_Server"),
                  QStringLiteral("pnlRight_Bottom_Server"), FRoamingBox, FRoamingPager);
    FRoamingPager->BeforeTurn = [this] { GetServerMessages(); };
    FRoamingPager->Load = [this] { Run("GetServerChatLogs", [&] { GetServerChatLogs(); }); };
    BuildMenu(FRoamingBox, "ChatBox_ServerChatLogsPopupMenu");
    const auto sheet = [this](const char *name, const QString &caption, QWidget *pane) {
        auto *page = new TVTTabSheet(FSheets);
        page->setObjectName(QLatin1String(name));
        page->SetPageControl(FSheets);
        page->SetCaption(caption);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pane->setParent(page);
        pageLayout->addWidget(pane);
    };
    sheet("tsChatLogsList", QStringLiteral(u"本地消息"), local);
    sheet("tsServerChatLogsList", QStringLiteral(u"漫游消息"), roaming);
    FSheets->SetActivePageIndex(hsLocal);
    FSheets->OnChange = [this](QObject *) { Run("pgctrlChatLogsChange", [&] { SheetChanged(); }); };
    layout->addWidget(FSheets, 1);
    if (FTitle)
        FTitle->hide();
    FHeader->raise();
    PlaceHeader();
}

void TGroupHistoryPage::Run(const char *method, const std::function<void()> &body) const
{
    if (FLinks.Run)
        FLinks.Run(method, body);
    else
        body();
}

QWidget *TGroupHistoryPage::BuildPane(const QString &boxName, const QString &barName,
                                      TVTChatBox *&box, TVTPagerBar *&bar)
{
    auto *pane = new QWidget(this);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    box = new TVTChatBox(pane);
    box->setObjectName(boxName);
    // A history page stays where the reader put it; it lies on the page,
    // away from the window's picture, so it is plain white.
    box->AutoScrollToEnd = false;
    box->SetTransparent(false);
    layout->addWidget(box, 1);
    bar = new TVTPagerBar(pane);
    bar->setObjectName(barName);
    layout->addWidget(bar);
    return pane;
}

void TGroupHistoryPage::BuildMenu(TVTChatBox *box, const char *method)
{
    auto *menu = new TVTPopupMenu(this);
    const QString prefix = box->objectName() == u"ChatBox_ChatLogs"
                               ? QStringLiteral("acChatBox_ChatLogs_")
                               : QStringLiteral("acChatBox_ServerChatLogs_");
    QAction *copy = menu->addAction(QStringLiteral(u"复制"));
    copy->setObjectName(prefix + QStringLiteral("Copy"));
    QObject::connect(copy, &QAction::triggered, box, [box] { box->Copy(); });
    QAction *all = menu->addAction(QStringLiteral(u"全选"));
    all->setObjectName(prefix + QStringLiteral("SelectAll"));
    QObject::connect(all, &QAction::triggered, box, [box] { box->SelectAll(); });
    box->OnPopupMenu = [this, menu, method](QObject *) {
        Run(method, [&] { menu->Popup(QCursor::pos()); });
    };
}

int TGroupHistoryPage::ActiveSheet() const
{
    return FSheets ? FSheets->GetActivePageIndex() : hsLocal;
}

void TGroupHistoryPage::SetActiveSheet(int sheet)
{
    if (FSheets)
        FSheets->SetActivePageIndex(sheet);
}

void TGroupHistoryPage::Open()
{
    GetServerMessages();
    OpenLocal();
}

void TGroupHistoryPage::OpenLocal()
{
    if (FSheets && FSheets->GetActivePageIndex() != hsLocal) {
        // The change reads the local page itself.
        FSheets->SetActivePageIndex(hsLocal);
        return;
    }
    GetChatLogs();
}

void TGroupHistoryPage::SheetChanged()
{
    if (ActiveSheet() == hsRoaming && FRoamingBox) {
        GetServerMessages();
        GetServerChatLogs();
    } else {
        GetChatLogs();
    }
}

TGroupHistoryPage::THistoryRead TGroupHistoryPage::ReadRows(THistoryStore store, int pageSize,
                                                            int index)
{
    TUSERDBManager *history = FSession.History();
    if (!history)
        return {};
    const qint32 id = FLinks.Id;
    auto page = std::make_shared<THistoryPage>(
        ReadGroupHistoryPage(*history, FLinks.Room, store, id, pageSize, index));
    THistorySender sender;
    sender.SelfId = FSession.CurrentUserId();
    sender.SelfName = OwnShowName(FSession);
    // Only the group's roaming rows name others by their actual name.
    sender.ActualName = store == THistoryStore::Roaming && !FLinks.Room;
    const QString folder = ObjectFolder();
    return {page->PageCount, int(page->Rows.size()),
            [page, sender, folder, room = FLinks.Room](TVTChatBox &box) {
                ShowHistoryRows(box, room, page->Rows, sender, folder);
            }};
}

void TGroupHistoryPage::Read(THistoryStore store, TVTChatBox &box, TVTPagerBar &bar)
{
    if (!box.Loaded())
        box.InitWebBrowser();
    // The page replaces the page shown in one pass.
    const TVTChatBox::TBatch batch(box);
    box.ClearChatItems();
    TPager &pager = bar.Pager();
    const int requested = pager.ReadIndex();
    THistoryRead page = ReadRows(store, pager.PageSize, requested);
    pager.Loaded(page.PageCount);
    // The history shrank under the page shown (cleared, then written
    // again), or a page beyond the end was asked for: the nearest page,
    // not an empty one.
    if (pager.ReadAgain(requested, page.Rows == 0)) {
        page = ReadRows(store, pager.PageSize, pager.PageIndex);
        pager.Loaded(page.PageCount);
    }
    if (page.Show && ShowsRows(store))
        page.Show(box);
    bar.Shown(page.Rows == 0);
}

void TGroupHistoryPage::GetChatLogs()
{
    Read(THistoryStore::Local, *FLocalBox, *FLocalPager);
}

void TGroupHistoryPage::GetServerChatLogs()
{
    if (FRoamingBox)
        Read(THistoryStore::Roaming, *FRoamingBox, *FRoamingPager);
}

void TGroupHistoryPage::GetServerMessages()
{
    if (!Roaming())
        return;
    // The answer to an earlier request is still being stored.
    if (RoamingArriving() != 0)
        return;
    const qint32 id = FLinks.Id;
    AskRoaming(id, RoamingSince(id));
}

qint32 TGroupHistoryPage::RoamingArriving() const
{
    return FSession.BackupCount(FLinks.Room ? TBackupCounter::RoomMessage
                                            : TBackupCounter::GroupMessage);
}

void TGroupHistoryPage::AskRoaming(qint32 id, TDateTime since) const
{
    TChatManager *chat = FSession.Chat();
    if (!chat)
        return;
    if (FLinks.Room)
        chat->GetRoomBackupMessages(id, since);
    else
        chat->GetGroupBackupMessages(id, since);
}

TDateTime TGroupHistoryPage::RoamingSince(qint32 id) const
{
    TUSERDBManager *history = FSession.History();
    if (!history)
        return 0;
    return FLinks.Room ? history->GetRoomBackupMsgMaxSendTime(id)
                       : history->GetGroupBackupMsgMaxSendTime(id);
}

QString TGroupHistoryPage::ObjectFolder() const
{
    return FSession.UserRoot() + QStringLiteral("ChatFiles/");
}

void TGroupHistoryPage::ClearChatLogs()
{
    if (FLocalBox->Loaded())
        FLocalBox->ClearChatItems();
    FLocalPager->ShowCleared();
    TUSERDBManager *history = FSession.History();
    if (!history)
        return;
    const qint32 id = FLinks.Id;
    if (FLinks.Room)
        history->ClearRoomMessages(id);
    else
        history->ClearGroupMessages(id);
}

void TGroupHistoryPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceHeader();
}

void TGroupHistoryPage::PlaceHeader()
{
    if (FSheets)
        FHeader->setGeometry(std::max(width() - HeaderWidth, 0), 0, HeaderWidth, HeaderHeight);
}
