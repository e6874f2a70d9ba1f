#pragma once
// The contacts view joined to the main window's pages and the data module.

class TClientSession;
class TListPages;

// Registers the contacts page with pages and points the data module's
// contacts-view actions at the view the page makes.
void RegisterContactsView(TListPages &pages, TClientSession &session);
