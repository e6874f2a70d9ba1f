// Which windows keep out of the task bar: the platform is asked for every
// utility window (a popup list, a notice, a hover card, a form's shadow) as
// it shows, before it is mapped, and for none of the windows the user works
// in; the main window, a utility window too, is marked listed instead.
#include "FormTestSupport.h"
#include "VTUI_FormFamily.h"
#include "VTUI_MainForm.h"
#include "VTUI_PopupForms.h"
#include "VTUI_TaskBarEntries.h"

#include <QWindow>
#include <functional>
#include <memory>

namespace
{

class TaskBarEntriesTest : public FormTest::SkinTest
{
};

TEST_F(TaskBarEntriesTest, OnlyTheWindowsTheUserWorksInAreListed)
{
    const struct {
        const char *Name;
        std::function<QWidget *()> Make;
        bool Listed;
    } cases[] = {
        {"main window", [] { return new TVTMainForm; }, true},
        {"dialog", [] { return new TVTToolForm; }, true},
        {"conversation", [] { return new TVTChatForm; }, true},
        {"plain window", [] { return new QWidget; }, true},
        {"notice", [] { return new TVTHintForm; }, false},
        {"popup list", [] { return new TVTSkinPopupForm(nullptr); }, false},
        {"hover card", [] { return new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint); },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<QWidget> window(c.Make());
        EXPECT_EQ(HasTaskBarEntry(*window), c.Listed);
    }
}

TEST_F(TaskBarEntriesTest, TheSkipIsAskedAtEveryShowBeforeTheWindowIsMapped)
{
    QList<QWidget *> skipped;
    QList<QWidget *> listed;
    bool mappedWhenAsked = false;
    SetSkipTaskBar([&](QWidget &window, bool entry) {
        (entry ? listed : skipped).append(&window);
        mappedWhenAsked |= window.windowHandle() && window.windowHandle()->isVisible();
    });
    QWidget card(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    QWidget plain;
    // A utility window with an entry: marked listed (metacity lists no
    // utility window as Qt marks it).
    TVTMainForm main;
    for (QWidget *window : {static_cast<QWidget *>(&card), &plain, static_cast<QWidget *>(&main)}) {
        window->resize(120, 80);
        window->show();
        // Shown again after a hide: asked again, a window manager dropping
        // the states of a window it unmaps.
        window->hide();
        window->show();
        window->hide();
    }
    EXPECT_EQ(skipped, (QList<QWidget *>{&card, &card}));
    EXPECT_EQ(listed, (QList<QWidget *>{&main, &main}));
    EXPECT_FALSE(mappedWhenAsked) << "asked once the window was on the screen";
    SetSkipTaskBar({});
}

} // namespace
