#pragma once
// One list of the shared-files page (the shelf's entries, the uploads or
// the downloads): rows of 56 pixels with the item's icon, its name and a
// second line of details, progress and links. A script reaches the rows by
// their sid; a double-click on a row is its first link.
//
// Main thread only.

#include "ShareFileRows.h"
#include "VTUI_ListView.h"
#include "VTUI_RowActivation.h"

#include <functional>

class TShareFilesView : public TVTListView, public IVTRowActivation
{
public:
    explicit TShareFilesView(QWidget *parent = nullptr);
    ~TShareFilesView() override;

    // Replaces every row.
    void SetRows(std::vector<TShareRowLook> looks);
    // Changes the row of the look's sid in place; false when none shows it.
    bool UpdateRow(TShareRowLook look);
    // Takes the row of sid out; false when none shows it.
    bool RemoveRow(const QString &sid);
    const std::vector<TShareRowLook> &Looks() const { return FLooks; }
    const TShareRowLook *LookOf(const QString &sid) const;
    // The rectangle of sid's row after the last layout (EnsureBuilt first).
    QRect RowRect(const QString &sid);

    // A link of sid's row was clicked.
    std::function<void(const QString &sid, int link)> OnLink;

    // As a click on a link of sid's row; false when the row or an enabled
    // link of that index is not there.
    bool ClickLink(const QString &sid, int link);

    // ---- IVTRowActivation: keys are sids.
    std::vector<TVTActivationRow> ActivationRows() const override;
    bool ActivateRow(const QString &key) override;
    bool RowsShown() const override { return isVisible(); }

private:
    void Rebuild();
    int IndexOf(const QString &sid) const;
    void DrawLinks(QPainter &graphics, const TShareRowLook &look, const TZone &zone,
                   const QRect &rect) const;
    static void DrawGround(QPainter &graphics, TShareRowGround ground, const QRect &rect);

    TVTListModel FModel;
    std::vector<TShareRowLook> FLooks;
};
