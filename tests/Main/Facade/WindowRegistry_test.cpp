// The window registry every window unit keeps: one window per key, lookups,
// and closes that leave the list before freeing, so a close that raises can
// neither leave a window behind nor free one twice; the lock is released on
// every path.
#include "WindowRegistry.h"

#include "DebugOutput.h"
#include "UnaskedWindows.h"

#include <QCoreApplication>
#include <QPointer>

#include <QWidget>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace
{

using TRegistry = TWindowRegistry<int, QWidget>;

bool LockFreeForOtherThreads()
{
    bool locked = false;
    std::thread other([&] {
        locked = FormListLock().tryLock();
        if (locked)
            FormListLock().unlock();
    });
    other.join();
    return locked;
}

TEST(WindowRegistry, OpeningAKeyTwiceBringsTheSameWindowForward)
{
    TRegistry registry("TestFrm");
    int made = 0;
    const auto factory = [&] {
        ++made;
        return new QWidget();
    };
    QWidget *first = registry.Open(7, factory);
    QWidget *second = registry.Open(7, factory);
    EXPECT_EQ(first, second);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(registry.Find(7), first);
    EXPECT_EQ(registry.Find(8), nullptr);
    // A key nothing knows opens nothing.
    EXPECT_EQ(registry.Open(9, [] { return static_cast<QWidget *>(nullptr); }), nullptr);
    EXPECT_EQ(registry.Count(), 1);
}

TEST(WindowRegistry, AWindowDeletedElsewhereDropsOut)
{
    TRegistry registry("TestFrm");
    delete registry.Open(1, [] { return new QWidget(); });
    EXPECT_EQ(registry.Find(1), nullptr);
    EXPECT_EQ(registry.Count(), 0);
    EXPECT_FALSE(registry.Close(1));
}

// A window closed with WA_DeleteOnClose lives until the event loop turns:
// meanwhile the registry finds it no more, the next open of its key makes
// another, and neither way of showing brings the closed one back.
TEST(WindowRegistry, AWindowClosedForGoodIsFoundNoMoreAndNeverComesBack)
{
    TRegistry registry("TestFrm");
    QWidget *closed = registry.Open(3, [] {
        auto *window = new QWidget();
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    const QPointer<QWidget> alive(closed);
    MarkClosedForGood(*closed);
    closed->close();
    ASSERT_TRUE(alive);
    EXPECT_EQ(registry.Find(3), nullptr);
    EXPECT_EQ(registry.Count(), 0);
    for (const bool unasked : {false, true}) {
        std::optional<TUnaskedOpening> opening;
        if (unasked)
            opening.emplace();
        BringWindowForward(closed);
        EXPECT_FALSE(closed->isVisible()) << unasked;
    }
    QWidget *other = registry.Open(3, [] { return new QWidget(); });
    EXPECT_NE(other, closed);
    EXPECT_EQ(registry.Find(3), other);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST(WindowRegistry, CloseAllEmptiesTheListWhenAFreeRaises)
{
    QList<QWidget *> disposed;
    TRegistry registry("TestFrm", [&](QWidget *form) {
        disposed.append(form);
        const bool raise = form->objectName() == u"bad";
        delete form;
        if (raise)
            throw std::runtime_error("destructor failed");
    });
    QList<QWidget *> made;
    for (int key : {1, 2, 3}) {
        made.append(registry.Open(key, [] { return new QWidget(); }));
    }
    made[1]->setObjectName(QStringLiteral("bad"));
    DebugOutput::Capture capture;
    registry.CloseAll();
    EXPECT_EQ(disposed, made); // each once, in opening order
    EXPECT_EQ(registry.Count(), 0);
    EXPECT_EQ(capture.Lines().size(), 1);
    EXPECT_TRUE(capture.Contains(QStringLiteral("destructor failed")));
    EXPECT_TRUE(LockFreeForOtherThreads());
    registry.CloseAll();
    EXPECT_EQ(disposed.size(), 3);
}

TEST(WindowRegistry, CloseFreesOnlyThatKeysWindow)
{
    TRegistry registry("TestFrm");
    QPointer<QWidget> one = registry.Open(1, [] { return new QWidget(); });
    QPointer<QWidget> two = registry.Open(2, [] { return new QWidget(); });
    EXPECT_TRUE(registry.Close(1));
    EXPECT_TRUE(one.isNull());
    EXPECT_FALSE(two.isNull());
    EXPECT_EQ(registry.Forms(), QList<QWidget *>{two.data()});
    EXPECT_TRUE(LockFreeForOtherThreads());
}

TEST(WindowRegistry, AFactoryThatRaisesReleasesTheLock)
{
    TRegistry registry("TestFrm");
    EXPECT_THROW(registry.Open(1, []() -> QWidget * { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_TRUE(LockFreeForOtherThreads());
    EXPECT_EQ(registry.Count(), 0);
}

} // namespace
