#pragma once
// Unit VTCore_SubCmdObjects: one block-transfer exchange. Large payloads
// (faces, photos, chat pictures and files, shared and offline files, icons)
// travel on a connection of their own to the server's block-transfer port: a
// request document goes out plain, and the answer document comes back on the
// same connection, plain or as one zlib stream.

#include "BTDOC20.h"
#include "VTCore_TCP.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

inline constexpr const char *VTCore_SubCmdObjectsUnit = "VTCore_SubCmdObjects";

// Where block-transfer connections go: the current server entry's address
// and local port, and the block-transfer port named by the login answer.
struct TSubCmdEndpoint {
    QByteArray ServerAddress; // ANSI host name or dotted IPv4
    int ServerPort = 0;
    int LocalPort = 0;
};

// The engine installs where the endpoint comes from; it is read when an
// object is created. Without a source the endpoint is empty.
void SetSubCmdEndpointSource(std::function<TSubCmdEndpoint()> source);
TSubCmdEndpoint CurrentSubCmdEndpoint();

// Set from the start of a logout until the next login: nothing is sent and
// every wait fails. Setting it wakes every waiting exchange at once.
class TSubCmdsCancelledFlag
{
public:
    TSubCmdsCancelledFlag() = default;
    TSubCmdsCancelledFlag(const TSubCmdsCancelledFlag &) = delete;
    TSubCmdsCancelledFlag &operator=(const TSubCmdsCancelledFlag &) = delete;

    TSubCmdsCancelledFlag &operator=(bool value);
    operator bool() const { return FValue.load(std::memory_order_acquire); }

private:
    std::atomic<bool> FValue{false};
};
extern TSubCmdsCancelledFlag SubCmdsCancelled;

class TSubCmdObject
{
public:
    // The largest answer each kind of exchange can expect, before and after
    // inflating. Every owner passes its kind's, so that a hostile answer is
    // refused at that size, not at the largest any exchange may see.
    // Nodes only (an error code, a few ids and texts): an upload's
    // acknowledgement.
    static constexpr uint32_t DocumentAnswerSize = 64 * 1024;
    // The largest chat picture or file moved in one answer.
    static constexpr uint32_t LargestObjectSize = 512u * 1024 * 1024;
    // The answer that carries one object of at most objectSize bytes: the
    // object as one zlib stream (incompressible bytes grow by a little)
    // among its nodes, the whole maybe compressed once more.
    static constexpr uint32_t ObjectAnswerSize(qsizetype objectSize);

    static constexpr std::chrono::milliseconds DefaultConnectRetry{100};

    // Endpoint from CurrentSubCmdEndpoint().
    explicit TSubCmdObject(uint32_t maxAnswerSize);
    TSubCmdObject(const TSubCmdEndpoint &endpoint, uint32_t maxAnswerSize);
    ~TSubCmdObject();
    TSubCmdObject(const TSubCmdObject &) = delete;
    TSubCmdObject &operator=(const TSubCmdObject &) = delete;

    // Connects, retrying until timeoutMs milliseconds have passed.
    bool Connect(int timeoutMs);
    void Disconnect();
    bool Connected() const;

    // Sends RequestDoc and waits up to timeoutMs milliseconds for its answer;
    // a refused answer or the end of the connection ends the wait at once.
    // Without an answer the connection is dropped, so that a late answer
    // cannot pass for the next request's.
    bool Execute(bool connect, int timeoutMs);
    // Sends RequestDoc without waiting; the owner watches Answered and
    // Refused.
    void SendRequest();
    // From any thread: the outstanding request, and every later one of this
    // object, ends at once without an answer (its owner was told to stop).
    void Abandon();
    // Sends a document as one data frame.
    void SendData(const TBTDOC20 &document, uint32_t compressed, uint32_t reserved);

    bool Answered() const { return FAnswered.load(std::memory_order_acquire); }
    // The outstanding request got no answer and will get none: its answer
    // was refused or the connection ended first. Cleared by the next request.
    bool Refused() const { return FRefused.load(std::memory_order_acquire); }
    // Why the last request got no answer (refused, connection ended, time-out
    // or cancellation); empty while it is awaited and once it is answered.
    QString FailureReason() const;
    TBTDOC20 &RequestDoc() { return *FRequestDoc; }
    // The last answer. It stays valid until the owner's next SendRequest,
    // Execute or the object's end; an answer nobody asked for never
    // replaces it.
    TBTDOC20 &AnswerDoc();
    TTCPClient &Client() { return *FClient; }

    // Caps the answer's frame and its inflated size (refused while connected).
    void SetMaxAnswerSize(uint32_t bytes);
    void SetConnectRetryInterval(std::chrono::milliseconds interval);

    // The document of an answer frame, inflating at most maxAnswerSize
    // bytes; raises Exception for a frame that holds no acceptable answer.
    static std::unique_ptr<TBTDOC20> DecodeAnswer(const TTCPRecvData &data, uint32_t maxAnswerSize);

private:
    enum : uint8_t { Idle = 0, SentByRequest = 1, SentByExecute = 2 };

    void OnRecvData(TTCPClient &sender, const TTCPRecvData &data);
    void OnRecvFailed(const QString &reason);
    void BeginRequest(uint8_t state);
    // Ends the outstanding request without an answer; false when none was.
    bool Refuse(const QString &reason);
    void RefuseOnBrokenConnection();
    // True when the answer came; false when it was refused, on cancellation
    // or at the deadline.
    bool WaitForAnswer(std::chrono::steady_clock::time_point deadline) const;

    std::unique_ptr<TTCPClient> FClient;
    std::unique_ptr<TBTDOC20> FRequestDoc;
    std::atomic<uint32_t> FMaxAnswerSize;
    std::chrono::milliseconds FConnectRetry = DefaultConnectRetry;

    // Guards the answer, the request state and the failure reason between
    // the owner's thread and the connection's receive thread.
    mutable std::mutex FLock;
    std::unique_ptr<TBTDOC20> FAnswerDoc;
    // Earlier answers, kept until the owner's next request so that a
    // reference it still holds stays valid.
    std::vector<std::unique_ptr<TBTDOC20>> FFormerAnswers;
    uint8_t FRequestState = Idle;
    QString FFailureReason;
    std::atomic<bool> FAnswered{false};
    std::atomic<bool> FRefused{false};
    std::atomic<bool> FAbandoned{false};
};

constexpr uint32_t TSubCmdObject::ObjectAnswerSize(qsizetype objectSize)
{
    // zlib's bound of one stream of n bytes.
    const auto bound = [](qsizetype n) { return n + (n >> 12) + (n >> 14) + (n >> 25) + 13; };
    const qsizetype size = bound(bound(std::max<qsizetype>(objectSize, 0)) + DocumentAnswerSize);
    return uint32_t(std::min<qsizetype>(size, UINT32_MAX));
}
