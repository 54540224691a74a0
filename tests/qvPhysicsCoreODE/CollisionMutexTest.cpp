#include "qvPhysicsCoreODE/CollisionMutex.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace qv {
namespace {

TEST(CollisionMutexTest, HolderMayLockAgainAndOthersWaitForTheOutermostUnlock) {
    CollisionMutex mutex;
    std::unique_lock outer(mutex);
    {
        std::unique_lock inner(mutex);  // a space operation under a held lock
        EXPECT_TRUE(mutex.try_lock());
        mutex.unlock();
    }
    bool takenElsewhere = true;
    std::thread([&] { takenElsewhere = mutex.try_lock(); }).join();
    EXPECT_FALSE(takenElsewhere);

    outer.unlock();
    std::thread([&] {
        takenElsewhere = mutex.try_lock();
        if (takenElsewhere) mutex.unlock();
    }).join();
    EXPECT_TRUE(takenElsewhere);
}

TEST(CollisionMutexTest, EightThreadsNeverOverlapInside) {
    CollisionMutex mutex;
    int inside = 0;
    int overlaps = 0;
    long total = 0;  // plain: only ever written under the lock
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                std::lock_guard outer(mutex);
                std::lock_guard inner(mutex);
                overlaps += ++inside != 1 ? 1 : 0;
                ++total;
                --inside;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(total, 8L * 20000);
}

}  // namespace
}  // namespace qv
