#include "ToDoReads.h"

#include "ClientSession.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_ToDoLists.h"

int ToDoItemCount(const TClientSession &session)
{
    TToDoItemManager *toDo = session.ToDoItems();
    if (!toDo)
        return 0;
    const TManagerLock<TToDoItemManager> lock(*toDo);
    return toDo->Items().GetCount();
}
