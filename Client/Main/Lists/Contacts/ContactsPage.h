#pragma once
// The contacts view's page in the main window's page registry (page 0 of
// the contacts zone view). The view follows the session's login itself,
// so it needs no refill of the window's.

#include "ZVS_Contacts.h"

class TListPages;

void RegisterContactsPage(TListPages &pages, TClientSession &session, TContactsViewLinks links);

// The view made by the last registration's init; null before it or once
// its zone view is gone. The data module's view actions reach it here.
TZVS_Contacts *ContactsView();
