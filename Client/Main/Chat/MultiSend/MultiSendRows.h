#pragma once
// A list of the multi-send window (receivers, files): each row shows a
// "移除" link while the pointer is over it; a click on the link hands the
// row's key to OnRemove, a double-click to OnActivate.

#include "ChatRowsView.h"

#include <QRect>

class TMultiSendRowsView : public TChatRowsView
{
public:
    // linkTop: the link's top inside a row.
    TMultiSendRowsView(int linkTop, QWidget *parent = nullptr);

    // The link of a row's rectangle (hit area 0).
    QRect LinkRect(const QRect &row) const;
    std::function<void(const TListKey &key)> OnRemove;

private:
    int FLinkTop;
};
