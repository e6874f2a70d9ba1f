#pragma once
// The test peer's main server: speaks the framed protocol on loopback,
// records every frame that arrives (keep-alives included), answers requests
// through its script and sends whatever a test asks for.

#include "PeerListener.h"
#include "PeerScript.h"

#include <QList>

namespace TestPeer
{

struct TArrivedFrame {
    int Connection = 0;
    TTCPDataHeader Header;
    QByteArray Body;
    QString Name; // the document's name; empty for keep-alives and non-documents
};

class TTestPeerServer : public TPeerListener
{
public:
    ~TTestPeerServer() override { Stop(); }

    TPeerScript &Script() { return FScript; }

    QList<TArrivedFrame> Frames() const;
    int FrameCount() const;
    bool WaitForFrames(int count, std::chrono::milliseconds timeout) const;
    // Waits until pred holds for the frames so far.
    bool WaitForFrames(const std::function<bool(const QList<TArrivedFrame> &)> &pred,
                       std::chrono::milliseconds timeout) const;
    // Waits until the connection with this index has ended (either side).
    bool WaitForClosed(int connection, std::chrono::milliseconds timeout) const;
    void ClearFrames();

    // To the most recent connection; false when there is none or it failed.
    bool Send(const TPeerMessage &message);
    bool SendDocument(const TBTDOC20 &document, bool wrapped = false);
    bool SendFrame(uint8_t kind, const QByteArray &body, uint32_t compressed = 0,
                   uint32_t reserved = 0);
    bool SendRaw(const QByteArray &bytes);

protected:
    void Serve(TPeerConnection &connection) override;

private:
    TPeerScript FScript;
    QList<TArrivedFrame> FFrames;
    QList<int> FClosed;
};

} // namespace TestPeer
