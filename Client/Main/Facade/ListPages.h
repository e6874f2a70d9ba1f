#pragma once
// The main window's registry of list pages. The main window has ten list
// pages on its tabs; a list library registers, per page, how its list puts
// itself on the page and how it refills after a login, and the main window
// asks the registry for each page in its own order. A page nobody registered
// stays empty. Made by the composition root, which hands it to the main
// window by reference (the registry outlives the window).
//
// Main thread only.

#include <array>
#include <cstddef>
#include <functional>

class TVTZonePage;

enum class TListPage {
    MyDeparts,
    Departments,
    Contacts,
    AddressList,
    Groups,
    Rooms,
    WebVisitors,
    WebApps,
    MyWebApps,
    RecentItems,
};
inline constexpr std::size_t ListPageCount = 10;

class TListPages
{
public:
    using TPageFunction = std::function<void(TVTZonePage *page)>;

    // init puts the list on its page once the page is made; refill loads it
    // again after each login. Registering a page again replaces both.
    void Register(TListPage page, TPageFunction init, TPageFunction refill = {});
    bool Registered(TListPage page) const;

    // Each does nothing for an unregistered page, a page without that
    // function or a null zone page.
    void Init(TListPage page, TVTZonePage *zonePage) const;
    void Refill(TListPage page, TVTZonePage *zonePage) const;
    // Makes the zone page the main window gave Init for page the active one
    // of its view; nothing before that.
    void Show(TListPage page) const;

private:
    struct TEntry {
        TPageFunction Init;
        TPageFunction Refill;
    };
    const TEntry *Find(TListPage page) const;

    std::array<TEntry, ListPageCount> FEntries;
    // The pages Init was given (the window owns them and outlives the calls).
    mutable std::array<TVTZonePage *, ListPageCount> FZonePages{};
};
