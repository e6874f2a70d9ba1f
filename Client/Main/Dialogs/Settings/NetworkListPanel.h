#pragma once
// The server list as one panel: a caption, add and remove buttons and the
// list of entries. The pre-login server-list window and the settings
// window's network page both hold one. Every change is written to the
// server list file at once; every open panel follows the session's
// NetworkOptionsChanged, so two panels never show an entry the other one
// removed.
//
// Rows are keyed by their place in the list; the panel keeps a copy of the
// entries it shows and never a reference into the options.

#include "VTCore_NetworkOptions.h"
#include "VTUI_ListView.h"
#include "VTUI_RowActivation.h"

#include <QWidget>
#include <functional>

class TClientSession;
class TfrmAddNetwork;
class TVTPanel;
class TVTSpeedButton;

inline constexpr const char *NetworkListPanelUnit = "NetworkFrm";

// The list view of the panel, reachable by the scripted driver.
class TNetworkListView : public TVTListView, public IVTRowActivation
{
public:
    explicit TNetworkListView(QWidget *parent = nullptr) : TVTListView(parent) {}

    std::vector<TVTActivationRow> ActivationRows() const override;
    bool ActivateRow(const QString &key) override;

    // The text a row stands for (its three fields).
    std::function<QString(const TListKey &)> RowText;
};

class TNetworkListPanel : public QWidget
{
public:
    explicit TNetworkListPanel(TClientSession &session, QWidget *parent = nullptr);
    ~TNetworkListPanel() override;

    TVTPanel *pnlCaption;
    TVTSpeedButton *btnAddNetwork;
    TVTSpeedButton *btnRemoveNetwork;
    TNetworkListView *zvNetworkItems;

    // Shows the entry dialog modally and returns its result; tests answer
    // in place of the user.
    std::function<int(TfrmAddNetwork &)> RunEntryDialog;

    void RefreshNetworkItems();
    void btnAddNetworkClick();
    void btnRemoveNetworkClick();
    // As a double-click on the entry at index.
    void ChangeNetworkItem(int index);
    // The entries shown, in list order.
    const QList<TNetworkItem> &ShownItems() const { return FItems; }
    // The selected entry's index, -1 for none.
    int SelectedIndex();
    void SelectIndex(int index);

    // The panel's own size (the list windows place it whole).
    static constexpr int DesignWidth = 400;
    static constexpr int DesignHeight = 303;

private:
    // Shows the entry dialog; true on OK with the panel still there.
    bool RunEntry(TfrmAddNetwork &form);
    // Hands the edited list to the options and writes the file; the change
    // notice refreshes every panel.
    void Store(const QList<TNetworkItem> &items);
    void DrawRowTexts(QPainter &graphics, const TListKey &key, const QRect &rect) const;
    void DrawBackground(QPainter &graphics, const QRect &rect) const;

    TClientSession &FSession;
    TVTListModel FList;
    QList<TNetworkItem> FItems;
};

// The three lines a row shows: name, address, port.
struct TNetworkRowTexts {
    QString Name;
    QString Address;
    QString Port;
};
TNetworkRowTexts NetworkRowTexts(const TNetworkItem &item);
