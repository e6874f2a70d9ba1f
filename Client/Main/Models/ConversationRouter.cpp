#include "ConversationRouter.h"

#include "VTBugReport.h"

void TConversationRouter::Open(TConversationKind kind, qint32 id, const void *owner, TTake take)
{
    FOpen.insert(Key(kind, id), TEntry{owner, std::move(take)});
}

void TConversationRouter::Close(TConversationKind kind, qint32 id, const void *owner)
{
    const auto it = FOpen.constFind(Key(kind, id));
    if (it != FOpen.cend() && it->Owner == owner)
        FOpen.erase(it);
}

bool TConversationRouter::IsOpen(TConversationKind kind, qint32 id) const
{
    return FOpen.contains(Key(kind, id));
}

bool TConversationRouter::Deliver(TConversationKind kind, qint32 id,
                                  const std::shared_ptr<TMsgBoxConversationItem> &item)
{
    // A copy: the window may close (and unregister) while it takes the item.
    const auto it = FOpen.constFind(Key(kind, id));
    if (it == FOpen.cend() || !it->Take || !item)
        return false;
    const TTake take = it->Take;
    return Guarded(
        TErrorSite{MainPackage, "ConversationRouter", "TConversationRouter.Deliver"},
        [&] { return take(item); }, false);
}
