// The quick-launch bar: which buttons fit at which width, buttons kept
// across narrowing and widening, the icon rule, the reported index after
// entries went, and a clear from inside a button's own click.

#include "FormTestSupport.h"
#include "VTUI_QuickLaunchBar.h"

using namespace FormTest;

namespace
{

QIcon SolidIcon(QColor color)
{
    return QIcon(QPixmap::fromImage(SkinFixture::Solid(16, 16, color)));
}

class QuickLaunchTest : public SkinTest
{
protected:
    void SetUp() override
    {
        SkinTest::SetUp();
        host.setGeometry(400, 300, 400, 60);
        bar = new TVTQuickLaunchBar(&host);
        ASSERT_TRUE(ShowExposed(host)); // resize events reach shown widgets only
        bar->OnButtonClick = [this](QObject *sender, int index, TVTQuickLaunchItem *item) {
            EXPECT_EQ(sender, bar);
            clicks.append({index, item});
        };
    }
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i) {
            TVTQuickLaunchItem *item = bar->Items().Add();
            item->Hint = QStringLiteral("App %1").arg(i);
            item->SetIcon(SolidIcon(QColor(20 * i, 100, 200)));
        }
        bar->ArrangeItems();
    }
    int ShownButtons() const
    {
        int shown = 0;
        for (int i = 0; i < bar->Items().GetCount(); ++i)
            if (TVTSpeedButton *b = bar->Items().GetItems(i)->Button(); b && b->isVisibleTo(bar))
                ++shown;
        return shown;
    }

    QWidget host;
    TVTQuickLaunchBar *bar = nullptr;
    QList<QPair<int, TVTQuickLaunchItem *>> clicks;
};

} // namespace

// Button I shows exactly when 23 I + 28 <= width.
TEST_F(QuickLaunchTest, ButtonsThatFitTable)
{
    Fill(12);
    const QPair<int, int> rows[] = {{188, 7}, {189, 8}, {200, 8}, {211, 8},
                                    {212, 9}, {27, 0},  {28, 1},  {400, 12}};
    for (const auto &[width, shown] : rows) {
        bar->resize(width, 24);
        EXPECT_EQ(ShownButtons(), shown) << "width " << width;
    }
    TVTSpeedButton *third = bar->Items().GetItems(2)->Button();
    EXPECT_EQ(third->geometry(), QRect(2 + 2 * 23, 2, 22, 22));
    EXPECT_EQ(third->toolTip(), QStringLiteral("App 2"));
}

TEST_F(QuickLaunchTest, NarrowingHidesWideningShowsTheSameButtons)
{
    bar->resize(400, 24);
    Fill(10);
    QList<TVTSpeedButton *> before;
    for (int i = 0; i < 10; ++i)
        before.append(bar->Items().GetItems(i)->Button());
    bar->resize(100, 24);
    EXPECT_EQ(ShownButtons(), 4);
    bar->resize(400, 24);
    EXPECT_EQ(ShownButtons(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bar->Items().GetItems(i)->Button(), before[i]) << i;
}

TEST_F(QuickLaunchTest, EmptyIconKeepsTheOldOne)
{
    Fill(1);
    TVTQuickLaunchItem *item = bar->Items().GetItems(0);
    const qint64 key = item->Button()->Icon().cacheKey();
    EXPECT_FALSE(item->IconChanged());
    item->SetIcon(QIcon());
    bar->ArrangeItems();
    EXPECT_FALSE(item->IconChanged());
    EXPECT_EQ(item->Button()->Icon().cacheKey(), key);
    // A caption shows under the icon; an entry with neither caption nor
    // hint shows only its icon.
    item->Caption = QStringLiteral("Mail");
    bar->ArrangeItems();
    EXPECT_TRUE(item->Button()->ShowCaption());
    TVTQuickLaunchItem *plain = bar->Items().Add();
    bar->ArrangeItems();
    EXPECT_FALSE(plain->Button()->ShowCaption());
    EXPECT_TRUE(plain->Button()->toolTip().isEmpty());
}

TEST_F(QuickLaunchTest, ClickReportsTheCurrentIndex)
{
    Fill(3);
    TVTQuickLaunchItem *last = bar->Items().GetItems(2);
    last->Button()->Click();
    bar->Items().Delete(0);
    bar->ArrangeItems();
    last->Button()->Click();
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks[0], (QPair<int, TVTQuickLaunchItem *>{2, last}));
    EXPECT_EQ(clicks[1], (QPair<int, TVTQuickLaunchItem *>{1, last}));
    EXPECT_EQ(last->Button()->x(), 2 + 23);
}

// Logging out from a button's own click clears the bar under it.
TEST_F(QuickLaunchTest, ClearFromInsideAClick)
{
    Fill(3);
    bar->OnButtonClick = [this](QObject *, int, TVTQuickLaunchItem *) { bar->Items().Clear(); };
    QPointer<TVTSpeedButton> button = bar->Items().GetItems(1)->Button();
    Click(*button, {10, 10});
    EXPECT_EQ(bar->Items().GetCount(), 0);
    EXPECT_TRUE(button && !button->isVisible()); // gone later, not under its own feet
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(button.isNull());
    // Refilled as after the next login.
    Fill(2);
    EXPECT_EQ(ShownButtons(), 2);
}
