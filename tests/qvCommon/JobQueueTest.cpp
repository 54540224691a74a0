#include "qvCommon/JobQueue.h"

#include "qvCommon/Fiber.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/Log.h"
#include "qvCommonMinimal/ThreadName.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qv {
namespace {

constexpr uint64_t kAnyProcessor = ~uint64_t{0};

// A queue without workers: jobs run only when the test thread asks, so order is exact.
class JobQueueTest : public ::testing::Test {
protected:
    JobQueueTest() { convertThreadToFiber(); }

    // Appends to the trace from any job.
    auto note(std::string text) {
        return [this, text = std::move(text)](JobContext*) { trace.push_back(text); };
    }

    JobQueue queue{"Test", {}};
    std::vector<std::string> trace;
};

TEST_F(JobQueueTest, WaitOnAZeroCounterRunsNothing) {
    std::atomic<int> idle{0};
    std::atomic<int> pending{0};
    queue.addJob(&pending, note("ran"));
    queue.waitForCounter(&idle);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(pending.load(), 1);
}

// Each task's captured state records the counter when it is destroyed.
struct Witness {
    std::atomic<int>* counter;
    std::vector<int>* countsAtDestruction;
    ~Witness() { countsAtDestruction->push_back(counter->load()); }
};

TEST_F(JobQueueTest, CounterDropsOnlyAfterTheTaskAndItsStateAreGone) {
    std::atomic<int> counter{0};
    std::vector<int> countsAtDestruction;
    int ran = 0;
    for (int i = 0; i < 10; ++i) {
        auto witness = std::make_shared<Witness>(&counter, &countsAtDestruction);
        queue.addJob(&counter, [witness, &ran](JobContext*) { ++ran; });
    }
    EXPECT_EQ(counter.load(), 10);
    EXPECT_EQ(queue.freeJobCount(), JobQueue::kMaxJobs - 10);

    queue.waitForCounter(&counter);
    EXPECT_EQ(counter.load(), 0);
    EXPECT_EQ(ran, 10);
    EXPECT_EQ(countsAtDestruction, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(queue.freeJobCount(), JobQueue::kMaxJobs);
}

TEST_F(JobQueueTest, YieldedJobGoesBehindTheJobsAheadOfIt) {
    std::atomic<int> counter{0};
    queue.addJob(&counter, [this](JobContext* job) {
        trace.push_back("A starts");
        JobQueue::yieldJob(job);
        trace.push_back("A resumes");
    });
    queue.addJob(&counter, note("B"));
    queue.addJob(&counter, note("C"));
    queue.waitForCounter(&counter);
    EXPECT_EQ(trace, (std::vector<std::string>{"A starts", "B", "C", "A resumes"}));
}

TEST_F(JobQueueTest, ParentParksUntilItsSubJobsAreDone) {
    std::atomic<int> counter{0};
    int childrenLeftWhenResumed = -1;
    queue.addJob(&counter, [&](JobContext* job) {
        std::atomic<int> children{0};
        job->queue->addJob(&children, note("child 1"));
        job->queue->addJob(&children, note("child 2"));
        trace.push_back("parent parks");
        job->waitForCounter(&children);
        childrenLeftWhenResumed = children.load();
        trace.push_back("parent resumes");
    });
    queue.addJob(&counter, note("sibling"));
    queue.waitForCounter(&counter);
    EXPECT_EQ(trace, (std::vector<std::string>{"parent parks", "sibling", "child 1", "child 2", "parent resumes"}));
    EXPECT_EQ(childrenLeftWhenResumed, 0);
}

// Once resumed, a job no longer looks at the counter it waited on: that counter is often a
// local of the task that has gone by the time the job next yields. The test holds the gate by
// hand and raises it again after the resume, as reused memory might.
TEST_F(JobQueueTest, AResumedJobForgetsTheCounterItWaitedOn) {
    std::atomic<int> gate{1};
    std::atomic<int> counter{0};
    queue.addJob(&counter, [&](JobContext* job) {
        trace.push_back("parks");
        job->waitForCounter(&gate);
        trace.push_back("resumed");
        JobQueue::yieldJob(job);
        trace.push_back("after yield");
    });

    EXPECT_TRUE(queue.runNextJob());   // starts and parks
    EXPECT_FALSE(queue.runNextJob());  // gate still closed
    gate = 0;
    EXPECT_TRUE(queue.runNextJob());   // resumes, then yields
    gate = 1;
    EXPECT_TRUE(queue.runNextJob());   // a yielded job goes on at its turn, whatever the old gate reads
    EXPECT_EQ(counter.load(), 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"parks", "resumed", "after yield"}));
}

// The same with a counter that really goes out of scope; the sanitizer build reports a read of it.
TEST_F(JobQueueTest, AJobYieldsAfterItsWaitedOnCounterHasGone) {
    std::atomic<int> counter{0};
    queue.addJob(&counter, [&](JobContext* job) {
        {
            std::atomic<int> children{0};
            job->queue->addJob(&children, note("child"));
            job->waitForCounter(&children);
        }
        JobQueue::yieldJob(job);
        trace.push_back("parent done");
    });
    queue.waitForCounter(&counter);
    EXPECT_EQ(trace, (std::vector<std::string>{"child", "parent done"}));
}

TEST_F(JobQueueTest, JobWaitingOnAZeroCounterStillParksOnce) {
    std::atomic<int> zero{0};
    std::atomic<int> counter{0};
    queue.addJob(&counter, [&](JobContext* job) {
        trace.push_back("waits");
        job->waitForCounter(&zero);
        trace.push_back("goes on");
    });
    queue.addJob(&counter, note("other"));
    queue.waitForCounter(&counter);
    EXPECT_EQ(trace, (std::vector<std::string>{"waits", "other", "goes on"}));
}

TEST(JobQueueLifetimeTest, DestroyingTheQueueDropsQueuedAndParkedJobs) {
    convertThreadToFiber();
    auto state = std::make_shared<int>(0);
    bool unwound = false;
    struct SetOnDestruction {
        bool* flag;
        ~SetOnDestruction() { *flag = true; }
    };
    std::atomic<int> gate{1};
    std::atomic<int> counter{0};
    {
        JobQueue queue("Dropped", {});
        queue.addJob(&counter, [state, &gate, &unwound](JobContext* job) {
            SetOnDestruction local{&unwound};
            job->waitForCounter(&gate);
            ++*state;
        });
        EXPECT_TRUE(queue.runNextJob());  // parked on its own fiber
        queue.addJob(&counter, [state](JobContext*) { ++*state; });
    }
    EXPECT_EQ(*state, 0);
    EXPECT_FALSE(unwound);
    EXPECT_EQ(state.use_count(), 1);  // both tasks were destroyed, not run
    EXPECT_EQ(counter.load(), 2);     // and never counted down
}

TEST(JobQueueWorkersTest, AddWorkersReplacesTheSetAndRunsWhatWasQueued) {
    std::mutex namesMutex;
    std::set<std::string> names;
    std::atomic<int> arrived{0};
    std::atomic<int> counter{0};

    JobQueue queue("Swap", {});
    EXPECT_EQ(queue.workerCount(), 0u);
    // Each job holds its thread until both have arrived, so each worker takes one.
    for (int i = 0; i < 2; ++i) {
        queue.addJob(&counter, [&](JobContext*) {
            {
                std::lock_guard lock(namesMutex);
                names.insert(getThreadName());
            }
            ++arrived;
            while (arrived.load() < 2) std::this_thread::yield();
        });
    }
    queue.addWorkers({kAnyProcessor, kAnyProcessor});
    EXPECT_EQ(queue.workerCount(), 2u);
    while (counter.load() > 0) std::this_thread::yield();
    EXPECT_EQ(names, (std::set<std::string>{"Swap Worker 0", "Swap Worker 1"}));

    queue.addWorkers({kAnyProcessor});
    EXPECT_EQ(queue.workerCount(), 1u);
    queue.stopWorkers();
    EXPECT_EQ(queue.workerCount(), 0u);
}

TEST(JobQueueDeathTest, ExceptionLeavingATaskIsReportedAndEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            static int owner;
            addLogListener(&owner, [](const LogEvent& event) { std::fputs(event.text.c_str(), stderr); });
            convertThreadToFiber();
            JobQueue queue("Throwing", {});
            std::atomic<int> counter{0};
            queue.addJob(&counter, [](JobContext*) { throw std::runtime_error("task failed"); });
            queue.waitForCounter(&counter);
        },
        "critical.*Unhandled exception on JobQueue Fiber 24575: task failed");
}

}  // namespace
}  // namespace qv
