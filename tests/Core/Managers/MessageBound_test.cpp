// A received message's text is cut where it is read from its document: the
// result is what cutting the whole text gives, and nothing of the text past
// what the cut keeps is read.
#include "BTDOC20.h"
#include "UnreadableMiddle.h"
#include "VTCore_DocReader.h"
#include "VTCore_MessageBound.h"

#include <gtest/gtest.h>

namespace
{

const QString Pair = QStringLiteral(u"😀"); // one character, two code units

// count characters that never repeat within a few thousand.
QString Text(qsizetype count)
{
    QString text(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        text[i] = QChar(char16_t(0x4E00 + (i * 7919) % 20000));
    return text;
}

} // namespace

TEST(MessageBound, ATextIsCutAsItIsReadWithoutReadingWhatItDrops)
{
    const struct {
        const char *what;
        QString content;
    } cases[] = {
        {"short", Text(20)},
        {"at the bound", Text(MaxMessageChars)},
        {"one past it", Text(MaxMessageChars + 1)},
        {"a pair across it", Text(MaxMessageChars - 1) + Pair + Text(5)},
        {"cut already", BoundMessage(Text(MaxMessageChars + 500))},
        {"past what a cut keeps", Text(MaxKeptChars + 1)},
        {"two million", Text(2000000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TBTDOC20 doc;
        doc.SetName("Server:ReceivedMessage");
        doc.TopNode()->AddWideString("content", c.content);
        const QByteArray bytes = doc.SaveToBytes();
        // Past what a cut keeps, only the closing NUL may be read.
        const qsizetype textAt = bytes.size() - (2 * c.content.size() + 2);
        const TUnreadableMiddle frame(bytes, textAt + 2 * MaxKeptChars, bytes.size() - 2);
        TBTDOC20 loaded;
        loaded.LoadShared(frame.Bytes());

        const QString read = ReadMessageText(TDocReader(loaded), QStringLiteral("content"));
        EXPECT_TRUE(read == BoundMessage(c.content))
            << read.size() << " characters, the end: " << read.right(40).toStdString();
    }
}
