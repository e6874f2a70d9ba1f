#include "VTUI_ListView.h"

#include "VTUI_ErrorHook.h"

#include <QPainter>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_ListsUnit, method};
}

void Fill(TZoneList &zones, const std::vector<TListRow> &rows,
          std::unordered_map<TListKey, TZone *, TListKeyHash> &index)
{
    for (const TListRow &row : rows) {
        TZone *zone = zones.Add();
        zone->SetZoneName(row.Text);
        zone->SetHeight(row.Height);
        zone->SetVisible(row.Visible);
        zone->ZoneKind = row.Key.Kind;
        zone->Data = {row.Key.Kind, row.Key.Id};
        index[row.Key] = zone;
        if (!row.Children.empty()) {
            Fill(*zone->Zones, row.Children, index);
            zone->SetExpanded(row.Expanded);
        }
    }
}

} // namespace

void FillListZones(TZoneList &zones, const std::vector<TListRow> &rows,
                   std::unordered_map<TListKey, TZone *, TListKeyHash> &index)
{
    zones.Clear();
    index.clear();
    index.reserve(rows.size());
    Fill(zones, rows, index);
}

TVTListView::TVTListView(QWidget *parent) : TVTZoneView(parent)
{
    Events.OnDrawZone = [this](TZoneSender, QPainter &graphics, TZone *zone, const QRect &rect) {
        DrawZone(graphics, zone, rect);
    };
    Events.OnPaintTimer = [this](TZoneSender, TZone *zone, const TRect &, bool &handle,
                                 bool &redraw) { PaintTick(zone, handle, redraw); };
}

TVTListView::~TVTListView()
{
    Unbind();
}

void TVTListView::Unbind()
{
    if (FModel)
        FModel->Unwatch(FWatch);
    FModel = nullptr;
    FWatch = 0;
}

void TVTListView::SetModel(TVTListModel *model)
{
    UIGuarded(Site("TVTListView.SetModel"), [&] {
        Unbind();
        FModel = model;
        if (FModel) {
            TVTListModel::TWatcher watcher;
            watcher.OnReset = [this] { Rebuild(); };
            watcher.OnChange = [this](const std::vector<TListKey> &keys) { Changed(keys); };
            watcher.OnGone = [this] { Dropped(); };
            FWatch = FModel->Watch(std::move(watcher));
        }
        Rebuild();
    });
}

void TVTListView::Dropped()
{
    // The model goes, often with the window that owns both: the rows go
    // now and the paint waits for the event loop (the owner may be half
    // gone by then, and a posted paint of a freed view is dropped).
    FModel = nullptr;
    FWatch = 0;
    FZones.clear();
    if (TZoneList *zones = LockZoneList()) {
        zones->Clear();
        UnLockZoneList();
    }
    update();
}

void TVTListView::SetRowLayout(const TRowLayout &layout)
{
    FLayout = layout;
    Redraw();
}

void TVTListView::Rebuild()
{
    UIGuarded(Site("TVTListView.Rebuild"), [&] {
        BeginUpdate();
        if (TZoneList *zones = LockZoneList()) {
            // The selection stays with its rows.
            std::vector<TZone *> selected;
            GetSelectedList(selected);
            std::vector<TListKey> keep;
            for (const TZone *zone : selected)
                keep.push_back(KeyOf(*zone));
            static const std::vector<TListRow> none;
            FillListZones(*zones, FModel ? FModel->Rows() : none, FZones);
            for (const TListKey &key : keep)
                if (TZone *zone = ZoneOf(key))
                    zone->SetSelected(true);
            UnLockZoneList();
        }
        EndUpdate();
    });
}

void TVTListView::Changed(const std::vector<TListKey> &keys)
{
    UIGuarded(Site("TVTListView.RowsChanged"), [&] {
        if (!FModel || !LockZoneList())
            return;
        std::vector<std::pair<TZone *, const TListRow *>> named;
        bool layout = false;
        for (const TListKey &key : keys) {
            TZone *zone = ZoneOf(key);
            const TListRow *row = FModel->Row(key);
            if (!zone || !row)
                continue;
            named.emplace_back(zone, row);
            layout = layout || zone->Height() != row->Height || zone->Visible() != row->Visible;
        }
        if (layout) {
            // The setters mark the page for a new layout; one paint at the end.
            BeginUpdate();
            for (const auto &[zone, row] : named) {
                zone->SetHeight(row->Height);
                zone->SetVisible(row->Visible);
            }
            UnLockZoneList();
            EndUpdate();
            return;
        }
        // The text alone changed: only the rows on screen are painted again.
        for (const auto &[zone, row] : named)
            if (zone->InDisplayList)
                RedrawZone(zone);
        UnLockZoneList();
    });
}

TZone *TVTListView::ZoneOf(const TListKey &key) const
{
    const auto found = FZones.find(key);
    return found == FZones.end() ? nullptr : found->second;
}

const TListRow *TVTListView::RowOf(const TZone *zone) const
{
    return zone && FModel ? FModel->Row(KeyOf(*zone)) : nullptr;
}

void TVTListView::DrawZone(QPainter &graphics, TZone *zone, const QRect &rect)
{
    // A failing row stays empty; the others still draw.
    UIGuarded(Site("TVTListView.DrawZone"), [&] {
        const TListRow *row = RowOf(zone);
        if (!row)
            return;
        const bool ownGround =
            OnDrawRowBackground && OnDrawRowBackground(graphics, *row, *zone, rect);
        if (!row->Children.empty()) {
            FPainter.DrawHeader(graphics, rect, row->Text, FLayout);
        } else {
            const TRowState state = ownGround ? TRowState{} : RowStateOf(*zone, ShadeTimerEnable());
            FPainter.DrawRow(graphics, rect, *row, state, FLayout);
            // A face shown moving keeps the paint timer on.
            if (row->Animated && zone->Selected() && OnStepFace)
                OpenPaintTimer();
        }
        if (OnDrawRow)
            OnDrawRow(graphics, *row, *zone, rect);
    });
}

void TVTListView::PaintTick(TZone *zone, bool &handle, bool &redraw)
{
    UIGuarded(Site("TVTListView.OnPaintTimer"), [&] {
        const TListRow *row = RowOf(zone);
        if (!row || !row->Animated || !OnStepFace)
            return;
        const bool selected = zone->Selected();
        handle = handle || selected;
        // A new frame repaints the face alone, not the row.
        redraw = false;
        if (OnStepFace(KeyOf(*zone), selected))
            RedrawRect(TRect::FromQRect(FPainter.FaceRect(zone->ClientRect().ToQRect(), FLayout)));
    });
}

void TVTListView::hideEvent(QHideEvent *event)
{
    TVTZoneView::hideEvent(event);
    // Nothing moves where nobody sees it; the next paint starts it again.
    ClosePaintTimer();
}
