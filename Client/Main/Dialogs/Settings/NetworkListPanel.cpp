#include "NetworkListPanel.h"

#include "AddNetworkFrm.h"
#include "ClientSession.h"
#include "VTBugReport.h"
#include "VTUI_Btns.h"
#include "VTUI_Panels.h"
#include "VTUI_Prompts.h"
#include "VTUI_Resource.h"
#include "VTUI_ScrollBar.h"
#include "VTUI_SkinManager.h"

#include <QPainter>
#include <QPointer>
#include <optional>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, NetworkListPanelUnit, method};
}

constexpr int EntryKind = 1;
constexpr int RowHeight = 56;

QIcon PackageIcon(const QString &name)
{
    QIcon icon;
    ResourceManager().GetImageByName(name, icon);
    return icon;
}

TVTSpeedButton *IconButton(QWidget *parent, const char *name, const QString &icon,
                           const QString &disabledIcon, const QString &hint)
{
    auto *button = new TVTSpeedButton(parent);
    button->setObjectName(QLatin1String(name));
    button->SetIcon(PackageIcon(icon));
    button->SetDisabledIcon(PackageIcon(disabledIcon));
    button->setToolTip(hint);
    return button;
}

} // namespace

TNetworkRowTexts NetworkRowTexts(const TNetworkItem &item)
{
    return {QStringLiteral(u"网络名称: ") + item.NetworkName,
            QStringLiteral(u"服务器(域名/IP): ") + item.Address,
            QStringLiteral(u"端口: ") + QString::number(item.Port)};
}

// ---- TNetworkListView

std::vector<TVTActivationRow> TNetworkListView::ActivationRows() const
{
    std::vector<TVTActivationRow> rows;
    if (!Model())
        return rows;
    for (const TListRow &row : Model()->Rows())
        rows.push_back(
            {RowKeyText(row.Key.Kind, row.Key.Id), RowText ? RowText(row.Key) : QString()});
    return rows;
}

bool TNetworkListView::ActivateRow(const QString &key)
{
    if (!Model())
        return false;
    for (const TListRow &row : Model()->Rows()) {
        if (RowKeyText(row.Key.Kind, row.Key.Id) != key)
            continue;
        TZone *zone = ZoneOf(row.Key);
        if (!zone || !Events.OnDblClickZone)
            return false;
        // A double click's first click selects the row.
        zone->SetSelected(true);
        Events.OnDblClickZone(TZoneSender{}, zone, zone->ClientRect(), 0);
        return true;
    }
    return false;
}

// ---- TNetworkListPanel

TNetworkListPanel::TNetworkListPanel(TClientSession &session, QWidget *parent)
    : QWidget(parent), FSession(session)
{
    setObjectName(QStringLiteral("pnlNetworkItems"));
    resize(DesignWidth, DesignHeight);
    RunEntryDialog = [](TfrmAddNetwork &form) { return form.ShowModal(); };

    pnlCaption = new TVTPanel(this);
    pnlCaption->setGeometry(0, 0, 344, 25);
    pnlCaption->OnCustomPaint = [](QObject *, QPainter &graphics, const QRect &rect) {
        QFont font(UIFontName);
        font.setPixelSize(12);
        font.setBold(true);
        graphics.setFont(font);
        graphics.setPen(Qt::black);
        graphics.drawText(rect.adjusted(4, 0, 0, -2), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral(u"添加或修改网络连接"));
        graphics.setPen(ThemeColor(100));
        graphics.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    };
    btnAddNetwork =
        IconButton(this, "btnAddNetwork", QStringLiteral("Others\\Add.ico"),
                   QStringLiteral("Others\\Add_Disabled.ico"), QStringLiteral(u"添加网络"));
    btnAddNetwork->setGeometry(350, 1, 24, 24);
    btnAddNetwork->OnClick = [this](QObject *) { btnAddNetworkClick(); };
    btnRemoveNetwork =
        IconButton(this, "btnRemoveNetwork", QStringLiteral("Others\\Remove.ico"),
                   QStringLiteral("Others\\Remove_Disabled.ico"), QStringLiteral(u"删除网络"));
    btnRemoveNetwork->setGeometry(378, 1, 24, 24);
    btnRemoveNetwork->OnClick = [this](QObject *) { btnRemoveNetworkClick(); };

    zvNetworkItems = new TNetworkListView(this);
    zvNetworkItems->setObjectName(QStringLiteral("zvNetworkItems"));
    zvNetworkItems->setGeometry(0, 31, 400, 272);
    TRowLayout layout;
    // The row's texts are drawn by the panel.
    layout.TextLeft = 0;
    zvNetworkItems->SetRowLayout(layout);
    zvNetworkItems->SetModel(&FList);
    zvNetworkItems->RowText = [this](const TListKey &key) {
        if (key.Id < 0 || key.Id >= FItems.size())
            return QString();
        const TNetworkRowTexts texts = NetworkRowTexts(FItems[key.Id]);
        return texts.Name + u' ' + texts.Address + u' ' + texts.Port;
    };
    zvNetworkItems->OnDrawRow = [this](QPainter &graphics, const TListRow &row, const TZone &,
                                       const QRect &rect) {
        DrawRowTexts(graphics, row.Key, rect);
    };
    // Under the rows: white with a light frame.
    zvNetworkItems->SetOnDrawBackground([this](QObject *, QPainter &graphics, const QRect &rect) {
        DrawBackground(graphics, rect);
    });
    zvNetworkItems->Events.OnClickZone = [](TZoneSender, TZone *zone, const TRect &, int) {
        if (zone)
            zone->SetSelected(true);
    };
    zvNetworkItems->Events.OnDblClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
        if (zone)
            ChangeNetworkItem(int(TVTListView::KeyOf(*zone).Id));
    };

    connect(&FSession, &TClientSession::NetworkOptionsChanged, this, [this] {
        Guarded(Site("TNetworkListPanel.NetworkOptionsChanged"), [&] { RefreshNetworkItems(); });
    });
    RefreshNetworkItems();
}

TNetworkListPanel::~TNetworkListPanel()
{
    zvNetworkItems->SetModel(nullptr);
}

void TNetworkListPanel::RefreshNetworkItems()
{
    Guarded(Site("TNetworkListPanel.RefreshNetworkItems"), [&] {
        // The selection follows its entry, wherever the change moved it.
        const int selected = SelectedIndex();
        const std::optional<TNetworkItem> kept = selected >= 0 && selected < FItems.size()
                                                     ? std::optional(FItems[selected])
                                                     : std::nullopt;
        const TNetworkOptions *options = FSession.NetworkOptions();
        FItems = options ? options->Items() : QList<TNetworkItem>();
        std::vector<TListRow> rows;
        for (qsizetype i = 0; i < FItems.size(); ++i) {
            TListRow row;
            row.Key = {EntryKind, i};
            row.Height = RowHeight;
            rows.push_back(std::move(row));
        }
        FList.Reset(std::move(rows));
        int again = -1;
        for (qsizetype i = 0; kept && i < FItems.size() && again < 0; ++i)
            if (FItems[i].SameStoredFields(*kept))
                again = int(i);
        SelectIndex(again);
    });
}

int TNetworkListPanel::SelectedIndex()
{
    TZone *zone = zvNetworkItems->GetSelected();
    return zone ? int(TVTListView::KeyOf(*zone).Id) : -1;
}

void TNetworkListPanel::SelectIndex(int index)
{
    if (TZone *zone = zvNetworkItems->ZoneOf({EntryKind, index})) {
        zone->SetSelected(true);
        return;
    }
    if (TZone *zone = zvNetworkItems->GetSelected())
        zone->SetSelected(false);
}

void TNetworkListPanel::Store(const QList<TNetworkItem> &items)
{
    TNetworkOptions *options = FSession.NetworkOptions();
    if (!options)
        return;
    options->SetItems(items);
    options->SaveData();
}

bool TNetworkListPanel::RunEntry(TfrmAddNetwork &form)
{
    // The dialog's loop may outlive the panel (its window closed meanwhile).
    const QPointer<TNetworkListPanel> alive(this);
    return RunEntryDialog(form) == mrOk && alive && FSession.NetworkOptions();
}

void TNetworkListPanel::btnAddNetworkClick()
{
    Guarded(Site("TNetworkListPanel.btnAddNetworkClick"), [&] {
        TfrmAddNetwork form;
        form.setWindowTitle(QStringLiteral(u"添加网络"));
        if (!RunEntry(form))
            return;
        TNetworkItem item;
        item.NetworkName = form.GetNetworkName();
        item.SetAddress(form.GetAddress());
        item.Port = form.GetPort();
        QList<TNetworkItem> items = FSession.NetworkOptions()->Items();
        items.append(item);
        Store(items);
    });
}

void TNetworkListPanel::ChangeNetworkItem(int index)
{
    Guarded(Site("TNetworkListPanel.zvNetworkItemsDblClickZone"), [&] {
        if (index < 0 || index >= FItems.size())
            return;
        const TNetworkItem before = FItems[index];
        TfrmAddNetwork form;
        form.setWindowTitle(QStringLiteral(u"修改网络"));
        form.SetNetworkName(before.NetworkName);
        form.SetAddress(before.Address);
        form.SetPort(before.Port);
        if (!RunEntry(form))
            return;
        // Another list may have changed the entries while the dialog was
        // open: the entry is found again by what it held.
        QList<TNetworkItem> items = FSession.NetworkOptions()->Items();
        qsizetype at = index < items.size() && items[index].SameStoredFields(before) ? index : -1;
        for (qsizetype i = 0; at < 0 && i < items.size(); ++i)
            if (items[i].SameStoredFields(before))
                at = i;
        if (at < 0)
            return;
        // Only the three fields change: the proxy and local port stay.
        items[at].NetworkName = form.GetNetworkName();
        items[at].SetAddress(form.GetAddress());
        items[at].Port = form.GetPort();
        Store(items);
    });
}

void TNetworkListPanel::btnRemoveNetworkClick()
{
    Guarded(Site("TNetworkListPanel.btnRemoveNetworkClick"), [&] {
        const int index = SelectedIndex();
        if (index < 0 || index >= FItems.size()) {
            Prompts().VTMessageBox(QStringLiteral(u"请选择要删除的网络！"), mbOk, miWarning);
            return;
        }
        const TNetworkItem chosen = FItems[index];
        if (Prompts().VTMessageBox(QStringLiteral(u"是否删除网络\"%1\"？").arg(chosen.NetworkName),
                                   mbYesNo, miWarning) != mrYes ||
            !FSession.NetworkOptions())
            return;
        QList<TNetworkItem> items = FSession.NetworkOptions()->Items();
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].SameStoredFields(chosen)) {
                items.removeAt(i);
                Store(items);
                return;
            }
    });
}

void TNetworkListPanel::DrawBackground(QPainter &graphics, const QRect &rect) const
{
    graphics.fillRect(rect, Qt::white);
    graphics.setPen(ThemeColor(100));
    graphics.setBrush(Qt::NoBrush);
    graphics.drawRect(rect.adjusted(0, 0, -1, -1));
}

void TNetworkListPanel::DrawRowTexts(QPainter &graphics, const TListKey &key,
                                     const QRect &rect) const
{
    if (key.Id < 0 || key.Id >= FItems.size())
        return;
    const TNetworkRowTexts texts = NetworkRowTexts(FItems[key.Id]);
    QFont font(UIFontName);
    font.setPixelSize(12);
    graphics.setFont(font);
    graphics.setPen(Qt::black);
    const int right = rect.right() - 2;
    const auto line = [&](int x, int y, const QString &text) {
        graphics.drawText(QRect(rect.left() + x, rect.top() + y, right - rect.left() - x, 22),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    };
    line(6, 8, texts.Name);
    // A long address ends in an ellipsis before the port.
    line(6, 30, graphics.fontMetrics().elidedText(texts.Address, Qt::ElideRight, 300 - 6 - 8));
    line(300, 30, texts.Port);
}
