#pragma once
// Frames and documents as the test peer puts them on the wire: the 17-byte
// header of the framed connection, plain command documents and the
// "encryptdata" wrapper (a document of the same name holding the zlib stream
// of the inner document in one binary node, sent with Compressed 1).

#include "BTDOC20.h"
#include "SocketTcp.h"
#include "VTCore_TCP.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace TestPeer
{

// The largest body the peer reads; larger headers end the connection.
inline constexpr uint32_t MaxPeerDataLen = 64u * 1024 * 1024;

struct TPeerFrame {
    TTCPDataHeader Header;
    QByteArray Body;
};

// One document the peer sends.
struct TPeerMessage {
    QByteArray Document;  // the serialised document
    bool Wrapped = false; // inside the "encryptdata" wrapper
    // Bytes of the same document sent after Document's, shared rather than
    // copied: encoded nodes a big answer keeps from one request to the next
    // (see MessageWithNodes). Empty for most messages.
    QByteArray Tail;
    // Document and Tail together.
    QByteArray Whole() const { return Tail.isEmpty() ? Document : Document + Tail; }
};

TPeerMessage MakeMessage(const TBTDOC20 &document, bool wrapped = false);
// A document with this name and an Int32 "errorcode" 0.
TPeerMessage MakeAck(const QString &name, bool wrapped = false);

// Nodes encoded once and appended, as they are, under the top node of other
// documents: a large part of an answer that stays the same from one request
// to the next (a big organisation's roster) is not built and encoded again.
struct TEncodedNodes {
    QByteArray Bytes; // the top-level nodes' records, one after another
    qint32 Count = 0; // how many top-level nodes they are
};
// What fill adds under an empty document's top node, encoded.
TEncodedNodes EncodeTopNodes(const std::function<void(TBTNode20 &top)> &fill);
// document serialised with nodes appended as the last children of its top
// node: the same bytes as adding them before serialising. The nodes' bytes
// are the message's Tail, sent without a copy.
TPeerMessage MessageWithNodes(const TBTDOC20 &document, const TEncodedNodes &nodes);

// The frame body and Compressed flag of a message (its Tail included).
QByteArray MessageBody(const TPeerMessage &message, uint32_t &compressed);
// The wrapper document's bytes around a serialised inner document.
QByteArray WrapDocument(const QByteArray &inner);

// Decodes a data frame's document, unwrapping Compressed 1; null when it is
// not a document.
std::unique_ptr<TBTDOC20> DecodeFrame(const TPeerFrame &frame);

// Reads one whole frame; false when the connection ends or the header
// announces more than maxDataLen.
bool ReadFrame(SocketTcp::TTcpSocket &socket, TPeerFrame &frame,
               uint32_t maxDataLen = MaxPeerDataLen);
// Writes header, body and tail (the rest of the body, if any) as one frame:
// in one piece unless the body is big.
bool WriteFrame(SocketTcp::TTcpSocket &socket, const TTCPDataHeader &header,
                const QByteArray &body, const QByteArray &tail = {});

} // namespace TestPeer
