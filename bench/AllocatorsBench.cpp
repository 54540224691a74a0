// Allocate-and-free round trips of the three allocators, single-threaded and, for the
// lock-free pool, from several threads at once.

#include "qvCommon/BuddyAllocator.h"
#include "qvCommon/PoolAllocator.h"
#include "qvCommon/StackAllocator.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void BM_BuddyAllocateFree(benchmark::State& state) {
    qv::BuddyAllocator buddy(0, uint64_t{256} << 20, 256);
    const auto size = static_cast<uint64_t>(state.range(0));
    for (auto _ : state) {
        const uint64_t address = buddy.allocate(size);
        benchmark::DoNotOptimize(address);
        buddy.free(address);
    }
}
BENCHMARK(BM_BuddyAllocateFree)->Arg(256)->Arg(64 << 10);

// Shared by the benchmark's threads; every iteration gives back what it took.
qv::PoolAllocator& sharedPool() {
    static qv::PoolAllocator pool(0, {{64, 4096}, {1024, 1024}});
    return pool;
}

void BM_PoolAllocateFree(benchmark::State& state) {
    qv::PoolAllocator& pool = sharedPool();
    for (auto _ : state) {
        const uint64_t address = pool.allocate(64);
        benchmark::DoNotOptimize(address);
        pool.free(address);
    }
}
BENCHMARK(BM_PoolAllocateFree)->Threads(1)->Threads(4);

void BM_StackAllocate(benchmark::State& state) {
    qv::StackAllocator stack(0, uint64_t{1} << 40);
    for (auto _ : state) benchmark::DoNotOptimize(stack.allocate(16));
}
BENCHMARK(BM_StackAllocate);

}  // namespace

BENCHMARK_MAIN();
