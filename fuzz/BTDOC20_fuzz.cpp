// Feeds arbitrary bytes to the command document loader. A rejected input must
// leave an empty document; an accepted one must save and load again, and the
// save of that must be a fixed point. (The first round normalises what the
// loader tolerates: trailing bytes, odd value sizes; a name stored as an
// empty text saves with no name field and comes back as "NONAME", so the
// bytes settle after the second round.)
#include "BTDOC20.h"

#include <cstdint>
#include <cstdlib>

namespace
{

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "BTDOC20 fuzz: %s\n", what);
    std::abort();
}

// Reads every node's value through the typed readers. The head of a text is
// the start of what the whole read gives, and its length no less.
void Touch(const TBTDOC20 &doc)
{
    for (TBTNode20 *node : doc.Nodes()) {
        const QString &name = node->NodeName();
        if (const auto text = BTTextOf(*node)) {
            const auto head = BTTextHeadOf(*node, 8);
            if (!head || !text->startsWith(head->Head) || head->Length < text->size())
                Fail("the head of a text is not the start of the text");
        }
        (void)doc.ReadString(name);
        (void)doc.ReadDouble(name);
        (void)doc.ReadBytes(name);
        (void)doc.ReadDateTime(name);
        for (TBTNode20 *child : node->ChildNodes())
            (void)node->ReadInt64(child->NodeName());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    quint8 version = 0;
    QString name;
    try {
        TBTDOC20::PrefetchData(bytes, qint64(size), version, name);
    } catch (const Exception &) {
    }

    TBTDOC20 doc;
    try {
        doc.Load(bytes, qint64(size));
    } catch (const Exception &) {
        if (!doc.TopNode() || doc.Nodes().Count() != 0 || doc.DocBufSize() != 16)
            Fail("a failed load left nodes behind");
        try {
            TBTDOC20 shared;
            shared.LoadShared(QByteArray::fromRawData(bytes, qsizetype(size)), 1);
        } catch (const Exception &) {
            return 0;
        }
        Fail("bytes that do not load load in place");
    }
    Touch(doc);

    const QByteArray first = doc.SaveToBytes();
    // Read in place (every value that does not fit in its node), the same.
    TBTDOC20 shared;
    try {
        shared.LoadShared(QByteArray::fromRawData(bytes, qsizetype(size)), 1);
    } catch (const Exception &) {
        Fail("bytes that load do not load in place");
    }
    Touch(shared);
    if (shared.SaveToBytes() != first)
        Fail("a document read in place saves other bytes");

    if (first.size() != doc.DocBufSize())
        Fail("saved size differs from DocBufSize");
    TBTDOC20 again;
    QByteArray second;
    try {
        again.LoadFromBytes(first);
        second = again.SaveToBytes();
        again.LoadFromBytes(second);
    } catch (const Exception &) {
        Fail("a saved document does not load");
    }
    if (again.SaveToBytes() != second)
        Fail("save, load, save changed the bytes");

    TBTDOC20 copy;
    copy.Assign(again);
    copy.Clear();
    return 0;
}
