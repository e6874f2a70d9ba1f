// Feeds arbitrary message content to the object markup readers. Every object
// path they give must lie inside the chat-files folder.
#include "FuzzSupport.h"
#include "VTCore_ChatMarkup.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

// A path made from a received name is empty (refused) or inside the folder.
void Inside(const QString &path, const QString &folder)
{
    if (!path.isEmpty() && !path.startsWith(folder)) {
        std::fprintf(stderr, "ChatMarkup fuzz: object path outside the folder\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::Quiet();
    const QString content =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString folder = QStringLiteral("/nonexistent/ChatFiles/");

    const QString lines = ChatMarkup::GetSuperObjectsFromContent(content, folder);
    for (const QString &line : lines.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype bar = line.lastIndexOf(u'|');
        if (bar < 0 || !line.mid(bar + 1).startsWith(folder)) {
            std::fprintf(stderr, "ChatMarkup fuzz: object line outside the folder\n");
            std::abort();
        }
        if (!ChatMarkup::IsPlainObjectName(line.mid(bar + 1 + folder.size()))) {
            std::fprintf(stderr, "ChatMarkup fuzz: listed object with an unsafe name\n");
            std::abort();
        }
        // The name read back from the code goes through the same join.
        const QString name = ChatMarkup::GetFileNameFromSuperObjectCode(line.left(bar));
        Inside(ChatMarkup::ObjectFilePath(folder, name, "ChatMarkup_fuzz"), folder);
    }

    const QString name = ChatMarkup::GetFileNameFromSuperObjectCode(content);
    Inside(ChatMarkup::ObjectFilePath(folder, name, "ChatMarkup_fuzz"), folder);
    const int dot = int(content.lastIndexOf(u'.'));
    (void)ChatMarkup::IsImageFileExt(content.mid(dot));
    (void)ChatMarkup::IsDocumentFileExt(content.mid(dot));
    return 0;
}
