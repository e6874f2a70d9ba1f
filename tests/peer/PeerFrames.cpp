#include "PeerFrames.h"

#include "VTException.h"
#include "ZlibStream.h"

#include <QtEndian>

namespace TestPeer
{

namespace
{
const QString EncryptDataNode = QStringLiteral("encryptdata");

// A document is its version byte, its name's length byte and name, then its
// nodes in document order, each a record of type (1 byte), child count
// (4, little-endian), name length (1), data size (4), name and data; the top
// node comes first and its children follow all its own fields.
constexpr qsizetype NodeHeadSize = 10;

// Where the top node's record starts in a serialised document.
qsizetype TopNodeOffset(const QByteArray &document)
{
    if (document.size() < 2)
        throw Exception(QStringLiteral("document too short"));
    const qsizetype top = 2 + quint8(document.at(1));
    if (document.size() < top + NodeHeadSize)
        throw Exception(QStringLiteral("document too short"));
    return top;
}
} // namespace

TEncodedNodes EncodeTopNodes(const std::function<void(TBTNode20 &top)> &fill)
{
    TBTDOC20 doc;
    fill(*doc.TopNode());
    const QByteArray bytes = doc.SaveToBytes();
    const qsizetype top = TopNodeOffset(bytes);
    const auto *head = reinterpret_cast<const uchar *>(bytes.constData()) + top;
    const qsizetype children = top + NodeHeadSize + head[5] + qFromLittleEndian<quint32>(head + 6);
    return {bytes.mid(children), qFromLittleEndian<qint32>(head + 1)};
}

TPeerMessage MessageWithNodes(const TBTDOC20 &document, const TEncodedNodes &nodes)
{
    QByteArray bytes = document.SaveToBytes();
    const qsizetype top = TopNodeOffset(bytes);
    auto *count = reinterpret_cast<uchar *>(bytes.data()) + top + 1;
    qToLittleEndian<qint32>(qFromLittleEndian<qint32>(count) + nodes.Count, count);
    return TPeerMessage{bytes, false, nodes.Bytes};
}

TPeerMessage MakeMessage(const TBTDOC20 &document, bool wrapped)
{
    return TPeerMessage{document.SaveToBytes(), wrapped};
}

TPeerMessage MakeAck(const QString &name, bool wrapped)
{
    TBTDOC20 doc;
    doc.SetName(name);
    doc.TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
    return MakeMessage(doc, wrapped);
}

QByteArray WrapDocument(const QByteArray &inner)
{
    TBTDOC20 innerDoc;
    innerDoc.LoadFromBytes(inner);
    TBTDOC20 wrapper;
    wrapper.SetName(innerDoc.Name());
    wrapper.TopNode()->AddBinary(EncryptDataNode, ZlibStream::Deflate(inner));
    return wrapper.SaveToBytes();
}

QByteArray MessageBody(const TPeerMessage &message, uint32_t &compressed)
{
    compressed = message.Wrapped ? 1 : 0;
    return message.Wrapped ? WrapDocument(message.Whole()) : message.Whole();
}

std::unique_ptr<TBTDOC20> DecodeFrame(const TPeerFrame &frame)
{
    try {
        auto doc = std::make_unique<TBTDOC20>();
        doc->LoadFromBytes(frame.Body);
        if (frame.Header.Compressed == 1) {
            const QByteArray inner =
                ZlibStream::Inflate(doc->ReadBytes(EncryptDataNode), MaxPeerDataLen);
            doc->LoadFromBytes(inner);
        }
        return doc;
    } catch (const std::exception &) {
        return nullptr;
    }
}

bool ReadFrame(SocketTcp::TTcpSocket &socket, TPeerFrame &frame, uint32_t maxDataLen)
{
    char head[TTCPDataHeader::Size];
    if (!socket.RecvAll(head, sizeof head))
        return false;
    frame.Header = TTCPDataHeader::Decode(head);
    if (frame.Header.DataLen > maxDataLen)
        return false;
    frame.Body = QByteArray(static_cast<qsizetype>(frame.Header.DataLen), Qt::Uninitialized);
    return frame.Body.isEmpty() || socket.RecvAll(frame.Body.data(), frame.Body.size());
}

bool WriteFrame(SocketTcp::TTcpSocket &socket, const TTCPDataHeader &header, const QByteArray &body,
                const QByteArray &tail)
{
    QByteArray bytes = header.ToBytes();
    // A big body (a large organisation's login answer) goes as it is rather
    // than copied behind its header first.
    if (body.size() > 64 * 1024 || !tail.isEmpty())
        return socket.SendAll(bytes.constData(), bytes.size()) &&
               socket.SendAll(body.constData(), body.size()) &&
               socket.SendAll(tail.constData(), tail.size());
    bytes.append(body);
    return socket.SendAll(bytes.constData(), bytes.size());
}

} // namespace TestPeer
