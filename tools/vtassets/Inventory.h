#pragma once
// The checked-in table of every generated file (Inventory.tsv): the generator
// draws from it and the tests check the output against it.

#include <QList>
#include <QSize>
#include <QString>

namespace vtassets
{

enum class NodeType { Binary, Int32, WideString };

struct InventoryRow {
    QString store; // "pkg" (the resource package) or "style" (every style file)
    QString path;  // node path with backslashes
    NodeType type = NodeType::Binary;
    QList<QSize> sizes; // pictures: one size, or several for a multi-size icon
    qint32 value = 0;   // Int32 nodes
    QString recipe;     // how the generator draws it
    int line = 0;
};

// Reads the table; on a malformed line returns false and names the line in *error.
bool LoadInventory(const QString &fileName, QList<InventoryRow> *rows, QString *error);

// The node path as a relative file path ("A\B.png" -> "A/B.png").
QString NodeFilePath(const QString &nodePath);

// Lower-case extension of a node path ("png", "ico", "gif", "bmp"), empty for none.
QString NodeExtension(const QString &nodePath);

} // namespace vtassets
