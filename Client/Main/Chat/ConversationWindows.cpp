#include "ConversationWindows.h"

#include <QObject>

void RegisterConversationWindow(TConversationRouter &router, TConversationKind kind, qint32 id,
                                QObject *window, TConversationRouter::TTake take)
{
    if (!window)
        return;
    router.Open(kind, id, window, std::move(take));
    // The router outlives every window: the session goes after them.
    QObject::connect(window, &QObject::destroyed,
                     [&router, kind, id, window] { router.Close(kind, id, window); });
}
