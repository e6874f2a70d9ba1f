#pragma once
// The one pattern of every page view's init procedure: the unit's one
// instance is detached when it exists, else made with the page's zone view
// as its owner; then it goes on the page, when one is given, with the links
// of this call. The instance is forgotten when its owner frees it.

#include "VTUI_ZoneView.h"

#include <QPointer>

class TClientSession;

template <class View, class Links>
View *InitZVS(QPointer<View> &instance, TClientSession &session, TVTZonePage *page, Links links)
{
    if (instance)
        instance->SetZonePage(nullptr);
    else if (page)
        instance = new View(session, dynamic_cast<TVTZoneView *>(page->ZoneView), links);
    if (!instance)
        return nullptr;
    instance->SetLinks(std::move(links));
    if (page)
        instance->SetZonePage(page);
    return instance.data();
}
