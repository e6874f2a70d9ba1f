#pragma once
// The menus of the main data module and the link between a menu item and
// the module's action it runs. An item has its own visibility (a popper may
// hide it in one menu only) and may have its own caption; its text, picture,
// check and enabled state follow the action, and it shows only while both
// it and its action are visible. Running an item runs the action, never
// toggling the action's check: the views set checks from their state.

#include <QString>
#include <vector>

class QAction;
class QMenu;

// One entry of a menu definition: an item of an action, a separator
// (Action "-") or a sub-menu (Action empty, Caption its text).
struct TMenuEntry {
    const char *Item = "";             // the item's name; derived from the action when empty
    const char *Action = "";           // "acAbout", "-", or empty for a sub-menu
    const char16_t *Caption = nullptr; // own caption, or the sub-menu's text
    std::vector<TMenuEntry> Sub;
};

struct TMenuDefinition {
    const char *Name;
    std::vector<TMenuEntry> Entries;
};

// The 23 menus, in the module's order, with their items in order.
const std::vector<TMenuDefinition> &DataModuleMenuDefinitions();

// Adds to menu an item that runs source; named name, with its own caption
// when caption is not empty.
QAction *AddActionItem(QMenu *menu, QAction *source, const QString &name,
                       const QString &caption = {});
// The item's own visibility (an item without an action: its visibility).
void SetItemVisible(QAction *item, bool visible);
// The item's own caption; empty to follow the action again.
void SetItemCaption(QAction *item, const QString &caption);
// The action an item runs; null for separators and sub-menus.
QAction *ItemSource(const QAction *item);
// Runs an action as a click on one of its items does.
void RunAction(QAction *action);
