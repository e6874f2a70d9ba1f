#pragma once
// The one order of display names every list sorts by: the Chinese locale's
// collation, case-sensitive, where a list sorts "by name", or the plain
// order of the UTF-16 code units where it sorts ordinally. A list keeps a
// key per name (TNameKey), made once when the name changes, so a sort
// compares keys and never collates the same text twice.
//
// Main thread only (QCollator is not to be shared between threads).

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

class TNameKey
{
public:
    TNameKey() = default;
    const QString &Name() const { return FName; }
    // Negative, zero or positive.
    int Compare(const TNameKey &other) const;

private:
    friend class TNameOrder;
    QString FName;
    std::optional<QCollatorSortKey> FKey; // none: ordinal
};

class TNameOrder
{
public:
    enum TKind { Locale, Ordinal };
    explicit TNameOrder(TKind kind = Locale);

    TKind Kind() const { return FKind; }
    int Compare(const QString &a, const QString &b) const;
    TNameKey Key(const QString &name) const;
    // Keeps key when it is already the key of name; otherwise makes it anew.
    void Refresh(TNameKey &key, const QString &name) const;

    // Sorts items stably by the key keyOf gives each (a const TNameKey &).
    template <class Item, class KeyOf> static void StableSort(std::vector<Item> &items, KeyOf keyOf)
    {
        std::stable_sort(items.begin(), items.end(), [&](const Item &a, const Item &b) {
            return keyOf(a).Compare(keyOf(b)) < 0;
        });
    }

private:
    TKind FKind;
    QCollator FCollator;
};
