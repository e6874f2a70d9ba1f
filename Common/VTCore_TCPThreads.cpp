#include "VTCore_TCPThreads.h"

#include "DebugOutput.h"
#include "VTBugReport.h"
#include "VTCore_SocketErrors.h"

#include <algorithm>
#include <new>

bool TTCPThread::IsCurrentThread() const
{
    return FThreadId.load(std::memory_order_acquire) == std::this_thread::get_id();
}

void TTCPThread::Execute()
{
    FThreadId.store(std::this_thread::get_id(), std::memory_order_release);
    Work();
}

bool ReadGrowingBody(QByteArray &body, qsizetype length,
                     const std::function<bool(char *data, qsizetype size)> &readExact)
{
    body.clear();
    qsizetype got = 0;
    while (got < length) {
        const qsizetype size =
            std::min(length, got == 0 ? FirstBodyBlock : std::max(got, FirstBodyBlock) * 2);
        // Exactly what is asked: a growing block would round up to the next
        // power of two.
        body.reserve(size);
        body.resize(size);
        if (!readExact(body.data() + got, size - got))
            return false;
        got = size;
    }
    return true;
}

void TTCPRecvThread::Work()
{
    Guarded({CorePackage, VTCore_TCPUnit, "TTCPRecvThread.Execute"}, [this] {
        char head[TTCPDataHeader::Size];
        for (;;) {
            // While delivery is behind, the next frame stays in the socket.
            if (!FClient.WaitRecvRoom(*this))
                return;
            int error = 0;
            auto result = FClient.ReadExact(*this, head, TTCPDataHeader::Size, error);
            // The line written when the frame is refused before its socket fails.
            QString refusal;
            TTCPClient::TInFrame frame;
            if (result == TTCPClient::TReadResult::Done) {
                frame.Header = TTCPDataHeader::Decode(head);
                const uint32_t len = frame.Header.DataLen;
                if (len > FClient.FMaxDataLen) {
                    refusal = QStringLiteral("TCP recv error:DataLen = %1 above the limit of %2")
                                  .arg(len)
                                  .arg(FClient.FMaxDataLen);
                    result = TTCPClient::TReadResult::Failed;
                } else if (len > 0) {
                    try {
                        ReadGrowingBody(frame.Body, len, [&](char *data, qsizetype size) {
                            result = FClient.ReadExact(*this, data, size, error);
                            return result == TTCPClient::TReadResult::Done;
                        });
                    } catch (const std::bad_alloc &) {
                        refusal =
                            QStringLiteral("TCP recv error:no memory for DataLen = %1").arg(len);
                        result = TTCPClient::TReadResult::Failed;
                    }
                }
            }
            QString line;
            switch (result) {
            case TTCPClient::TReadResult::Done:
                FClient.DeliverRecvData(std::move(frame));
                continue;
            case TTCPClient::TReadResult::Stopped:
                return;
            case TTCPClient::TReadResult::Closed:
                line = QStringLiteral("TCP recv error:ret = 0)");
                break;
            case TTCPClient::TReadResult::Failed:
                line = refusal.isEmpty() ? SocketErrors::ErrorLine("recv", error) : refusal;
                break;
            }
            DebugOutput::WriteLine(line);
            // The reason is out before anyone can see the break.
            FClient.DoRecvFailedEvent(line);
            if (FClient.Connected())
                FClient.SetSocketError();
            return;
        }
    });
}

void TTCPProcessThread::Work()
{
    Guarded({CorePackage, VTCore_TCPUnit, "TTCPProcessThread.Execute"}, [this] {
        TEvent &wake = FClient.FProcessEvent;
        while (!Terminated()) {
            wake.WaitForever();
            wake.ResetEvent();
            if (Terminated())
                break;
            TTCPClient::TInFrame frame;
            while (!Terminated() && FClient.GetNextDataIn(frame))
                FClient.DoRecvDataEvent(frame);
        }
    });
}

void TTCPSendThread::Work()
{
    Guarded({CorePackage, VTCore_TCPUnit, "TTCPSendThread.Execute"}, [this] {
        TEvent &wake = FClient.FSendEvent;
        for (;;) {
            wake.WaitFor(std::chrono::milliseconds(500));
            wake.ResetEvent();
            if (Terminated())
                return;
            QByteArray frames;
            while (!Terminated() && FClient.GetNextDataOut(frames)) {
                if (!FClient.SendBuffer(frames.constData(), frames.size())) {
                    FClient.SetSocketError();
                    return;
                }
            }
        }
    });
}

void TTCPManageThread::Work()
{
    Guarded({CorePackage, VTCore_TCPUnit, "TTCPManageThread.Execute"}, [this] {
        TEvent &wake = FClient.FManageEvent;
        int ticks = 0;
        for (;;) {
            wake.WaitFor(FClient.FManageTick);
            wake.ResetEvent();
            if (Terminated())
                return;
            if (FClient.Connected() && FClient.SocketError()) {
                FClient.DoDisconnectEvent();
                return;
            }
            if (Terminated())
                return;
            if (FClient.Connected() && FClient.FKeepAlive &&
                ++ticks >= FClient.FKeepAliveInterval) {
                ticks = 0;
                FClient.InternalSendData(TTCPDataHeader::KindKeepAlive, nullptr, 0, 0, 0);
            }
        }
    });
}
