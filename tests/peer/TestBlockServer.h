#pragma once
// The test peer's block-transfer server: every request frame on a connection
// gets the reply its responder chooses: a plain or zlib-compressed answer
// (Compressed 1: the whole document as one zlib stream), silence, a late
// answer, frames after the answer, or the end of the connection. A greeting
// frame can go out unasked as soon as a connection is accepted.

#include "PeerListener.h"

#include <QList>
#include <QStringList>

namespace TestPeer
{

struct TBlockReply {
    bool Answer = true;      // false: stay silent
    QByteArray Document;     // the serialised answer (any bytes)
    bool Compressed = false; // send Document as one zlib stream, Compressed 1
    std::chrono::milliseconds Delay{0};
    QList<QByteArray> After; // plain frames sent after the answer
    bool CloseAfter = false; // also without an answer
};

class TTestBlockServer : public TPeerListener
{
public:
    using TResponder = std::function<TBlockReply(const TBTDOC20 &request)>;

    TTestBlockServer();
    ~TTestBlockServer() override { Stop(); }

    // The usual reply: the request's name followed by "[ACK]", an Int32
    // "errorcode" 0, and every top-level Int32 node of the request echoed.
    static TBlockReply Acknowledge(const TBTDOC20 &request, bool compressed = false);

    void SetResponder(TResponder responder);
    // Sent unasked on every new connection; empty for none.
    void SetGreeting(const QByteArray &document);

    QStringList Requests() const; // names, in arrival order
    bool WaitForRequests(int count, std::chrono::milliseconds timeout) const;
    // Every reply frame of this server has been written (or its connection ended).
    bool WaitForReplies(int count, std::chrono::milliseconds timeout) const;

protected:
    void Serve(TPeerConnection &connection) override;

private:
    bool SendReply(TPeerConnection &connection, const TBlockReply &reply);

    TResponder FResponder;
    QByteArray FGreeting;
    QStringList FRequests;
    int FReplies = 0;
};

} // namespace TestPeer
