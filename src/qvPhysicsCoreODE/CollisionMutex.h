#pragma once
// The recursive lock behind IPhysicsCore::collisionLock. What it guards is short (one ray
// cast, one geom into or out of a space), and car jobs on every worker cast rays at once: a
// waiter spins, then yields, rather than sleeping in the kernel, whose round trip costs
// many times the section it waits for.

#include "qvCommon/CpuPause.h"

#include <atomic>
#include <thread>

namespace qv {

class CollisionMutex {
public:
    void lock() {
        const std::thread::id self = std::this_thread::get_id();
        // Only this thread ever stores its own id, so seeing it means this thread holds it.
        if (owner.load(std::memory_order_relaxed) == self) {
            ++depth;
            return;
        }
        int spins = 0;
        while (!tryTake(self)) {
            if (++spins < kSpinsBeforeYield) {
                cpuPause();
            } else {
                spins = 0;
                std::this_thread::yield();
            }
        }
        depth = 1;
    }

    bool try_lock() {
        const std::thread::id self = std::this_thread::get_id();
        if (owner.load(std::memory_order_relaxed) == self) {
            ++depth;
            return true;
        }
        if (!tryTake(self)) return false;
        depth = 1;
        return true;
    }

    void unlock() {
        if (--depth == 0) owner.store(std::thread::id(), std::memory_order_release);
    }

private:
    static constexpr int kSpinsBeforeYield = 128;

    bool tryTake(std::thread::id self) {
        std::thread::id free;
        // Read first, so waiters do not pull the line from the holder.
        return owner.load(std::memory_order_relaxed) == free &&
               owner.compare_exchange_weak(free, self, std::memory_order_acquire, std::memory_order_relaxed);
    }

    std::atomic<std::thread::id> owner{};
    int depth = 0;  // written only by the holder
};

}  // namespace qv
