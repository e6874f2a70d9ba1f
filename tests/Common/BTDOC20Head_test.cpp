// Reading the start of a long text without the rest, and documents whose long
// values are read in the bytes they were loaded from.
#include "BTDOC20.h"
#include "DistinctText.h"
#include "UnreadableMiddle.h"
#include "VTCore_FrameBody.h"

#include <gtest/gtest.h>

namespace
{

// A wide string node holding exactly these stored bytes, at an odd offset.
QByteArray WithWideValue(const QByteArray &value)
{
    TBTDOC20 doc;
    doc.TopNode()->AddAnsiString("odd", "xy");
    doc.TopNode()->Add<TBTNode20_WideString>("t")->WriteBuffer(value.constData(), value.size());
    return doc.SaveToBytes();
}

QByteArray Units(const QString &text, bool terminated = true)
{
    QByteArray b(reinterpret_cast<const char *>(text.utf16()), 2 * text.size());
    return terminated ? b + QByteArray(2, '\0') : b;
}

} // namespace

TEST(BTDOC20Head, TheHeadOfATextAndTheLengthOfTheWhole)
{
    const struct {
        const char *what;
        QByteArray value; // stored bytes of a wide string
        qsizetype max;
        QString head;
        qsizetype length;
    } cases[] = {
        {"shorter", Units("abc"), 5, "abc", 3},
        {"as long as the head", Units("abcde"), 5, "abcde", 5},
        {"one longer", Units("abcdef"), 5, "abcde", 6},
        {"a NUL in the head ends it", Units(QString("ab") + QChar(0) + "cdef"), 5, "ab", 2},
        {"no half of a pair", Units("abcd" + SurrogatePair + "x"), 5, "abcd", 7},
        {"a whole pair fits", Units("abc" + SurrogatePair + "x"), 5, "abc" + SurrogatePair, 6},
        {"a pair ends the text", Units("abc" + SurrogatePair), 5, "abc" + SurrogatePair, 5},
        // Past the head nothing is looked for: the rest is counted.
        {"a NUL past the head", Units(QString("abcdef") + QChar(0) + "gh"), 5, "abcde", 9},
        {"no terminating NUL", Units("abcdefg", false), 5, "abcde", 7},
        {"an odd stored size", Units("abcdefg", false) + "!", 5, "abcde", 7},
        {"empty", QByteArray(), 5, "", 0},
        {"no head at all", Units("abc"), 0, "", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = WithWideValue(c.value);
        // Copied by a load, and read in place.
        TBTDOC20 copied;
        copied.LoadFromBytes(bytes);
        TBTDOC20 shared;
        shared.LoadShared(bytes, 1);
        for (const TBTDOC20 *doc : {&copied, &shared}) {
            const auto text = BTTextHeadOf(*doc->FindNodeByPath("t"), c.max);
            ASSERT_TRUE(text);
            EXPECT_EQ(text->Head, c.head);
            EXPECT_EQ(text->Length, c.length);
        }
    }

    // The other text nodes cut what they read; other types carry no text.
    TBTDOC20 doc;
    doc.TopNode()->AddAnsiString("a", "abcdefg");
    doc.TopNode()->Add<TBTNode20_WideChar>("c", u'x');
    doc.TopNode()->AddInt32("i", 1);
    const auto ansi = BTTextHeadOf(*doc.FindNodeByPath("a"), 3);
    ASSERT_TRUE(ansi);
    EXPECT_EQ(ansi->Head, "abc");
    EXPECT_EQ(ansi->Length, 7);
    EXPECT_EQ(BTTextHeadOf(*doc.FindNodeByPath("c"), 3)->Head, "x");
    EXPECT_FALSE(BTTextHeadOf(*doc.FindNodeByPath("i"), 3));
}

// A frame whose long text cannot be read past its head still gives the head
// and the whole length: neither the load nor the read touches the rest.
TEST(BTDOC20Head, ALongTextIsReadCutWithoutReadingTheRest)
{
    constexpr qsizetype Length = 1000000;
    constexpr qsizetype Head = 1000;
    const QString text = DistinctText(Length);
    TBTDOC20 doc;
    doc.SetName("Server:ReceivedMessage");
    doc.TopNode()->AddAnsiString("msgid", "0123");
    doc.TopNode()->AddWideString("content", text);
    const QByteArray bytes = doc.SaveToBytes();
    // The text is the last value; its last code unit, the NUL, stays readable.
    const qsizetype textAt = bytes.size() - (2 * Length + 2);
    const TUnreadableMiddle frame(bytes, textAt + 2 * Head, bytes.size() - 2);
    ASSERT_GT(frame.Unreadable(), 2 * Length - 2 * Head - 8192);

    TBTDOC20 loaded;
    loaded.LoadShared(frame.Bytes());
    const std::unique_ptr<TBTDOC20> decoded =
        DecodeFrameBody(frame.Bytes(), FrameBodyPlain, bytes.size());
    for (const TBTDOC20 *read : {&loaded, decoded.get()}) {
        EXPECT_EQ(read->ReadString("msgid"), "0123");
        const auto head = BTTextHeadOf(*read->FindNodeByPath("content"), Head);
        ASSERT_TRUE(head);
        EXPECT_TRUE(head->Head == text.left(Head));
        EXPECT_EQ(head->Length, Length);
    }
}

TEST(BTDOC20Head, ValuesReadInPlaceRoundTripAndOutliveTheirBytes)
{
    TBTDOC20 doc;
    doc.SetName("A.B");
    TBTNode20 *dir = doc.TopNode()->AddDirectory("dir");
    dir->AddWideString("ws", QString(40, u'中'));
    dir->AddAnsiString("as", QString(40, u'a'));
    dir->AddBinary("bin", QByteArray(40, '\x5a'));
    dir->AddBinary("small", QByteArray(20, '\x11'));
    dir->AddInt64("i64", -9);
    QByteArray bytes = doc.SaveToBytes();
    const QByteArray original(bytes.constData(), bytes.size()); // a copy of its own

    auto shared = std::make_unique<TBTDOC20>();
    shared->LoadShared(bytes, 32);
    EXPECT_EQ(shared->SaveToBytes(), original);
    const auto inBytes = [&](const char *path) {
        const auto *p =
            static_cast<const TBTNode20_Binary *>(shared->FindNodeByPath(path))->DataBuf();
        return p >= reinterpret_cast<const quint8 *>(bytes.constData()) &&
               p < reinterpret_cast<const quint8 *>(bytes.constData() + bytes.size());
    };
    EXPECT_TRUE(inBytes("dir\\bin"));
    EXPECT_FALSE(inBytes("dir\\small"));
    TBTDOC20 copy;
    copy.Assign(*shared);
    EXPECT_EQ(copy.SaveToBytes(), original);

    // A writer replaces a value read in place; the bytes stay as they were.
    static_cast<TBTNode20_WideString *>(shared->FindNodeByPath("dir\\ws"))->SetData("new");
    shared->FindNodeByPath("dir\\bin")->WriteBuffer("xyz", 3);
    EXPECT_EQ(shared->ReadString("dir\\ws"), "new");
    EXPECT_EQ(shared->ReadBytes("dir\\bin"), "xyz");
    EXPECT_EQ(bytes, original);

    // A node taken out of the document keeps its bytes alive.
    std::unique_ptr<TBTNode20> kept = shared->FindNodeByPath("dir\\as")->Detach();
    shared.reset();
    bytes = QByteArray();
    EXPECT_EQ(static_cast<TBTNode20_AnsiString *>(kept.get())->Data(), QString(40, u'a'));

    // A failed load leaves the document empty and holds nothing.
    TBTDOC20 failed;
    EXPECT_THROW(failed.LoadShared(original.left(original.size() - 1), 1), Exception);
    EXPECT_EQ(failed.Nodes().Count(), 0);
}
