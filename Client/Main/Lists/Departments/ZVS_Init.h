#pragma once
// The one pattern of every page view's init procedure: the unit's one
// instance is detached when it exists, else made with the page's zone view
// as its owner; then it goes on the page, when one is given, with the links
// of this call. The instance is forgotten when its owner frees it.
//
// A view whose FillsOnLogin is true fills itself on the session's LoggedIn.
// Made while the session is logged in, it has missed that login: the main
// window and its pages are made inside LoggedIn when an automatic login
// ends before the login window's first paint, and Qt calls no connection
// made while a signal runs. Such a view takes the login at once, on its
// page. (The others are refilled by the main window, which does the same
// for itself.)

#include "ClientSession.h"
#include "VTUI_ZoneView.h"

#include <QPointer>

template <class View, class Links>
View *InitZVS(QPointer<View> &instance, TClientSession &session, TVTZonePage *page, Links links)
{
    bool made = false;
    if (instance) {
        instance->SetZonePage(nullptr);
    } else if (page) {
        instance = new View(session, dynamic_cast<TVTZoneView *>(page->ZoneView), links);
        made = true;
    }
    if (!instance)
        return nullptr;
    instance->SetLinks(std::move(links));
    if (page)
        instance->SetZonePage(page);
    if constexpr (View::FillsOnLogin)
        if (made && session.Logined())
            instance->InitWhenLoginSuccess();
    return instance.data();
}
