#pragma once
// A list of a conversation window's right page (members, shared files,
// receivers): a list view over its own model that a script reaches by key,
// whose double-click hands the row's key to the window.

#include "VTUI_ListView.h"
#include "VTUI_RowActivation.h"

#include <functional>

class TChatRowsView : public TVTListView, public IVTRowActivation
{
public:
    explicit TChatRowsView(QWidget *parent = nullptr);
    ~TChatRowsView() override;

    TVTListModel &Rows() { return FModel; }
    // A row was double-clicked.
    std::function<void(const TListKey &key)> OnActivate;
    // Losing the focus unselects every row.
    bool ClearSelectionOnExit = false;

    // ---- IVTRowActivation.
    std::vector<TVTActivationRow> ActivationRows() const override;
    bool ActivateRow(const QString &key) override;
    bool RowsShown() const override { return isVisible(); }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    TVTListModel FModel;
};
