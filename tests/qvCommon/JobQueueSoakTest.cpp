// Many workers, many jobs: sub-jobs, parking, yielding and the queue's capacity.

#include "qvCommon/JobQueue.h"

#include "platform/FiberStack.h"
#include "qvCommon/Fiber.h"
#include "qvCommonMinimal/Exceptions.h"

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace qv {
namespace {

const std::vector<uint64_t> kFourWorkers(4, ~uint64_t{0});

int maxMapCount() {
    std::ifstream file("/proc/sys/vm/max_map_count");
    int value = 65530;
    file >> value;
    return value;
}

TEST(JobQueueSoakTest, SubJobsParkingAndYieldingAcrossThreads) {
    convertThreadToFiber();
    JobQueue queue("Soak", kFourWorkers);

    // One sub-job each keeps the jobs in flight below the queue's capacity.
    constexpr int kJobs = 10000;
    std::atomic<int> root{0};
    std::atomic<int> subJobsDone{0};
    std::atomic<int> resumedEarly{0};
    std::atomic<int> movedThread{0};
    std::atomic<int> parentsDone{0};
    for (int i = 0; i < kJobs; ++i) {
        queue.addJob(&root, [&](JobContext* job) {
            std::atomic<int> subJobs{0};
            job->queue->addJob(&subJobs, [&subJobsDone](JobContext* sub) {
                JobQueue::yieldJob(sub);
                ++subJobsDone;
            });
            // gettid is a real call each time; the thread's own id could be cached.
            const pid_t before = gettid();
            job->waitForCounter(&subJobs);
            if (subJobs.load() != 0) ++resumedEarly;
            JobQueue::yieldJob(job);
            if (gettid() != before) ++movedThread;
            ++parentsDone;
        });
    }
    queue.waitForCounter(&root);

    EXPECT_EQ(root.load(), 0);
    EXPECT_EQ(parentsDone.load(), kJobs);
    EXPECT_EQ(subJobsDone.load(), kJobs);
    EXPECT_EQ(resumedEarly.load(), 0);
    EXPECT_GT(movedThread.load(), 0);
    EXPECT_EQ(queue.freeJobCount(), JobQueue::kMaxJobs);
}

// Every record in flight, each job started and parked on its own fiber and stack.
TEST(JobQueueSoakTest, FullQueueRefusesTheNextJobAndThenDrains) {
    convertThreadToFiber();
    JobQueue queue("Full", {});
    std::atomic<int> gate{1};
    std::atomic<int> counter{0};
    std::atomic<int> ran{0};
    for (int i = 0; i < JobQueue::kMaxJobs; ++i) {
        queue.addJob(&counter, [&](JobContext* job) {
            job->waitForCounter(&gate);
            ++ran;
        });
    }
    for (int i = 0; i < JobQueue::kMaxJobs; ++i) ASSERT_TRUE(queue.runNextJob());
    EXPECT_FALSE(queue.runNextJob());
    EXPECT_EQ(queue.freeJobCount(), 0);
    EXPECT_LT(platform::countMemoryMappings(), maxMapCount() - 8192);

    std::atomic<int> other{0};
    try {
        queue.addJob(&other, [&](JobContext*) { ++ran; });
        ADD_FAILURE() << "the job beyond capacity was accepted";
    } catch (const JobException& e) {
        EXPECT_STREQ(e.what(), "Ran out of jobs");
    }
    EXPECT_EQ(other.load(), 0);  // not left raised: a wait on it ends at once
    queue.waitForCounter(&other);
    EXPECT_EQ(counter.load(), JobQueue::kMaxJobs);

    gate = 0;
    queue.addWorkers(kFourWorkers);
    queue.waitForCounter(&counter);
    EXPECT_EQ(ran.load(), JobQueue::kMaxJobs);
    EXPECT_EQ(queue.freeJobCount(), JobQueue::kMaxJobs);
}

}  // namespace
}  // namespace qv
