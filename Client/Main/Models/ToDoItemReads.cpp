#include "ToDoItemReads.h"

#include "VTCore_ManagerLock.h"

std::vector<TToDoItem> ReadToDoItems(TToDoItemManager &items)
{
    const TManagerLock lock(items);
    std::vector<TToDoItem> copies;
    copies.reserve(size_t(items.Items().GetCount()));
    for (const TToDoItemPtr &item : items.Items())
        copies.push_back(*item);
    return copies;
}

std::optional<TToDoItem> ReadToDoItem(TToDoItemManager &items, qint64 sid)
{
    const TManagerLock lock(items);
    if (const TToDoItemPtr item = items.FindItemBySID(sid, false))
        return *item;
    return std::nullopt;
}

int CountToDoItems(TToDoItemManager &items)
{
    const TManagerLock lock(items);
    return items.Items().GetCount();
}
