#pragma once
// The command document: a named tree of typed nodes and its binary form, the
// body of every protocol message and the container of the resource package
// and the skin style files.
//
// Ownership: the document owns its top node; every node owns its children, so
// freeing a node frees its subtree. Callers get plain pointers to listed
// nodes; a node without a parent is handed around as a std::unique_ptr.
//
// Failures are raised as Exception; callers catch and report.

#include "DateTime.h"
#include "VTException.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUuid>
#include <QtEndian>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QIODevice;
class TBTDOC20;
class TBTLoader20;
class TBTNode20;
class TBTSharedBytes;

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "values are kept in their stored (little-endian) form");

enum TBTNodeType20 : quint8 {
    nt20_Directory = 0,
    nt20_AnsiChar = 1,
    nt20_WideChar = 2,
    nt20_AnsiString = 3,
    nt20_WideString = 4,
    nt20_Int8 = 5,
    nt20_Int16 = 6,
    nt20_Int32 = 7,
    nt20_Int64 = 8,
    nt20_UInt8 = 9,
    nt20_UInt16 = 10,
    nt20_UInt32 = 11,
    nt20_Real32 = 12,
    nt20_Real48 = 13,
    nt20_Real64 = 14,
    nt20_Real80 = 15,
    nt20_Currency = 16,
    nt20_DateTime = 17,
    nt20_TimeStamp = 18,
    nt20_Bool8 = 19,
    nt20_Bool16 = 20,
    nt20_Bool32 = 21,
    nt20_Guid = 22,
    nt20_Binary = 23,
};
inline constexpr int BTNodeTypeCount20 = 24;

// Stored value size of each type; the text and binary types (size 0 here)
// take the size of their value.
inline constexpr quint8 BTNodeTypeSize20[BTNodeTypeCount20] = {
    0, 1, 2, 0, 0, 1, 2, 4, 8, 1, 2, 4, 4, 6, 8, 10, 8, 8, 8, 1, 2, 4, 16, 0};
constexpr bool IsBTVariableType20(TBTNodeType20 t) noexcept
{
    return t == nt20_AnsiString || t == nt20_WideString || t == nt20_Binary;
}

// The node classes, one per type (defined below).
template <TBTNodeType20 Code, class Stored> class TBTNode20_Fixed;
template <TBTNodeType20 Code, class Stored, Stored TrueValue> class TBTNode20_Bool;
class TBTNode20_Directory;
using TBTNode20_AnsiChar = TBTNode20_Fixed<nt20_AnsiChar, char>;
using TBTNode20_WideChar = TBTNode20_Fixed<nt20_WideChar, char16_t>;
class TBTNode20_AnsiString;
class TBTNode20_WideString;
using TBTNode20_Int8 = TBTNode20_Fixed<nt20_Int8, qint8>;
using TBTNode20_Int16 = TBTNode20_Fixed<nt20_Int16, qint16>;
using TBTNode20_Int32 = TBTNode20_Fixed<nt20_Int32, qint32>;
using TBTNode20_Int64 = TBTNode20_Fixed<nt20_Int64, qint64>;
using TBTNode20_UInt8 = TBTNode20_Fixed<nt20_UInt8, quint8>;
using TBTNode20_UInt16 = TBTNode20_Fixed<nt20_UInt16, quint16>;
using TBTNode20_UInt32 = TBTNode20_Fixed<nt20_UInt32, quint32>;
using TBTNode20_Real32 = TBTNode20_Fixed<nt20_Real32, float>;
class TBTNode20_Real48;
using TBTNode20_Real64 = TBTNode20_Fixed<nt20_Real64, double>;
class TBTNode20_Real80;
// Signed count of ten-thousandths.
using TBTNode20_Currency = TBTNode20_Fixed<nt20_Currency, qint64>;
using TBTNode20_DateTime = TBTNode20_Fixed<nt20_DateTime, TDateTime>;
using TBTNode20_TimeStamp = TBTNode20_Fixed<nt20_TimeStamp, TTimeStamp>;
// An 8-bit Boolean writes true as 1; the 16- and 32-bit ones as all bits set.
using TBTNode20_Bool8 = TBTNode20_Bool<nt20_Bool8, quint8, 1>;
using TBTNode20_Bool16 = TBTNode20_Bool<nt20_Bool16, qint16, -1>;
using TBTNode20_Bool32 = TBTNode20_Bool<nt20_Bool32, qint32, -1>;
class TBTNode20_GUID;
class TBTNode20_Binary;

// A node name shared by every node that carries the same text: a loaded
// document holds each distinct name once, however many nodes bear it.
class TBTNodeName
{
public:
    TBTNodeName() noexcept = default;
    explicit TBTNodeName(const QString &text) : FRep(new Rep{{1}, text}) {}
    TBTNodeName(const TBTNodeName &other) noexcept : FRep(other.FRep)
    {
        if (FRep)
            FRep->Ref.fetch_add(1, std::memory_order_relaxed);
    }
    TBTNodeName(TBTNodeName &&other) noexcept : FRep(std::exchange(other.FRep, nullptr)) {}
    TBTNodeName &operator=(TBTNodeName other) noexcept
    {
        std::swap(FRep, other.FRep);
        return *this;
    }
    ~TBTNodeName()
    {
        if (FRep && FRep->Ref.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete FRep;
    }
    const QString &Text() const noexcept { return FRep ? FRep->Text : Empty(); }
    bool IsNull() const noexcept { return !FRep; }

private:
    struct Rep {
        std::atomic<int> Ref;
        QString Text;
    };
    static const QString &Empty() noexcept;
    Rep *FRep = nullptr;
};

// Loaded bytes whose long values nodes read in place. Each such node holds
// a reference; the last one to let go frees the bytes.
class TBTSharedBytes
{
public:
    // Holds one reference, the caller's.
    explicit TBTSharedBytes(const QByteArray &ABytes) : FBytes(ABytes) {}
    TBTSharedBytes(const TBTSharedBytes &) = delete;
    TBTSharedBytes &operator=(const TBTSharedBytes &) = delete;
    void Acquire() noexcept { FRef.fetch_add(1, std::memory_order_relaxed); }
    // Whether any of the ACount bytes at AData lies in these bytes.
    bool Holds(const void *AData, qint64 ACount) const noexcept;
    void Release() noexcept
    {
        if (FRef.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    ~TBTSharedBytes() = default;
    std::atomic<int> FRef{1};
    QByteArray FBytes;
};

// The children of one node. A light view over the owner's storage: copies
// refer to the same list.
class TBTNodeList20
{
public:
    // Raises "AOwnerNode can not nil" for a null owner.
    explicit TBTNodeList20(TBTNode20 *AOwnerNode);

    TBTNode20 *OwnerNode() const noexcept { return FOwnerNode; }
    int Count() const noexcept;
    // 0-based; raises for an index out of range.
    TBTNode20 *GetItem(int Index) const;
    TBTNode20 *operator[](int Index) const { return GetItem(Index); }

    // A node already here keeps its place. A node listed elsewhere moves here
    // with its subtree (as ParentNode does). Returns the node's index.
    int Add(TBTNode20 *ANode);
    // Takes a node that has no parent; returns its index.
    int Add(std::unique_ptr<TBTNode20> &&ANode);
    // Takes the node out; the caller receives it (empty when it was not
    // listed here). AIndex receives the index it had, or -1.
    std::unique_ptr<TBTNode20> Remove(TBTNode20 *ANode, int *AIndex = nullptr);
    int IndexOf(const TBTNode20 *ANode) const noexcept;
    // Frees every node of the list.
    void Clear() noexcept;
    // The last child whose name equals ANodeName exactly; null when none.
    TBTNode20 *FindNodeByName(const QString &ANodeName) const noexcept;

    class Iterator
    {
    public:
        explicit Iterator(const std::unique_ptr<TBTNode20> *p) noexcept : FPos(p) {}
        TBTNode20 *operator*() const noexcept { return FPos->get(); }
        Iterator &operator++() noexcept
        {
            ++FPos;
            return *this;
        }
        bool operator==(const Iterator &) const noexcept = default;

    private:
        const std::unique_ptr<TBTNode20> *FPos;
    };
    Iterator begin() const noexcept;
    Iterator end() const noexcept;

private:
    TBTNode20 *FOwnerNode;
};

class TBTNode20
{
protected:
    // Only the document code builds nodes (so every node is owned from birth).
    class TCreateKey
    {
        TCreateKey() = default;
        friend class TBTNode20;
        friend class TBTDOC20;
        friend class TBTLoader20;
    };

public:
    // Node names are cut to this many characters by the setter and by Load.
    static constexpr int MaxNameLength = 80;
    // The longest name the one-byte name field can store.
    static constexpr int MaxStoredNameLength = 126;
    // Values up to this size live inside the node.
    static constexpr quint32 InlineSize = 16;

    virtual ~TBTNode20();
    TBTNode20(const TBTNode20 &) = delete;
    TBTNode20 &operator=(const TBTNode20 &) = delete;

    TBTNode20 *ParentNode() const noexcept { return FParentNode; }
    // Moves this node with its subtree to the end of AParentNode's children.
    // The node must have a parent now (one without is added through
    // TBTNodeList20::Add(std::unique_ptr)), AParentNode must not be null
    // (leave a parent through Detach) nor lie in this node's subtree.
    void SetParentNode(TBTNode20 *AParentNode);
    // Leaves the parent; the caller receives the node (empty when it had no
    // parent, as its owner is then someone else).
    std::unique_ptr<TBTNode20> Detach();

    TBTNodeList20 ChildNodes() const { return TBTNodeList20(const_cast<TBTNode20 *>(this)); }
    int ChildCount() const noexcept
    {
        return FChildNodes ? static_cast<int>(FChildNodes->size()) : 0;
    }
    TBTNodeType20 NodeType() const noexcept { return FNodeType; }
    const QString &NodeName() const noexcept { return FNodeName.Text(); }
    // Cuts to the first MaxNameLength characters.
    void SetNodeName(const QString &ANodeName);
    quint32 DataSize() const noexcept { return FDataSize; }

    // Copies the DataSize bytes of the stored value to ADest.
    void ReadBuffer(void *ADest) const noexcept;
    // Sets the value from stored bytes: a fixed-size value takes at most its
    // size (the rest stays as it was); a text replaces its bytes (nothing for
    // ACount <= 0); a binary node empties itself, then does the same.
    // ASource may lie in the value it replaces.
    void WriteBuffer(const void *ASource, qint64 ACount);

    // The first node below this one along ANodePath (names separated by
    // backslashes; see TBTDOC20::FindNodeByPath); null when there is none.
    TBTNode20 *FindNodeByPath(const QString &ANodePath) const;

    // Builders: a new last child of this node.
    template <class T> T *Add(const QString &ANodeName);
    template <class T, class V> T *Add(const QString &ANodeName, const V &AValue);
    TBTNode20_Directory *AddDirectory(const QString &ANodeName);
    TBTNode20_WideString *AddWideString(const QString &ANodeName, const QString &AValue);
    TBTNode20_AnsiString *AddAnsiString(const QString &ANodeName, const QString &AValue);
    TBTNode20_Int8 *AddInt8(const QString &ANodeName, qint8 AValue);
    TBTNode20_Int16 *AddInt16(const QString &ANodeName, qint16 AValue);
    TBTNode20_Int32 *AddInt32(const QString &ANodeName, qint32 AValue);
    TBTNode20_Int64 *AddInt64(const QString &ANodeName, qint64 AValue);
    TBTNode20_UInt8 *AddUInt8(const QString &ANodeName, quint8 AValue);
    TBTNode20_UInt16 *AddUInt16(const QString &ANodeName, quint16 AValue);
    TBTNode20_UInt32 *AddUInt32(const QString &ANodeName, quint32 AValue);
    TBTNode20_Bool8 *AddBool8(const QString &ANodeName, bool AValue);
    TBTNode20_Bool32 *AddBool32(const QString &ANodeName, bool AValue);
    TBTNode20_DateTime *AddDateTime(const QString &ANodeName, TDateTime AValue);
    TBTNode20_Binary *AddBinary(const QString &ANodeName, const QByteArray &AValue);

    // Readers of the node found by ANodePath below this one. A missing node
    // or one whose type does not carry such a value gives ADefault.
    // Integers: any integer or boolean node (ReadInt32 keeps the low 32 bits).
    qint64 ReadInt64(const QString &ANodePath, qint64 ADefault = 0) const;
    qint32 ReadInt32(const QString &ANodePath, qint32 ADefault = 0) const;
    // Booleans: boolean and integer nodes, non-zero being true.
    bool ReadBool(const QString &ANodePath, bool ADefault = false) const;
    // Reals, currency, date-times and integers.
    double ReadDouble(const QString &ANodePath, double ADefault = 0.0) const;
    // Date-time and time-stamp nodes.
    TDateTime ReadDateTime(const QString &ANodePath, TDateTime ADefault = 0.0) const;
    // Wide and ANSI strings and characters.
    QString ReadString(const QString &ANodePath, const QString &ADefault = QString()) const;
    // Binary nodes.
    QByteArray ReadBytes(const QString &ANodePath, const QByteArray &ADefault = QByteArray()) const;

protected:
    TBTNode20(TCreateKey, TBTNodeType20 ANodeType) noexcept;

    // Releases the value: texts and binaries become empty, fixed-size values zero.
    void ClearData() noexcept;
    const quint8 *Value() const noexcept
    {
        return FDataSize <= InlineSize ? FValue.Inline : FValue.Heap.Bytes;
    }
    // Only fixed-size values (always inline) are written through this: a
    // shared value never is.
    quint8 *Value() noexcept { return FDataSize <= InlineSize ? FValue.Inline : FValue.Heap.Bytes; }
    // Replaces a text or binary value by ACount bytes that AFill(quint8 *)
    // writes into new storage. The old value goes only afterwards, so AFill
    // may read it (a caller may hand a node a view of its own bytes); when
    // AFill raises, nothing changes. Defined in BTDOC20.cpp, its only user.
    template <class F> void MakeValue(quint32 ACount, F &&AFill);

    template <class T> static std::unique_ptr<T> NewNode(const QString &ANodeName);
    // Appends a node that has no parent as the last child.
    TBTNode20 *AppendChild(std::unique_ptr<TBTNode20> ANode);

private:
    friend class TBTNodeList20;
    friend class TBTDOC20;
    friend class TBTLoader20;

    static void CheckNodeName(const QString &ANodeName);
    // A new node of the class of ANodeType, without name; raises "ivalid
    // btdoc20 node" for an unknown type.
    static std::unique_ptr<TBTNode20> MakeOfType(int ANodeType);
    // Room for one more child, so that appending cannot fail half-way.
    void ReserveChild();
    // Makes a text or binary value of ACount (> InlineSize) bytes read in
    // place from ASource, which lies inside ABytes.
    void ShareValue(const quint8 *ASource, quint32 ACount, TBTSharedBytes &ABytes) noexcept;
    void ReleaseHeap() noexcept;
    TBTNode20 *ChildAt(int AIndex) const noexcept { return (*FChildNodes)[AIndex].get(); }
    std::unique_ptr<TBTNode20> TakeChild(int AIndex) noexcept;
    void DeleteChildren() noexcept;

    TBTNodeName FNodeName;
    TBTNode20 *FParentNode = nullptr;
    // Allocated only for a node that has (or had) children.
    std::unique_ptr<std::vector<std::unique_ptr<TBTNode20>>> FChildNodes;
    TBTNodeType20 FNodeType;
    quint32 FDataSize = 0;
    // A value of more than InlineSize bytes: a block of the node's own, or a
    // slice of loaded bytes that it shares with the rest of its document.
    struct TOutOfLine {
        quint8 *Bytes;
        TBTSharedBytes *Shared; // null when Bytes is the node's own block
    };
    static_assert(sizeof(TOutOfLine) <= InlineSize);
    union {
        quint8 Inline[InlineSize];
        TOutOfLine Heap;
    } FValue;
};

// The value of one node when its type carries such a value, else nothing.
// Integers: any integer or boolean node (booleans read as 0 or 1).
std::optional<qint64> BTIntegerOf(const TBTNode20 &ANode);
// Wide and ANSI strings and characters.
std::optional<QString> BTTextOf(const TBTNode20 &ANode);
// Date-time and time-stamp nodes.
std::optional<TDateTime> BTDateTimeOf(const TBTNode20 &ANode);
// Binary nodes.
std::optional<QByteArray> BTBytesOf(const TBTNode20 &ANode);

// The start of a text and the length of the whole.
struct TBTTextHead {
    QString Head;     // the whole text when it is Length long
    qsizetype Length; // of the whole text, in UTF-16 code units
};
// What BTTextOf reads, cut to at most AMaxUnits code units (one fewer rather
// than the first half of a surrogate pair). A wide string reads nothing of
// its value past the head but its last code unit: a text longer than the
// head is counted from its stored size, so a long text costs what its head
// costs.
std::optional<TBTTextHead> BTTextHeadOf(const TBTNode20 &ANode, qsizetype AMaxUnits);

// ---- Node classes ---------------------------------------------------------

class TBTNode20_Directory final : public TBTNode20
{
public:
    static constexpr TBTNodeType20 Type = nt20_Directory;
    explicit TBTNode20_Directory(TCreateKey k) noexcept : TBTNode20(k, Type) {}
};

// A fixed-size value read and written as the Stored type.
template <TBTNodeType20 Code, class Stored> class TBTNode20_Fixed final : public TBTNode20
{
public:
    static_assert(sizeof(Stored) == BTNodeTypeSize20[Code] && std::is_trivially_copyable_v<Stored>);
    using ValueType = Stored;
    static constexpr TBTNodeType20 Type = Code;
    explicit TBTNode20_Fixed(TCreateKey k) noexcept : TBTNode20(k, Code) {}
    Stored Data() const noexcept
    {
        Stored v;
        std::memcpy(&v, Value(), sizeof v);
        return v;
    }
    void SetData(const Stored &AValue) noexcept { std::memcpy(Value(), &AValue, sizeof AValue); }
};

// A boolean of Stored width: non-zero reads as true, true is written as TrueValue.
template <TBTNodeType20 Code, class Stored, Stored TrueValue>
class TBTNode20_Bool final : public TBTNode20
{
public:
    static_assert(sizeof(Stored) == BTNodeTypeSize20[Code]);
    using ValueType = bool;
    static constexpr TBTNodeType20 Type = Code;
    explicit TBTNode20_Bool(TCreateKey k) noexcept : TBTNode20(k, Code) {}
    bool Data() const noexcept
    {
        Stored v;
        std::memcpy(&v, Value(), sizeof v);
        return v != 0;
    }
    void SetData(bool AValue) noexcept
    {
        const Stored v = AValue ? TrueValue : Stored(0);
        std::memcpy(Value(), &v, sizeof v);
    }
};

// The 6 stored bytes only (ReadBuffer / WriteBuffer).
class TBTNode20_Real48 final : public TBTNode20
{
public:
    static constexpr TBTNodeType20 Type = nt20_Real48;
    explicit TBTNode20_Real48(TCreateKey k) noexcept : TBTNode20(k, Type) {}
};

// x87 80-bit extended, kept as its 10 stored bytes; Data converts to and
// from double (a finer value reads rounded).
class TBTNode20_Real80 final : public TBTNode20
{
public:
    using ValueType = double;
    static constexpr TBTNodeType20 Type = nt20_Real80;
    explicit TBTNode20_Real80(TCreateKey k) noexcept : TBTNode20(k, Type) {}
    double Data() const noexcept;
    void SetData(double AValue) noexcept;
};

// 16 bytes: a 32-bit and two 16-bit fields, then 8 bytes, little-endian.
class TBTNode20_GUID final : public TBTNode20
{
public:
    using ValueType = QUuid;
    static constexpr TBTNodeType20 Type = nt20_Guid;
    explicit TBTNode20_GUID(TCreateKey k) noexcept : TBTNode20(k, Type) {}
    // The 16 stored bytes.
    const quint8 *Data() const noexcept { return Value(); }
    // AGuid16 may be this node's own bytes.
    void SetData(const void *AGuid16) noexcept { std::memmove(Value(), AGuid16, 16); }
    QUuid Uuid() const noexcept;
    void SetData(const QUuid &AValue) noexcept;
};

// Text in the system ANSI code page, stored with a NUL byte.
class TBTNode20_AnsiString final : public TBTNode20
{
public:
    using ValueType = QString;
    static constexpr TBTNodeType20 Type = nt20_AnsiString;
    explicit TBTNode20_AnsiString(TCreateKey k) noexcept : TBTNode20(k, Type) {}
    // The text up to the first NUL; empty when DataSize is 0.
    QString Data() const;
    void SetData(const QString &AValue);
    // The same without the code page: the bytes up to the first NUL.
    QByteArray AnsiData() const;
    void SetAnsiData(const QByteArray &AValue);
};

// UTF-16LE text, stored with a NUL code unit.
class TBTNode20_WideString final : public TBTNode20
{
public:
    using ValueType = QString;
    static constexpr TBTNodeType20 Type = nt20_WideString;
    explicit TBTNode20_WideString(TCreateKey k) noexcept : TBTNode20(k, Type) {}
    // The text up to the first NUL; empty when DataSize is 0.
    QString Data() const;
    void SetData(const QString &AValue);
    // The same, at most AMaxUnits code units of it (see BTTextHeadOf). Past
    // the head no NUL is looked for: the whole is the stored units less the
    // terminating NUL.
    TBTTextHead DataHead(qsizetype AMaxUnits) const;
};

class TBTNode20_Binary final : public TBTNode20
{
public:
    using ValueType = QByteArray;
    static constexpr TBTNodeType20 Type = nt20_Binary;
    explicit TBTNode20_Binary(TCreateKey k) noexcept : TBTNode20(k, Type) {}
    // The bytes; null when empty.
    const quint8 *DataBuf() const noexcept { return DataSize() ? Value() : nullptr; }
    QByteArray Data() const;
    void SetData(const QByteArray &AValue);
    // Replaces the value by the whole stream, read from position 0.
    void LoadFromStream(QIODevice &Stream);
    // Writes the value at the stream's current position.
    void SaveToStream(QIODevice &Stream) const;
    void LoadFromFile(const QString &FileName);
    void SaveToFile(const QString &FileName) const;
};

// ---- Document -------------------------------------------------------------

class TBTDOC20
{
public:
    static constexpr quint8 DocVersion = 20;
    // Nesting below the top node that Load accepts.
    static constexpr int MaxDepth = 256;

    TBTDOC20();
    ~TBTDOC20();
    TBTDOC20(const TBTDOC20 &) = delete;
    TBTDOC20 &operator=(const TBTDOC20 &) = delete;

    quint8 Version() const noexcept { return FVersion; }
    const QString &Name() const noexcept { return FName; }
    // Cuts to the first 80 characters.
    void SetName(const QString &AName);
    TBTNode20 *TopNode() const noexcept { return FTopNode.get(); }
    TBTNodeList20 Nodes() const { return FTopNode->ChildNodes(); }
    // The exact size of the binary form.
    qint64 DocBufSize() const;

    // A node of the class of ANodeType, the last child of AParentNode (which
    // must not be null). Raises "ivalid btdoc20 node" for an unknown type and
    // "ivalid btdoc20 nodename" for a blank name; the name is kept uncut.
    static TBTNode20 *CreateNode(TBTNodeType20 ANodeType, TBTNode20 *AParentNode,
                                 const QString &ANodeName);
    // The same without a parent: the caller owns it.
    static std::unique_ptr<TBTNode20> CreateNode(TBTNodeType20 ANodeType, const QString &ANodeName);
    template <class T> static T *CreateNode(TBTNode20 *AParentNode, const QString &ANodeName);
    template <class T> static std::unique_ptr<T> CreateNode(const QString &ANodeName);

    // Trims blanks and control characters and every leading and trailing
    // backslash, then walks the names (case-sensitive) from the top node's
    // children down; among same-named siblings the first that has the rest of
    // the path wins. Null when absent; the top node itself is never found.
    TBTNode20 *FindNodeByPath(const QString &ANodePath) const;

    // Frees every node below the top node; name and version stay.
    void Clear() noexcept;

    // Writes the binary form into ABuffer (at least DocBufSize bytes). Raises
    // "ivalid btdoc20 nodename" for a name the one-byte length cannot hold.
    void Save(char *ABuffer, qint64 ASize) const;
    QByteArray SaveToBytes() const;
    // Replaces the whole content. Never reads past ASize bytes; a malformed
    // input raises (texts above) and leaves the document empty, its top node
    // present and its name unchanged. ABuffer may lie in this document's own
    // nodes (then the old nodes go once the new ones are read; else first,
    // so a reload never holds both trees).
    void Load(const char *ABuffer, qint64 ASize);
    void LoadFromBytes(const char *ABuffer, qint64 ASize) { Load(ABuffer, ASize); }
    void LoadFromBytes(const QByteArray &ABytes) { Load(ABytes.constData(), ABytes.size()); }
    // Values of at least this many bytes are read in place by LoadShared.
    static constexpr quint32 SharedValueSize = 64 * 1024;
    // Load, except that text and binary values of at least AMinShared bytes
    // (and more than TBTNode20::InlineSize) are not copied: the nodes read
    // them inside ABytes, which they keep alive (a message's long text costs
    // no second copy of its frame). ABytes must own its data, or (a raw-data
    // array) outlive every node loaded from it; a raw-data array over bytes
    // of this document's own (a node's value, the frame it was loaded from)
    // is read from a copy.
    void LoadShared(const QByteArray &ABytes, quint32 AMinShared = SharedValueSize);

    // Leaves exactly the document in the stream, the position at its end.
    void SaveToStream(QIODevice &Stream) const;
    // Loads the bytes from the current position to the end.
    void LoadFromStream(QIODevice &Stream);
    void SaveToFile(const QString &FileName) const;
    void LoadFromFile(const QString &FileName);
    // Deep copy of name, version and nodes.
    void Assign(const TBTDOC20 &Source);

    // Reads only the header: the version and the name. Raises "ivalid
    // btdoc20 version" for a version other than 20.
    static bool PrefetchData(const char *ADocBuf, qint64 ASize, quint8 &AVersion, QString &AName);

    // Readers by path (see TBTNode20).
    qint64 ReadInt64(const QString &P, qint64 D = 0) const { return FTopNode->ReadInt64(P, D); }
    qint32 ReadInt32(const QString &P, qint32 D = 0) const { return FTopNode->ReadInt32(P, D); }
    bool ReadBool(const QString &P, bool D = false) const { return FTopNode->ReadBool(P, D); }
    double ReadDouble(const QString &P, double D = 0.0) const { return FTopNode->ReadDouble(P, D); }
    TDateTime ReadDateTime(const QString &P, TDateTime D = 0.0) const
    {
        return FTopNode->ReadDateTime(P, D);
    }
    QString ReadString(const QString &P, const QString &D = QString()) const
    {
        return FTopNode->ReadString(P, D);
    }
    QByteArray ReadBytes(const QString &P, const QByteArray &D = QByteArray()) const
    {
        return FTopNode->ReadBytes(P, D);
    }

private:
    void LoadWith(TBTLoader20 &&reader);
    // Whether any of the ASize bytes at ABuffer lies in a node's name or
    // value, or in the loaded bytes a node reads in place.
    bool Holds(const void *ABuffer, qint64 ASize) const;
    // Calls AVisit for the top node and every node below it, in stored order.
    template <class F> static void ForEachNode(const TBTNode20 *ATop, F &&AVisit);

    quint8 FVersion = DocVersion;
    QString FName;
    std::unique_ptr<TBTNode20> FTopNode;
};

// ---- Templates --------------------------------------------------------------

template <class T> std::unique_ptr<T> TBTNode20::NewNode(const QString &ANodeName)
{
    static_assert(std::is_base_of_v<TBTNode20, T> && std::is_final_v<T>);
    CheckNodeName(ANodeName);
    auto node = std::make_unique<T>(TCreateKey{});
    node->FNodeName = TBTNodeName(ANodeName);
    return node;
}

template <class T> T *TBTNode20::Add(const QString &ANodeName)
{
    return static_cast<T *>(AppendChild(NewNode<T>(ANodeName)));
}

template <class T, class V> T *TBTNode20::Add(const QString &ANodeName, const V &AValue)
{
    T *node = Add<T>(ANodeName);
    node->SetData(AValue);
    return node;
}

template <class T> T *TBTDOC20::CreateNode(TBTNode20 *AParentNode, const QString &ANodeName)
{
    if (!AParentNode)
        throw Exception(QStringLiteral("AParentNode can not nil"));
    return AParentNode->Add<T>(ANodeName);
}

template <class T> std::unique_ptr<T> TBTDOC20::CreateNode(const QString &ANodeName)
{
    return TBTNode20::NewNode<T>(ANodeName);
}
