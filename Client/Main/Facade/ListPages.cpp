#include "ListPages.h"

#include "VTUI_ZoneView.h"

#include <utility>

namespace
{

void Run(const TListPages::TPageFunction &function, TVTZonePage *zonePage)
{
    if (function && zonePage)
        function(zonePage);
}

} // namespace

void TListPages::Register(TListPage page, TPageFunction init, TPageFunction refill)
{
    const auto index = std::size_t(page);
    if (index < FEntries.size())
        FEntries[index] = {std::move(init), std::move(refill)};
}

bool TListPages::Registered(TListPage page) const
{
    const TEntry *entry = Find(page);
    return entry && (entry->Init || entry->Refill);
}

void TListPages::Init(TListPage page, TVTZonePage *zonePage) const
{
    if (const auto index = std::size_t(page); index < FZonePages.size())
        FZonePages[index] = zonePage;
    if (const TEntry *entry = Find(page))
        Run(entry->Init, zonePage);
}

void TListPages::Refill(TListPage page, TVTZonePage *zonePage) const
{
    if (const TEntry *entry = Find(page))
        Run(entry->Refill, zonePage);
}

void TListPages::Show(TListPage page) const
{
    const auto index = std::size_t(page);
    TVTZonePage *zonePage = index < FZonePages.size() ? FZonePages[index] : nullptr;
    if (!zonePage)
        return;
    if (auto *view = dynamic_cast<TVTZoneView *>(zonePage->ZoneView))
        view->SetActivePageIndex(view->Pages().IndexOf(zonePage));
}

const TListPages::TEntry *TListPages::Find(TListPage page) const
{
    // A value cast from outside the enumeration names no page.
    const auto index = std::size_t(page);
    return index < FEntries.size() ? &FEntries[index] : nullptr;
}
