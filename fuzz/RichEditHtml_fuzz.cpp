// Feeds arbitrary clipboard HTML (with and without the Windows header) to
// the chat input's HTML reader and the plain text of its items.
#include "FuzzSupport.h"
#include "VTUI_RichEditHtml.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::Quiet();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    THTMLClipBoardFormat html;
    html.ParseData(bytes);
    // Every item comes from at least one character of the input (an empty
    // input gives one empty item).
    if (html.Items.size() > size + 1) {
        std::fprintf(stderr, "RichEditHtml fuzz: more items than input\n");
        std::abort();
    }
    for (const THTMLContentItem &item : html.Items) {
        if (item.Kind == THTMLContentKind::Picture && item.Text.isEmpty()) {
            std::fprintf(stderr, "RichEditHtml fuzz: picture without a source\n");
            std::abort();
        }
        (void)HTMLToPlainText(item.Text);
    }
    (void)HTMLToPlainText(QString::fromUtf8(bytes));
    return 0;
}
