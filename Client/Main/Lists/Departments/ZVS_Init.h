#pragma once
// The one pattern of every page view's init procedure: the unit's one
// instance is detached when it exists, else made with the page's zone view
// as its owner; then it goes on the page, when one is given. The instance is
// forgotten when its owner frees it.

#include "VTUI_ZoneView.h"

#include <QPointer>

template <class View, class Make>
View *InitZVS(QPointer<View> &instance, TVTZonePage *page, Make &&make)
{
    if (instance)
        instance->SetZonePage(nullptr);
    else if (page)
        instance = make(dynamic_cast<TVTZoneView *>(page->ZoneView));
    if (instance && page)
        instance->SetZonePage(page);
    return instance.data();
}
