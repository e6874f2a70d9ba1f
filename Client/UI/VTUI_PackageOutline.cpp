#include "VTUI_PackageOutline.h"

#include "BTDOC20.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <array>

namespace
{

constexpr qint64 HeadSize = 10; // type, child count, name field length, DataSize
constexpr qint64 ReadSize = 32 * 1024;
constexpr qint64 CopyPiece = 512; // at most this much deciphered at once

[[noreturn]] void Invalid()
{
    throw Exception(QStringLiteral("ivalid btdoc20"));
}

qint64 BlockStart(qint64 offset)
{
    return offset / AESBlockSize * AESBlockSize;
}

qint64 BlockEnd(qint64 offset)
{
    return (offset + AESBlockSize - 1) / AESBlockSize * AESBlockSize;
}

// Reads count bytes from offset; raises on a short read.
void ReadAt(QFile &file, qint64 offset, char *into, qint64 count)
{
    if (!file.seek(offset) || file.read(into, count) != count)
        throw Exception(QStringLiteral("Cannot read file \"%1\". %2")
                            .arg(file.fileName(), file.errorString()));
}

// The file read front to back in large pieces, of which only the blocks
// asked for are deciphered: the records' heads and names and the small
// values, not the pictures between them.
class TDecipheredReader
{
public:
    TDecipheredReader(QFile &file, const TAESKey128 &key, qint64 size)
        : FFile(file), FCipher(key), FSize(size), FRaw(ReadSize, Qt::Uninitialized)
    {
    }

    // The bytes [offset, offset + count) deciphered, valid until the next
    // call; count at most CopyPiece. Raises when the file ends first.
    const char *At(qint64 offset, qint64 count)
    {
        if (offset < 0 || count > FSize - offset)
            Invalid();
        const qint64 start = BlockStart(offset);
        const qint64 end = BlockEnd(offset + count);
        if (start < FRawStart || end > FRawStart + FRawLength) {
            FRawStart = start;
            FRawLength = std::min(ReadSize, FSize - start);
            ReadAt(FFile, FRawStart, FRaw.data(), FRawLength);
        }
        std::copy_n(FRaw.constData() + (start - FRawStart), end - start, FPlain.begin());
        FCipher.DecryptInPlace(reinterpret_cast<std::uint8_t *>(FPlain.data()), end - start);
        return FPlain.data() + (offset - start);
    }

    void CopyTo(QByteArray &out, qint64 offset, qint64 count)
    {
        while (count > 0) {
            const qint64 piece = std::min(count, CopyPiece);
            out.append(At(offset, piece), piece);
            offset += piece;
            count -= piece;
        }
    }

private:
    QFile &FFile;
    TAESDecipherECB FCipher;
    qint64 FSize;
    QByteArray FRaw; // enciphered bytes from FRawStart
    qint64 FRawStart = 0;
    qint64 FRawLength = 0;
    std::array<char, CopyPiece + 2 * AESBlockSize> FPlain;
};

} // namespace

TPackageOutline ReadPackageOutline(QFile &file, const TAESKey128 &key)
{
    const qint64 size = file.size();
    if (size % AESBlockSize != 0)
        throw EAESError(QString::fromLatin1(SAESInvalidBufferSize));
    TDecipheredReader reader(file, key, size);
    TPackageOutline outline;

    // Header: version, name field length, name.
    const qint64 headerSize = 2 + quint8(reader.At(0, 2)[1]);
    reader.CopyTo(outline.Document, 0, headerSize);

    // Records in pre-order until every promised child has been read.
    qint64 offset = headerSize;
    qint64 pending = 1;
    for (qint64 record = 0; pending > 0; ++record) {
        std::array<char, HeadSize> head;
        std::copy_n(reader.At(offset, HeadSize), HeadSize, head.begin());
        const quint8 type = quint8(head[0]);
        const qint32 children = qFromLittleEndian<qint32>(head.data() + 1);
        const qint64 nameField = quint8(head[5]);
        const quint32 dataSize = qFromLittleEndian<quint32>(head.data() + 6);
        const qint64 valueOffset = offset + HeadSize + nameField;
        pending += qint64(children) - 1;
        if (children < 0 || valueOffset > size || dataSize > size - valueOffset ||
            pending > (size - valueOffset - dataSize) / HeadSize)
            Invalid();

        const bool deferred = type == nt20_Binary && dataSize > 0;
        if (deferred) {
            outline.Deferred.push_back({record, valueOffset, dataSize});
            qToLittleEndian<quint32>(0, head.data() + 6);
        }
        outline.Document.append(head.data(), HeadSize);
        reader.CopyTo(outline.Document, offset + HeadSize, nameField);
        if (!deferred)
            reader.CopyTo(outline.Document, valueOffset, dataSize);
        offset = valueOffset + dataSize;
    }
    return outline;
}

QByteArray ReadDeferredValue(QFile &file, TAESDecipherECB &cipher, const TDeferredValue &value)
{
    const qint64 start = BlockStart(value.Offset);
    const qint64 end = BlockEnd(value.Offset + value.Size);
    QByteArray bytes(end - start, Qt::Uninitialized);
    ReadAt(file, start, bytes.data(), bytes.size());
    cipher.DecryptInPlace(reinterpret_cast<std::uint8_t *>(bytes.data()), bytes.size());
    bytes.remove(0, value.Offset - start);
    bytes.truncate(value.Size);
    return bytes;
}
