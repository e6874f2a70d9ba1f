#pragma once
// Route tables: the server commands one area handles, each with its handler on
// the area's object. Every area declares its table beside its handlers; the
// engine's dispatcher collects the tables and holds one subscription per
// command name, so a command reaches its handler the same way whoever
// handles it.

#include <QStringView>
#include <span>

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
