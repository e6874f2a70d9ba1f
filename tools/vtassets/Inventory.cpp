#include "Inventory.h"

#include <QFile>
#include <QStringList>

namespace vtassets
{

namespace
{

bool ParseSizes(const QString &text, QList<QSize> *sizes)
{
    for (const QString &part : text.split(u'+')) {
        const QStringList wh = part.split(u'x');
        bool okW = false, okH = false;
        if (wh.size() != 2)
            return false;
        const int w = wh[0].toInt(&okW), h = wh[1].toInt(&okH);
        if (!okW || !okH || w <= 0 || h <= 0 || w > 4096 || h > 4096)
            return false;
        sizes->append(QSize(w, h));
    }
    return !sizes->isEmpty();
}

} // namespace

bool LoadInventory(const QString &fileName, QList<InventoryRow> *rows, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1").arg(fileName);
        return false;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(u'\t');
        const auto bad = [&](const char *why) {
            *error = QStringLiteral("%1:%2: %3").arg(fileName).arg(i + 1).arg(QLatin1String(why));
            return false;
        };
        if (f.size() != 5)
            return bad("expected 5 tab-separated fields");
        InventoryRow row;
        row.store = f[0];
        row.path = f[1];
        row.recipe = f[4];
        row.line = i + 1;
        if (row.store != u"pkg" && row.store != u"style")
            return bad("store must be pkg or style");
        if (row.path.isEmpty() || row.path.startsWith(u'\\') || row.path.endsWith(u'\\') ||
            row.path.contains(u'/') || row.path.contains(QStringLiteral("..")))
            return bad("bad node path");
        if (f[2] == u"binary") {
            row.type = NodeType::Binary;
            if (!ParseSizes(f[3], &row.sizes))
                return bad("bad picture size");
        } else if (f[2] == u"int32") {
            row.type = NodeType::Int32;
            bool ok = false;
            row.value = f[3].toInt(&ok);
            if (!ok)
                return bad("bad number");
        } else if (f[2] == u"wstr") {
            row.type = NodeType::WideString;
        } else {
            return bad("type must be binary, int32 or wstr");
        }
        rows->append(row);
    }
    return true;
}

QString NodeFilePath(const QString &nodePath)
{
    QString p = nodePath;
    return p.replace(u'\\', u'/');
}

QString NodeExtension(const QString &nodePath)
{
    const qsizetype dot = nodePath.lastIndexOf(u'.');
    const qsizetype sep = nodePath.lastIndexOf(u'\\');
    if (dot < 0 || dot < sep)
        return {};
    return nodePath.mid(dot + 1).toLower();
}

} // namespace vtassets
