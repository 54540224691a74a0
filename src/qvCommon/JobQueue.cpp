#include "qvCommon/JobQueue.h"

#include "qvCommon/CpuPause.h"
#include "qvCommon/Fiber.h"
#include "qvCommon/StringUtils.h"
#include "qvCommonMinimal/CrashGuard.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/ThreadName.h"

#include <charconv>
#include <chrono>
#include <iterator>
#include <string_view>
#include <utility>

namespace qv {

namespace {

// What a fiber hands back besides 0 (finished) and a counter's address (parked).
constexpr uint64_t kYieldMarker = ~uint64_t{0};

constexpr auto kIdleSpin = std::chrono::nanoseconds(1000);
// The Windows wait rounds its 1 µs time-out up to the timer's millisecond.
constexpr auto kIdleWait = std::chrono::milliseconds(1);

}  // namespace

void JobContext::waitForCounter(std::atomic<int>* counter) {
    switchToFiber(fiber, reinterpret_cast<uint64_t>(counter));
}

JobQueue::JobQueue(std::string name, const std::vector<uint64_t>& workerMasks)
    : name_(std::move(name)), jobs_(kMaxJobs), ready_(kMaxJobs, nullptr) {
    // Highest index on top, so that it is taken first.
    freeJobs_.reserve(kMaxJobs);
    for (Job& job : jobs_) freeJobs_.push_back(&job);
    freeJobCount_.store(kMaxJobs);

    const FiberEntry entry = [this](Fiber* fiber, uint64_t value) { fiberMain(fiber, value); };
    constexpr std::string_view kFiberPrefix = "JobQueue Fiber ";
    char fiberName[32];
    kFiberPrefix.copy(fiberName, kFiberPrefix.size());
    for (int i = 0; i < kMaxFibers; ++i) {
        char* end = std::to_chars(fiberName + kFiberPrefix.size(), std::end(fiberName), i).ptr;
        fibers_.emplace_back(std::string(fiberName, end), entry);
    }
    freeFibers_.reserve(kMaxFibers);
    for (Fiber& fiber : fibers_) freeFibers_.push_back(&fiber);

    startWorkers(workerMasks);
}

JobQueue::~JobQueue() { stopWorkers(); }

void JobQueue::lock() {
    int spins = 0;
    while (lock_.exchange(1, std::memory_order_acquire) != 0) {
        // Wait on a plain read, so waiters do not pull the line from the holder.
        while (lock_.load(std::memory_order_relaxed) != 0) {
            cpuPause();
            // A holder that lost its processor would otherwise be spun against for a whole slice.
            if (++spins == 64) {
                spins = 0;
                std::this_thread::yield();
            }
        }
    }
}

void JobQueue::unlock() { lock_.exchange(0, std::memory_order_release); }

void JobQueue::appendReady(Job* job) {
    ready_[tail_] = job;
    tail_ = (tail_ + 1) % kMaxJobs;
    ++count_;
    readyHint_.store(count_);
}

JobQueue::Job* JobQueue::takeReady() {
    Job* job = ready_[head_];
    ready_[head_] = nullptr;
    head_ = (head_ + 1) % kMaxJobs;
    --count_;
    readyHint_.store(count_);
    return job;
}

void JobQueue::addJob(std::atomic<int>* counter, JobTask task) {
    // Raised first, so no thread can see the job finish before it is counted.
    counter->fetch_add(1);
    lock();
    if (freeJobs_.empty()) {
        unlock();
        // Nothing was queued, so nothing would ever lower it again.
        counter->fetch_sub(1);
        throw JobException("Ran out of jobs");
    }
    Job* job = freeJobs_.back();
    freeJobs_.pop_back();
    freeJobCount_.store(static_cast<int>(freeJobs_.size()), std::memory_order_relaxed);
    job->queue = this;
    job->task = std::move(task);
    job->counter = counter;
    job->waitTarget = nullptr;
    job->fiber = nullptr;
    appendReady(job);
    unlock();
    jobsAdded_.fetch_add(1);
    wakeIdleWorker();
}

void JobQueue::wakeIdleWorker() {
    // Waking a thread costs far more than an empty job; a worker that is awake anyway
    // will see the job. Paired with the check a worker makes before it sleeps; a call
    // that still slips past is covered by the sleep's time-out.
    if (searchingWorkers_.load() == 0) idleCondition_.notify_one();
}

bool JobQueue::runNextJob() { return runNext(false); }

bool JobQueue::runNext(bool byWorker) {
    // Idle workers and waiters look here first instead of contending for the lock.
    if (readyHint_.load(std::memory_order_relaxed) == 0) return false;
    lock();
    const int32_t examined = count_;
    Job* chosen = nullptr;
    for (int32_t i = 0; i < examined && chosen == nullptr; ++i) {
        Job* job = takeReady();
        if (job->waitTarget == nullptr) {
            if (job->fiber == nullptr) {
                if (freeFibers_.empty()) {
                    // Kept queued; behind the others, so that the jobs holding the fibers
                    // still get their turn.
                    appendReady(job);
                    unlock();
                    throw JobException("Ran out of fibers");
                }
                job->fiber = freeFibers_.back();
                freeFibers_.pop_back();
            }
            chosen = job;
        } else if (job->waitTarget->load() == 0) {
            // The counter is the caller's and often a local that goes once the job resumes:
            // a later yield must not read it again.
            job->waitTarget = nullptr;
            chosen = job;
        } else {
            appendReady(job);
        }
    }
    const bool moreReady = count_ > 0;
    unlock();
    if (chosen == nullptr) return false;

    if (byWorker) {
        // This worker stops looking; if work is left and nobody else looks, call one.
        if (searchingWorkers_.fetch_sub(1) == 1 && moreReady) idleCondition_.notify_one();
    }
    struct SearchAgain {
        JobQueue* queue;
        bool byWorker;
        ~SearchAgain() {
            if (byWorker) queue->searchingWorkers_.fetch_add(1);
        }
    } searchAgain{this, byWorker};

    uint64_t result = 0;
    try {
        result = resumeFiber(chosen->fiber, reinterpret_cast<uint64_t>(chosen));
    } catch (const JobException&) {
        // No stack for a new fiber: the job was not started and goes back as it was.
        lock();
        freeFibers_.push_back(chosen->fiber);
        chosen->fiber = nullptr;
        appendReady(chosen);
        unlock();
        throw;
    }

    if (result == 0) {
        finishJob(chosen);
    } else {
        lock();
        if (result != kYieldMarker) chosen->waitTarget = reinterpret_cast<std::atomic<int>*>(result);
        appendReady(chosen);
        unlock();
    }
    return true;
}

void JobQueue::finishJob(Job* job) {
    // Nobody else touches a running job's record. The captured state goes before the
    // counter drops, and outside the lock, since its destructors may take a while.
    job->task = nullptr;
    lock();
    job->counter->fetch_sub(1);
    freeFibers_.push_back(job->fiber);
    job->fiber = nullptr;
    job->waitTarget = nullptr;
    job->counter = nullptr;
    freeJobs_.push_back(job);
    freeJobCount_.store(static_cast<int>(freeJobs_.size()), std::memory_order_relaxed);
    unlock();
}

void JobQueue::fiberMain(Fiber* fiber, uint64_t value) {
    for (;;) {
        Job* job = reinterpret_cast<Job*>(value);
        JobContext context{job->queue, fiber};
        job->task(&context);
        value = switchToFiber(fiber, 0);
    }
}

void JobQueue::waitForCounter(std::atomic<int>* counter) {
    while (counter->load() > 0) {
        if (!runNextJob()) cpuPause();
    }
}

void JobQueue::yieldJob(JobContext* context) { switchToFiber(context->fiber, kYieldMarker); }

int JobQueue::freeJobCount() const { return freeJobCount_.load(std::memory_order_relaxed); }

void JobQueue::startWorkers(const std::vector<uint64_t>& workerMasks) {
    workers_.reserve(workerMasks.size());
    // The names are held here, not on the workers' stacks: a worker spends its life on fibers,
    // and a leak checker scans only the stack a thread is running on.
    workerNames_.clear();
    for (size_t i = 0; i < workerMasks.size(); ++i) workerNames_.push_back(name_ + " Worker " + std::to_string(i));
    try {
        for (size_t i = 0; i < workerMasks.size(); ++i) {
            workers_.emplace_back(&JobQueue::workerMain, this, workerNames_[i].c_str(), workerMasks[i]);
        }
    } catch (...) {
        // A running thread left unjoined would end the process; stop the ones that started.
        stopWorkers();
        throw;
    }
}

void JobQueue::stopWorkers() {
    stopRequested_.store(true);
    idleCondition_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    stopRequested_.store(false);
}

void JobQueue::addWorkers(const std::vector<uint64_t>& workerMasks) {
    stopWorkers();
    startWorkers(workerMasks);
}

void JobQueue::workerMain(const char* threadName, uint64_t mask) {
    ThreadCrashGuard crashGuard;
    setThreadName(threadName);
    setThreadAffinity(mask);
    convertThreadToFiber();

    searchingWorkers_.fetch_add(1);
    auto lastJob = std::chrono::steady_clock::now();
    while (!stopRequested_.load()) {
        const uint32_t addedBefore = jobsAdded_.load();
        bool ran = false;
        bool outOfFibers = false;
        try {
            ran = runNext(true);
            if (ran) runNext(true);
        } catch (const JobException&) {
            // Already logged when made. The job stays queued; give the fiber holders time.
            outOfFibers = true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (ran) {
            lastJob = now;
        } else if (outOfFibers || now - lastJob >= kIdleSpin) {
            searchingWorkers_.fetch_sub(1);
            // A job added since this pass looked may have skipped the wake-up call.
            if (outOfFibers || jobsAdded_.load() == addedBefore) {
                std::unique_lock idle(idleMutex_);
                idleCondition_.wait_for(idle, kIdleWait);
            }
            searchingWorkers_.fetch_add(1);
        }
    }
    searchingWorkers_.fetch_sub(1);
}

}  // namespace qv
