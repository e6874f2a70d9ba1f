#pragma once
// The notice list of the system-messages window: one 30-pixel row per
// stored notice, newest first, keyed by sid. The list holds the notices as
// read from the history database (oldest first, as the pages come) and
// tells the window which one to show; the window owns the box, the menu and
// the database. Main thread only.

#include "VTCore_USERDBRows.h"
#include "VTUI_RowActivation.h"
#include "ZVS_Base.h"

#include <QHash>
#include <functional>
#include <optional>
#include <vector>

inline constexpr const char *SysMsgNoticesUnit = "SysMsgMngFrm";

class TSysMsgNotices : public TZVS_Base, public IVTRowActivation
{
public:
    static constexpr int NoticeKind = 0;
    static constexpr int RowHeight = 30;

    explicit TSysMsgNotices(TVTZoneView *owner);

    // Shows a notice in the box; null: the box empties.
    std::function<void(const TDB_SysMsg *notice)> OnShow;
    // A right click: on a row (its sid) or on empty space, at a global point.
    std::function<void(std::optional<qint64> sid, const QPoint &global)> OnMenu;

    // Replaces the notices (oldest first): rows newest first, the newest
    // selected and shown.
    void SetNotices(std::vector<TDB_SysMsg> notices);
    const std::vector<TDB_SysMsg> &Notices() const { return FNotices; }
    const TDB_SysMsg *Find(qint64 sid) const;
    // Drops the row of sid; the row now at its place, or the new last one,
    // is selected and shown; nothing left shows nothing.
    void Remove(qint64 sid);
    // Rows whose title holds text (case-sensitive), the first selected and
    // shown; an empty text shows every row and keeps the selection.
    void Filter(const QString &text);
    // The sid of the selected row.
    std::optional<qint64> SelectedSid() const;

    // ---- IVTRowActivation: the notice rows, keyed by sid; activating one
    // selects and shows it.
    std::vector<TVTActivationRow> ActivationRows() const override;
    bool ActivateRow(const QString &key) override;

protected:
    void OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override;
    void OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y) override;
    void OnClientPopup(TZoneSender sender, int x, int y) override;
    void OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                    const QRect &rect) override;
    void OnDrawClient(TZoneSender sender, QPainter &graphics, const QRect &rect) override;

private:
    void Select(TZone *zone);
    void Show(const TZone *zone);
    QPoint Global(int x, int y) const;

    void Index();

    std::vector<TDB_SysMsg> FNotices;
    // Each notice's place in FNotices by sid: a filter or a paint of
    // thousands of rows looks each one up.
    QHash<qint64, size_t> FPlaces;
    TBitmapPtr FIcon;
};
