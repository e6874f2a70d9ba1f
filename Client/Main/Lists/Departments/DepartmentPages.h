#pragma once
// The organisation view's two pages in the main window's page registry:
// page 0 the own unit, page 1 the whole organisation. Both follow the
// session's login themselves, so neither needs the window's refill.

#include "ZVS_DepartTree.h"

class TListPages;

void RegisterDepartmentPages(TListPages &pages, TClientSession &session, TDepartViewLinks links);
