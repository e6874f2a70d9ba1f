#include "PeerFrames.h"

#include "ZlibStream.h"

namespace TestPeer
{

namespace
{
const QString EncryptDataNode = QStringLiteral("encryptdata");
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
    return message.Wrapped ? WrapDocument(message.Document) : message.Document;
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

bool WriteFrame(SocketTcp::TTcpSocket &socket, const TTCPDataHeader &header, const QByteArray &body)
{
    QByteArray bytes = header.ToBytes();
    bytes.append(body);
    return socket.SendAll(bytes.constData(), bytes.size());
}

} // namespace TestPeer
