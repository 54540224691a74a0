// Simulated seconds per wall-clock second of the physics world with a field of spring-ray test
// cars on a wavy triangle-mesh track: each car casts four ground rays per step from its job,
// and the collision pass (every third step) meets the cars' boxes with the mesh and each other.
// Second argument: 1 steps the cars as jobs on half the logical CPUs, 0 one after another on
// the calling thread (the cost of the jobs and of the serialised ray casts shows in the gap).

#include "../tests/qvPhysicsQX/SpringBoxCar.h"
#include "qvPhysicsQX/PhysicsEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

namespace {

constexpr float kDt = 0.003f;  // s

// 3,200 triangles of 10 m cells over 400 m, waves of 0.5 m.
const qv::test::MeshGroundShape kTrack{.cells = 40, .size = 400.0, .height = 0.0, .relief = 0.5};

void worldStep(benchmark::State& state) {
    const auto carCount = static_cast<uint32_t>(state.range(0));
    qv::PhysicsEngine world(nullptr, true);
    const uint32_t workers = state.range(1) != 0 ? std::max(1u, std::thread::hardware_concurrency() / 2) : 0u;
    if (workers > 0) {
        world.initThread(std::vector<uint64_t>(workers, ~0ull));
    }
    qv::IPhysicsCore* core = world.getPhysicsCore();
    auto ground = qv::test::makeMeshGround(*core, kTrack);
    // A grid of six cars a row, 8 m apart, with fixed seeds.
    for (uint32_t i = 0; i < carCount; ++i) {
        const double x = 8.0 * static_cast<double>(i % 6) - 20.0;
        const double z = 8.0 * static_cast<double>(i / 6) - 12.0;
        auto car = std::make_unique<qv::test::SpringBoxCar>(core, glm::dvec3(x, kTrack.heightAt(x, z) + 1.1, z), i + 1);
        car->getBody()->addCollisionBox(glm::vec3(0.0f), glm::vec3(1.8f, 1.2f, 4.2f), 0.0f, 0x004, 0x007, 0, true);
        world.addCar(std::move(car));
    }
    uint64_t steps = 0;
    for (auto _ : state) {
        ++steps;
        world.step(kDt, 3.0 * static_cast<double>(steps), 3.0 * static_cast<double>(steps));
    }
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(steps) * static_cast<double>(kDt), benchmark::Counter::kIsRate);
    state.counters["workers"] = workers;
    state.counters["triangles"] = kTrack.triangleCount();
}

}  // namespace

BENCHMARK(worldStep)->ArgsProduct({{1, 8, 24}, {1, 0}})->ArgNames({"cars", "jobs"})->UseRealTime();
BENCHMARK_MAIN();
