#pragma once
// The record a job runs on, and the two switches that carry a 64-bit value into and out
// of it. A fiber stopped in switchToFiber may be resumed from any thread, or deleted
// without unwinding its stack.

#include "platform/FiberStack.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qv {

class Fiber;
using FiberEntry = std::function<void(Fiber*, uint64_t)>;

class Fiber {
public:
    // The stack and context are made by the first resumeFiber.
    Fiber(std::string name, FiberEntry entry);
    // Must not be running on any thread. A stopped fiber goes with its stack, unwound or not.
    ~Fiber();

    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;

    const std::string& name() const { return name_; }
    // Whether the first resume made its stack.
    bool started() const { return handle_ != nullptr; }

private:
    friend uint64_t resumeFiber(Fiber* fiber, uint64_t value);
    friend uint64_t switchToFiber(Fiber* fiber, uint64_t value);
    friend void fiberStart(Fiber* fiber);
    friend struct FiberSwitch;  // the switch code beside these functions

    void* handle_ = nullptr;        // the fiber's own suspended context
    void* returnFiber_ = nullptr;   // the context that last resumed it; switchToFiber goes there
    std::string name_;
    uint64_t resumeValue_ = 0;      // handed in by the latest resumeFiber
    uint64_t yieldValue_ = 0;       // handed out by the latest switchToFiber
    FiberEntry entry_;
    platform::FiberStack stack_;
    // Stack bounds of the resuming side and the fiber's saved fake stack, for the
    // address sanitizer's bookkeeping of switches.
    const void* returnStackBottom_ = nullptr;
    size_t returnStackSize_ = 0;
    void* fakeStack_ = nullptr;
    // The thread sanitizer's records of this fiber and of the context that resumed it.
    void* raceFiber_ = nullptr;
    void* returnRaceFiber_ = nullptr;
};

// Runs the fiber until it calls switchToFiber; returns the value it handed out. The
// first call makes the fiber's stack and passes the value to its entry function.
// Throws JobException when no stack can be made; the fiber stays unstarted then.
uint64_t resumeFiber(Fiber* fiber, uint64_t value);

// On the running fiber only: goes back to whoever resumed it; returns the value of the
// next resumeFiber, which may come from another thread.
uint64_t switchToFiber(Fiber* fiber, uint64_t value);

// Runs the entry function. An exception that escapes it is logged at critical level and
// ends the process: none may cross a switch.
void fiberStart(Fiber* fiber);

// Marks the calling thread as able to resume fibers. Any thread can already do so here;
// the call is kept so that every thread that runs jobs says so.
void convertThreadToFiber();
bool isThreadConvertedToFiber();

// The fiber running on the calling thread, or null on the thread's own stack.
Fiber* getCurrentFiber();

// Per-thread hooks around the conversion; nothing to do on this platform.
void initFiberPlatform();
void shutdownFiberPlatform();

}  // namespace qv
