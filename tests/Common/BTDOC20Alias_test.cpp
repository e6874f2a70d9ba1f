// Setters handed bytes that lie in the node itself, or in a sibling reading
// the same loaded bytes in place: the new value is whole before the old one
// goes, and the loaded bytes are never written to.
#include "BTDOC20.h"
#include "CodePage.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace
{

// Non-zero and different for each seed, so that a value read back as zeros
// or from the wrong place shows.
QByteArray Pattern(qsizetype size, int seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char(1 + (i * 7 + seed) % 251);
    return b;
}

QByteArray Stored(const TBTNode20 &node)
{
    QByteArray b(node.DataSize(), Qt::Uninitialized);
    node.ReadBuffer(b.data());
    return b;
}

QByteArray View(const char *p, qsizetype count)
{
    return QByteArray::fromRawData(p, count);
}

QString WideView(const char *p, qsizetype count)
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(p), count / 2);
}

template <class T> T &As(TBTNode20 &node)
{
    return static_cast<T &>(node);
}

struct TSetter {
    const char *Name;
    TBTNodeType20 Type;
    // Hands the node the count bytes at p, in the setter's own form.
    void (*Set)(TBTNode20 &node, const char *p, qsizetype count);
    // The stored value it leaves, from the old one and the bytes given.
    QByteArray (*Expect)(const QByteArray &old, const QByteArray &given);
    qsizetype MinCount = 1;
};

void WriteBuffer(TBTNode20 &node, const char *p, qsizetype count)
{
    node.WriteBuffer(p, count);
}

QByteArray Verbatim(const QByteArray &, const QByteArray &given)
{
    return given;
}

// A fixed-size value takes the head of what it is given.
QByteArray Overwritten(const QByteArray &old, const QByteArray &given)
{
    const qsizetype n = std::min(old.size(), given.size());
    return given.left(n) + old.mid(n);
}

const TSetter Setters[] = {
    {"BinaryWriteBuffer", nt20_Binary, WriteBuffer, Verbatim},
    {"BinarySetData", nt20_Binary,
     [](TBTNode20 &node, const char *p, qsizetype count) {
         As<TBTNode20_Binary>(node).SetData(View(p, count));
     },
     Verbatim},
    {"BinaryLoadFromStream", nt20_Binary,
     [](TBTNode20 &node, const char *p, qsizetype count) {
         QByteArray view = View(p, count);
         QBuffer stream(&view);
         ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
         As<TBTNode20_Binary>(node).LoadFromStream(stream);
     },
     Verbatim},
    {"WideWriteBuffer", nt20_WideString, WriteBuffer, Verbatim},
    {"WideSetData", nt20_WideString,
     [](TBTNode20 &node, const char *p, qsizetype count) {
         As<TBTNode20_WideString>(node).SetData(WideView(p, count));
     },
     [](const QByteArray &, const QByteArray &given) { return given + QByteArray(2, '\0'); }},
    {"AnsiWriteBuffer", nt20_AnsiString, WriteBuffer, Verbatim},
    {"AnsiSetAnsiData", nt20_AnsiString,
     [](TBTNode20 &node, const char *p, qsizetype count) {
         As<TBTNode20_AnsiString>(node).SetAnsiData(View(p, count));
     },
     [](const QByteArray &, const QByteArray &given) { return given + QByteArray(1, '\0'); }},
    {"AnsiSetData", nt20_AnsiString,
     [](TBTNode20 &node, const char *p, qsizetype count) {
         As<TBTNode20_AnsiString>(node).SetData(WideView(p, count));
     },
     [](const QByteArray &, const QByteArray &given) {
         return CodePage::ToAnsi(WideView(given.constData(), given.size())) + QByteArray(1, '\0');
     }},
    {"Int64WriteBuffer", nt20_Int64, WriteBuffer, Overwritten},
    {"GuidWriteBuffer", nt20_Guid, WriteBuffer, Overwritten},
    {"GuidSetData", nt20_Guid,
     [](TBTNode20 &node, const char *p, qsizetype) {
         As<TBTNode20_GUID>(node).SetData(static_cast<const void *>(p));
     },
     [](const QByteArray &, const QByteArray &given) { return given.left(16); }, 16},
};

enum TSource { Own, OwnMiddle, Sibling };
const char *const SourceNames[] = {"Own", "OwnMiddle", "Sibling"};

// Held inline, in a block of the node's own, read in place from the frame.
const int Sizes[] = {int(TBTNode20::InlineSize), 1000, int(TBTDOC20::SharedValueSize) + 1000};

int TargetSize(TBTNodeType20 type, int size)
{
    return IsBTVariableType20(type) ? size : BTNodeTypeSize20[type];
}

// The middle part of a value: even, for the wide views.
qsizetype MiddleOffset(qsizetype size)
{
    return (size / 4) & ~1;
}
qsizetype MiddleCount(qsizetype size)
{
    return (size / 2) & ~1;
}

constexpr int TargetSeed = 1;
constexpr int SiblingSeed = 2;

// A target "a" of the setter's type and a binary sibling "b", both of size
// bytes (a fixed-size target: its own size), loaded from a frame that only
// the document keeps.
struct TPair {
    TBTDOC20 Doc;
    TBTNode20 *Target = nullptr;
    TBTNode20_Binary *Sibling = nullptr;
    // Where the target's value lies, when a caller can see it: a binary's
    // and a GUID's bytes, or any value read in place from the frame.
    const char *TargetBytes = nullptr;

    TPair(TBTNodeType20 type, int size)
    {
        TBTDOC20 made;
        const QByteArray value = Pattern(TargetSize(type, size), TargetSeed);
        TBTDOC20::CreateNode(type, made.TopNode(), "a")
            ->WriteBuffer(value.constData(), value.size());
        const QByteArray sibling = Pattern(size, SiblingSeed);
        made.TopNode()->AddBinary("b", sibling);
        const QByteArray frame = made.SaveToBytes();
        Doc.LoadShared(frame);
        Target = Doc.FindNodeByPath("a");
        Sibling = static_cast<TBTNode20_Binary *>(Doc.FindNodeByPath("b"));
        const auto inFrame = [&](const QByteArray &bytes) {
            return frame.constData() + frame.indexOf(bytes);
        };
        if (size >= int(TBTDOC20::SharedValueSize)) {
            EXPECT_EQ(reinterpret_cast<const char *>(Sibling->DataBuf()), inFrame(sibling));
            if (IsBTVariableType20(type))
                TargetBytes = inFrame(value);
        }
        if (type == nt20_Binary)
            TargetBytes = reinterpret_cast<const char *>(As<TBTNode20_Binary>(*Target).DataBuf());
        else if (type == nt20_Guid)
            TargetBytes = reinterpret_cast<const char *>(As<TBTNode20_GUID>(*Target).Data());
    }
};

using TCase = std::tuple<int, TSource, int>; // setter, source, size

// Whether a caller can hand the setter such bytes: texts and fixed-size
// values show no pointer to themselves, so only a binary's and a GUID's own
// bytes can be given back, or a value read in place from bytes the caller had.
bool Possible(const TCase &c)
{
    const auto [setter, source, size] = c;
    const TBTNodeType20 type = Setters[setter].Type;
    if (source == Sibling)
        return true;
    if (!IsBTVariableType20(type) && size != Sizes[0])
        return false; // its own value is the same whatever the size
    const bool seen = type == nt20_Binary || type == nt20_Guid ||
                      (IsBTVariableType20(type) && size >= int(TBTDOC20::SharedValueSize));
    return seen &&
           (source == Own || MiddleCount(TargetSize(type, size)) >= Setters[setter].MinCount);
}

std::vector<TCase> Cases()
{
    std::vector<TCase> cases;
    for (int setter = 0; setter < int(std::size(Setters)); ++setter)
        for (const TSource source : {Own, OwnMiddle, Sibling})
            for (const int size : Sizes)
                if (Possible({setter, source, size}))
                    cases.emplace_back(setter, source, size);
    return cases;
}

std::string CaseName(const testing::TestParamInfo<TCase> &info)
{
    const auto [setter, source, size] = info.param;
    return std::string(Setters[setter].Name) + "_" + SourceNames[source] + "_" +
           std::to_string(size);
}

class BTDOC20AliasSetter : public testing::TestWithParam<TCase>
{
};

} // namespace

TEST_P(BTDOC20AliasSetter, TakesWhatItIsGivenFromItselfOrASibling)
{
    const auto [index, source, size] = GetParam();
    const TSetter &setter = Setters[index];
    TPair pair(setter.Type, size);
    TBTNode20 &target = *pair.Target;

    const char *p = pair.TargetBytes;
    qsizetype count = target.DataSize();
    if (source == OwnMiddle) {
        p += MiddleOffset(count);
        count = MiddleCount(count);
    } else if (source == Sibling) {
        p = reinterpret_cast<const char *>(pair.Sibling->DataBuf());
        count = pair.Sibling->DataSize();
    }
    ASSERT_NE(p, nullptr);

    const QByteArray expected = setter.Expect(Stored(target), QByteArray(p, count));
    const QByteArray sibling = Stored(*pair.Sibling);
    if (source != Sibling)
        pair.Sibling->Detach().reset(); // the target alone keeps the frame
    setter.Set(target, p, count);

    EXPECT_EQ(Stored(target), expected);
    if (source == Sibling) {
        EXPECT_EQ(Stored(*pair.Sibling), sibling);
        EXPECT_EQ(pair.Doc.ReadBytes("b"), sibling);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BTDOC20AliasSetter, testing::ValuesIn(Cases()), CaseName);

namespace
{

// A document loaded from bytes of its own, by either loader: a node's own
// block, a node below a directory that reads them in place from the frame
// the document was loaded from (which only the document keeps), that whole
// frame, or a node's bytes in the frame that the node copied (the frame
// kept by a longer node that reads in place).
enum TOwnBytes { NodeBlock, NodeInFrame, WholeFrame, FrameOnly };
const char *const OwnBytesNames[] = {"NodeBlock", "NodeInFrame", "WholeFrame", "FrameOnly"};

using TLoadCase = std::tuple<bool, TOwnBytes>; // shared, source

class BTDOC20AliasLoad : public testing::TestWithParam<TLoadCase>
{
};

} // namespace

TEST_P(BTDOC20AliasLoad, ADocumentLoadsFromItsOwnBytes)
{
    const auto [shared, source] = GetParam();
    TBTDOC20 inner;
    inner.SetName("Inner");
    inner.TopNode()->AddBinary("big", Pattern(TBTDOC20::SharedValueSize, 3));
    inner.TopNode()->AddWideString("w", "text");
    const QByteArray innerBytes = inner.SaveToBytes();

    TBTDOC20 outer;
    outer.TopNode()->AddDirectory("d")->AddBinary("inner", innerBytes);
    constexpr quint32 KeptSize = 4 * TBTDOC20::SharedValueSize;
    outer.TopNode()->AddBinary("kept", Pattern(KeptSize, 4));
    QByteArray expected = innerBytes;
    const char *p = nullptr;
    qsizetype count = 0;
    if (source != NodeBlock) {
        QByteArray frame = outer.SaveToBytes();
        outer.LoadShared(frame, source == FrameOnly ? KeptSize : TBTDOC20::SharedValueSize);
        if (source == WholeFrame) {
            expected = QByteArray(frame.constData(), frame.size());
            p = frame.constData();
            count = frame.size();
        } else if (source == FrameOnly) {
            p = frame.constData() + frame.indexOf(innerBytes);
            count = innerBytes.size();
        }
        frame = QByteArray(); // the document alone keeps it
    }
    if (source == NodeBlock || source == NodeInFrame) {
        const auto &node = As<TBTNode20_Binary>(*outer.FindNodeByPath("d\\inner"));
        p = reinterpret_cast<const char *>(node.DataBuf());
        count = node.DataSize();
    }
    if (shared)
        outer.LoadShared(QByteArray::fromRawData(p, count));
    else
        outer.Load(p, count);
    EXPECT_EQ(outer.SaveToBytes(), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, BTDOC20AliasLoad,
                         testing::Combine(testing::Bool(), testing::Values(NodeBlock, NodeInFrame,
                                                                           WholeFrame, FrameOnly)),
                         [](const testing::TestParamInfo<TLoadCase> &info) {
                             return std::string(std::get<0>(info.param) ? "LoadShared_" : "Load_") +
                                    OwnBytesNames[std::get<1>(info.param)];
                         });
