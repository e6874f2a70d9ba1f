#pragma once
// The one-shot steps of a file-transfer session (peer-to-peer set-up,
// offline upload and download), each on a thread of its own.

#include "VTThread.h"

#include <chrono>
#include <functional>
#include <memory>

class TFileTransStep : public TThread
{
public:
    TFileTransStep(const TMaking &making, std::function<void(TFileTransStep &)> body)
        : TThread(making), FBody(std::move(body))
    {
    }
    // Waits up to span or until told to stop; false once told to stop.
    bool Pause(std::chrono::milliseconds span) { return SleepFor(span); }

protected:
    void Execute() override { FBody(*this); }

private:
    std::function<void(TFileTransStep &)> FBody;
};

// Tells the step to stop, waits for its end and frees it.
inline void StopThread(TThreadPtr<TFileTransStep> &thread)
{
    if (!thread)
        return;
    thread->Terminate();
    thread->WaitFor();
    thread.reset();
}
