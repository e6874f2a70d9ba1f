#pragma once
// The actions of the main data module, in the order of its action manager:
// name, caption, category and the status picture index (-1: none).

#include <span>

struct TDataModuleActionDef {
    const char *Name;
    const char16_t *Caption;
    const char16_t *Category;
    int ImageIndex = -1;
};

std::span<const TDataModuleActionDef> DataModuleActionDefs();

// Whether the action works for the logged-in user (the lists' and the own
// profile's commands), so that it does nothing once that login has ended:
// the system, tray, status, log-out and exit commands work without one.
bool ActionNeedsLogin(const char *name);
