#pragma once
// Where a received conversation message goes: the open conversation window
// of its kind and id, when there is one. Each conversation window registers
// while it is open; the engine asks the router, and a message nobody takes
// becomes a message-box item as before. Main thread only.

#include "VTCore_SessionRoles.h"

#include <QHash>
#include <functional>
#include <memory>

class TConversationRouter : public IConversationSinks
{
public:
    // Shows the item; false when the window cannot take it after all.
    using TTake = std::function<bool(const std::shared_ptr<TMsgBoxConversationItem> &item)>;

    // The window owner is now open for (kind, id); a later window for the
    // same conversation replaces it.
    void Open(TConversationKind kind, qint32 id, const void *owner, TTake take);
    // Ends owner's registration; another window's registration stays.
    void Close(TConversationKind kind, qint32 id, const void *owner);
    bool IsOpen(TConversationKind kind, qint32 id) const override;
    int OpenCount() const { return int(FOpen.size()); }

    bool Deliver(TConversationKind kind, qint32 id,
                 const std::shared_ptr<TMsgBoxConversationItem> &item) override;

private:
    struct TEntry {
        const void *Owner = nullptr;
        TTake Take;
    };
    static quint64 Key(TConversationKind kind, qint32 id)
    {
        return (quint64(kind) << 32) | quint32(id);
    }

    QHash<quint64, TEntry> FOpen;
};
