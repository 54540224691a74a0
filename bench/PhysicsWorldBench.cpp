// Simulated seconds per wall-clock second of the physics world with a field of spring-box
// cars over a ground box, cars stepped as jobs and the collision pass on every third step.

#include "../tests/qvPhysicsQX/SpringBoxCar.h"
#include "qvPhysicsCoreODE/CollisionBoxODE.h"
#include "qvPhysicsQX/PhysicsEngine.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace {

constexpr float kDt = 0.003f;  // s

void worldStep(benchmark::State& state) {
    const auto carCount = static_cast<uint32_t>(state.range(0));
    qv::PhysicsEngine world(nullptr, true);
    const uint32_t workers = std::max(1u, std::thread::hardware_concurrency() / 2);
    world.initThread(std::vector<uint64_t>(workers, ~0ull));
    qv::IPhysicsCore* core = world.getPhysicsCore();
    auto ground = core->createCollisionBox(glm::dvec3(2000.0, 1.0, 2000.0), glm::vec3(1.0f), 0x001, 0x004, nullptr,
                                           0, true);
    ground->setPosition(glm::dvec3(0.0, -0.5, 0.0));
    for (uint32_t i = 0; i < carCount; ++i) {
        auto car = std::make_unique<qv::test::SpringBoxCar>(core, glm::dvec3(6.0 * i, 1.1, 0.0), i + 1);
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
}

}  // namespace

BENCHMARK(worldStep)->Arg(1)->Arg(8)->Arg(24)->UseRealTime();
BENCHMARK_MAIN();
