#pragma once
// A named pool of worker threads running short jobs on fibers. A job may park until a
// counter reaches zero, or yield to let others run, and resumes on whichever thread
// picks it up next. Capacity is fixed: nothing is allocated per job.
//
// Task code must not rely on its thread, or on thread-local storage, across a wait or a
// yield, and must never wait or yield inside a catch block (the runtime keeps the
// exception being handled per thread). An exception that leaves a task is logged at
// critical level and ends the process.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv {

class Fiber;
class JobQueue;

// Handed to every task; valid only during that call.
struct JobContext {
    JobQueue* queue = nullptr;  // the queue running the job; sub-jobs go here
    Fiber* fiber = nullptr;     // the fiber running the job

    // Parks the job until the counter reads 0. Always parks once, even on a zero counter.
    void waitForCounter(std::atomic<int>* counter);
};

using JobTask = std::function<void(JobContext*)>;

class JobQueue {
public:
    static constexpr int kMaxJobs = 24576;    // jobs in flight: queued, running or parked
    static constexpr int kMaxFibers = 24576;  // fibers of started, unfinished jobs

    // Starts one worker per mask, named "<name> Worker <i>".
    JobQueue(std::string name, const std::vector<uint64_t>& workerMasks);
    // Stops the workers; jobs still queued or parked are dropped without running.
    ~JobQueue();

    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // Increments the counter and queues the task. Any thread, also from inside jobs.
    // Throws JobException "Ran out of jobs" when all records are in flight; the counter
    // is left as it was and nothing is queued.
    void addJob(std::atomic<int>* counter, JobTask task);

    // Starts or resumes one runnable job on the calling thread until it finishes or stops
    // again; false when nothing was runnable. The thread must have called
    // convertThreadToFiber. Throws JobException "Ran out of fibers"
    // when a job could start but every fiber is held; that job stays queued.
    bool runNextJob();

    // For a thread that is not running a job: runs ready jobs here until the counter
    // reads 0 or less. Never sleeps.
    void waitForCounter(std::atomic<int>* counter);

    // Puts the running job at the back of the ring; returns when a thread resumes it.
    static void yieldJob(JobContext* context);

    // Replaces the whole worker set by one worker per mask, numbered from 0 again.
    // Queued jobs stay queued meanwhile.
    void addWorkers(const std::vector<uint64_t>& workerMasks);
    // Stops and joins all workers; the queue stays usable.
    void stopWorkers();

    // Free job records, read without the lock: a hint only.
    int freeJobCount() const;

    const std::string& name() const { return name_; }
    size_t workerCount() const { return workers_.size(); }

private:
    struct Job {
        JobQueue* queue = nullptr;
        JobTask task;
        std::atomic<int>* counter = nullptr;     // raised by addJob, lowered when the task returns
        std::atomic<int>* waitTarget = nullptr;  // the counter a parked job waits on; null once resumed
        Fiber* fiber = nullptr;                  // null until first started
    };

    bool runNext(bool byWorker);
    void wakeIdleWorker();
    void startWorkers(const std::vector<uint64_t>& workerMasks);
    void workerMain(const char* threadName, uint64_t mask);
    void fiberMain(Fiber* fiber, uint64_t value);

    // Bookkeeping only; never held while a task runs or across a switch.
    void lock();
    void unlock();
    void appendReady(Job* job);  // at tail; the lock is held
    Job* takeReady();            // from head; the lock is held
    void finishJob(Job* job);

    std::string name_;
    alignas(64) std::atomic<int> lock_{0};
    alignas(64) std::atomic<bool> stopRequested_{false};
    std::mutex idleMutex_;
    std::condition_variable idleCondition_;

    std::vector<Job> jobs_;
    std::vector<Job*> freeJobs_;
    std::atomic<int> freeJobCount_{0};
    std::deque<Fiber> fibers_;  // grown only at construction: addresses stay put
    std::vector<Fiber*> freeFibers_;

    std::vector<Job*> ready_;
    int32_t head_ = 0;
    int32_t tail_ = 0;
    int32_t count_ = 0;
    alignas(64) std::atomic<int32_t> readyHint_{0};  // count_, for threads that look without the lock
    // Workers awake and looking for a job. While one is, a new job needs no wake-up call:
    // that worker takes it and wakes the next one if more are waiting.
    alignas(64) std::atomic<int> searchingWorkers_{0};
    std::atomic<uint32_t> jobsAdded_{0};  // lets a worker about to sleep see a job it missed

    std::vector<std::thread> workers_;
    std::vector<std::string> workerNames_;  // one per worker, for as long as it runs
};

}  // namespace qv
