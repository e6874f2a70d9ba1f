// The skinned popup menu: the level's rows and width, where levels go on
// one or two screens, child levels opened by hovering, and the click path,
// including an action that runs its own event loop while the popups close;
// and the plain mirror of a menu that a desktop tray shows itself.

#include "PopupTestSupport.h"
#include "VTUI_PopupForm_DefaultMenu.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_ZoneView.h"

#include <QEventLoop>
#include <QTimer>

using PopupTest::PopupManagerTest;

namespace
{

class PopupMenuTest : public PopupManagerTest
{
protected:
    void SetUp() override
    {
        PopupManagerTest::SetUp();
        FScreens = TVTPopupMenu::ScreenRectAt();
        TVTPopupMenu::ScreenRectAt() = [](const QPoint &) { return QRect(0, 0, 800, 600); };
    }
    void TearDown() override
    {
        TVTPopupMenu::ScreenRectAt() = FScreens;
        PopupManagerTest::TearDown();
    }

    // The screen point of the middle of row index of a level.
    static QPoint RowPoint(TfrmPopupForm_DefaultMenu *level, int index)
    {
        TVTZoneView *view = level->ZoneView();
        view->EnsureBuilt(); // the rows are laid out as they paint
        TZoneList *zones = view->LockZoneList();
        const TRect r = zones->Items(index)->ClientRect();
        view->UnLockZoneList();
        return view->mapToGlobal(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }
    static TfrmPopupForm_DefaultMenu *Level(TVTPopupMenuForm *form)
    {
        return dynamic_cast<TfrmPopupForm_DefaultMenu *>(form);
    }
    static void ClickRow(TfrmPopupForm_DefaultMenu *level, int index)
    {
        TVTZoneView &view = *level->ZoneView();
        FormTest::Click(view, view.mapFromGlobal(RowPoint(level, index)));
    }

    std::function<QRect(const QPoint &)> FScreens;
};

QList<int> RowHeights(TfrmPopupForm_DefaultMenu &level)
{
    QList<int> heights;
    TZoneList *zones = level.ZoneView()->LockZoneList();
    for (int i = 0; i < zones->Count(); ++i)
        heights.append(zones->Items(i)->Height());
    level.ZoneView()->UnLockZoneList();
    return heights;
}

} // namespace

TEST_F(PopupMenuTest, LevelListsVisibleItemsAndTakesItsWidthFromTheCaptions)
{
    TVTPopupMenu menu;
    menu.addAction(QStringLiteral("Open"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Hidden"))->setVisible(false);
    menu.addAction(QStringLiteral("-")); // a caption of "-" is a separator too
    menu.addAction(QStringLiteral("Close"));
    menu.Popup(100, 100);
    TfrmPopupForm_DefaultMenu *level = Level(menu.RootForm());
    ASSERT_TRUE(level);
    EXPECT_EQ(RowHeights(*level), (QList<int>{22, 5, 5, 22}));
    EXPECT_EQ(level->ZoneView()->geometry(), QRect(2, 2, 140, 54));
    EXPECT_EQ(level->size(), QSize(144, 58));

    const QString longCaption(60, QChar(u'W'));
    menu.addAction(longCaption);
    menu.Popup(100, 100);
    level = Level(menu.RootForm());
    const int wide = MenuItemWidth(level->ZoneView()->font(), longCaption);
    ASSERT_GT(wide, 140);
    EXPECT_EQ(level->width(), wide + 4);

    // All invisible: an empty level, only the border; no items: nothing.
    for (QAction *action : menu.actions())
        action->setVisible(false);
    menu.Popup(100, 100);
    ASSERT_TRUE(menu.RootForm());
    EXPECT_EQ(menu.RootForm()->height(), 4);
    menu.clear();
    menu.Popup(100, 100);
    EXPECT_FALSE(menu.RootForm());
}

TEST(PopupMenuPlacement, RootAndChildLevelsStayOnTheScreenOfThePoint)
{
    const QRect primary(0, 0, 800, 600), second(800, 0, 1024, 768);
    const QSize form(144, 100);
    const struct {
        QPoint Point;
        QRect Screen;
        bool AdjustX, AdjustY;
        QPoint Result;
    } roots[] = {
        {{100, 100}, primary, true, true, {100, 100}},
        {{700, 100}, primary, true, true, {700 - 145, 100}},
        {{700, 550}, primary, true, true, {555, 450}},
        {{700, 550}, primary, false, false, {700, 550}},
        {{656, 500}, primary, true, true, {656, 500}}, // fits exactly
        // On the second screen only its own right edge counts.
        {{900, 100}, second, true, true, {900, 100}},
        {{1750, 700}, second, true, true, {1605, 600}},
    };
    for (const auto &row : roots)
        EXPECT_EQ(MenuPopupPosition(row.Point, form, row.Screen, row.AdjustX, row.AdjustY),
                  row.Result)
            << row.Point.x() << "," << row.Point.y();

    const struct {
        QRect Row;
        QRect Screen;
        QPoint Result;
    } children[] = {
        {{100, 100, 140, 22}, primary, {240, 100}},
        {{600, 100, 140, 22}, primary, {600 - 145, 100}}, // flipped left
        {{100, 550, 140, 22}, primary, {240, 572 - 100}}, // bottom flipped
        {{900, 100, 140, 22}, second, {1040, 100}},       // room on the second screen
        {{1700, 700, 140, 22}, second, {1555, 722 - 100}},
    };
    for (const auto &row : children)
        EXPECT_EQ(ChildMenuPopupPosition(row.Row, form, row.Screen), row.Result)
            << row.Row.x() << "," << row.Row.y();
}

TEST_F(PopupMenuTest, PopupUsesTheScreenThatHoldsThePoint)
{
    TVTPopupMenu::ScreenRectAt() = [](const QPoint &p) {
        return p.x() < 800 ? QRect(0, 0, 800, 600) : QRect(800, 0, 1024, 768);
    };
    TVTPopupMenu menu;
    menu.addAction(QStringLiteral("One"));
    menu.Popup(900, 100);
    ASSERT_TRUE(menu.RootForm());
    EXPECT_EQ(menu.RootForm()->pos(), QPoint(900, 100));
}

TEST_F(PopupMenuTest, HoveringOpensAndClosesChildLevels)
{
    TVTPopupMenu menu;
    QMenu *sub = menu.addMenu(QStringLiteral("More"));
    sub->addAction(QStringLiteral("Inner"));
    menu.addAction(QStringLiteral("Leaf"));
    menu.Popup(100, 100);
    TfrmPopupForm_DefaultMenu *root = Level(menu.RootForm());
    ASSERT_TRUE(root && FormTest::ShowExposed(*root));
    EXPECT_TRUE(root->HoverTimerActive());

    root->HoverTick(RowPoint(root, 0));
    QPointer<TVTPopupMenuForm> child = root->ChildForm();
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->pos(), QPoint(100 + 2 + 140, 100 + 2)); // right of the row

    root->HoverTick(RowPoint(root, 0)); // the same item again: nothing new
    EXPECT_EQ(root->ChildForm(), child.data());
    // Into the child level (off every row of the root): it stays.
    root->HoverTick(child->geometry().center());
    EXPECT_EQ(root->ChildForm(), child.data());

    root->HoverTick(RowPoint(root, 1)); // a sibling leaf closes it
    EXPECT_FALSE(root->ChildForm());
    ASSERT_TRUE(TestWait::WaitUntil([&] { return !child; }));
}

TEST_F(PopupMenuTest, ClickRunsTheActionWithTheLevelsHiddenThenClosesThem)
{
    TVTPopupMenu menu;
    QAction *check = menu.addAction(QStringLiteral("Check"));
    check->setCheckable(true);
    QAction *disabled = menu.addAction(QStringLiteral("Off"));
    disabled->setEnabled(false);
    menu.addSeparator();
    int runs = 0, disabledRuns = 0;
    bool hiddenWhileRunning = false;
    QObject::connect(check, &QAction::triggered, [&] {
        ++runs;
        hiddenWhileRunning = !menu.RootForm()->isVisible();
    });
    QObject::connect(disabled, &QAction::triggered, [&] { ++disabledRuns; });

    // A separator and a disabled item do nothing of their own.
    menu.Popup(100, 100);
    QPointer<TVTPopupMenuForm> root = menu.RootForm();
    ASSERT_TRUE(FormTest::ShowExposed(*root));
    ClickRow(Level(root), 2);
    EXPECT_TRUE(root->isVisible());
    ClickRow(Level(root), 1);
    EXPECT_EQ(disabledRuns, 0);
    ASSERT_TRUE(TestWait::WaitUntil([&] { return !root; }));

    menu.Popup(100, 100);
    root = menu.RootForm();
    ASSERT_TRUE(FormTest::ShowExposed(*root));
    ClickRow(Level(root), 0);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(hiddenWhileRunning);
    EXPECT_TRUE(root); // closed from the event loop
    ASSERT_TRUE(TestWait::WaitUntil([&] { return !root && !menu.RootForm(); }));
}

TEST_F(PopupMenuTest, AChildActionRunningItsOwnLoopKeepsEveryLevelUntilItReturns)
{
    TVTPopupMenu menu;
    QMenu *sub = menu.addMenu(QStringLiteral("More"));
    QAction *confirm = sub->addAction(QStringLiteral("Delete..."));
    menu.Popup(100, 100);
    QPointer<TVTPopupMenuForm> root = menu.RootForm();
    ASSERT_TRUE(FormTest::ShowExposed(*root));
    Level(root)->HoverTick(RowPoint(Level(root), 0));
    QPointer<TVTPopupMenuForm> child = root->ChildForm();
    ASSERT_TRUE(child && FormTest::ShowExposed(*child));

    bool aliveAfterLoop = false;
    QObject::connect(confirm, &QAction::triggered, [&] {
        // As a confirmation box would: another window comes forward, the
        // manager hides and closes the popups, all inside a nested loop.
        QEventLoop loop;
        QTimer::singleShot(0, [&] {
            PopupFormManager()->ClosePopupForms();
            PopupFormManager()->PostClosePopupForms();
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
        });
        loop.exec();
        aliveAfterLoop = root && child;
    });
    ClickRow(Level(child), 0);
    EXPECT_TRUE(aliveAfterLoop);
    ASSERT_TRUE(TestWait::WaitUntil([&] { return !root && !child; }));
    EXPECT_TRUE(PopupFormManager()->PopupForms().isEmpty());
}

TEST(PlainMenu, MirrorsTheItemsAndMarksOnlyCheckedOnes)
{
    // As the data module makes them: every action checkable, checks set by
    // whoever pops the menu.
    QMenu source;
    QAction *online = source.addAction(QStringLiteral(u"我在线上"));
    QAction *leave = source.addAction(QStringLiteral(u"离开"));
    QAction *line = source.addSeparator();
    QAction *exit = source.addAction(QStringLiteral(u"退出"));
    auto *tools = new QMenu(&source);
    tools->addAction(QStringLiteral(u"聊天记录"))->setCheckable(true);
    source.addMenu(tools)->setText(QStringLiteral(u"常用工具"));
    for (QAction *action : {online, leave, exit})
        action->setCheckable(true);
    int exits = 0;
    QObject::connect(exit, &QAction::triggered, [&] { ++exits; });

    int prepared = 0;
    const std::unique_ptr<QMenu> plain = CreatePlainMenu(source, [&] {
        ++prepared;
        leave->setChecked(true);
        line->setVisible(false);
    });
    emit plain->aboutToShow();
    EXPECT_EQ(prepared, 1);
    const QList<QAction *> items = plain->actions();
    ASSERT_EQ(items.size(), 5);
    const struct {
        QString Text;
        bool Checkable, Visible;
    } rows[] = {{QStringLiteral(u"我在线上"), false, true},
                {QStringLiteral(u"离开"), true, true},
                {QString(), false, false},
                {QStringLiteral(u"退出"), false, true},
                {QStringLiteral(u"常用工具"), false, true}};
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->text(), rows[i].Text) << i;
        EXPECT_EQ(items[i]->isCheckable(), rows[i].Checkable) << i;
        EXPECT_EQ(items[i]->isChecked(), rows[i].Checkable) << i;
        EXPECT_EQ(items[i]->isVisible(), rows[i].Visible) << i;
    }
    ASSERT_NE(items[4]->menu(), nullptr);
    emit items[4]->menu()->aboutToShow();
    EXPECT_FALSE(items[4]->menu()->actions().value(0)->isCheckable());

    items[3]->trigger();
    EXPECT_EQ(exits, 1);
}
