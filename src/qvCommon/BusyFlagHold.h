#pragma once
// A per-path busy flag held by a job: one job of a path works at a time, and the others
// yield until it is free rather than block their loading worker.

#include "qvCommon/JobQueue.h"

#include <atomic>
#include <cstdint>

namespace qv {

class BusyFlagHold {
public:
    BusyFlagHold(JobContext* job, std::atomic<int32_t>& flag) : flag_(flag) {
        while (flag_.exchange(1) != 0) JobQueue::yieldJob(job);
    }
    ~BusyFlagHold() { flag_.store(0); }

    BusyFlagHold(const BusyFlagHold&) = delete;
    BusyFlagHold& operator=(const BusyFlagHold&) = delete;

private:
    std::atomic<int32_t>& flag_;
};

}  // namespace qv
