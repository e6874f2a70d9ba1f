// The shared side of the remote-desktop channel (TP2PRDRequester).

#include "VTCore_P2PRDClient.h"

#include "DebugOutput.h"
#include "VTBugReport.h"
#include "VTException.h"
#include "VTMainThread.h"
#include "VTThread.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr const char *Unit = "VTCore_P2PRDClient";

TErrorSite Site(const char *method)
{
    return {CorePackage, Unit, method};
}

} // namespace

// Only waits and sequences: every screen step runs on the main thread.
class TP2PRDRequester::TWorkThread : public TThread
{
public:
    TWorkThread(const TMaking &making, TP2PRDRequester &requester)
        : TThread(making), FRequester(requester)
    {
    }

    TEvent Wake{true, false};

protected:
    void Execute() override { FRequester.WorkByThread(*this); }

private:
    TP2PRDRequester &FRequester;
};

TP2PRDRequester::TP2PRDRequester(std::shared_ptr<TDesktopAccess> desktop)
    : FDesktop(desktop ? std::move(desktop) : DesktopAccess())
{
}

TP2PRDRequester::~TP2PRDRequester()
{
    Stop();
    SetP2PClient(nullptr);
}

void TP2PRDRequester::Start()
{
    Guarded(Site("TP2PRDRequester.Start"), [&] {
        TP2PNoLossChannel::Start();
        std::lock_guard guard(FThreadLock);
        if (!FWorkThread) {
            FWorkThread = MakeThread<TWorkThread>(*this);
            FWorkThread->Start();
        }
    });
}

void TP2PRDRequester::Stop()
{
    Guarded(Site("TP2PRDRequester.Stop"), [&] {
        TThreadPtr<TWorkThread> thread;
        {
            std::lock_guard guard(FThreadLock);
            thread = std::move(FWorkThread);
        }
        if (thread) {
            thread->Terminate();
            thread->Wake.SetEvent();
            // On the main thread the worker's pending step still runs.
            thread->WaitFor();
        }
        TP2PNoLossChannel::Stop();
    });
}

bool TP2PRDRequester::OnMain(const char *method, const std::function<void()> &step)
{
    return RunOnMainThread([&] { Guarded(Site(method), step); });
}

void TP2PRDRequester::WorkByThread(const TWorkThread &thread)
{
    if (!FDesktop) {
        DebugOutput::WriteLine(QStringLiteral("TP2PRDRequester: no desktop to share"));
        return;
    }
    if (!OnMain("TP2PRDRequester.SendScreen", [&] {
            CaptureScreenTwice();
            SendScreen();
        }))
        return;
    auto &wake = const_cast<TWorkThread &>(thread).Wake;
    while (!thread.Terminated()) {
        wake.WaitFor(ScanInterval);
        wake.ResetEvent();
        if (thread.Terminated())
            break;
        bool resized = false;
        if (!OnMain("TP2PRDRequester.WorkByThread", [&] {
                resized = ScreenSizeChanged();
                if (resized) {
                    CaptureScreenTwice();
                    SendScreen();
                } else {
                    FBandTop = 0;
                }
            }))
            return;
        if (resized)
            continue;
        bool more = true;
        while (more && !thread.Terminated()) {
            if (!OnMain("TP2PRDRequester.ScanScreen", [&] {
                    more = FBandTop < FScreenHeight;
                    if (more) {
                        ScanScreen(thread);
                        FBandTop += Band();
                    }
                }))
                return;
        }
        if (!thread.Terminated() &&
            !OnMain("TP2PRDRequester.CaptureScreen", [&] { CaptureScreen(); }))
            return;
    }
}

bool TP2PRDRequester::ScreenSizeChanged()
{
    const QSize now = FDesktop ? FDesktop->ScreenSize() : QSize();
    // Two captures of different sizes cannot be compared: start afresh.
    return now != QSize(FScreenWidth, FScreenHeight) ||
           FPreviousScreen.size() != FCurrentScreen.size();
}

void TP2PRDRequester::CaptureScreen()
{
    if (!FCurrentScreen.isNull())
        FPreviousScreen = FCurrentScreen;
    const QImage shot = FDesktop ? FDesktop->CaptureScreen() : QImage();
    if (shot.isNull())
        throw Exception(QStringLiteral("the screen cannot be read"));
    FCurrentScreen = shot.convertToFormat(QImage::Format_RGB16);
    FScreenWidth = FCurrentScreen.width();
    FScreenHeight = FCurrentScreen.height();
}

void TP2PRDRequester::CaptureScreenTwice()
{
    CaptureScreen();
    CaptureScreen();
}

void TP2PRDRequester::SendScreen()
{
    if (FCurrentScreen.isNull() || FScreenWidth > 0xffff || FScreenHeight > 0xffff)
        throw Exception(QStringLiteral("no screen to send"));
    QByteArray message(qsizetype(P2PRD::ScreenInfoHeadSize), '\0');
    auto *p = reinterpret_cast<uint8_t *>(message.data());
    p[0] = P2PRD::CmdScreenInfo;
    P2P::WriteU16(p + 1, uint16_t(FScreenWidth));
    P2P::WriteU16(p + 3, uint16_t(FScreenHeight));
    message += P2PRD::EncodeJpeg(FCurrentScreen, P2PRD::JpegQuality);
    SendData(message);
}

void TP2PRDRequester::ScanScreen(const TWorkThread &thread)
{
    const int width = FCurrentScreen.width();
    const int end = std::min(FBandTop + Band(), FCurrentScreen.height());
    if (FPreviousScreen.size() != FCurrentScreen.size() || width <= 0)
        return;
    int left = -1, right = 0, top = -1, bottom = 0;
    for (int y = std::max(FBandTop, 0); y < end; ++y) {
        if (thread.Terminated())
            return;
        const auto *before = reinterpret_cast<const uint16_t *>(FPreviousScreen.constScanLine(y));
        const auto *now = reinterpret_cast<const uint16_t *>(FCurrentScreen.constScanLine(y));
        if (std::memcmp(before, now, size_t(width) * sizeof(uint16_t)) == 0)
            continue;
        int first = 0;
        while (before[first] == now[first])
            ++first;
        int last = width - 1;
        while (before[last] == now[last])
            --last;
        if (left < 0) {
            left = first;
            right = last + 1;
            top = y;
        } else {
            left = std::min(left, first);
            right = std::max(right, last + 1);
        }
        bottom = y + 1;
    }
    if (left < 0)
        return;
    SendBlock(FCurrentScreen.copy(left, top, right - left, bottom - top), left, top);
}

void TP2PRDRequester::SendBlock(const QImage &block, int left, int top)
{
    QByteArray message(qsizetype(P2PRD::BlockDataHeadSize), '\0');
    auto *p = reinterpret_cast<uint8_t *>(message.data());
    p[0] = P2PRD::CmdBlockData;
    P2P::WriteU32(p + 1, uint32_t(left));
    P2P::WriteU32(p + 5, uint32_t(top));
    P2P::WriteU32(p + 9, uint32_t(left + block.width()));
    P2P::WriteU32(p + 13, uint32_t(top + block.height()));
    message += P2PRD::EncodeJpeg(block, P2PRD::JpegQuality);
    SendData(message);
}

void TP2PRDRequester::OnMouseOrKeyEvent(const TRemoteDesktopInputRecord &record)
{
    Guarded(Site("TP2PRDRequester.OnMouseOrKeyEvent"), [&] {
        if (!Active()) {
            ++FIgnoredInputs;
            return;
        }
        std::lock_guard guard(FInputLock);
        FLastInput = record;
        ProcessMouseOrKeyEvent(record);
    });
}

TRemoteDesktopInputRecord TP2PRDRequester::LastInput() const
{
    std::lock_guard guard(FInputLock);
    return FLastInput;
}

void TP2PRDRequester::ProcessMouseOrKeyEvent(const TRemoteDesktopInputRecord &record)
{
    if (!FDesktop)
        return;
    using R = TRemoteDesktopInputRecord;
    switch (record.Message) {
    case R::KeyDown:
    case R::KeyUp:
        FDesktop->KeyEvent(uint8_t(record.KeyCode & 0xff), record.Message == R::KeyDown);
        break;
    case R::MouseMove:
        FDesktop->MoveCursor(record.X, record.Y);
        break;
    case R::LeftDown:
    case R::LeftUp:
        FDesktop->ButtonEvent(0, record.Message == R::LeftDown);
        break;
    case R::RightDown:
    case R::RightUp:
        FDesktop->ButtonEvent(1, record.Message == R::RightDown);
        break;
    default:
        break;
    }
}
