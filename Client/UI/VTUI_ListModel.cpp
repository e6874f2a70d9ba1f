#include "VTUI_ListModel.h"

#include <algorithm>

template <class Call> void TVTListModel::Tell(Call call) const
{
    const auto watchers = FWatchers;
    for (const auto &[id, watcher] : watchers)
        call(watcher);
}

TVTListModel::~TVTListModel()
{
    Tell([](const TWatcher &watcher) {
        if (watcher.OnGone)
            watcher.OnGone();
    });
}

void TVTListModel::Reset(std::vector<TListRow> rows)
{
    FRows = std::move(rows);
    FIndex.clear();
    FIndex.reserve(FRows.size());
    Index(FRows);
    Tell([](const TWatcher &watcher) {
        if (watcher.OnReset)
            watcher.OnReset();
    });
}

void TVTListModel::Index(std::vector<TListRow> &rows)
{
    for (TListRow &row : rows) {
        FIndex[row.Key] = &row;
        Index(row.Children);
    }
}

void TVTListModel::RowsChanged(const std::vector<TListKey> &keys)
{
    if (keys.empty())
        return;
    Tell([&keys](const TWatcher &watcher) {
        if (watcher.OnChange)
            watcher.OnChange(keys);
    });
}

TListRow *TVTListModel::Row(const TListKey &key)
{
    const auto found = FIndex.find(key);
    return found == FIndex.end() ? nullptr : found->second;
}

const TListRow *TVTListModel::Row(const TListKey &key) const
{
    const auto found = FIndex.find(key);
    return found == FIndex.end() ? nullptr : found->second;
}

int TVTListModel::Watch(TWatcher watcher)
{
    const int id = FNextWatcher++;
    FWatchers.emplace_back(id, std::move(watcher));
    return id;
}

void TVTListModel::Unwatch(int id)
{
    std::erase_if(FWatchers, [id](const auto &entry) { return entry.first == id; });
}
