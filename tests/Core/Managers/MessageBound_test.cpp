// A received message's text is cut where it is read from its document: the
// result is what cutting the whole text gives, and nothing of the text past
// what the cut keeps is read.
#include "BTDOC20.h"
#include "DistinctText.h"
#include "UnreadableMiddle.h"
#include "VTCore_DocReader.h"
#include "VTCore_MessageBound.h"

#include <gtest/gtest.h>

TEST(MessageBound, ATextIsCutAsItIsReadWithoutReadingWhatItDrops)
{
    const struct {
        const char *what;
        QString content;
    } cases[] = {
        {"short", DistinctText(20)},
        {"at the bound", DistinctText(MaxMessageChars)},
        {"one past it", DistinctText(MaxMessageChars + 1)},
        {"a pair across it", DistinctText(MaxMessageChars - 1) + SurrogatePair + DistinctText(5)},
        {"cut already", BoundMessage(DistinctText(MaxMessageChars + 500))},
        {"past what a cut keeps", DistinctText(MaxKeptChars + 1)},
        {"two million", DistinctText(2000000)},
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
