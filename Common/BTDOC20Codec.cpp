// The command document itself and its binary form (little-endian, packed):
//   header: version (1), name field length (1), name (UTF-16LE + NUL)
//   records in pre-order: type (1), child count (4), name field length (1),
//   DataSize (4), name (UTF-16LE + NUL), value (DataSize bytes)
// Input is untrusted: the loader checks every length against what is left,
// bounds the nesting, and builds a new tree that becomes the document's only
// when the whole input has been read.
#include "BTDOC20.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <algorithm>
#include <cstdint>

namespace
{

constexpr qint64 HeadSize = 10; // fixed part of a node record

[[noreturn]] void Invalid()
{
    throw Exception(QStringLiteral("ivalid btdoc20"));
}

qint64 NameFieldLength(const QString &name)
{
    return name.isEmpty() ? 0 : 2 * qint64(name.size()) + 2;
}

// Whether [AFirst, AFirst + ACount) and [ASecond, ASecond + ASecondCount)
// share a byte; compared as addresses, as they may lie in unrelated blocks.
bool Overlap(const void *AFirst, qint64 ACount, const void *ASecond, qint64 ASecondCount) noexcept
{
    const auto first = reinterpret_cast<std::uintptr_t>(AFirst);
    const auto second = reinterpret_cast<std::uintptr_t>(ASecond);
    return ACount > 0 && ASecondCount > 0 && first < second + quint64(ASecondCount) &&
           second < first + quint64(ACount);
}

// Whether the array keeps its bytes alive (a raw-data array does not).
bool OwnsItsBytes(QByteArray ABytes) noexcept
{
    return ABytes.data_ptr().isMutable();
}

quint8 *PutName(quint8 *p, const QString &name)
{
    if (name.isEmpty())
        return p;
    const size_t bytes = 2 * size_t(name.size());
    std::memcpy(p, name.constData(), bytes);
    p[bytes] = p[bytes + 1] = 0;
    return p + bytes + 2;
}

} // namespace

// Reads one binary form. Node names are interned: every node bearing the
// same name shares one text. Given shared bytes (the input itself), values
// of at least AMinShared bytes are read in place instead of copied.
class TBTLoader20
{
public:
    TBTLoader20(const char *ABuffer, qint64 ASize, TBTSharedBytes *AShared = nullptr,
                quint32 AMinShared = 0)
        : FPos(reinterpret_cast<const quint8 *>(ABuffer)), FEnd(FPos + (ABuffer ? ASize : 0)),
          FShared(AShared), FMinShared(std::max(AMinShared, TBTNode20::InlineSize + 1))
    {
        if (ASize < 0 || (!ABuffer && ASize))
            Invalid();
    }

    qint64 Left() const noexcept { return FEnd - FPos; }
    void Need(qint64 ACount) const
    {
        if (Left() < ACount)
            Invalid();
    }

    // Version and name; raises "ivalid btdoc20 version" for another version.
    void ReadHeader(quint8 &AVersion, QString &AName)
    {
        Need(2);
        AVersion = FPos[0];
        const quint8 nameLength = FPos[1];
        FPos += 2;
        if (AVersion != TBTDOC20::DocVersion)
            throw Exception(QStringLiteral("ivalid btdoc20 version"));
        AName = QString();
        if (nameLength) {
            const TText text = ReadText(nameLength);
            AName = QString(text.Units, Qt::Uninitialized);
            std::memcpy(AName.data(), text.Bytes, 2 * size_t(text.Units));
        }
    }

    std::unique_ptr<TBTNode20> ReadTree()
    {
        qint32 count = 0;
        std::unique_ptr<TBTNode20> top = ReadRecord(count);
        qint64 pending = 0; // records promised by the child counts read so far
        struct Frame {
            TBTNode20 *Node;
            qint32 Left;
        };
        std::vector<Frame> stack;
        auto expect = [&](TBTNode20 *node, qint32 children) {
            pending += children;
            if (pending > Left() / HeadSize || stack.size() >= size_t(TBTDOC20::MaxDepth))
                Invalid();
            node->FChildNodes = std::make_unique<std::vector<std::unique_ptr<TBTNode20>>>();
            node->FChildNodes->reserve(children);
            stack.push_back({node, children});
        };
        if (count > 0)
            expect(top.get(), count);
        while (!stack.empty()) {
            Frame &frame = stack.back();
            if (frame.Left == 0) {
                stack.pop_back();
                continue;
            }
            --frame.Left;
            --pending;
            TBTNode20 *parent = frame.Node;
            std::unique_ptr<TBTNode20> node = ReadRecord(count);
            node->FParentNode = parent;
            parent->FChildNodes->push_back(std::move(node)); // reserved: no reallocation
            if (count > 0)
                expect(parent->FChildNodes->back().get(), count);
        }
        return top;
    }

private:
    std::unique_ptr<TBTNode20> ReadRecord(qint32 &AChildCount)
    {
        Need(HeadSize);
        const quint8 type = FPos[0];
        AChildCount = qFromLittleEndian<qint32>(FPos + 1);
        const quint8 nameLength = FPos[5];
        const quint32 dataSize = qFromLittleEndian<quint32>(FPos + 6);
        FPos += HeadSize;
        std::unique_ptr<TBTNode20> node = TBTNode20::MakeOfType(type);
        if (AChildCount < 0)
            Invalid();
        node->FNodeName = nameLength ? Intern(ReadText(nameLength)) : NoName();
        Need(dataSize);
        if (FShared && dataSize >= FMinShared && IsBTVariableType20(node->NodeType()))
            node->ShareValue(FPos, dataSize, *FShared);
        else if (dataSize)
            node->WriteBuffer(FPos, dataSize);
        FPos += dataSize;
        return node;
    }

    struct TText {
        const quint8 *Bytes; // UTF-16LE, possibly unaligned
        int Units;
    };

    // The text of a name field up to its NUL, which must lie inside the
    // field; skips the field.
    TText ReadText(quint8 AFieldLength)
    {
        Need(AFieldLength);
        const quint8 *p = FPos;
        FPos += AFieldLength;
        for (int i = 0; i < AFieldLength / 2; ++i)
            if (p[2 * i] == 0 && p[2 * i + 1] == 0)
                return {p, i};
        Invalid();
    }

    // One shared name per distinct text: an open-addressing table keyed by
    // the stored bytes, so a repeated name costs a hash and a compare.
    const TBTNodeName &Intern(TText AText)
    {
        const int units = std::min(AText.Units, TBTNode20::MaxNameLength);
        const size_t bytes = 2 * size_t(units);
        quint64 hash = 14695981039346656037ull; // FNV-1a
        for (size_t i = 0; i < bytes; ++i)
            hash = (hash ^ AText.Bytes[i]) * 1099511628211ull;
        if (2 * (FNameCount + 1) > FNames.size())
            Rehash(FNames.empty() ? 256 : 2 * FNames.size());
        const size_t mask = FNames.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            TNameSlot &slot = FNames[i];
            if (slot.Name.IsNull()) {
                QString text(units, Qt::Uninitialized);
                std::memcpy(text.data(), AText.Bytes, bytes);
                slot = {hash, TBTNodeName(text)};
                ++FNameCount;
                return slot.Name;
            }
            if (slot.Hash == hash && slot.Name.Text().size() == units &&
                std::memcmp(slot.Name.Text().constData(), AText.Bytes, bytes) == 0)
                return slot.Name;
        }
    }

    void Rehash(size_t ASize)
    {
        std::vector<TNameSlot> old(ASize);
        old.swap(FNames);
        for (TNameSlot &slot : old) {
            if (slot.Name.IsNull())
                continue;
            size_t i = slot.Hash & (ASize - 1);
            while (!FNames[i].Name.IsNull())
                i = (i + 1) & (ASize - 1);
            FNames[i] = std::move(slot);
        }
    }

    const TBTNodeName &NoName()
    {
        if (FNoName.Text().isEmpty())
            FNoName = TBTNodeName(QStringLiteral("NONAME"));
        return FNoName;
    }

    const quint8 *FPos;
    const quint8 *FEnd;
    TBTSharedBytes *FShared;
    quint32 FMinShared;
    struct TNameSlot {
        quint64 Hash = 0;
        TBTNodeName Name;
    };
    std::vector<TNameSlot> FNames; // size a power of two, at most half full
    size_t FNameCount = 0;
    TBTNodeName FNoName;
};

bool TBTSharedBytes::Holds(const void *AData, qint64 ACount) const noexcept
{
    return Overlap(AData, ACount, FBytes.constData(), FBytes.size());
}

// ---- TBTDOC20 -------------------------------------------------------------

TBTDOC20::TBTDOC20() : FTopNode(TBTNode20::NewNode<TBTNode20_Directory>(QStringLiteral("\\"))) {}

TBTDOC20::~TBTDOC20() = default;

void TBTDOC20::SetName(const QString &AName)
{
    FName = AName.left(TBTNode20::MaxNameLength);
}

TBTNode20 *TBTDOC20::CreateNode(TBTNodeType20 ANodeType, TBTNode20 *AParentNode,
                                const QString &ANodeName)
{
    if (!AParentNode)
        throw Exception(QStringLiteral("AParentNode can not nil"));
    return AParentNode->AppendChild(CreateNode(ANodeType, ANodeName));
}

std::unique_ptr<TBTNode20> TBTDOC20::CreateNode(TBTNodeType20 ANodeType, const QString &ANodeName)
{
    std::unique_ptr<TBTNode20> node = TBTNode20::MakeOfType(ANodeType);
    TBTNode20::CheckNodeName(ANodeName);
    node->FNodeName = TBTNodeName(ANodeName);
    return node;
}

TBTNode20 *TBTDOC20::FindNodeByPath(const QString &ANodePath) const
{
    return FTopNode->FindNodeByPath(ANodePath);
}

void TBTDOC20::Clear() noexcept
{
    FTopNode->DeleteChildren();
}

template <class F> void TBTDOC20::ForEachNode(const TBTNode20 *ATop, F &&AVisit)
{
    AVisit(ATop);
    struct Frame {
        const TBTNode20 *Node;
        int Next;
    };
    std::vector<Frame> stack;
    if (ATop->ChildCount())
        stack.push_back({ATop, 0});
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.Next == frame.Node->ChildCount()) {
            stack.pop_back();
            continue;
        }
        const TBTNode20 *node = frame.Node->ChildAt(frame.Next++);
        AVisit(node);
        if (node->ChildCount())
            stack.push_back({node, 0});
    }
}

qint64 TBTDOC20::DocBufSize() const
{
    qint64 size = 2 + NameFieldLength(FName);
    ForEachNode(FTopNode.get(), [&size](const TBTNode20 *node) {
        size += HeadSize + NameFieldLength(node->NodeName()) + node->DataSize();
    });
    return size;
}

void TBTDOC20::Save(char *ABuffer, qint64 ASize) const
{
    if (!ABuffer || ASize < DocBufSize())
        throw Exception(QStringLiteral("ivalid btdoc20 buffer size"));
    // A name field longer than its one-byte length would be read back
    // differently: refuse it.
    if (FName.size() > TBTNode20::MaxStoredNameLength)
        Invalid();
    quint8 *p = reinterpret_cast<quint8 *>(ABuffer);
    *p++ = FVersion;
    *p++ = static_cast<quint8>(NameFieldLength(FName));
    p = PutName(p, FName);
    ForEachNode(FTopNode.get(), [&p](const TBTNode20 *node) {
        const QString &name = node->NodeName();
        if (name.size() > TBTNode20::MaxStoredNameLength)
            throw Exception(QStringLiteral("ivalid btdoc20 nodename"));
        p[0] = node->NodeType();
        qToLittleEndian<qint32>(node->ChildCount(), p + 1);
        p[5] = static_cast<quint8>(NameFieldLength(name));
        qToLittleEndian<quint32>(node->DataSize(), p + 6);
        p = PutName(p + HeadSize, name);
        node->ReadBuffer(p);
        p += node->DataSize();
    });
}

QByteArray TBTDOC20::SaveToBytes() const
{
    QByteArray bytes(DocBufSize(), Qt::Uninitialized);
    Save(bytes.data(), bytes.size());
    return bytes;
}

bool TBTDOC20::Holds(const void *ABuffer, qint64 ASize) const
{
    bool held = false;
    ForEachNode(FTopNode.get(), [&](const TBTNode20 *node) {
        const QString &name = node->NodeName();
        const auto &value = node->FValue;
        held = held || Overlap(ABuffer, ASize, name.constData(), 2 * qint64(name.size())) ||
               (node->FDataSize <= TBTNode20::InlineSize
                    ? Overlap(ABuffer, ASize, value.Inline, TBTNode20::InlineSize)
                : value.Heap.Shared ? value.Heap.Shared->Holds(ABuffer, ASize)
                                    : Overlap(ABuffer, ASize, value.Heap.Bytes, node->FDataSize));
    });
    return held;
}

void TBTDOC20::Load(const char *ABuffer, qint64 ASize)
{
    // When ABuffer lies in the old nodes, they go only once the new tree is
    // read; else first, so that a reload never holds two trees.
    if (!Holds(ABuffer, ASize))
        Clear();
    try {
        LoadWith(TBTLoader20(ABuffer, ASize));
    } catch (...) {
        Clear();
        throw;
    }
}

void TBTDOC20::LoadShared(const QByteArray &ABytes, quint32 AMinShared)
{
    // The new nodes would read a raw view of the old ones' bytes in place
    // after those bytes went: they read a copy of them instead.
    if (!OwnsItsBytes(ABytes) && Holds(ABytes.constData(), ABytes.size())) {
        LoadShared(QByteArray(ABytes.constData(), ABytes.size()), AMinShared);
        return;
    }
    // The loader's reference: each node that reads in place takes its own.
    struct TRelease {
        void operator()(TBTSharedBytes *p) const noexcept { p->Release(); }
    };
    Clear();
    const std::unique_ptr<TBTSharedBytes, TRelease> shared(new TBTSharedBytes(ABytes));
    LoadWith(TBTLoader20(ABytes.constData(), ABytes.size(), shared.get(), AMinShared));
}

void TBTDOC20::LoadWith(TBTLoader20 &&reader)
{
    quint8 version = 0;
    QString name;
    reader.ReadHeader(version, name);
    std::unique_ptr<TBTNode20> top = reader.ReadTree();
    FTopNode = std::move(top);
    FVersion = version;
    FName = std::move(name);
}

void TBTDOC20::SaveToStream(QIODevice &Stream) const
{
    const QByteArray bytes = SaveToBytes();
    if (auto *buffer = qobject_cast<QBuffer *>(&Stream))
        buffer->buffer().truncate(0);
    else if (auto *file = qobject_cast<QFileDevice *>(&Stream))
        file->resize(0);
    if (!Stream.isSequential())
        Stream.seek(0);
    if (Stream.write(bytes) != bytes.size())
        throw Exception(QStringLiteral("Stream write error"));
}

void TBTDOC20::LoadFromStream(QIODevice &Stream)
{
    if (Stream.size() < 2)
        Invalid();
    const QByteArray bytes = Stream.readAll();
    LoadFromBytes(bytes);
}

void TBTDOC20::SaveToFile(const QString &FileName) const
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(
            QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
    SaveToStream(file);
}

void TBTDOC20::LoadFromFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    LoadFromStream(file);
}

void TBTDOC20::Assign(const TBTDOC20 &Source)
{
    if (&Source != this)
        LoadFromBytes(Source.SaveToBytes());
}

bool TBTDOC20::PrefetchData(const char *ADocBuf, qint64 ASize, quint8 &AVersion, QString &AName)
{
    TBTLoader20 reader(ADocBuf, ASize);
    reader.ReadHeader(AVersion, AName);
    return true;
}
