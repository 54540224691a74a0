// Messages per second through the queue channel and the thread-safe channel.

#include "qvCommon/CommunicationChannelQueue.h"
#include "qvCommon/MessageExchange.h"
#include "qvCommon/ThreadsafeCommunicationChannel.h"

#include "Math.pb.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kBatch = 4096;

spdlog::source_loc here() { return {__FILE__, __LINE__, "bench"}; }

void BM_QueueChannel(benchmark::State& state) {
    qv::CommunicationChannelQueue channel("Bench");
    float sum = 0;
    qv::MessageExchange::registerHandler<Vector3Data>(channel, [&](const Vector3Data& v) { sum += v.x(); }, here());
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            auto message = std::make_unique<Vector3Data>();
            message->set_x(1.0f);
            channel.submit(std::move(message), here());
        }
        channel.executeMessages();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_QueueChannel)->Unit(benchmark::kMicrosecond);

// range(0) producer threads each submit kBatch messages; the benchmark thread drains until
// all have run, so the figure is end-to-end throughput.
void BM_ThreadsafeChannel(benchmark::State& state) {
    const int producers = static_cast<int>(state.range(0));
    qv::ThreadsafeCommunicationChannel channel("Bench");
    int64_t executed = 0;
    qv::MessageExchange::registerHandler<Vector3Data>(channel, [&](const Vector3Data&) { ++executed; }, here());
    for (auto _ : state) {
        executed = 0;
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p) {
            threads.emplace_back([&channel] {
                for (int i = 0; i < kBatch; ++i) {
                    auto message = std::make_unique<Vector3Data>();
                    message->set_x(1.0f);
                    channel.submit(std::move(message), here());
                }
            });
        }
        while (executed < int64_t(producers) * kBatch) channel.executeMessages();
        for (auto& t : threads) t.join();
    }
    state.SetItemsProcessed(state.iterations() * producers * kBatch);
}
BENCHMARK(BM_ThreadsafeChannel)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
