#pragma once
// Page turns of a history page's pager bar, timed from the link's click to
// the transcript showing the page (the rows it queues included), and the
// median and slowest of the times against a goal.

#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Pager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <vector>

namespace PageTurns
{

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Waits for the transcript to show what was added to it.
inline void Drawn(TVTChatBox &box)
{
    while (box.QueuedCount() > 0)
        QCoreApplication::processEvents();
}

struct TFigure {
    double Median = 0, Max = 0, Limit = 0;
};

// The median and slowest of ms against limit, also given to the
// benchmark's counters.
inline TFigure Figure(std::vector<double> ms, double limit, benchmark::State &state)
{
    std::sort(ms.begin(), ms.end());
    const TFigure figure{ms[ms.size() / 2], ms.back(), limit};
    state.counters["median_ms"] = figure.Median;
    state.counters["max_ms"] = figure.Max;
    state.counters["limit_ms"] = limit;
    return figure;
}

enum TWhere { wFirst, wMiddle, wLast };

// Turns between the page at where and its neighbour, timing each turn:
// first/next at the start, prev/next in the middle, last/prev at the end.
// The first turn after the pager is set there reaches the place from afar
// (the history read from its nearer end): timed apart, into arrival when
// given. Empty, the benchmark skipped, when a page shows no row.
inline std::vector<double> Turns(benchmark::State &state, TVTPagerBar &bar, TVTChatBox &box,
                                 TWhere where, double *arrival = nullptr)
{
    Drawn(box);
    const int count = bar.Pager().PageCount;
    bar.Pager().GoTo(where == wFirst ? 2 : where == wLast ? count - 1 : count / 2);
    TVTLinkLabel *const links[3][2] = {{bar.FirstLink(), bar.NextLink()},
                                       {bar.PrevLink(), bar.NextLink()},
                                       {bar.LastLink(), bar.PrevLink()}};
    const auto reached = Clock::now();
    links[where][1]->Click();
    Drawn(box);
    if (arrival)
        *arrival = MsSince(reached);
    std::vector<double> ms;
    int turn = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        links[where][turn++ % 2]->Click();
        Drawn(box);
        ms.push_back(MsSince(start));
        if (box.ItemCount() == 0) {
            state.SkipWithError("empty page");
            return {};
        }
    }
    return ms;
}

} // namespace PageTurns
