#pragma once
// What the to-do list view and the system-messages window read of the
// to-do manager: copies taken under its lock, so a push that removes an item
// while a row is drawn frees nothing the view still holds.

#include "VTCore_ToDoLists.h"

#include <optional>
#include <vector>

// Every item, in the manager's order.
std::vector<TToDoItem> ReadToDoItems(TToDoItemManager &items);
// The item of sid (all 64 bits compared); none when it is not listed.
std::optional<TToDoItem> ReadToDoItem(TToDoItemManager &items, qint64 sid);
int CountToDoItems(TToDoItemManager &items);
