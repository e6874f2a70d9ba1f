#pragma once
// The result list of the search window: one row per user or group found,
// with two links on the right ("查看资料" and "添加联系人" or "加入该群").
// Rows are keyed by id; a script reaches them as rows and activates one as
// a double click does, or clicks one of its links.

#include "VTUI_ListModel.h"
#include "VTUI_ListView.h"
#include "VTUI_RowActivation.h"

#include <functional>

class TSearchResultView : public TVTListView, public IVTRowActivation
{
public:
    static constexpr int RowHeight = 56;

    // linkWidth: where the two links start from the right (130 users, 120
    // groups).
    TSearchResultView(QWidget *parent, const QString &secondLink, int linksFromRight);

    TVTListModel Rows;
    // The id in red after the name (user rows; group rows name it already).
    bool ShowId = true;
    // (id, link: 0 profile, 1 add or join, -1 a double click on the row).
    std::function<void(qint64 id, int link)> OnLink;

    // The link under (x, y) of a row at rect: 0, 1 or -1.
    int LinkAt(const QRect &rect, int x, int y) const;

    std::vector<TVTActivationRow> ActivationRows() const override;
    bool ActivateRow(const QString &key) override;
    bool ClickRowLink(const QString &key, int link) override;

private:
    QString FSecondLink;
    int FLinksFromRight;
};
