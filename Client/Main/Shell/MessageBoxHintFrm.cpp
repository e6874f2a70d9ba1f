#include "MessageBoxHintFrm.h"

#include "ClientSession.h"
#include "SessionReads.h"
#include "UnaskedWindows.h"
#include "VTBugReport.h"
#include "VTCore_MsgBox.h"
#include "VTCore_MsgBoxItems.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Color.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_FormGeometry.h"
#include "VTUI_ListView.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "uDialogWizard.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, MessageBoxHintFrmUnit, method};
}

constexpr TColor LinkFontColor = 13332992; // #0072CB

TfrmMessageBoxHint *gMessageBoxHint = nullptr;

const QScreen *ScreenAt(const QPoint &point)
{
    const QScreen *screen = QGuiApplication::screenAt(point);
    return screen ? screen : QGuiApplication::primaryScreen();
}

// host with its empty members filled from the desktop.
TMessageBoxHintHost CompleteHost(TMessageBoxHintHost host)
{
    const auto fill = [](auto &member, auto fallback) {
        if (!member)
            member = std::move(fallback);
    };
    fill(host.CursorPos, [] { return QCursor::pos(); });
    fill(host.ScreenGeometry, [](const QPoint &point) {
        const QScreen *screen = ScreenAt(point);
        return screen ? screen->geometry() : QRect();
    });
    fill(host.AvailableGeometry, [](const QPoint &point) {
        const QScreen *screen = ScreenAt(point);
        return screen ? screen->availableGeometry() : QRect();
    });
    return host;
}

} // namespace

// ---- TTaskBarPosition.

QRect TTaskBarPosition::GetTaskBarRect(const QRect &screen, const QRect &available)
{
    const QRect work = available.translated(-screen.topLeft());
    const int sw = screen.width();
    const int sh = screen.height();
    if (work.isEmpty() || work == QRect(0, 0, sw, sh))
        return QRect(0, 0, 0, 0);
    if (work.y() + work.height() < sh) // below the work area
        return QRect(0, work.y() + work.height(), sw, sh - work.y() - work.height());
    if (work.y() > 0)
        return QRect(0, 0, sw, work.y());
    if (work.x() > 0)
        return QRect(0, 0, work.x(), sh);
    if (work.x() + work.width() < sw)
        return QRect(work.x() + work.width(), 0, sw - work.x() - work.width(), sh);
    return QRect(0, 0, 0, 0);
}

int TTaskBarPosition::GetTaskBarEdge(const QRect &screen, const QRect &available)
{
    const QRect bar = GetTaskBarRect(screen, available);
    if (bar.y() > 0)
        return tbeBottom;
    if (bar.x() > 0)
        return tbeRight;
    if (bar.height() > 0 && bar.y() + bar.height() == screen.height())
        return tbeLeft;
    return tbeTop;
}

int TTaskBarPosition::GetTaskBarSize(const QRect &screen, const QRect &available)
{
    const QRect bar = GetTaskBarRect(screen, available);
    const int edge = GetTaskBarEdge(screen, available);
    return edge == tbeBottom || edge == tbeTop ? bar.height() : bar.width();
}

QPoint TTaskBarPosition::GetHintPosition(const QPoint &anchor, int width, int height,
                                         const QRect &screen, const QRect &available)
{
    const int edge = GetTaskBarEdge(screen, available);
    const int size = GetTaskBarSize(screen, available);
    const int sw = screen.width();
    const int sh = screen.height();
    const QPoint a = anchor - screen.topLeft();
    QPoint p;
    if (edge == tbeBottom || edge == tbeTop) {
        p.setX(a.x() + width / 2 > sw ? sw - width : a.x() - width / 2);
        p.setY(edge == tbeBottom ? sh - size - height - 2 : size + 2);
    } else {
        p.setX(edge == tbeLeft ? size + 2 : sw - size - width - 2);
        p.setY(a.y() + height / 2 > sh ? sh - height : a.y() - height / 2);
    }
    // Never off the near end of the screen either.
    p.setX(std::max(p.x(), 0));
    p.setY(std::max(p.y(), 0));
    return p + screen.topLeft();
}

int MessageBoxHintHeight(int count)
{
    // The rows with the view's spacing between them, and around them the
    // frame, the links' strip and the view's edges.
    constexpr int Chrome = 57;
    using F = TfrmMessageBoxHint;
    const int rows = count > 0 ? F::RowHeight * count + F::RowSpace * (count - 1) : 0;
    return std::max(100, rows + Chrome);
}

// ---- TfrmMessageBoxHint.

TfrmMessageBoxHint::TfrmMessageBoxHint(TClientSession &session, TMessageBoxHintHost host,
                                       QWidget *parent)
    : TVTHintForm(parent), FSession(session), FHost(CompleteHost(std::move(host)))
{
    setObjectName(QStringLiteral("frmMessageBoxHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral(u"消息盒子(0)"));
    SetDesignClientSize(DesignWidth, 142);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setUnderline(true);
    setFont(font);

    zvItems = new TVTListView(this);
    placeDesignChild(zvItems, 0, 0, DesignWidth, 114,
                     TAnchor::akLeft | TAnchor::akTop | TAnchor::akRight | TAnchor::akBottom);
    TRowLayout layout;
    layout.FaceAt = {6, 1};
    layout.TextTop = 4;
    zvItems->SetRowLayout(layout);
    zvItems->SetModel(&FRows);
    zvItems->OnDrawRow = [this](QPainter &graphics, const TListRow &row, const TZone &,
                                const QRect &rect) { DrawCount(graphics, row, rect); };
    zvItems->Events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
        zvItemsClickZone(zone);
    };
    FontSpec linkFont;
    linkFont.Family = font.family();
    linkFont.Size = 11;
    linkFont.Underline = true;
    linkFont.Color = LinkFontColor;
    lblIgnoreAll = new TVTLabel(this);
    lblIgnoreAll->SetFont(linkFont);
    lblIgnoreAll->SetCaption(QStringLiteral(u"忽略所有"));
    lblIgnoreAll->setCursor(Qt::PointingHandCursor);
    placeDesignChild(lblIgnoreAll, 8, 121, 59, 16, TAnchor::akLeft | TAnchor::akBottom);
    lblIgnoreAll->OnClick = [this](QObject *) { lblIgnoreAllClick(); };
    lblViewAll = new TVTLabel(this);
    lblViewAll->SetFont(linkFont);
    lblViewAll->SetCaption(QStringLiteral(u"查看全部"));
    lblViewAll->setCursor(Qt::PointingHandCursor);
    placeDesignChild(lblViewAll, 128, 121, 59, 16, TAnchor::akRight | TAnchor::akBottom);
    lblViewAll->OnClick = [this](QObject *) { lblViewAllClick(); };

    tmrAutoHide.setInterval(200);
    tmrCheckMouse.setInterval(200);
    QObject::connect(&tmrAutoHide, &QTimer::timeout, this, [this] { tmrAutoHideTimer(); });
    QObject::connect(&tmrCheckMouse, &QTimer::timeout, this, [this] { tmrCheckMouseTimer(); });

    Guarded(Site("TfrmMessageBoxHint.FormCreate"), [&] {
        InitFormParams();
        EnableTopMost();
        const QString name = OwnShowName(FSession);
        if (!name.isEmpty())
            setWindowTitle(name);
        if (TVTZonePage *page = zvItems->ActivePage())
            page->SetZoneSpace(RowSpace);
        QObject::connect(&FSession, &TClientSession::MsgBoxAboutToChange, this,
                         [this] { OnMsgBoxBeforeChange(); });
        QObject::connect(&FSession, &TClientSession::MsgBoxChanged, this,
                         [this] { OnMsgBoxAfterChange(); });
    });
}

TfrmMessageBoxHint::~TfrmMessageBoxHint()
{
    if (gMessageBoxHint == this)
        gMessageBoxHint = nullptr;
}

void TfrmMessageBoxHint::InitFormParams()
{
    TVTHintForm::InitFormParams();
    SetFullWndMove(false);
}

void TfrmMessageBoxHint::ShowAt(const QPoint &P)
{
    Guarded(Site("TfrmMessageBoxHint.ShowAt"), [&] {
        TriggerPoint = P;
        if (!isVisible()) {
            AnchorPoint = P;
            RefreshItems(true);
            tmrCheckMouse.start();
        }
        tmrAutoHide.stop();
    });
}

void TfrmMessageBoxHint::ClearZones()
{
    FEntries.clear();
    FRows.Reset({});
}

void TfrmMessageBoxHint::RefreshItems(bool ShowIt)
{
    Guarded(Site("TfrmMessageBoxHint.RefreshItems"), [&] {
        FEntries = DisplayItems();
        std::erase(FEntries, nullptr);
        std::vector<TListRow> rows(FEntries.size());
        for (size_t i = 0; i < FEntries.size(); ++i) {
            TListRow &row = rows[i];
            row.Key = {0, qint64(i)};
            row.Text = FEntries[i]->Caption;
            row.Height = RowHeight;
            if (const TMsgBoxItemPtr item = FEntries[i]->GetFirstMsgBoxItem())
                row.Face = ItemIcon(*item);
        }
        FRows.Reset(std::move(rows));

        const int count = int(FEntries.size());
        const QRect screen = FHost.ScreenGeometry(AnchorPoint);
        const QRect available = FHost.AvailableGeometry(AnchorPoint);
        const int edge = TTaskBarPosition::GetTaskBarEdge(screen, available);
        if (edge != LastEdge || count != LastCount) {
            LastEdge = edge;
            LastCount = count;
            // The size the window takes: skinned forms keep a minimum size.
            const QSize size = QSize(width(), MessageBoxHintHeight(count))
                                   .expandedTo(minimumSize())
                                   .expandedTo(FormMinimumSize);
            const QPoint p = TTaskBarPosition::GetHintPosition(AnchorPoint, size.width(),
                                                               size.height(), screen, available);
            setGeometry(QRect(p, size));
        }
        if (count == 0) {
            hide();
        } else if (ShowIt) {
            ShowUnasked(*this, TUnaskedKind::Notice);
        }
    });
}

void TfrmMessageBoxHint::OnMsgBoxBeforeChange()
{
    Guarded(Site("TfrmMessageBoxHint.OnMsgBoxBeforeChange"), [&] { ClearZones(); });
}

void TfrmMessageBoxHint::OnMsgBoxAfterChange()
{
    RefreshItems(isVisible());
}

void TfrmMessageBoxHint::tmrCheckMouseTimer()
{
    Guarded(Site("TfrmMessageBoxHint.tmrCheckMouseTimer"), [&] {
        tmrCheckMouse.stop();
        const QPoint cursor = FHost.CursorPos();
        const bool away = !frameGeometry().contains(cursor) && cursor != TriggerPoint;
        if (away)
            tmrAutoHide.start();
        else
            tmrAutoHide.stop();
        tmrCheckMouse.start();
    });
}

void TfrmMessageBoxHint::tmrAutoHideTimer()
{
    Guarded(Site("TfrmMessageBoxHint.tmrAutoHideTimer"), [&] {
        tmrAutoHide.stop();
        tmrCheckMouse.stop();
        hide();
    });
}

void TfrmMessageBoxHint::zvItemsClickZone(TZone *zone)
{
    Guarded(Site("TfrmMessageBoxHint.zvItemsClickZone"), [&] {
        if (!zone)
            return;
        const qint64 index = zone->Data.Id;
        if (index >= 0 && index < qint64(FEntries.size())) {
            // The entry stays alive while its window opens, whatever that
            // does to the list.
            const TMsgBoxDisplayItemPtr entry = FEntries[size_t(index)];
            OpenDisplayItem(*entry);
        }
    });
}

void TfrmMessageBoxHint::lblIgnoreAllClick()
{
    Guarded(Site("TfrmMessageBoxHint.lblIgnoreAllClick"), [&] {
        if (TMsgBoxManager *box = FSession.MsgBox())
            box->IgnoreAllMsgBoxItems();
    });
}

void TfrmMessageBoxHint::lblViewAllClick()
{
    Guarded(Site("TfrmMessageBoxHint.lblViewAllClick"), [&] {
        for (const TMsgBoxDisplayItemPtr &entry : DisplayItems())
            if (entry)
                OpenDisplayItem(*entry);
    });
}

std::vector<TMsgBoxDisplayItemPtr> TfrmMessageBoxHint::DisplayItems() const
{
    const TMsgBoxManager *box = FSession.MsgBox();
    return box ? box->DisplayItems() : std::vector<TMsgBoxDisplayItemPtr>();
}

QImage TfrmMessageBoxHint::ItemIcon(const TMsgBoxItem &item) const
{
    const TChatNeighbours *neighbours = FSession.ChatNeighbours();
    return neighbours ? item.GetIcon(*neighbours) : QImage();
}

void OpenMsgBoxItem(IDialogWizard &wizard, const TMsgBoxItem &item)
{
    switch (item.Kind) {
    case mbkChatMsg:
        wizard.OpenChatForm(static_cast<const TMsgBoxItem_ChatMsg &>(item).SenderId, false);
        break;
    case mbkGroupChatMsg:
        wizard.OpenGroupChatForm(static_cast<const TMsgBoxItem_GroupChatMsg &>(item).GroupId);
        break;
    case mbkRoomChatMsg:
        wizard.OpenRoomChatForm(static_cast<const TMsgBoxItem_RoomChatMsg &>(item).RoomId);
        break;
    case mbkJoinRequest: {
        const auto &join = static_cast<const TMsgBoxItem_JoinRequest &>(item);
        wizard.OpenJoinRequestForm(join.SenderId, join.Content);
        break;
    }
    case mbkJoinResponse: {
        const auto &join = static_cast<const TMsgBoxItem_JoinResponse &>(item);
        wizard.OpenJoinResponseForm(join.SenderId, join.Content, join.Agree);
        break;
    }
    case mbkJoinGroupRequest: {
        const auto &join = static_cast<const TMsgBoxItem_JoinGroupRequest &>(item);
        wizard.OpenJoinGroupRequestForm(join.GroupId, join.SenderId, join.Content);
        break;
    }
    case mbkJoinGroupResponse: {
        const auto &join = static_cast<const TMsgBoxItem_JoinGroupResponse &>(item);
        wizard.OpenJoinGroupResponseForm(join.GroupId, join.SenderId, join.Content, join.Agree);
        break;
    }
    case mbkJoinRoomRequest: {
        const auto &join = static_cast<const TMsgBoxItem_JoinRoomRequest &>(item);
        wizard.OpenJoinRoomRequestForm(join.RoomId, join.SenderId, join.Content);
        break;
    }
    case mbkJoinRoomResponse: {
        const auto &join = static_cast<const TMsgBoxItem_JoinRoomResponse &>(item);
        wizard.OpenJoinRoomResponseForm(join.RoomId, join.SenderId, join.Content, join.Agree);
        break;
    }
    case mbkSMSChatMsg: {
        const auto &sms = static_cast<const TMsgBoxItem_SMSChatMsg &>(item);
        wizard.OpenSMSChatForm(sms.SenderId, sms.Mobile);
        break;
    }
    default: // system messages open nothing here
        break;
    }
}

void TfrmMessageBoxHint::OpenDisplayItem(const TMsgBoxDisplayItem &Entry)
{
    Guarded(Site("TfrmMessageBoxHint.OpenDisplayItem"), [&] {
        const TMsgBoxItemPtr item = Entry.GetFirstMsgBoxItem();
        TDialogWizard *wizard = DialogWizard();
        if (item && wizard)
            OpenMsgBoxItem(*wizard, *item);
    });
}

void TfrmMessageBoxHint::DrawCustomClient(QPainter &graphics, const QRect &client,
                                          const QRect &whole)
{
    TVTHintForm::DrawCustomClient(graphics, client, whole);
    const int top = client.top() + Frame().TitleHeight;
    graphics.fillRect(QRect(client.left(), top, client.width(), client.bottom() - top + 1),
                      Qt::white);
    if (FHintMask && !FHintMask->isNull())
        graphics.drawImage(QRect(whole.left(), whole.top(), whole.width(), FHintMask->height()),
                           *FHintMask);
}

void TfrmMessageBoxHint::DrawCount(QPainter &graphics, const TListRow &row, const QRect &rect)
{
    const qint64 index = row.Key.Id;
    if (index < 0 || index >= qint64(FEntries.size()))
        return;
    // Right-aligned on the caption's line.
    const QString count = QStringLiteral("(%1)").arg(FEntries[size_t(index)]->Items.size());
    const FontSpec font = TVTRowPainter::Font(zvItems->RowLayout(), clBlack);
    const int width = QFontMetrics(font.ToPixelFont()).horizontalAdvance(count);
    TSkinHelper::DrawText(graphics, count, font, rect.x() + rect.width() - width - 2, rect.y() + 4);
}

// ---- Unit procedures.

void ShowMessageBoxHint(TClientSession &session, const QPoint &P, const TMessageBoxHintHost &host)
{
    Guarded(Site("ShowMessageBoxHint"), [&] {
        if (!gMessageBoxHint)
            gMessageBoxHint = new TfrmMessageBoxHint(session, host);
        gMessageBoxHint->ShowAt(P);
    });
}

TfrmMessageBoxHint *MessageBoxHintForm()
{
    return gMessageBoxHint;
}

void FreeMessageBoxHint()
{
    delete gMessageBoxHint;
}
