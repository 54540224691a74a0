#include "qvRenderer/rain/RainRandom.h"

namespace qv {

std::mt19937& rainRandomEngine() {
    static std::mt19937 engine(std::random_device{}());
    return engine;
}

namespace {

// Seeded during start-up, not at the first drop of rain.
[[maybe_unused]] const std::mt19937& kSeededAtStart = rainRandomEngine();

}  // namespace

}  // namespace qv
