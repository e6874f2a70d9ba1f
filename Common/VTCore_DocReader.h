#pragma once
// Unit VTCore_DocReader: the one way received documents are read.
//
// A handler states per field whether it is required (Int32(name)) or
// optional with the value a missing node stands for (Int32(name, 0)). A
// required field that is missing, or any field whose node has a type that
// cannot carry the value, raises one Exception naming the command and the
// field; the guard around the handler reports it and the handler ends there.
//
// Integers accept any integer or boolean node, whatever its width, and keep
// the low bits their result has room for: the server does not always send the
// width a command describes. Texts accept wide and ANSI strings and
// characters; date-times accept date-time and time-stamp nodes, as stored.

#include "BTDOC20.h"
#include "VTException.h"

#include <QString>
#include <optional>
#include <vector>

// Raises the report of a field that cannot be read.
[[noreturn]] void ThrowUnreadableField(const QString &command, const QString &field);

// The typed accessors, over Derived::Find(key) (the node or null),
// Derived::Command() and Derived::FieldName(key).
template <class Derived, class Key> class TFieldReader
{
public:
    using FieldKey = Key;

    bool Has(const Key &key) const { return Self().Find(key) != nullptr; }

    qint64 Int64(const Key &key) const { return Required(key, BTIntegerOf); }
    qint64 Int64(const Key &key, qint64 missing) const
    {
        return Optional(key, BTIntegerOf, missing);
    }
    qint32 Int32(const Key &key) const { return qint32(Int64(key)); }
    qint32 Int32(const Key &key, qint32 missing) const { return qint32(Int64(key, missing)); }
    qint16 Int16(const Key &key) const { return qint16(Int64(key)); }
    qint16 Int16(const Key &key, qint16 missing) const { return qint16(Int64(key, missing)); }
    // Types and levels travel as wider integers; their low byte counts.
    quint8 LowByte(const Key &key) const { return quint8(Int64(key)); }
    quint8 LowByte(const Key &key, quint8 missing) const { return quint8(Int64(key, missing)); }
    bool Bool(const Key &key) const { return Int64(key) != 0; }
    bool Bool(const Key &key, bool missing) const { return Int64(key, missing ? 1 : 0) != 0; }
    QString Text(const Key &key) const { return Required(key, BTTextOf); }
    QString Text(const Key &key, const QString &missing) const
    {
        return Optional(key, BTTextOf, missing);
    }
    // A text read no further than its first maxUnits code units, with the
    // length of the whole (see BTTextHeadOf).
    TBTTextHead TextHead(const Key &key, qsizetype maxUnits) const
    {
        return Required(key,
                        [maxUnits](const TBTNode20 &node) { return BTTextHeadOf(node, maxUnits); });
    }
    TDateTime DateTime(const Key &key) const { return Required(key, BTDateTimeOf); }
    TDateTime DateTime(const Key &key, TDateTime missing) const
    {
        return Optional(key, BTDateTimeOf, missing);
    }
    QByteArray Bytes(const Key &key) const { return Required(key, BTBytesOf); }
    QByteArray Bytes(const Key &key, const QByteArray &missing) const
    {
        return Optional(key, BTBytesOf, missing);
    }

    // The children of a required list node.
    std::vector<const TBTNode20 *> Rows(const Key &key) const
    {
        const TBTNode20 *list = Self().Find(key);
        if (!list)
            Fail(key);
        std::vector<const TBTNode20 *> rows;
        rows.reserve(size_t(list->ChildCount()));
        for (const TBTNode20 *row : list->ChildNodes())
            rows.push_back(row);
        return rows;
    }

    [[noreturn]] void Fail(const Key &key) const
    {
        ThrowUnreadableField(Self().Command(), Self().FieldName(key));
    }

private:
    const Derived &Self() const { return static_cast<const Derived &>(*this); }

    template <class Convert> auto Required(const Key &key, Convert &&convert) const
    {
        const TBTNode20 *node = Self().Find(key);
        if (!node)
            Fail(key);
        auto value = convert(*node);
        if (!value)
            Fail(key);
        return *std::move(value);
    }
    template <class Convert, class V>
    V Optional(const Key &key, Convert &&convert, const V &missing) const
    {
        const TBTNode20 *node = Self().Find(key);
        if (!node)
            return missing;
        auto value = convert(*node);
        if (!value)
            Fail(key);
        return *std::move(value);
    }
};

// A received document, or a node of one, read by paths (names separated by
// backslashes, see TBTDOC20::FindNodeByPath).
class TDocReader : public TFieldReader<TDocReader, QString>
{
public:
    // Named after the document's command.
    explicit TDocReader(const TBTDOC20 &doc) : FNode(*doc.TopNode()), FCommand(doc.Name()) {}
    TDocReader(const TBTNode20 &node, const QString &command) : FNode(node), FCommand(command) {}

    const TBTNode20 *Find(const QString &path) const { return FNode.FindNodeByPath(path); }
    const QString &Command() const { return FCommand; }
    static const QString &FieldName(const QString &path) { return path; }
    // A reader of the directory at path, reporting under the same command.
    TDocReader Directory(const QString &path) const;

private:
    const TBTNode20 &FNode;
    QString FCommand;
};
