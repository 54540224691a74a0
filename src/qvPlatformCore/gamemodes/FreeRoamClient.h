#pragma once
// Module objects of the free-roam client.

#include <cstddef>
#include <optional>
#include <random>

namespace qv {

// Seeded once at start-up from the system's random device, so picks differ from run to run.
// Not synchronised: only the free-roam client draws from it, on the game thread.
extern std::mt19937 freeRoamRandomEngine;

// A uniformly drawn index from 0 to count - 1; none when there is nothing to pick from.
std::optional<size_t> pickRandomIndex(size_t count);

}  // namespace qv
