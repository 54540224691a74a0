// Throughput of the job queue with empty jobs, and the price of one fiber switch.

#include "qvCommon/Fiber.h"
#include "qvCommon/JobQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kBatch = 4096;

// The producing thread adds a batch and waits without helping, so the figure is the
// workers' alone.
void BM_EmptyJobs(benchmark::State& state) {
    qv::convertThreadToFiber();
    const auto workers = static_cast<size_t>(state.range(0));
    qv::JobQueue queue("Bench", std::vector<uint64_t>(workers, ~uint64_t{0}));
    std::atomic<int> counter{0};
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) queue.addJob(&counter, [](qv::JobContext*) {});
        while (counter.load() > 0) std::this_thread::yield();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_EmptyJobs)->Arg(1)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// The producing thread helps through JobQueue::waitForCounter, as a main thread does.
void BM_EmptyJobsWaitingThreadHelps(benchmark::State& state) {
    qv::convertThreadToFiber();
    const auto workers = static_cast<size_t>(state.range(0));
    qv::JobQueue queue("Bench", std::vector<uint64_t>(workers, ~uint64_t{0}));
    std::atomic<int> counter{0};
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) queue.addJob(&counter, [](qv::JobContext*) {});
        queue.waitForCounter(&counter);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_EmptyJobsWaitingThreadHelps)->Arg(0)->Arg(1)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// One round trip: resumeFiber into the fiber and switchToFiber back out, two switches.
void BM_FiberRoundTrip(benchmark::State& state) {
    qv::convertThreadToFiber();
    qv::Fiber fiber("bench", [](qv::Fiber* self, uint64_t value) {
        for (;;) value = qv::switchToFiber(self, value + 1);
    });
    uint64_t value = 0;
    for (auto _ : state) {
        value = qv::resumeFiber(&fiber, value);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FiberRoundTrip);

void BM_QueueConstruction(benchmark::State& state) {
    for (auto _ : state) {
        auto queue = std::make_unique<qv::JobQueue>("Bench", std::vector<uint64_t>{});
        benchmark::DoNotOptimize(queue.get());
    }
}
BENCHMARK(BM_QueueConstruction)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
