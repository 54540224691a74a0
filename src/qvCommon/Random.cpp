#include "qvCommon/Random.h"

namespace qv {
namespace {

RandomEngine makeSeededEngine() {
    std::random_device device;
    const uint32_t first = device();
    const uint32_t second = device();
    RandomEngine engine;  // starts from the default seed, then takes the device's
    engine.seed(makeRandomSeed(first, second));
    return engine;
}

// Built on first use, so a draw from another static initialiser finds it ready.
RandomEngine& processEngine() {
    static RandomEngine engine = makeSeededEngine();
    return engine;
}

// Seeds the engine before the program's main code runs, whether or not anything draws then.
[[maybe_unused]] const bool gEngineSeeded = (processEngine(), true);

}  // namespace

uint64_t randomUInt() {
    return processEngine()();
}

}  // namespace qv
