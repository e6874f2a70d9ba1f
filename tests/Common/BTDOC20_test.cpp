#include "BTDOC20.h"
#include "CodePage.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace('|', ' '));
}

// Little-endian pieces of a hand-made binary form.
QByteArray U32(quint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray NameField(const QString &name)
{
    QByteArray b(1, char(name.isEmpty() ? 0 : 2 * name.size() + 2));
    if (!name.isEmpty())
        b += QByteArray(reinterpret_cast<const char *>(name.utf16()), 2 * name.size() + 2);
    return b;
}

QByteArray Header(const QString &name = QString(), quint8 version = 20)
{
    return QByteArray(1, char(version)) + NameField(name);
}

QByteArray Record(quint8 type, qint32 children, const QString &name, const QByteArray &data = {})
{
    const QByteArray nf = NameField(name);
    return QByteArray(1, char(type)) + U32(quint32(children)) + nf.left(1) + U32(data.size()) +
           nf.mid(1) + data;
}

QByteArray TopRecord(qint32 children)
{
    return Record(nt20_Directory, children, "\\");
}

// Loads bytes from a buffer of exactly their size, so that any read past the
// end trips AddressSanitizer.
QString LoadError(TBTDOC20 &doc, const QByteArray &bytes)
{
    std::vector<char> exact(bytes.begin(), bytes.end());
    try {
        doc.Load(exact.data(), qint64(exact.size()));
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

QString Raised(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

const QByteArray ExampleBytes =
    Hex("14 08 41 00 2E 00 42 00 00 00 | 00 01 00 00 00 04 00 00 00 00 5C 00 "
        "00 00 | 07 00 00 00 00 04 04 00 00 00 78 00 00 00 01 00 00 00");

// One node of every type with a distinctive value, some nested.
void FillEveryType(TBTDOC20 &doc)
{
    TBTNode20 *top = doc.TopNode();
    doc.SetName("Test.EveryType");
    TBTNode20 *dir = top->AddDirectory("dir");
    dir->Add<TBTNode20_AnsiChar>("ac", 'z');
    dir->Add<TBTNode20_WideChar>("wc", u'中');
    top->AddAnsiString("as", QString::fromUtf8("中文 text"));
    top->AddWideString("ws", QString::fromUtf8("张三丰的长名字，超过八个字"));
    top->AddInt8("i8", -5);
    top->AddInt16("i16", -30000);
    top->AddInt32("i32", -2000000000);
    top->AddInt64("i64", -9000000000000000000LL);
    top->AddUInt8("u8", 250);
    top->AddUInt16("u16", 65000);
    top->AddUInt32("u32", 4000000000u);
    top->Add<TBTNode20_Real32>("r32", 1.5f);
    const char real48[6] = {char(0x82), 0, 0, 0, 0, 0x40}; // 3.0
    TBTDOC20::CreateNode(nt20_Real48, top, "r48")->WriteBuffer(real48, 6);
    top->Add<TBTNode20_Real64>("r64", -2.25);
    top->Add<TBTNode20_Real80>("r80", 1.0 / 3.0);
    top->Add<TBTNode20_Currency>("cur", 123456789);
    top->AddDateTime("dt", 45000.5);
    top->Add<TBTNode20_TimeStamp>("ts", TTimeStamp{43200000, 738595});
    top->AddBool8("b8", true);
    top->Add<TBTNode20_Bool16>("b16", true);
    top->AddBool32("b32", true);
    top->Add<TBTNode20_GUID>("guid", QUuid("{12345678-9abc-def0-1122-334455667788}"));
    TBTNode20 *bin = top->AddBinary("bin", QByteArray(40, '\x5a'));
    bin->AddInt32("child of a value", 7); // any node type may have children
}

} // namespace

TEST(BTDOC20, EmptyDocumentIsSixteenBytes)
{
    TBTDOC20 doc;
    EXPECT_EQ(doc.Version(), 20);
    EXPECT_EQ(doc.TopNode()->NodeName(), "\\");
    EXPECT_EQ(doc.DocBufSize(), 16);
    EXPECT_EQ(doc.SaveToBytes(), Hex("14 00 00 00 00 00 00 04 00 00 00 00 5C 00 00 00"));
}

TEST(BTDOC20, ExampleDocumentBytesLoadAndPrefetch)
{
    TBTDOC20 doc;
    doc.SetName("A.B");
    TBTDOC20::CreateNode(nt20_Int32, doc.TopNode(), "x")->WriteBuffer("\x01\0\0\0", 4);
    EXPECT_EQ(doc.DocBufSize(), 42);
    EXPECT_EQ(doc.SaveToBytes(), ExampleBytes);

    TBTDOC20 loaded;
    ASSERT_EQ(LoadError(loaded, ExampleBytes), "");
    EXPECT_EQ(loaded.Name(), "A.B");
    ASSERT_EQ(loaded.Nodes().Count(), 1);
    EXPECT_EQ(loaded.ReadInt32("x"), 1);
    EXPECT_EQ(loaded.SaveToBytes(), ExampleBytes);

    quint8 version = 0;
    QString name;
    EXPECT_TRUE(TBTDOC20::PrefetchData(ExampleBytes.constData(), 10, version, name));
    EXPECT_EQ(version, 20);
    EXPECT_EQ(name, "A.B");
    QByteArray v21 = ExampleBytes;
    v21[0] = 21;
    EXPECT_EQ(Raised([&] { TBTDOC20::PrefetchData(v21.constData(), v21.size(), version, name); }),
              "ivalid btdoc20 version");
}

TEST(BTDOC20, EveryTypeRoundTrips)
{
    TBTDOC20 doc;
    FillEveryType(doc);
    const QByteArray bytes = doc.SaveToBytes();
    ASSERT_EQ(bytes.size(), doc.DocBufSize());

    TBTDOC20 copy;
    ASSERT_EQ(LoadError(copy, bytes), "");
    EXPECT_EQ(copy.Name(), "Test.EveryType");
    EXPECT_EQ(copy.SaveToBytes(), bytes);

    // Every type code 0..23 appears once, with its stored size.
    std::vector<int> seen(BTNodeTypeCount20);
    for (TBTNode20 *n : copy.Nodes()) {
        ++seen[n->NodeType()];
        for (TBTNode20 *c : n->ChildNodes())
            ++seen[c->NodeType()];
        const quint32 fixedSize = BTNodeTypeSize20[n->NodeType()];
        if (!IsBTVariableType20(n->NodeType())) {
            EXPECT_EQ(n->DataSize(), fixedSize) << n->NodeName().toStdString();
        }
    }
    for (int t = 0; t < BTNodeTypeCount20; ++t)
        EXPECT_EQ(seen[t], t == nt20_Int32 ? 2 : 1) << "type " << t;

    auto node = [&](const char *path) { return copy.FindNodeByPath(QString::fromUtf8(path)); };
    EXPECT_EQ(static_cast<TBTNode20_AnsiChar *>(node("dir\\ac"))->Data(), 'z');
    EXPECT_EQ(static_cast<TBTNode20_WideChar *>(node("dir\\wc"))->Data(), u'中');
    EXPECT_EQ(copy.ReadString("as"), QString::fromUtf8("中文 text"));
    EXPECT_EQ(qsizetype(node("as")->DataSize()),
              CodePage::ToAnsi(QString::fromUtf8("中文 text")).size() + 1);
    EXPECT_EQ(copy.ReadString("ws"), QString::fromUtf8("张三丰的长名字，超过八个字"));
    EXPECT_EQ(copy.ReadInt32("i8"), -5);
    EXPECT_EQ(copy.ReadInt32("i16"), -30000);
    EXPECT_EQ(copy.ReadInt32("i32"), -2000000000);
    EXPECT_EQ(copy.ReadInt64("i64"), -9000000000000000000LL);
    EXPECT_EQ(copy.ReadInt32("u8"), 250);
    EXPECT_EQ(copy.ReadInt32("u16"), 65000);
    EXPECT_EQ(copy.ReadInt64("u32"), 4000000000LL);
    EXPECT_EQ(copy.ReadDouble("r32"), 1.5);
    EXPECT_EQ(copy.ReadDouble("r64"), -2.25);
    EXPECT_EQ(copy.ReadDouble("r80"), 1.0 / 3.0);
    EXPECT_EQ(copy.ReadDouble("cur"), 12345.6789);
    EXPECT_EQ(copy.ReadDateTime("dt"), 45000.5);
    EXPECT_EQ(static_cast<TBTNode20_TimeStamp *>(node("ts"))->Data(),
              (TTimeStamp{43200000, 738595}));
    EXPECT_TRUE(copy.ReadBool("b8"));
    EXPECT_TRUE(copy.ReadBool("b16"));
    EXPECT_TRUE(copy.ReadBool("b32"));
    EXPECT_EQ(static_cast<TBTNode20_GUID *>(node("guid"))->Uuid(),
              QUuid("{12345678-9abc-def0-1122-334455667788}"));
    EXPECT_EQ(copy.ReadBytes("bin"), QByteArray(40, '\x5a'));
    EXPECT_EQ(copy.ReadInt32("bin\\child of a value"), 7);

    // Stored forms fixed by the protocol.
    auto stored = [&](const char *path) {
        TBTNode20 *n = node(path);
        QByteArray b(n->DataSize(), Qt::Uninitialized);
        n->ReadBuffer(b.data());
        return b;
    };
    EXPECT_EQ(stored("b32"), Hex("FF FF FF FF"));
    EXPECT_EQ(stored("b16"), Hex("FF FF"));
    EXPECT_EQ(stored("b8"), Hex("01"));
    EXPECT_EQ(stored("guid"), Hex("78563412 bc9a f0de 1122334455667788"));
    EXPECT_EQ(stored("r80"), Hex("00A8AAAAAAAAAAAA FD3F"));
    EXPECT_EQ(stored("r48"), Hex("82 00 00 00 00 40"));
    EXPECT_EQ(stored("ws").right(2), Hex("00 00"));
}

TEST(BTDOC20, EmptyAndCutTextValues)
{
    TBTDOC20 doc;
    TBTNode20 *top = doc.TopNode();
    auto *ws = top->AddWideString("ws", "");
    auto *as = top->AddAnsiString("as", "");
    auto *bin = top->AddBinary("bin", {});
    auto *nul = top->AddWideString("nul", QString("ab") + QChar(0) + "cd");
    auto *anul = top->Add<TBTNode20_AnsiString>("anul");
    anul->SetAnsiData(QByteArray("ab\0cd", 5));
    EXPECT_EQ(ws->DataSize(), 0u);
    EXPECT_EQ(as->DataSize(), 0u);
    EXPECT_EQ(bin->DataSize(), 0u);
    EXPECT_EQ(bin->DataBuf(), nullptr);
    EXPECT_EQ(nul->DataSize(), 12u);
    // 16 + five records of 10 bytes plus names (2n+2) and values.
    EXPECT_EQ(doc.DocBufSize(), 16 + 5 * 10 + (6 + 6 + 8 + 8 + 10) + (12 + 6));

    TBTDOC20 copy;
    ASSERT_EQ(LoadError(copy, doc.SaveToBytes()), "");
    EXPECT_EQ(copy.ReadString("ws", "x"), "");
    EXPECT_EQ(copy.ReadString("as", "x"), "");
    EXPECT_EQ(copy.ReadBytes("bin", "x"), "");
    EXPECT_EQ(copy.ReadString("nul"), "ab");
    EXPECT_EQ(copy.ReadString("anul"), "ab");

    // Setting a text again frees the old value; an empty one empties it.
    ws->SetData(QString(40, 'w'));
    EXPECT_EQ(ws->DataSize(), 82u);
    ws->SetData("");
    EXPECT_EQ(ws->DataSize(), 0u);
    // WriteBuffer: texts ignore a count <= 0, a binary node empties itself.
    nul->WriteBuffer("x", 0);
    EXPECT_EQ(nul->Data(), "ab");
    bin->WriteBuffer("abc", 3);
    bin->WriteBuffer("abc", 0);
    EXPECT_EQ(bin->DataSize(), 0u);
}

TEST(BTDOC20, PathLookupTable)
{
    TBTDOC20 doc;
    TBTNode20 *top = doc.TopNode();
    TBTNode20 *errorcode = top->AddInt32("errorcode", 0);
    TBTNode20 *info = top->AddDirectory("ServerInfo");
    TBTNode20 *subcmd = info->AddInt32("SubCmd", 5802);
    TBTNode20 *a1 = top->AddDirectory("a");
    a1->AddInt32("c", 1);
    TBTNode20 *a2 = top->AddDirectory("a");
    TBTNode20 *b = a2->AddInt32("b", 2);

    const struct {
        const char *path;
        TBTNode20 *expected;
    } cases[] = {
        {"errorcode", errorcode},
        {" errorcode ", errorcode},
        {"\\errorcode\\", errorcode},
        {"\t\\\\errorcode\\ ", errorcode},
        {"ErrorCode", nullptr},
        {"ServerInfo\\SubCmd", subcmd},
        {"ServerInfo\\\\SubCmd", nullptr},
        {"ServerInfo", info},
        {"SubCmd", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {"\\", nullptr},
        {"\\\\\\", nullptr},
        {"a\\b", b},
        {"a", a1},
        {"a\\c", a1->ChildNodes()[0]},
        {"a\\d", nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(doc.FindNodeByPath(QString::fromUtf8(c.path)), c.expected) << c.path;

    EXPECT_EQ(doc.Nodes().FindNodeByName(QStringLiteral("a")), a2);
    EXPECT_EQ(doc.Nodes().FindNodeByName(QStringLiteral("A")), nullptr);
    EXPECT_EQ(doc.Nodes().FindNodeByName(QStringLiteral(" a")), nullptr);
    // Readers find a column by name below a row.
    EXPECT_EQ(info->ReadInt32("SubCmd"), 5802);
    EXPECT_EQ(info->ReadInt32("Missing", -1), -1);
    EXPECT_EQ(info->ReadString("SubCmd", "dflt"), "dflt"); // wrong type gives the default
}

TEST(BTDOC20, NamesAreCutTo80BySetterAndLoadOnly)
{
    const QString long100(100, 'n');
    TBTDOC20 doc;
    doc.SetName(long100);
    EXPECT_EQ(doc.Name().size(), 80);
    TBTNode20 *kept = doc.TopNode()->AddInt32(long100, 1);
    EXPECT_EQ(kept->NodeName(), long100);
    TBTNode20 *cut = doc.TopNode()->AddInt32("short", 2);
    cut->SetNodeName(long100);
    EXPECT_EQ(cut->NodeName(), long100.left(80));

    TBTDOC20 copy;
    ASSERT_EQ(LoadError(copy, doc.SaveToBytes()), "");
    EXPECT_EQ(copy.Nodes()[0]->NodeName(), long100.left(80));

    // A document name longer than 80 is not cut by Load.
    ASSERT_EQ(LoadError(copy, Header(QString(100, 'd')) + TopRecord(0)), "");
    EXPECT_EQ(copy.Name().size(), 100);

    // A name the one-byte length field cannot hold is refused, not wrapped.
    kept->SetNodeName("ok");
    TBTNode20 *tooLong = doc.TopNode()->AddInt32(QString(127, 'x'), 3);
    EXPECT_EQ(Raised([&] { doc.SaveToBytes(); }), "ivalid btdoc20 nodename");
    tooLong->SetNodeName(QString(127, 'x'));
    EXPECT_EQ(Raised([&] { doc.SaveToBytes(); }), "");
    TBTDOC20::CreateNode(nt20_Int8, doc.TopNode(), QString(126, 'y'));
    EXPECT_EQ(Raised([&] { doc.SaveToBytes(); }), "");
}

TEST(BTDOC20, LoadSpecialRecords)
{
    TBTDOC20 doc;
    // An empty name field loads as NONAME.
    ASSERT_EQ(LoadError(doc, Header() + TopRecord(1) + Record(nt20_Int32, 0, "", U32(9))), "");
    EXPECT_EQ(doc.Nodes()[0]->NodeName(), "NONAME");
    EXPECT_EQ(doc.ReadInt32("NONAME"), 9);

    // Fixed-size records of another stored size: the stored size is skipped,
    // at most the type's size is taken.
    const QByteArray odd = Header() + TopRecord(3) + Record(nt20_Int32, 0, "short", Hex("3412")) +
                           Record(nt20_Int32, 0, "long", Hex("78563412 FFFFFFFF")) +
                           Record(nt20_Directory, 0, "dir", Hex("AABB"));
    ASSERT_EQ(LoadError(doc, odd), "");
    EXPECT_EQ(doc.ReadInt32("short"), 0x1234);
    EXPECT_EQ(doc.ReadInt32("long"), 0x12345678);
    EXPECT_EQ(doc.FindNodeByPath("long")->DataSize(), 4u);
    EXPECT_EQ(doc.FindNodeByPath("dir")->DataSize(), 0u);

    // The top record may be of any type and name; extra bytes after the tree
    // are ignored.
    ASSERT_EQ(LoadError(doc, Header("N") + Record(nt20_Int16, 0, "top", Hex("0500")) + "junk"), "");
    EXPECT_EQ(doc.TopNode()->NodeType(), nt20_Int16);
    EXPECT_EQ(doc.TopNode()->NodeName(), "top");
    EXPECT_EQ(doc.Name(), "N");
}

TEST(BTDOC20, MalformedInputIsRejectedAndLeavesAnEmptyDocument)
{
    TBTDOC20 source;
    FillEveryType(source);
    const QByteArray valid = source.SaveToBytes();

    const auto nested = [](int depth) {
        QByteArray b = Header() + TopRecord(1);
        for (int i = 1; i < depth; ++i)
            b += Record(nt20_Directory, 1, "d");
        return b + Record(nt20_Directory, 0, "d");
    };
    QByteArray noNul = Header() + TopRecord(1) + Record(nt20_Int8, 0, "x", "\1");
    noNul[2 + 14 + 10 + 2] = 'y'; // the NUL of "x"

    const struct {
        const char *what;
        QByteArray bytes;
        const char *error;
    } cases[] = {
        {"version 21", Header("A.B", 21) + TopRecord(0), "ivalid btdoc20 version"},
        {"type code 24", Header() + TopRecord(1) + Record(24, 0, "x"), "ivalid btdoc20 node"},
        {"type code 255 on top", Header() + Record(255, 0, "x"), "ivalid btdoc20 node"},
        {"one byte", "\x14", "ivalid btdoc20"},
        {"no top record", Header("A"), "ivalid btdoc20"},
        {"document name overruns", Hex("14 FF 41 00 00 00"), "ivalid btdoc20"},
        {"document name without NUL", Hex("14 04 41 00 42 00") + TopRecord(0), "ivalid btdoc20"},
        {"node name without NUL", noNul, "ivalid btdoc20"},
        {"node name overruns", Header() + TopRecord(1) + Hex("07 00000000 40 04000000 7800"),
         "ivalid btdoc20"},
        {"data overruns",
         Header() + TopRecord(1) + Record(nt20_Binary, 0, "b").left(6) + U32(1000) +
             NameField("b").mid(1) + "abc",
         "ivalid btdoc20"},
        {"negative child count", Header() + TopRecord(-1), "ivalid btdoc20"},
        {"more children than bytes", Header() + TopRecord(2) + Record(nt20_Int8, 0, "a", "\1"),
         "ivalid btdoc20"},
        {"huge child count", Header() + TopRecord(0x7FFFFFFF) + QByteArray(100, '\0'),
         "ivalid btdoc20"},
        {"nesting too deep", nested(TBTDOC20::MaxDepth + 1), "ivalid btdoc20"},
    };

    TBTDOC20 doc;
    for (const auto &c : cases) {
        ASSERT_EQ(LoadError(doc, valid), "");
        EXPECT_EQ(LoadError(doc, c.bytes), c.error) << c.what;
        EXPECT_EQ(doc.Name(), "Test.EveryType") << c.what; // a failed load leaves the name
        ASSERT_NE(doc.TopNode(), nullptr);
        EXPECT_EQ(doc.Nodes().Count(), 0) << c.what;
        EXPECT_EQ(doc.SaveToBytes().size(), 16 + 2 * 14 + 2) << c.what;
    }
    EXPECT_EQ(LoadError(doc, nested(TBTDOC20::MaxDepth)), "");

    // Every strict prefix of a valid document is rejected cleanly.
    for (qsizetype n = 0; n < valid.size(); ++n) {
        ASSERT_NE(LoadError(doc, valid.left(n)), "") << "prefix " << n;
        ASSERT_EQ(doc.Nodes().Count(), 0);
    }
    ASSERT_EQ(LoadError(doc, valid), "");
    EXPECT_EQ(doc.SaveToBytes(), valid);
}

TEST(BTDOC20, OwnershipMovesAndDetaches)
{
    TBTDOC20 doc;
    TBTNode20 *top = doc.TopNode();
    TBTNode20 *a = top->AddDirectory("a");
    TBTNode20 *b = top->AddDirectory("b");
    TBTNode20 *x = a->AddInt32("x", 1);
    a->AddInt32("y", 2);

    // Moving keeps the subtree and appends at the end.
    x->AddInt8("under x", 3);
    x->SetParentNode(b);
    EXPECT_EQ(x->ParentNode(), b);
    EXPECT_EQ(a->ChildCount(), 1);
    EXPECT_EQ(b->ChildNodes().IndexOf(x), 0);
    EXPECT_EQ(doc.ReadInt32("b\\x\\under x"), 3);
    EXPECT_EQ(top->ChildNodes().Add(a), 0); // already listed: keeps its place
    EXPECT_EQ(b->ChildNodes().Add(a->ChildNodes()[0]), 1);
    EXPECT_EQ(a->ChildCount(), 0);

    // A node can not move into its own subtree, nor leave without an owner.
    EXPECT_EQ(Raised([&] { b->SetParentNode(x); }), "a node can not move below itself");
    EXPECT_EQ(Raised([&] { b->SetParentNode(b); }), "a node can not move below itself");
    EXPECT_NE(Raised([&] { x->SetParentNode(nullptr); }), "");
    EXPECT_NE(Raised([&] { top->SetParentNode(a); }), "");

    // Remove and Detach hand the node to the caller.
    int index = -2;
    std::unique_ptr<TBTNode20> taken = b->ChildNodes().Remove(x, &index);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(taken.get(), x);
    EXPECT_EQ(x->ParentNode(), nullptr);
    EXPECT_EQ(b->ChildNodes().Remove(x, &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(a->ChildNodes().Add(std::move(taken)), 0);
    EXPECT_EQ(x->ParentNode(), a);
    std::unique_ptr<TBTNode20> detached = a->Detach();
    EXPECT_EQ(top->ChildCount(), 1);
    EXPECT_EQ(Raised([&] { x->ChildNodes().Add(std::move(detached)); }),
              "a node can not move below itself");
    ASSERT_EQ(detached.get(), a); // a refused node stays with the caller

    // Parentless creation and the list's guards.
    std::unique_ptr<TBTNode20_Int32> loose = TBTDOC20::CreateNode<TBTNode20_Int32>("loose");
    EXPECT_EQ(loose->ParentNode(), nullptr);
    EXPECT_EQ(Raised([] { TBTNodeList20 list(nullptr); }), "AOwnerNode can not nil");
    EXPECT_EQ(Raised([&] { TBTDOC20::CreateNode(TBTNodeType20(24), top, "n"); }),
              "ivalid btdoc20 node");
    EXPECT_EQ(Raised([&] { TBTDOC20::CreateNode(nt20_Int8, top, " \t\r\n"); }),
              "ivalid btdoc20 nodename");
    EXPECT_EQ(Raised([&] { top->ChildNodes().GetItem(5); }), "List index out of bounds (5)");

    top->ChildNodes().Clear();
    EXPECT_EQ(doc.DocBufSize(), 16);
}

TEST(BTDOC20, AssignIsADeepCopy)
{
    TBTDOC20 source;
    FillEveryType(source);
    TBTDOC20 copy;
    copy.TopNode()->AddInt32("old", 1);
    copy.Assign(source);
    EXPECT_EQ(copy.Name(), source.Name());
    EXPECT_EQ(copy.Version(), 20);
    EXPECT_EQ(copy.SaveToBytes(), source.SaveToBytes());
    static_cast<TBTNode20_Int32 *>(copy.FindNodeByPath("i32"))->SetData(5);
    copy.FindNodeByPath("dir")->AddInt8("new", 1);
    EXPECT_EQ(source.ReadInt32("i32"), -2000000000);
    EXPECT_EQ(source.FindNodeByPath("dir\\new"), nullptr);
}

TEST(BTDOC20, StreamsAndFiles)
{
    TBTDOC20 doc;
    doc.SetName("A.B");
    doc.TopNode()->AddInt32("x", 1);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    buffer.write(QByteArray(100, 'z'));
    buffer.seek(3);
    doc.SaveToStream(buffer);
    EXPECT_EQ(buffer.data(), ExampleBytes);
    EXPECT_EQ(buffer.pos(), 42);

    buffer.seek(0);
    TBTDOC20 loaded;
    loaded.LoadFromStream(buffer);
    EXPECT_EQ(loaded.SaveToBytes(), ExampleBytes);
    QBuffer small;
    small.setData("\x14");
    small.open(QIODevice::ReadOnly);
    EXPECT_EQ(Raised([&] { loaded.LoadFromStream(small); }), "ivalid btdoc20");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("doc.bin");
    doc.SaveToFile(path);
    loaded.Clear();
    loaded.LoadFromFile(path);
    EXPECT_EQ(loaded.SaveToBytes(), ExampleBytes);
    EXPECT_NE(Raised([&] { loaded.LoadFromFile(dir.filePath("missing")); }), "");

    // A binary node loads a whole stream and saves at the current position.
    auto *bin = loaded.TopNode()->AddBinary("bin", {});
    bin->LoadFromFile(path);
    EXPECT_EQ(bin->Data(), ExampleBytes);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    out.write("12");
    bin->SaveToStream(out);
    EXPECT_EQ(out.data(), "12" + ExampleBytes);
    bin->SaveToFile(dir.filePath("bin.bin"));
    QFile saved(dir.filePath("bin.bin"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), ExampleBytes);
}

TEST(BTDOC20, LoadedNodesAreCompactAndShareNames)
{
    static_assert(sizeof(TBTNode20) <= 56);
    TBTDOC20 doc;
    for (int row = 0; row < 3; ++row) {
        TBTNode20 *dir = doc.TopNode()->AddDirectory(QString::number(row));
        dir->AddInt32("$1", row);
        dir->AddWideString("$2", QString::fromUtf8("张三"));
    }
    TBTDOC20 copy;
    ASSERT_EQ(LoadError(copy, doc.SaveToBytes()), "");
    const QString &first = copy.FindNodeByPath("0\\$1")->NodeName();
    const QString &third = copy.FindNodeByPath("2\\$1")->NodeName();
    EXPECT_EQ(first.constData(), third.constData());
    EXPECT_EQ(copy.ReadString("1\\$2"), QString::fromUtf8("张三"));
}
