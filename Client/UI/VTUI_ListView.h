#pragma once
// The zone view bound to a list model: one zone per row (its Data the row's
// key), rebuilt when the model resets, and on a change only the rows it
// names are laid out again or redrawn. Rows are drawn by the row painter in
// the view's layout; a row with children is a group header. The owner adds
// what its rows show beyond that (links, counts) in OnDrawRow, and steps an
// animated face in OnStepFace.
//
// Main thread only. The view's zone events stay the owner's, except
// OnDrawZone and OnPaintTimer, which the view keeps for itself.

#include "VTUI_ListModel.h"
#include "VTUI_RowPainter.h"
#include "VTUI_ZoneView.h"

#include <functional>
#include <unordered_map>

class TVTListView : public TVTZoneView
{
public:
    explicit TVTListView(QWidget *parent = nullptr);
    ~TVTListView() override;

    // Binds the view to model (not owned; null unbinds) and rebuilds.
    void SetModel(TVTListModel *model);
    TVTListModel *Model() const { return FModel; }

    TVTRowPainter &Painter() { return FPainter; }
    const TRowLayout &RowLayout() const { return FLayout; }
    void SetRowLayout(const TRowLayout &layout);

    // The zone of a row; null when none.
    TZone *ZoneOf(const TListKey &key) const;
    // The row a zone shows; null for none.
    const TListRow *RowOf(const TZone *zone) const;
    static TListKey KeyOf(const TZone &zone) { return {zone.Data.Kind, zone.Data.Id}; }

    // Before the row's own drawing (a ground of the owner's), and after it.
    // A ground that answers true is the row's whole ground: the view then
    // shades it neither for the pointer nor for the selection.
    std::function<bool(QPainter &, const TListRow &, const TZone &, const QRect &)>
        OnDrawRowBackground;
    std::function<void(QPainter &, const TListRow &, const TZone &, const QRect &)> OnDrawRow;
    // Moves an animated face a step (selected) or back to its first frame,
    // changing the model's row; true when the face changed.
    std::function<bool(const TListKey &, bool selected)> OnStepFace;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void Rebuild();
    void Changed(const std::vector<TListKey> &keys);
    void DrawZone(QPainter &graphics, TZone *zone, const QRect &rect);
    void PaintTick(TZone *zone, bool &handle, bool &redraw);
    void Unbind();
    void Dropped();

    TVTListModel *FModel = nullptr;
    int FWatch = 0;
    TVTRowPainter FPainter;
    TRowLayout FLayout;
    std::unordered_map<TListKey, TZone *, TListKeyHash> FZones;
};

// Fills zones with a zone per row (and per child, under its parent), each
// zone's Data the row's key; returns the zone of every key in index.
void FillListZones(TZoneList &zones, const std::vector<TListRow> &rows,
                   std::unordered_map<TListKey, TZone *, TListKeyHash> &index);
