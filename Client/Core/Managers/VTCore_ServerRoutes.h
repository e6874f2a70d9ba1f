#pragma once
// Route tables: the server commands one area handles, each with its handler on
// the area's object. Every area declares its table beside its handlers; the
// engine's dispatcher collects the tables and holds one subscription per
// command name, so a command reaches its handler the same way whoever
// handles it.

#include "VTCore_BindingEvents.h"

#include <QStringView>
#include <memory>
#include <span>
#include <vector>

class TBTDOC20;

template <class Target> struct TServerRoute {
    QStringView Name;        // the command name, as the server spells it
    const char *HandlerName; // "TNotifyFromServer.<handler>", for the error report
    // Runs on the main thread with the received document, valid only until
    // it returns.
    void (Target::*Handler)(const TBTDOC20 &doc);
};

template <class Target> using TServerRoutes = std::span<const TServerRoute<Target>>;

// The row of that command in routes, regardless of case as the bus compares
// names; null when the area does not handle it.
template <class Target>
const TServerRoute<Target> *FindServerRoute(TServerRoutes<Target> routes, QStringView name)
{
    for (const TServerRoute<Target> &route : routes)
        if (route.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &route;
    return nullptr;
}

// One subscription per row of routes into events, each calling its handler
// on target with the received document; a manager that subscribes on its own
// (outside the dispatcher) keeps events for its lifetime.
template <class Target>
void SubscribeServerRoutes(Target *target, TServerRoutes<Target> routes,
                           std::vector<std::unique_ptr<TBindingEvent>> &events)
{
    for (const TServerRoute<Target> &route : routes)
        events.push_back(std::make_unique<TBindingEvent>(
            route.Name.toString(),
            [target, handle = route.Handler](TBindingEvent *sender) {
                if (const auto *doc = static_cast<const TBTDOC20 *>(sender->Data))
                    (target->*handle)(*doc);
            },
            true));
}
