#pragma once
// The history's thread held busy, as a commit that takes long would: no row
// is stored and no receipt goes out until it is let go, at the latest when
// this goes (so a failed step never leaves it held).

#include "VTCore_USERDB.h"

#include <atomic>
#include <future>
#include <memory>

class THeldHistory
{
public:
    explicit THeldHistory(TUSERDBManager &history)
    {
        history.PrepareEngine([holding = FHolding, released = FReleased] {
            *holding = true;
            released.wait();
        });
    }
    ~THeldHistory() { Release(); }
    THeldHistory(const THeldHistory &) = delete;
    THeldHistory &operator=(const THeldHistory &) = delete;

    bool Holding() const { return *FHolding; }
    void Release()
    {
        if (!FDone) {
            FDone = true;
            FRelease.set_value();
        }
    }

private:
    std::shared_ptr<std::atomic<bool>> FHolding = std::make_shared<std::atomic<bool>>(false);
    std::promise<void> FRelease;
    std::shared_future<void> FReleased = FRelease.get_future().share();
    bool FDone = false;
};
