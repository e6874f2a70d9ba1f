// The main window's registry of list pages: a registered page gets its
// list's functions with the zone page it is asked for, an unregistered page
// (or a null zone page, or an id outside the ten) gets nothing, and
// registering again replaces what a page had.
#include "ListPages.h"

#include "VTUI_ZonePage.h"
#include "VTUI_ZoneView.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{

TEST(ListPages, EachRegisteredPageGetsItsOwnFunctionsAndTheRestStayEmpty)
{
    TVTZoneView view;
    TVTZonePage *first = view.Pages().Items(0);
    TVTZonePage *second = view.Pages().Add();
    QStringList log;
    const auto record = [&](const QString &what) {
        return [&, what](TVTZonePage *page) {
            log << what + (page == first    ? QStringLiteral(" first")
                           : page == second ? QStringLiteral(" second")
                                            : QStringLiteral(" other"));
        };
    };
    TListPages pages;
    pages.Register(TListPage::Contacts, record(QStringLiteral("init contacts")),
                   record(QStringLiteral("refill contacts")));
    // A list that only fills itself once.
    pages.Register(TListPage::Rooms, record(QStringLiteral("init rooms")));
    EXPECT_TRUE(pages.Registered(TListPage::Contacts));
    EXPECT_TRUE(pages.Registered(TListPage::Rooms));
    EXPECT_FALSE(pages.Registered(TListPage::Groups));

    pages.Init(TListPage::Rooms, second);
    pages.Init(TListPage::Contacts, first);
    pages.Init(TListPage::Groups, first);
    pages.Refill(TListPage::Rooms, second);
    pages.Refill(TListPage::Contacts, second);
    pages.Refill(TListPage::Contacts, nullptr);
    pages.Init(TListPage(int(ListPageCount)), first);
    pages.Refill(TListPage(-1), first);
    EXPECT_EQ(log,
              QStringList({"init rooms second", "init contacts first", "refill contacts second"}));

    // Registered again: the new functions replace the old ones.
    log.clear();
    pages.Register(TListPage::Contacts, record(QStringLiteral("again")));
    pages.Init(TListPage::Contacts, first);
    pages.Refill(TListPage::Contacts, first);
    EXPECT_EQ(log, QStringList{"again first"});
    pages.Register(TListPage::Contacts, {});
    EXPECT_FALSE(pages.Registered(TListPage::Contacts));
}

TEST(ListPages, ShowMakesThePageInitWasGivenTheActiveOne)
{
    TVTZoneView view;
    TVTZonePage *first = view.Pages().Items(0);
    TVTZonePage *second = view.Pages().Add();
    TListPages pages;
    pages.Show(TListPage::MyDeparts); // no page yet: nothing
    EXPECT_EQ(view.ActivePage(), first);
    pages.Init(TListPage::Departments, second);
    pages.Init(TListPage::MyDeparts, first);
    pages.Show(TListPage::Departments);
    EXPECT_EQ(view.ActivePage(), second);
    pages.Show(TListPage::MyDeparts);
    EXPECT_EQ(view.ActivePage(), first);
    pages.Show(TListPage(-1));
    EXPECT_EQ(view.ActivePage(), first);
}

} // namespace
