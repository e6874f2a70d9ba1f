#pragma once
// A stand-in for the open conversation windows: the conversations in Open
// are open and take every item delivered to them; every delivery is
// recorded, taken or not. OnTake runs for each item taken, as a window would
// show it.

#include "VTCore_MsgBoxItems.h"
#include "VTCore_SessionRoles.h"

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class TFakeConversationSinks : public IConversationSinks
{
public:
    struct TDelivery {
        TConversationKind Kind;
        qint32 Id;
        std::shared_ptr<TMsgBoxConversationItem> Item;
        bool Taken;
    };

    bool Deliver(TConversationKind kind, qint32 id,
                 const std::shared_ptr<TMsgBoxConversationItem> &item) override
    {
        const bool taken = IsOpen(kind, id);
        Deliveries.push_back({kind, id, item, taken});
        if (taken && OnTake)
            OnTake(*item);
        return taken;
    }
    bool IsOpen(TConversationKind kind, qint32 id) const override
    {
        return Open.contains({kind, id});
    }

    std::set<std::pair<TConversationKind, qint32>> Open;
    std::function<void(const TMsgBoxConversationItem &)> OnTake;
    std::vector<TDelivery> Deliveries;
};
