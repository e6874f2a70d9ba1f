// The combo box's drop-down list: its size from the items and the drop-down
// count, a click that reports the row and frees the list, scrolling, and
// custom drawing that keeps the hover frame.

#include "PopupTestSupport.h"
#include "VTUI_PopupList.h"
#include "VTUI_ZoneView.h"

#include <QTimer>

using FormTest::Name;
using PopupTest::PopupManagerTest;

namespace
{

QStringList Items(int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items.append(QStringLiteral("Item %1").arg(i));
    return items;
}

// The middle of row index in the view's coordinates.
QPoint RowCentre(TVTZoneView &view, int index)
{
    view.EnsureBuilt(); // the rows are laid out as they paint
    TZoneList *zones = view.LockZoneList();
    const TRect r = zones->Items(index)->ClientRect();
    view.UnLockZoneList();
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

} // namespace

TEST_F(PopupManagerTest, ListSizeFollowsItemsAndDropDownCount)
{
    QWidget combo;
    combo.resize(120, 22);
    const struct {
        int Items, DropDownCount, ViewHeight;
    } rows[] = {{3, 10, 66}, {30, 10, 220}, {0, 10, 0}, {10, 10, 220}};
    for (const auto &row : rows) {
        auto *list = new TfrmPopupList;
        list->SetCombobox(&combo, Items(row.Items), row.DropDownCount);
        EXPECT_EQ(list->ZoneView()->geometry(), QRect(2, 2, 116, row.ViewHeight)) << row.Items;
        EXPECT_EQ(list->size(), QSize(120, row.ViewHeight + 4)) << row.Items;
        list->ClosePopup();
    }
}

TEST_F(PopupManagerTest, ClickReportsTheRowAndFreesTheList)
{
    QWidget combo;
    combo.resize(120, 22);
    QPointer<TfrmPopupList> list = new TfrmPopupList;
    list->SetCombobox(&combo, Items(30), 10);
    QObject *const listObject = list.data();
    QObject *sender = nullptr;
    int picked = -2;
    list->OnSelectedItem = [&](QObject *s, int &index) {
        sender = s;
        picked = index;
        EXPECT_FALSE(list->isVisible()); // hidden before it reports
        EXPECT_FALSE(list->AutoClose());
    };
    list->move(50, 50);
    ASSERT_TRUE(FormTest::ShowExposed(*list));
    TVTZoneView &view = *list->ZoneView();
    view.repaint();
    ASSERT_TRUE(view.ActivePage()->VertBarVisible); // 30 rows scroll

    // Scroll two rows down: the click still reports the row under it.
    view.ScrollDown(2 * TfrmPopupList::ItemHeight);
    view.repaint();
    // From the event loop, as a real click comes: the list frees itself once
    // control is back there.
    const QPoint row = RowCentre(view, 4);
    QTimer::singleShot(0, &view, [&view, row] { FormTest::Click(view, row); });
    ASSERT_TRUE(TestWait::WaitUntil([&] { return picked != -2; }));
    EXPECT_EQ(picked, 4);
    EXPECT_EQ(sender, listObject);
    ASSERT_TRUE(TestWait::WaitUntil([&] { return !list; }));
}

TEST_F(PopupManagerTest, CustomDrawReplacesTheTextButKeepsTheHoverFrame)
{
    QWidget combo;
    combo.resize(120, 22);
    auto *list = new TfrmPopupList;
    list->SetCombobox(&combo, Items(3), 10);
    QList<QString> drawn;
    QWidget *drawSender = nullptr;
    list->OnCustomDrawItem = [&](QWidget *s, QPainter &, TZone *zone, const QRect &) {
        drawSender = s;
        drawn.append(zone->ZoneName());
    };
    ASSERT_TRUE(FormTest::ShowExposed(*list));
    TVTZoneView &view = *list->ZoneView();
    FormTest::Hover(view, RowCentre(view, 1));
    view.repaint();
    EXPECT_TRUE(drawn.contains(QStringLiteral("Item 1")));
    EXPECT_EQ(drawSender, &combo);
    const QImage &shown = view.Buffer();
    EXPECT_PIXEL(shown, 30, 22 + 11, PopupTest::SelectedColor); // the hovered row
    EXPECT_PIXEL(shown, 30, 11, QColor(Qt::white));             // no text on row 0
}
