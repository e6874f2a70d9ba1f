#include "VTCore_SubCmdObjects.h"

#include "VTBugReport.h"
#include "VTException.h"
#include "ZlibStream.h"

#include <algorithm>
#include <condition_variable>

TSubCmdsCancelledFlag SubCmdsCancelled;

namespace
{

// One condition for every waiting exchange: an answer wakes its own waiter,
// the cancellation wakes them all.
std::mutex gWaitLock;
std::condition_variable gWaitWake;

std::mutex gEndpointLock;
std::function<TSubCmdEndpoint()> gEndpointSource;

void WakeWaiters()
{
    {
        // Taken so that a waiter between its check and its wait is not missed.
        std::lock_guard lock(gWaitLock);
    }
    gWaitWake.notify_all();
}

// Sleeps for interval unless SubCmdsCancelled is set first.
void PauseUnlessCancelled(std::chrono::milliseconds interval)
{
    std::unique_lock lock(gWaitLock);
    gWaitWake.wait_for(lock, interval, [] { return bool(SubCmdsCancelled); });
}

const QString CancelledReason = QStringLiteral("block transfers cancelled");
const QString AbandonedReason = QStringLiteral("abandoned by its owner");

constexpr TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_SubCmdObjectsUnit, method};
}

} // namespace

void SetSubCmdEndpointSource(std::function<TSubCmdEndpoint()> source)
{
    std::lock_guard lock(gEndpointLock);
    gEndpointSource = std::move(source);
}

TSubCmdEndpoint CurrentSubCmdEndpoint()
{
    std::function<TSubCmdEndpoint()> source;
    {
        std::lock_guard lock(gEndpointLock);
        source = gEndpointSource;
    }
    return source ? source() : TSubCmdEndpoint{};
}

TSubCmdsCancelledFlag &TSubCmdsCancelledFlag::operator=(bool value)
{
    {
        std::lock_guard lock(gWaitLock);
        FValue.store(value, std::memory_order_release);
    }
    gWaitWake.notify_all();
    return *this;
}

TSubCmdObject::TSubCmdObject(uint32_t maxAnswerSize)
    : TSubCmdObject(CurrentSubCmdEndpoint(), maxAnswerSize)
{
}

TSubCmdObject::TSubCmdObject(const TSubCmdEndpoint &endpoint, uint32_t maxAnswerSize)
    : FClient(std::make_unique<TTCPClient>()), FRequestDoc(std::make_unique<TBTDOC20>()),
      FMaxAnswerSize(maxAnswerSize), FAnswerDoc(std::make_unique<TBTDOC20>())
{
    FClient->SetOnRecvData(
        [this](TTCPClient &sender, const TTCPRecvData &data) { OnRecvData(sender, data); });
    FClient->SetOnDisconnect([](TTCPClient &) {});
    FClient->SetOnRecvFailed([this](TTCPClient &, const QString &reason) { OnRecvFailed(reason); });
    FClient->SetThinMode(true);
    FClient->SetUseComInThread(false);
    FClient->SetServerAddress(endpoint.ServerAddress);
    FClient->SetLocalPort(endpoint.LocalPort);
    FClient->SetServerPort(endpoint.ServerPort);
    FClient->SetMaxDataLen(maxAnswerSize);
}

TSubCmdObject::~TSubCmdObject()
{
    Disconnect();
}

bool TSubCmdObject::Connect(int timeoutMs)
{
    return Guarded(Site("TSubCmdObject.Connect"), [&] {
        if (SubCmdsCancelled)
            return false;
        using Clock = std::chrono::steady_clock;
        const auto timeout = std::chrono::milliseconds(std::max(timeoutMs, 0));
        const auto start = Clock::now();
        FClient->Connect(timeoutMs);
        while (!FClient->Connected()) {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            if (SubCmdsCancelled || elapsed >= timeout)
                return false;
            PauseUnlessCancelled(FConnectRetry);
            if (SubCmdsCancelled)
                return false;
            const auto left = timeout - elapsed;
            FClient->Connect(int(std::max<std::chrono::milliseconds::rep>(left.count(), 1)));
        }
        return FClient->Connected();
    });
}

void TSubCmdObject::Disconnect()
{
    Guarded(Site("TSubCmdObject.Disconnect"), [this] { FClient->Disconnect(); });
}

bool TSubCmdObject::Connected() const
{
    return FClient->Connected();
}

bool TSubCmdObject::Execute(bool connect, int timeoutMs)
{
    return Guarded(Site("TSubCmdObject.Execute"), [&] {
        const auto fail = [this](const QString &reason) {
            std::lock_guard lock(FLock);
            FFailureReason = reason;
            return false;
        };
        if (SubCmdsCancelled)
            return fail(CancelledReason);
        if (FAbandoned)
            return fail(AbandonedReason);
        if (connect ? !Connect(timeoutMs) : !Connected())
            return fail(SubCmdsCancelled ? CancelledReason : QStringLiteral("not connected"));
        BeginRequest(SentByExecute);
        SendData(*FRequestDoc, 0, 0);
        RefuseOnBrokenConnection();
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        if (WaitForAnswer(deadline))
            return true;
        {
            std::lock_guard lock(FLock);
            if (Answered())
                return true; // came in just now
            if (!Refused())
                FFailureReason = SubCmdsCancelled ? CancelledReason
                                 : FAbandoned
                                     ? AbandonedReason
                                     : QStringLiteral("no answer within %1 ms").arg(timeoutMs);
            FRequestState = Idle;
        }
        FClient->Disconnect();
        return false;
    });
}

void TSubCmdObject::SendRequest()
{
    Guarded(Site("TSubCmdObject.SendRequest"), [this] {
        if (SubCmdsCancelled || !Connected())
            return;
        BeginRequest(SentByRequest);
        SendData(*FRequestDoc, 0, 0);
        RefuseOnBrokenConnection();
    });
}

void TSubCmdObject::Abandon()
{
    {
        std::lock_guard lock(gWaitLock);
        FAbandoned.store(true, std::memory_order_release);
    }
    if (!Refuse(AbandonedReason))
        WakeWaiters();
}

void TSubCmdObject::SendData(const TBTDOC20 &document, uint32_t compressed, uint32_t reserved)
{
    Guarded(Site("TSubCmdObject.SendData"), [&] {
        const QByteArray bytes = document.SaveToBytes();
        if (bytes.size() > qsizetype(UINT32_MAX))
            throw Exception(QStringLiteral("document too large for one frame"));
        FClient->SendData(bytes.constData(), uint32_t(bytes.size()), compressed, reserved);
    });
}

QString TSubCmdObject::FailureReason() const
{
    std::lock_guard lock(FLock);
    return FFailureReason;
}

TBTDOC20 &TSubCmdObject::AnswerDoc()
{
    std::lock_guard lock(FLock);
    return *FAnswerDoc;
}

void TSubCmdObject::SetMaxAnswerSize(uint32_t bytes)
{
    if (Connected()) {
        FClient->SetMaxDataLen(bytes); // refused, with its debug line
        return;
    }
    FClient->SetMaxDataLen(bytes);
    FMaxAnswerSize.store(bytes, std::memory_order_relaxed);
}

void TSubCmdObject::SetConnectRetryInterval(std::chrono::milliseconds interval)
{
    FConnectRetry = std::max(interval, std::chrono::milliseconds(1));
}

void TSubCmdObject::BeginRequest(uint8_t state)
{
    std::vector<std::unique_ptr<TBTDOC20>> former;
    {
        std::lock_guard lock(FLock);
        former.swap(FFormerAnswers);
        FAnswered.store(false, std::memory_order_release);
        FRefused.store(false, std::memory_order_release);
        FFailureReason.clear();
        FRequestState = state;
    }
}

bool TSubCmdObject::WaitForAnswer(std::chrono::steady_clock::time_point deadline) const
{
    std::unique_lock lock(gWaitLock);
    gWaitWake.wait_until(lock, deadline, [this] {
        return Answered() || Refused() || FAbandoned || SubCmdsCancelled;
    });
    return Answered();
}

std::unique_ptr<TBTDOC20> TSubCmdObject::DecodeAnswer(const TTCPRecvData &data,
                                                      uint32_t maxAnswerSize)
{
    auto answer = std::make_unique<TBTDOC20>();
    if (data.Compressed == 0) {
        if (data.DataLen > maxAnswerSize)
            throw Exception(QStringLiteral("answer of %1 bytes exceeds %2 bytes")
                                .arg(data.DataLen)
                                .arg(maxAnswerSize));
        answer->Load(data.Data, data.DataLen);
    } else if (data.Compressed == 1) {
        answer->LoadFromBytes(ZlibStream::Inflate(data.Data, data.DataLen, maxAnswerSize));
    } else {
        throw Exception(QStringLiteral("answer in unknown form %1").arg(data.Compressed));
    }
    return answer;
}

void TSubCmdObject::OnRecvData(TTCPClient &, const TTCPRecvData &data)
{
    // Decoded into a document of its own: the one the owner holds is only
    // replaced, under the lock, by the answer to an outstanding request.
    std::unique_ptr<TBTDOC20> answer;
    QString refusal;
    try {
        answer = DecodeAnswer(data, FMaxAnswerSize.load(std::memory_order_relaxed));
    } catch (const Exception &e) {
        refusal = e.Message();
    } catch (const std::exception &e) {
        refusal = QString::fromUtf8(e.what());
    }
    if (!answer) {
        TVTBugReport::ReportError(refusal, QString::fromLatin1(CorePackage),
                                  QString::fromLatin1(VTCore_SubCmdObjectsUnit),
                                  QStringLiteral("TSubCmdObject.OnRecvData"));
        Refuse(QStringLiteral("answer refused: ") + refusal);
        return;
    }
    {
        std::lock_guard lock(FLock);
        if (FRequestState == Idle)
            return; // nobody asked for it
        FFormerAnswers.push_back(std::move(FAnswerDoc));
        FAnswerDoc = std::move(answer);
        FRequestState = Idle;
        FAnswered.store(true, std::memory_order_release);
    }
    WakeWaiters();
}

void TSubCmdObject::OnRecvFailed(const QString &reason)
{
    Refuse(QStringLiteral("connection ended before the answer: ") + reason);
}

// A connection that broke before the request went out (or while it did)
// has no receive thread left to bring an answer.
void TSubCmdObject::RefuseOnBrokenConnection()
{
    if (FClient->SocketError())
        Refuse(QStringLiteral("connection broken"));
}

bool TSubCmdObject::Refuse(const QString &reason)
{
    {
        std::lock_guard lock(FLock);
        if (FRequestState == Idle)
            return false;
        FRequestState = Idle;
        FFailureReason = reason;
        FRefused.store(true, std::memory_order_release);
    }
    WakeWaiters();
    return true;
}
