#pragma once
// The random engine of the rain code.

#include <random>

namespace qv {

// One engine for the process, seeded at start from the system's random device. Not
// synchronised: draw from one thread.
std::mt19937& rainRandomEngine();

}  // namespace qv
