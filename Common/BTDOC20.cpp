// The command document's tree: nodes, child lists, lookup and typed values.
// The binary form lives in BTDOC20Codec.cpp.
#include "BTDOC20.h"

#include "CodePage.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace
{

// s without the leading and trailing characters that drop matches.
template <class F> QStringView TrimWhere(QStringView s, F drop)
{
    while (!s.isEmpty() && drop(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && drop(s.back()))
        s.chop(1);
    return s;
}

// Delphi's Trim: blanks and control characters.
QStringView TrimBlanks(QStringView s)
{
    return TrimWhere(s, [](QChar c) { return c.unicode() <= 0x20; });
}

// Where a text cut to at most max code units ends: one before a high
// surrogate that would lose its pair.
qsizetype CutAt(QStringView text, qsizetype max)
{
    return max > 0 && text.at(max - 1).isHighSurrogate() ? max - 1 : max;
}

bool FitsValueSize(qint64 size)
{
    return size >= 0 && size <= std::numeric_limits<quint32>::max();
}

[[noreturn]] void InvalidValueSize()
{
    throw Exception(QStringLiteral("ivalid btdoc20 data size"));
}

quint32 CheckedValueSize(qint64 size)
{
    if (!FitsValueSize(size))
        InvalidValueSize();
    return static_cast<quint32>(size);
}

// A node cannot move below itself: raises when ANode is ATarget or one of
// its ancestors.
void CheckNotAbove(const TBTNode20 *ANode, const TBTNode20 *ATarget)
{
    for (const TBTNode20 *p = ATarget; p; p = p->ParentNode())
        if (p == ANode)
            throw Exception(QStringLiteral("a node can not move below itself"));
}

} // namespace

const QString &TBTNodeName::Empty() noexcept
{
    static const QString empty;
    return empty;
}

// ---- TBTNode20 --------------------------------------------------------------

TBTNode20::TBTNode20(TCreateKey, TBTNodeType20 ANodeType) noexcept
    : FNodeType(ANodeType), FDataSize(BTNodeTypeSize20[ANodeType])
{
    std::memset(FValue.Inline, 0, InlineSize);
}

TBTNode20::~TBTNode20()
{
    DeleteChildren();
    if (FDataSize > InlineSize)
        ReleaseHeap();
}

void TBTNode20::ReleaseHeap() noexcept
{
    if (FValue.Heap.Shared)
        FValue.Heap.Shared->Release();
    else
        delete[] FValue.Heap.Bytes;
}

// Iterative, so that the depth of a tree never matters. Nodes go last to
// first, as the list frees them (also the order the allocator handles best:
// the reverse of loading).
void TBTNode20::DeleteChildren() noexcept
{
    if (!FChildNodes)
        return;
    std::vector<std::unique_ptr<TBTNode20>> pending = std::move(*FChildNodes);
    FChildNodes.reset();
    while (!pending.empty()) {
        const std::unique_ptr<TBTNode20> node = std::move(pending.back());
        pending.pop_back();
        if (node->FChildNodes) {
            for (auto &child : *node->FChildNodes)
                pending.push_back(std::move(child));
            node->FChildNodes.reset();
        }
    }
}

void TBTNode20::CheckNodeName(const QString &ANodeName)
{
    if (TrimBlanks(ANodeName).isEmpty())
        throw Exception(QStringLiteral("ivalid btdoc20 nodename"));
}

std::unique_ptr<TBTNode20> TBTNode20::MakeOfType(int ANodeType)
{
    const TCreateKey k;
    switch (ANodeType) {
    case nt20_Directory:
        return std::make_unique<TBTNode20_Directory>(k);
    case nt20_AnsiChar:
        return std::make_unique<TBTNode20_AnsiChar>(k);
    case nt20_WideChar:
        return std::make_unique<TBTNode20_WideChar>(k);
    case nt20_AnsiString:
        return std::make_unique<TBTNode20_AnsiString>(k);
    case nt20_WideString:
        return std::make_unique<TBTNode20_WideString>(k);
    case nt20_Int8:
        return std::make_unique<TBTNode20_Int8>(k);
    case nt20_Int16:
        return std::make_unique<TBTNode20_Int16>(k);
    case nt20_Int32:
        return std::make_unique<TBTNode20_Int32>(k);
    case nt20_Int64:
        return std::make_unique<TBTNode20_Int64>(k);
    case nt20_UInt8:
        return std::make_unique<TBTNode20_UInt8>(k);
    case nt20_UInt16:
        return std::make_unique<TBTNode20_UInt16>(k);
    case nt20_UInt32:
        return std::make_unique<TBTNode20_UInt32>(k);
    case nt20_Real32:
        return std::make_unique<TBTNode20_Real32>(k);
    case nt20_Real48:
        return std::make_unique<TBTNode20_Real48>(k);
    case nt20_Real64:
        return std::make_unique<TBTNode20_Real64>(k);
    case nt20_Real80:
        return std::make_unique<TBTNode20_Real80>(k);
    case nt20_Currency:
        return std::make_unique<TBTNode20_Currency>(k);
    case nt20_DateTime:
        return std::make_unique<TBTNode20_DateTime>(k);
    case nt20_TimeStamp:
        return std::make_unique<TBTNode20_TimeStamp>(k);
    case nt20_Bool8:
        return std::make_unique<TBTNode20_Bool8>(k);
    case nt20_Bool16:
        return std::make_unique<TBTNode20_Bool16>(k);
    case nt20_Bool32:
        return std::make_unique<TBTNode20_Bool32>(k);
    case nt20_Guid:
        return std::make_unique<TBTNode20_GUID>(k);
    case nt20_Binary:
        return std::make_unique<TBTNode20_Binary>(k);
    }
    throw Exception(QStringLiteral("ivalid btdoc20 node"));
}

void TBTNode20::SetNodeName(const QString &ANodeName)
{
    FNodeName = TBTNodeName(ANodeName.left(MaxNameLength));
}

void TBTNode20::ReadBuffer(void *ADest) const noexcept
{
    if (FDataSize)
        std::memcpy(ADest, Value(), FDataSize);
}

template <class F> void TBTNode20::MakeValue(quint32 ACount, F &&AFill)
{
    if (ACount <= InlineSize) {
        quint8 bytes[InlineSize] = {};
        AFill(bytes);
        ClearData();
        std::memcpy(FValue.Inline, bytes, InlineSize);
    } else {
        std::unique_ptr<quint8[]> bytes(new quint8[ACount]);
        AFill(bytes.get());
        ClearData();
        FValue.Heap = {bytes.release(), nullptr};
    }
    FDataSize = ACount;
}

void TBTNode20::WriteBuffer(const void *ASource, qint64 ACount)
{
    if (!IsBTVariableType20(FNodeType)) {
        if (ACount > 0)
            std::memmove(Value(), ASource, std::min<qint64>(ACount, FDataSize));
        return;
    }
    if (ACount <= 0 || !FitsValueSize(ACount)) {
        // A binary node is left empty by a count it cannot take, as by none.
        if (FNodeType == nt20_Binary)
            ClearData();
        if (ACount > 0)
            InvalidValueSize();
        return;
    }
    const auto count = static_cast<quint32>(ACount);
    MakeValue(count, [&](quint8 *p) { std::memcpy(p, ASource, count); });
}

void TBTNode20::ClearData() noexcept
{
    if (IsBTVariableType20(FNodeType)) {
        if (FDataSize > InlineSize)
            ReleaseHeap();
        FDataSize = 0;
    }
    std::memset(FValue.Inline, 0, InlineSize);
}

void TBTNode20::ShareValue(const quint8 *ASource, quint32 ACount, TBTSharedBytes &ABytes) noexcept
{
    ClearData();
    ABytes.Acquire();
    FValue.Heap = {const_cast<quint8 *>(ASource), &ABytes};
    FDataSize = ACount;
}

void TBTNode20::ReserveChild()
{
    if (!FChildNodes)
        FChildNodes = std::make_unique<std::vector<std::unique_ptr<TBTNode20>>>();
    if (FChildNodes->size() == FChildNodes->capacity())
        FChildNodes->reserve(std::max<size_t>(4, 2 * FChildNodes->size()));
}

TBTNode20 *TBTNode20::AppendChild(std::unique_ptr<TBTNode20> ANode)
{
    ReserveChild();
    ANode->FParentNode = this;
    FChildNodes->push_back(std::move(ANode));
    return FChildNodes->back().get();
}

std::unique_ptr<TBTNode20> TBTNode20::TakeChild(int AIndex) noexcept
{
    std::unique_ptr<TBTNode20> node = std::move((*FChildNodes)[AIndex]);
    FChildNodes->erase(FChildNodes->begin() + AIndex);
    node->FParentNode = nullptr;
    return node;
}

void TBTNode20::SetParentNode(TBTNode20 *AParentNode)
{
    if (AParentNode == FParentNode)
        return;
    if (!AParentNode)
        throw Exception(QStringLiteral("ParentNode can not be set to nil: use Detach"));
    if (!FParentNode)
        throw Exception(QStringLiteral("a node without parent is added by its owner"));
    CheckNotAbove(this, AParentNode);
    AParentNode->ReserveChild();
    AParentNode->AppendChild(Detach());
}

std::unique_ptr<TBTNode20> TBTNode20::Detach()
{
    if (!FParentNode)
        return nullptr;
    return FParentNode->TakeChild(FParentNode->ChildNodes().IndexOf(this));
}

// Step 3 and 4 of the path walk: the first child named like the head that
// leads to the rest.
static TBTNode20 *SearchPath(const TBTNode20 *ANode, QStringView APath)
{
    const qsizetype sep = APath.indexOf(u'\\');
    const QStringView head = sep < 0 ? APath : APath.first(sep);
    if (head.isEmpty())
        return nullptr;
    for (TBTNode20 *child : ANode->ChildNodes()) {
        if (child->NodeName() != head)
            continue;
        if (sep < 0)
            return child;
        if (TBTNode20 *found = SearchPath(child, APath.sliced(sep + 1)))
            return found;
    }
    return nullptr;
}

TBTNode20 *TBTNode20::FindNodeByPath(const QString &ANodePath) const
{
    const QStringView path = TrimWhere(TrimBlanks(ANodePath), [](QChar c) { return c == u'\\'; });
    return path.isEmpty() ? nullptr : SearchPath(this, path);
}

// ---- Builders ---------------------------------------------------------------

TBTNode20_Directory *TBTNode20::AddDirectory(const QString &N)
{
    return Add<TBTNode20_Directory>(N);
}
TBTNode20_WideString *TBTNode20::AddWideString(const QString &N, const QString &V)
{
    return Add<TBTNode20_WideString>(N, V);
}
TBTNode20_AnsiString *TBTNode20::AddAnsiString(const QString &N, const QString &V)
{
    return Add<TBTNode20_AnsiString>(N, V);
}
TBTNode20_Int8 *TBTNode20::AddInt8(const QString &N, qint8 V)
{
    return Add<TBTNode20_Int8>(N, V);
}
TBTNode20_Int16 *TBTNode20::AddInt16(const QString &N, qint16 V)
{
    return Add<TBTNode20_Int16>(N, V);
}
TBTNode20_Int32 *TBTNode20::AddInt32(const QString &N, qint32 V)
{
    return Add<TBTNode20_Int32>(N, V);
}
TBTNode20_Int64 *TBTNode20::AddInt64(const QString &N, qint64 V)
{
    return Add<TBTNode20_Int64>(N, V);
}
TBTNode20_UInt8 *TBTNode20::AddUInt8(const QString &N, quint8 V)
{
    return Add<TBTNode20_UInt8>(N, V);
}
TBTNode20_UInt16 *TBTNode20::AddUInt16(const QString &N, quint16 V)
{
    return Add<TBTNode20_UInt16>(N, V);
}
TBTNode20_UInt32 *TBTNode20::AddUInt32(const QString &N, quint32 V)
{
    return Add<TBTNode20_UInt32>(N, V);
}
TBTNode20_Bool8 *TBTNode20::AddBool8(const QString &N, bool V)
{
    return Add<TBTNode20_Bool8>(N, V);
}
TBTNode20_Bool32 *TBTNode20::AddBool32(const QString &N, bool V)
{
    return Add<TBTNode20_Bool32>(N, V);
}
TBTNode20_DateTime *TBTNode20::AddDateTime(const QString &N, TDateTime V)
{
    return Add<TBTNode20_DateTime>(N, V);
}
TBTNode20_Binary *TBTNode20::AddBinary(const QString &N, const QByteArray &V)
{
    return Add<TBTNode20_Binary>(N, V);
}

// ---- Readers ----------------------------------------------------------------

namespace
{

template <class T> auto DataOf(const TBTNode20 *node)
{
    return static_cast<const T *>(node)->Data();
}

} // namespace

std::optional<qint64> BTIntegerOf(const TBTNode20 &ANode)
{
    const TBTNode20 *node = &ANode;
    switch (node->NodeType()) {
    case nt20_Int8:
        return DataOf<TBTNode20_Int8>(node);
    case nt20_Int16:
        return DataOf<TBTNode20_Int16>(node);
    case nt20_Int32:
        return DataOf<TBTNode20_Int32>(node);
    case nt20_Int64:
        return DataOf<TBTNode20_Int64>(node);
    case nt20_UInt8:
        return DataOf<TBTNode20_UInt8>(node);
    case nt20_UInt16:
        return DataOf<TBTNode20_UInt16>(node);
    case nt20_UInt32:
        return DataOf<TBTNode20_UInt32>(node);
    case nt20_Bool8:
        return DataOf<TBTNode20_Bool8>(node) ? 1 : 0;
    case nt20_Bool16:
        return DataOf<TBTNode20_Bool16>(node) ? 1 : 0;
    case nt20_Bool32:
        return DataOf<TBTNode20_Bool32>(node) ? 1 : 0;
    default:
        return std::nullopt;
    }
}

namespace
{

std::optional<double> RealOf(const TBTNode20 *node)
{
    switch (node->NodeType()) {
    case nt20_Real32:
        return DataOf<TBTNode20_Real32>(node);
    case nt20_Real64:
        return DataOf<TBTNode20_Real64>(node);
    case nt20_Real80:
        return DataOf<TBTNode20_Real80>(node);
    case nt20_DateTime:
        return DataOf<TBTNode20_DateTime>(node);
    case nt20_Currency:
        return static_cast<double>(DataOf<TBTNode20_Currency>(node)) / 10000.0;
    default:
        if (const auto i = BTIntegerOf(*node))
            return static_cast<double>(*i);
        return std::nullopt;
    }
}

} // namespace

std::optional<TDateTime> BTDateTimeOf(const TBTNode20 &ANode)
{
    if (ANode.NodeType() == nt20_DateTime)
        return DataOf<TBTNode20_DateTime>(&ANode);
    if (ANode.NodeType() == nt20_TimeStamp)
        return DateTime::FromTimeStamp(DataOf<TBTNode20_TimeStamp>(&ANode));
    return std::nullopt;
}

std::optional<QString> BTTextOf(const TBTNode20 &ANode)
{
    switch (ANode.NodeType()) {
    case nt20_WideString:
        return DataOf<TBTNode20_WideString>(&ANode);
    case nt20_AnsiString:
        return DataOf<TBTNode20_AnsiString>(&ANode);
    case nt20_WideChar:
        return QString(QChar(DataOf<TBTNode20_WideChar>(&ANode)));
    case nt20_AnsiChar: {
        const char c = DataOf<TBTNode20_AnsiChar>(&ANode);
        return CodePage::FromAnsi(&c, 1);
    }
    default:
        return std::nullopt;
    }
}

std::optional<TBTTextHead> BTTextHeadOf(const TBTNode20 &ANode, qsizetype AMaxUnits)
{
    if (ANode.NodeType() == nt20_WideString)
        return static_cast<const TBTNode20_WideString &>(ANode).DataHead(AMaxUnits);
    std::optional<QString> text = BTTextOf(ANode);
    if (!text)
        return std::nullopt;
    const qsizetype length = text->size();
    if (length > AMaxUnits)
        text->truncate(CutAt(*text, AMaxUnits));
    return TBTTextHead{*std::move(text), length};
}

std::optional<QByteArray> BTBytesOf(const TBTNode20 &ANode)
{
    if (ANode.NodeType() == nt20_Binary)
        return DataOf<TBTNode20_Binary>(&ANode);
    return std::nullopt;
}

qint64 TBTNode20::ReadInt64(const QString &ANodePath, qint64 ADefault) const
{
    const TBTNode20 *node = FindNodeByPath(ANodePath);
    return node ? BTIntegerOf(*node).value_or(ADefault) : ADefault;
}

qint32 TBTNode20::ReadInt32(const QString &ANodePath, qint32 ADefault) const
{
    return static_cast<qint32>(ReadInt64(ANodePath, ADefault));
}

bool TBTNode20::ReadBool(const QString &ANodePath, bool ADefault) const
{
    const TBTNode20 *node = FindNodeByPath(ANodePath);
    if (!node)
        return ADefault;
    const auto i = BTIntegerOf(*node);
    return i ? *i != 0 : ADefault;
}

double TBTNode20::ReadDouble(const QString &ANodePath, double ADefault) const
{
    const TBTNode20 *node = FindNodeByPath(ANodePath);
    return node ? RealOf(node).value_or(ADefault) : ADefault;
}

TDateTime TBTNode20::ReadDateTime(const QString &ANodePath, TDateTime ADefault) const
{
    const TBTNode20 *node = FindNodeByPath(ANodePath);
    return node ? BTDateTimeOf(*node).value_or(ADefault) : ADefault;
}

QString TBTNode20::ReadString(const QString &ANodePath, const QString &ADefault) const
{
    const TBTNode20 *node = FindNodeByPath(ANodePath);
    return node ? BTTextOf(*node).value_or(ADefault) : ADefault;
}

QByteArray TBTNode20::ReadBytes(const QString &ANodePath, const QByteArray &ADefault) const
{
    const TBTNode20 *node = FindNodeByPath(ANodePath);
    return node ? BTBytesOf(*node).value_or(ADefault) : ADefault;
}

// ---- TBTNodeList20 ----------------------------------------------------------

TBTNodeList20::TBTNodeList20(TBTNode20 *AOwnerNode) : FOwnerNode(AOwnerNode)
{
    if (!AOwnerNode)
        throw Exception(QStringLiteral("AOwnerNode can not nil"));
}

int TBTNodeList20::Count() const noexcept
{
    return FOwnerNode->ChildCount();
}

TBTNode20 *TBTNodeList20::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FOwnerNode->ChildAt(Index);
}

int TBTNodeList20::Add(TBTNode20 *ANode)
{
    if (!ANode)
        throw Exception(QStringLiteral("ANode can not nil"));
    if (ANode->FParentNode == FOwnerNode)
        return IndexOf(ANode);
    ANode->SetParentNode(FOwnerNode);
    return Count() - 1;
}

int TBTNodeList20::Add(std::unique_ptr<TBTNode20> &&ANode)
{
    if (!ANode)
        throw Exception(QStringLiteral("ANode can not nil"));
    CheckNotAbove(ANode.get(), FOwnerNode);
    FOwnerNode->AppendChild(std::move(ANode));
    return Count() - 1;
}

std::unique_ptr<TBTNode20> TBTNodeList20::Remove(TBTNode20 *ANode, int *AIndex)
{
    const int index = IndexOf(ANode);
    if (AIndex)
        *AIndex = index;
    return index < 0 ? nullptr : FOwnerNode->TakeChild(index);
}

int TBTNodeList20::IndexOf(const TBTNode20 *ANode) const noexcept
{
    if (!ANode || ANode->FParentNode != FOwnerNode)
        return -1;
    const int count = Count();
    for (int i = 0; i < count; ++i)
        if (FOwnerNode->ChildAt(i) == ANode)
            return i;
    return -1;
}

void TBTNodeList20::Clear() noexcept
{
    FOwnerNode->DeleteChildren();
}

TBTNode20 *TBTNodeList20::FindNodeByName(const QString &ANodeName) const noexcept
{
    for (int i = Count() - 1; i >= 0; --i)
        if (FOwnerNode->ChildAt(i)->NodeName() == ANodeName)
            return FOwnerNode->ChildAt(i);
    return nullptr;
}

TBTNodeList20::Iterator TBTNodeList20::begin() const noexcept
{
    const auto &items = FOwnerNode->FChildNodes;
    return Iterator(items ? items->data() : nullptr);
}

TBTNodeList20::Iterator TBTNodeList20::end() const noexcept
{
    const auto &items = FOwnerNode->FChildNodes;
    return Iterator(items ? items->data() + items->size() : nullptr);
}

// ---- Value classes ----------------------------------------------------------

double TBTNode20_Real80::Data() const noexcept
{
    const quint8 *b = Value();
    const quint64 mantissa = qFromLittleEndian<quint64>(b);
    const quint16 signExp = qFromLittleEndian<quint16>(b + 8);
    const bool negative = signExp & 0x8000;
    const int exponent = signExp & 0x7FFF;
    double v;
    if (exponent == 0x7FFF)
        v = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::quiet_NaN();
    else // the integer bit is explicit, so denormals need no special case
        v = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return negative ? -v : v;
}

void TBTNode20_Real80::SetData(double AValue) noexcept
{
    quint64 mantissa = 0;
    quint16 signExp = std::signbit(AValue) ? 0x8000 : 0;
    if (std::isnan(AValue)) {
        mantissa = 0xC000000000000000ull;
        signExp |= 0x7FFF;
    } else if (std::isinf(AValue)) {
        mantissa = 0x8000000000000000ull;
        signExp |= 0x7FFF;
    } else if (AValue != 0.0) {
        int e = 0;
        const double m = std::frexp(std::fabs(AValue), &e); // |v| = m * 2^e, 0.5 <= m < 1
        mantissa = static_cast<quint64>(std::ldexp(m, 64));
        signExp |= static_cast<quint16>(e - 1 + 16383);
    }
    quint8 *b = Value();
    qToLittleEndian(mantissa, b);
    qToLittleEndian(signExp, b + 8);
}

QUuid TBTNode20_GUID::Uuid() const noexcept
{
    const quint8 *b = Value();
    return QUuid(qFromLittleEndian<quint32>(b), qFromLittleEndian<quint16>(b + 4),
                 qFromLittleEndian<quint16>(b + 6), b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                 b[15]);
}

void TBTNode20_GUID::SetData(const QUuid &AValue) noexcept
{
    quint8 *b = Value();
    qToLittleEndian(AValue.data1, b);
    qToLittleEndian(AValue.data2, b + 4);
    qToLittleEndian(AValue.data3, b + 6);
    std::memcpy(b + 8, AValue.data4, 8);
}

QByteArray TBTNode20_AnsiString::AnsiData() const
{
    const char *p = reinterpret_cast<const char *>(Value());
    return QByteArray(p, static_cast<qsizetype>(::strnlen(p, DataSize())));
}

QString TBTNode20_AnsiString::Data() const
{
    return CodePage::FromAnsi(AnsiData());
}

void TBTNode20_AnsiString::SetAnsiData(const QByteArray &AValue)
{
    if (AValue.isEmpty()) {
        ClearData();
        return;
    }
    const quint32 size = CheckedValueSize(qint64(AValue.size()) + 1);
    MakeValue(size, [&](quint8 *p) {
        std::memcpy(p, AValue.constData(), size - 1);
        p[size - 1] = 0;
    });
}

void TBTNode20_AnsiString::SetData(const QString &AValue)
{
    SetAnsiData(CodePage::ToAnsi(AValue));
}

TBTTextHead TBTNode20_WideString::DataHead(qsizetype AMaxUnits) const
{
    const quint8 *p = Value();
    const qsizetype units = DataSize() / 2;
    const qsizetype scan = std::clamp<qsizetype>(AMaxUnits, 0, units);
    qsizetype length = 0;
    while (length < scan && (p[2 * length] | p[2 * length + 1]))
        ++length;
    qsizetype head = length;
    if (length == scan && scan < units) {
        // No NUL in the head: the rest is counted, not read.
        const bool terminated = (p[2 * units - 2] | p[2 * units - 1]) == 0;
        length = units - (terminated ? 1 : 0);
        // Stored bytes may lie unaligned: the unit is put together by hand.
        if (length > head && head > 0 &&
            QChar::isHighSurrogate(char16_t(p[2 * head - 2] | p[2 * head - 1] << 8)))
            --head;
    }
    QString text(head, Qt::Uninitialized);
    std::memcpy(text.data(), p, 2 * head);
    return {std::move(text), length};
}

QString TBTNode20_WideString::Data() const
{
    const quint8 *p = Value();
    const qsizetype units = DataSize() / 2;
    qsizetype length = 0;
    while (length < units && (p[2 * length] | p[2 * length + 1]))
        ++length;
    QString text(length, Qt::Uninitialized);
    std::memcpy(text.data(), p, 2 * length);
    return text;
}

void TBTNode20_WideString::SetData(const QString &AValue)
{
    if (AValue.isEmpty()) {
        ClearData();
        return;
    }
    const quint32 size = CheckedValueSize(2 * qint64(AValue.size()) + 2);
    MakeValue(size, [&](quint8 *p) {
        std::memcpy(p, AValue.constData(), size - 2);
        p[size - 2] = p[size - 1] = 0;
    });
}

QByteArray TBTNode20_Binary::Data() const
{
    return QByteArray(reinterpret_cast<const char *>(Value()), DataSize());
}

void TBTNode20_Binary::SetData(const QByteArray &AValue)
{
    WriteBuffer(AValue.constData(), AValue.size());
}

void TBTNode20_Binary::LoadFromStream(QIODevice &Stream)
{
    // Every failure leaves the node empty.
    const qint64 size = Stream.size();
    if (size <= 0 || !FitsValueSize(size)) {
        ClearData();
        if (size > 0)
            InvalidValueSize();
        return;
    }
    const auto count = static_cast<quint32>(size);
    if (!Stream.isSequential())
        Stream.seek(0);
    // Read into new storage: the stream may be reading this very value.
    qint64 done = 0;
    MakeValue(count, [&](quint8 *p) {
        while (done < count) {
            const qint64 got = Stream.read(reinterpret_cast<char *>(p) + done, count - done);
            if (got <= 0)
                break;
            done += got;
        }
    });
    if (done != count) {
        ClearData();
        throw Exception(QStringLiteral("Stream read error"));
    }
}

void TBTNode20_Binary::SaveToStream(QIODevice &Stream) const
{
    if (DataSize() &&
        Stream.write(reinterpret_cast<const char *>(Value()), DataSize()) != DataSize())
        throw Exception(QStringLiteral("Stream write error"));
}

void TBTNode20_Binary::LoadFromFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    LoadFromStream(file);
}

void TBTNode20_Binary::SaveToFile(const QString &FileName) const
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(
            QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
    SaveToStream(file);
}
