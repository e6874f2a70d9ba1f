#include "VTCore_DocReader.h"

void ThrowUnreadableField(const QString &command, const QString &field)
{
    throw Exception(QStringLiteral("%1 without a readable \"%2\"").arg(command, field));
}

TDocReader TDocReader::Directory(const QString &path) const
{
    const TBTNode20 *node = Find(path);
    if (!node || node->NodeType() != nt20_Directory)
        Fail(path);
    return TDocReader(*node, FCommand);
}
