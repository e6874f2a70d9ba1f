// The page control: tab bookkeeping when tabs hide and show, the selection
// and its events from code and from presses, the head buttons' press and
// release pairs, scrolling the strip, hits after the control shrinks, and
// the slide's frames, and where the focus goes as the page changes.

#include "FormTestSupport.h"
#include "VTUI_PageControl.h"

#include <QFocusEvent>
#include <QLineEdit>

using namespace FormTest;

namespace
{

QPoint Middle(const TRect &r)
{
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

class PageControlTest : public SkinTest
{
protected:
    void SetUp() override
    {
        SkinTest::SetUp();
        host.setGeometry(400, 300, 400, 200);
        pc = new TVTPageControl(&host);
        pc->setGeometry(0, 0, 400, 200);
        pc->OnChange = [this](QObject *) { ++changes; };
        pc->OnChanging = [this](QObject *, int index, bool &allow) {
            asked.append(index);
            allow = allowChange;
        };
    }
    // Pages named "Page 0" .. with the control's events counted from here.
    void AddPages(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto *page = new TVTTabSheet();
            page->SetCaption(QStringLiteral("Page %1").arg(i));
            page->SetPageControl(pc);
            pages.append(page);
        }
        changes = 0;
        asked.clear();
    }
    TRect TabRect(int tab) const { return pc->Layout().TabRects[tab]; }

    QWidget host;
    TVTPageControl *pc = nullptr;
    QList<TVTTabSheet *> pages;
    int changes = 0;
    QList<int> asked;
    bool allowChange = true;
};

} // namespace

TEST_F(PageControlTest, NoPages)
{
    EXPECT_EQ(pc->TabIndex(), -1);
    EXPECT_EQ(pc->ActivePage(), nullptr);
    EXPECT_EQ(pc->FindNextPage(nullptr, true, true), nullptr);
    EXPECT_EQ(pc->TabAtPos(10, 10), -1);
    pc->SetFillInRow(true);
    pc->grab(); // a filled row without tabs divides nothing
}

TEST_F(PageControlTest, FirstPageSelectedAndShown)
{
    AddPages(3);
    EXPECT_EQ(pc->ActivePage(), pages[0]);
    EXPECT_EQ(pc->TabIndex(), 0);
    EXPECT_TRUE(pages[0]->isVisibleTo(pc));
    EXPECT_FALSE(pages[1]->isVisibleTo(pc));
    EXPECT_EQ(pages[0]->geometry(), QRect(0, 28, 400, 172));
}

// Hiding tabs keeps the selection on a page with a tab, forward and
// wrapping; a page without any visible tab stays active with no tab.
TEST_F(PageControlTest, HiddenTabsTable)
{
    struct Row {
        const char *Name;
        int Active;
        QList<int> Hide;
        int ExpectedPage;
        int ExpectedTabIndex;
    };
    const Row rows[] = {
        {"hide the active middle tab", 1, {1}, 2, 1},
        {"hide the active last tab: wraps", 3, {3}, 0, 0},
        {"skips hidden tabs on the way", 1, {2, 1}, 3, 1},
        {"hide every tab: the page stays", 2, {0, 1, 3, 2}, 2, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        AddPages(4);
        pc->SetActivePage(pages[row.Active]);
        for (int i : row.Hide)
            pages[i]->SetTabVisible(false);
        EXPECT_EQ(pc->ActivePage(), pages[row.ExpectedPage]);
        EXPECT_EQ(pc->TabIndex(), row.ExpectedTabIndex);
        EXPECT_TRUE(pc->ActivePage()->isVisibleTo(pc));
        EXPECT_TRUE(pages[row.Active]->TabRect().IsEmpty());
        pc->ClearPages();
        pages.clear();
    }
}

TEST_F(PageControlTest, ActivePageWithHiddenTab)
{
    AddPages(3);
    pages[1]->SetTabVisible(false);
    pc->SetActivePage(pages[1]);
    EXPECT_EQ(pc->ActivePage(), pages[1]);
    EXPECT_EQ(pc->TabIndex(), -1);
    EXPECT_TRUE(pages[1]->isVisibleTo(pc));
    EXPECT_FALSE(pages[0]->isVisibleTo(pc));
    // Cycling walks the visible tabs only.
    pc->SelectNextPage(true);
    EXPECT_EQ(pc->ActivePage(), pages[2]);
    pc->SelectNextPage(true);
    EXPECT_EQ(pc->ActivePage(), pages[0]);
    pc->SelectNextPage(false);
    EXPECT_EQ(pc->ActivePage(), pages[2]);
}

TEST_F(PageControlTest, SetTabIndexEvents)
{
    AddPages(3);
    pc->SetTabIndex(2);
    EXPECT_EQ(asked, QList<int>{2});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(pc->ActivePage(), pages[2]);

    pc->SetTabIndex(2); // no change: not asked, no event
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(changes, 1);

    allowChange = false;
    pc->SetTabIndex(0);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(pc->TabIndex(), 2);
    EXPECT_EQ(pc->ActivePage(), pages[2]);

    // Out of range from code: no tab selected, the page stays.
    pc->SetTabIndex(7);
    EXPECT_EQ(pc->TabIndex(), -1);
    EXPECT_EQ(pc->ActivePage(), pages[2]);
}

TEST_F(PageControlTest, PageIndexMovesAndRefusesOutOfRange)
{
    AddPages(3);
    pages[2]->SetPageIndex(0);
    EXPECT_EQ(pc->Pages(), (QList<TVTTabSheet *>{pages[2], pages[0], pages[1]}));
    EXPECT_EQ(pc->TabIndex(), 1); // the active page's tab moved
    pages[0]->SetPageIndex(3);
    pages[0]->SetPageIndex(-1);
    EXPECT_EQ(pc->Pages(), (QList<TVTTabSheet *>{pages[2], pages[0], pages[1]}));
}

// A press selects; only a press on a tab does, and asks once.
TEST_F(PageControlTest, PressesOnTabsButtonsAndEmptySpace)
{
    pc->SetShowCloseButton(true);
    AddPages(3);
    Press(*pc, Middle(TabRect(1)));
    EXPECT_EQ(pc->TabIndex(), 1);
    EXPECT_EQ((std::pair{int(asked.size()), changes}), (std::pair{1, 1}));
    Release(*pc, Middle(TabRect(1)));

    allowChange = false;
    Press(*pc, Middle(TabRect(2)));
    Release(*pc, Middle(TabRect(2)));
    EXPECT_EQ(asked, (QList<int>{1, 2}));
    EXPECT_EQ(pc->TabIndex(), 1);
    EXPECT_EQ(changes, 1);

    for (const QPoint at : {Middle(pc->Layout().CloseBtnRect), QPoint(300, 10), QPoint(200, 100)}) {
        Press(*pc, at);
        Release(*pc, at);
        EXPECT_EQ(pc->TabIndex(), 1) << at.x() << "," << at.y();
        EXPECT_EQ(pc->ActivePage(), pages[1]);
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(asked.size(), 2);
}

// A head button fires when press and release are both on it, and only then.
TEST_F(PageControlTest, HeadButtonPressReleasePairs)
{
    pc->SetShowCloseButton(true);
    pc->SetShowCustomButton(true);
    AddPages(2);
    int closes = 0, customs = 0;
    pc->OnCloseBtnClick = [&](QObject *) { ++closes; };
    pc->OnCustomBtnClick = [&](QObject *) { ++customs; };
    const TTabLayout layout = pc->Layout();
    const QPoint close = Middle(layout.CloseBtnRect), custom = Middle(layout.CustomBtnRect),
                 tab = Middle(layout.TabRects[0]);
    struct Row {
        QPoint From, To;
        int Closes, Customs;
    };
    const Row rows[] = {
        {close, close, 1, 0},  {custom, custom, 0, 1}, {tab, close, 0, 0},
        {custom, close, 0, 0}, {close, custom, 0, 0},  {close, QPoint(150, 100), 0, 0},
    };
    for (const Row &row : rows) {
        closes = customs = 0;
        Hover(*pc, row.From);
        Press(*pc, row.From);
        Hover(*pc, row.To);
        Release(*pc, row.To);
        EXPECT_EQ(closes, row.Closes) << row.From.x() << " -> " << row.To.x();
        EXPECT_EQ(customs, row.Customs) << row.From.x() << " -> " << row.To.x();
    }
    // No close button for a page that may not be closed.
    pages[0]->SetTabCanClose(false);
    EXPECT_TRUE(pc->Layout().CloseBtnRect.IsEmpty());
    closes = 0;
    Click(*pc, close);
    EXPECT_EQ(closes, 0);
}

TEST_F(PageControlTest, PageButtonsScrollTheStrip)
{
    pc->resize(200, 100);
    AddPages(8);
    TTabLayout layout = pc->Layout();
    ASSERT_TRUE(layout.PageButtonsShown);
    const QPoint up = Middle(layout.PageUpBtnRect), down = Middle(layout.PageDownBtnRect);
    const int last = layout.LastFirstTabIndex;
    ASSERT_GT(last, 0);
    Click(*pc, up); // at the start: nothing
    EXPECT_EQ(pc->FirstTabIndex(), 0);
    for (int i = 0; i < last + 2; ++i)
        Click(*pc, down);
    EXPECT_EQ(pc->FirstTabIndex(), pc->LastFirstTabIndex());
    // The last tab is on the strip now, the first is not.
    layout = pc->Layout();
    EXPECT_FALSE(layout.TabRects[7].IsEmpty());
    EXPECT_TRUE(layout.TabRects[0].IsEmpty());
    EXPECT_EQ(pc->TabAtPos(Middle(TabRect(7)).x(), 10), 7);
    Click(*pc, up);
    EXPECT_EQ(pc->FirstTabIndex(), pc->LastFirstTabIndex() - 1);
    EXPECT_EQ(pc->TabIndex(), 0); // scrolling selects nothing

    // A fixed first tab keeps its place; page-up stops at 1.
    pc->SetAlwaysShowFirstPage(true);
    EXPECT_EQ(pc->FirstTabIndex(), 1);
    Click(*pc, Middle(pc->Layout().PageDownBtnRect));
    EXPECT_EQ(pc->FirstTabIndex(), 2);
    layout = pc->Layout();
    EXPECT_EQ(layout.TabRects[0].Left, 0);
    EXPECT_TRUE(layout.TabRects[1].IsEmpty());
    EXPECT_EQ(layout.TabRects[2].Left, layout.TabRects[0].Right);
    Click(*pc, Middle(layout.PageUpBtnRect));
    Click(*pc, Middle(layout.PageUpBtnRect));
    EXPECT_EQ(pc->FirstTabIndex(), 1);
}

// After the control shrinks, a tab that is no longer drawn cannot be hit
// in the gap it leaves before the page buttons.
TEST_F(PageControlTest, HitsAfterShrinking)
{
    ASSERT_TRUE(ShowExposed(host)); // resize events reach shown widgets only
    AddPages(8);
    const TRect gone = TabRect(3);
    ASSERT_FALSE(gone.IsEmpty());
    pc->grab();
    // Tab 3 misses the tab area by 5 pixels once the page buttons show.
    pc->resize(gone.Right - 5 + 2 * 28, 200);
    const TTabLayout layout = pc->Layout();
    ASSERT_TRUE(layout.PageButtonsShown);
    EXPECT_TRUE(layout.TabRects[3].IsEmpty());
    EXPECT_TRUE(pages[3]->TabRect().IsEmpty());
    EXPECT_EQ(layout.PageUpBtnRect.Left, gone.Right - 5);
    Click(*pc, {gone.Left + 2, 10});
    EXPECT_EQ(pc->TabIndex(), 0);
    EXPECT_EQ(pc->ActivePage(), pages[0]);
}

TEST_F(PageControlTest, VerticalHeadHitsTabs)
{
    pc->SetTabOrientation(TVTTabOrientation::toLeft);
    AddPages(3);
    EXPECT_EQ(pc->GetHeadRect(), (TRect{0, 0, 28, 200}));
    EXPECT_EQ(pages[0]->geometry(), QRect(28, 0, 372, 200));
    const TRect second = TabRect(1);
    EXPECT_EQ(second.Left, 0);
    EXPECT_EQ(second.Top, TabRect(0).Bottom);
    Click(*pc, Middle(second));
    EXPECT_EQ(pc->ActivePage(), pages[1]);
    // Without the head the pages fill the control and nothing is hit.
    pc->SetShowCard(false);
    EXPECT_EQ(pages[1]->geometry(), QRect(0, 0, 400, 200));
    EXPECT_EQ(pc->TabAtPos(Middle(second).x(), Middle(second).y()), -1);
}

// Switching back slides the new page in from the left: the fixed offsets,
// negative, one per tick, then the slide hides.
TEST_F(PageControlTest, SlideSteps)
{
    ASSERT_TRUE(ShowExposed(host));
    pc->SetTabAnimated(true);
    AddPages(3);
    pc->SetTabIndex(2);
    TVTTabAnimation *slide = pc->Animation();
    slide->Finish();
    pc->SetTabIndex(1);
    ASSERT_TRUE(slide->Running());
    slide->Timer.stop();
    EXPECT_TRUE(slide->isVisible());
    EXPECT_EQ(slide->geometry(), QRect(0, 28, 400, 172));
    QList<int> offsets{slide->Offset()};
    while (slide->Running()) {
        slide->Step();
        if (slide->Running())
            offsets.append(slide->Offset());
    }
    EXPECT_EQ(offsets, (QList<int>{-60, -50, -40, -30, -20, -10, -5, -2, -1}));
    EXPECT_FALSE(slide->isVisible());
    EXPECT_EQ(pc->ActivePage(), pages[1]);

    // Forward is positive; a change during a slide ends it first, and the
    // timer alone runs it to the end.
    pc->SetTabIndex(2);
    EXPECT_EQ(slide->Offset(), 60);
    pc->SetTabIndex(0);
    EXPECT_EQ(slide->Offset(), -60);
    EXPECT_TRUE(TestWait::WaitUntil([&] { return !slide->Running(); }));
    EXPECT_FALSE(slide->isVisible());
    EXPECT_EQ(pc->ActivePage(), pages[0]);
}

TEST_F(PageControlTest, RemovingTheActivePage)
{
    AddPages(3);
    pc->SetActivePage(pages[1]);
    delete pages[1];
    EXPECT_EQ(pc->GetPageCount(), 2);
    EXPECT_EQ(pc->Tabs().size(), 2);
    // The control does not close pages on its own; with no active page the
    // first tab is taken.
    EXPECT_EQ(pc->ActivePage(), pages[0]);
    EXPECT_EQ(pc->TabIndex(), 0);
}

TEST_F(PageControlTest, TheFocusFollowsThePageAsTheCodesMoveNotATab)
{
    // A focused control on the page that hides would pass the focus on as a
    // Tab does, which the keyboard rules take for the user's own move.
    QList<QLineEdit *> edits;
    for (int i = 0; i < 2; ++i) {
        auto *page = new TVTTabSheet();
        page->SetPageControl(pc);
        edits.append(new QLineEdit(page));
    }
    host.show();
    host.activateWindow();
    edits[0]->setFocus();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return edits[0]->hasFocus(); }));
    struct TFocusIns : QObject {
        QList<Qt::FocusReason> Reasons;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::FocusIn && watched->isWidgetType())
                Reasons.append(static_cast<QFocusEvent *>(event)->reason());
            return false;
        }
    } focusIns;
    qApp->installEventFilter(&focusIns);
    pc->SetActivePageIndex(1);
    qApp->removeEventFilter(&focusIns);
    EXPECT_TRUE(edits[1]->hasFocus());
    EXPECT_EQ(focusIns.Reasons, QList<Qt::FocusReason>{Qt::OtherFocusReason});
}
