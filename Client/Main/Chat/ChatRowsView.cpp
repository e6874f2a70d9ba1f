#include "ChatRowsView.h"

#include "VTUI_ZonePage.h"
#include "VTUI_ZoneView.h"

TChatRowsView::TChatRowsView(QWidget *parent) : TVTListView(parent)
{
    SetModel(&FModel);
    Events.OnDblClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
        if (zone && OnActivate)
            OnActivate(KeyOf(*zone));
    };
}

TChatRowsView::~TChatRowsView()
{
    SetModel(nullptr);
}

void TChatRowsView::focusOutEvent(QFocusEvent *event)
{
    TVTListView::focusOutEvent(event);
    if (!ClearSelectionOnExit)
        return;
    LockZoneList();
    ActivePage()->ResetSelectedZones();
    UnLockZoneList();
    Redraw();
}

std::vector<TVTActivationRow> TChatRowsView::ActivationRows() const
{
    std::vector<TVTActivationRow> rows;
    rows.reserve(FModel.Rows().size());
    for (const TListRow &row : FModel.Rows())
        rows.push_back({RowKeyText(row.Key.Kind, row.Key.Id), row.Text});
    return rows;
}

bool TChatRowsView::ActivateRow(const QString &key)
{
    for (const TListRow &row : FModel.Rows())
        if (RowKeyText(row.Key.Kind, row.Key.Id) == key) {
            if (OnActivate)
                OnActivate(row.Key);
            return true;
        }
    return false;
}
