#pragma once
// A list whose rows a script can reach by key, as the self-test driver does:
// the rows it shows, each with its key and text, and the double-click on a
// row. A list view implements it; the driver finds it with a dynamic_cast
// on the widget it was named.

#include <QRect>
#include <QString>
#include <optional>
#include <vector>

struct TVTActivationRow {
    QString Key; // RowKeyText of the row's kind and id
    QString Text;
};

class IVTRowActivation
{
public:
    virtual ~IVTRowActivation() = default;
    // The rows that can be activated, top to bottom (no head rows).
    virtual std::vector<TVTActivationRow> ActivationRows() const = 0;
    // As a double-click on the row of key; false when no row has that key.
    virtual bool ActivateRow(const QString &key) = 0;
    // Whether the rows show now (a list on a page of a view shows only
    // while its page is the active one).
    virtual bool RowsShown() const { return true; }
    // As the pointer resting on the row's face (a person's card shows);
    // false when the row has none.
    virtual bool PointAtFace(const QString &key) { return false; }
    // As a click on the row's link of that index (0 the first); false when
    // the row shows no such link.
    virtual bool ClickRowLink(const QString &key, int link) { return false; }
    // Where the row of key shows on the screen, for a real pointer to
    // reach it; nothing when the list cannot tell or does not show it.
    virtual std::optional<QRect> RowPlace(const QString &key) { return std::nullopt; }
};

// The key of a row keyed by kind and id: "<kind>:<id>".
inline QString RowKeyText(int kind, qint64 id)
{
    return QString::number(kind) + u':' + QString::number(id);
}
