#pragma once
// Constants of which every module that includes this header keeps its own copy, built by
// its own static initialiser: internal linkage on purpose, so no module waits for another.

#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>

namespace qv {

// Names of the curve and spline interpolation modes, indexed by mode value.
[[maybe_unused]] static const std::array<std::string, 7> curveTypeNames = {
    "eLinear", "eBezier", "eCatmulRom(e)", "eBSpline", "eNThBezier", "eCatmulRom(v)", "ePassthroughBezier",
};

// Seeded from the monotonic clock, so each module and each run draws its own sequence.
[[maybe_unused]] static std::mt19937 moduleRandomEngine{
    static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())};

}  // namespace qv
