#pragma once
// The thin owning lists of the SMS-number, to-do and agent managers. A list
// is guarded by its manager's lock; items are shared so that a reader holding
// one outlives its removal.

#include <algorithm>
#include <memory>
#include <vector>

template <class T> class TItemList
{
public:
    using TItemPtr = std::shared_ptr<T>;

    int Add(TItemPtr item)
    {
        FItems.push_back(std::move(item));
        return GetCount() - 1;
    }
    void Clear() { FItems.clear(); }
    int GetCount() const { return static_cast<int>(FItems.size()); }
    // Null for an index out of range.
    TItemPtr GetItem(int index) const
    {
        return index >= 0 && index < GetCount() ? FItems[size_t(index)] : nullptr;
    }
    int IndexOf(const T *item) const
    {
        const auto it = std::find_if(FItems.begin(), FItems.end(),
                                     [item](const TItemPtr &p) { return p.get() == item; });
        return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
    }
    // index is clamped to 0..GetCount().
    void Insert(int index, TItemPtr item)
    {
        FItems.insert(FItems.begin() + std::clamp(index, 0, GetCount()), std::move(item));
    }
    // Nothing for an index out of range.
    void Move(int curIndex, int newIndex)
    {
        if (curIndex < 0 || curIndex >= GetCount() || newIndex < 0 || newIndex >= GetCount())
            return;
        TItemPtr item = std::move(FItems[size_t(curIndex)]);
        FItems.erase(FItems.begin() + curIndex);
        FItems.insert(FItems.begin() + newIndex, std::move(item));
    }
    // True when the item was listed.
    bool Remove(const T *item)
    {
        const int index = IndexOf(item);
        if (index < 0)
            return false;
        FItems.erase(FItems.begin() + index);
        return true;
    }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TItemPtr> FItems;
};
