#pragma once
// The process-wide 64-bit random generator, for code that needs a fresh number without
// keeping an engine of its own.

#include <cstdint>
#include <random>

namespace qv {

using RandomEngine = std::mt19937_64;

// The engine's seed from two 32-bit draws of a random source: the first draw is the low word.
constexpr uint64_t makeRandomSeed(uint32_t firstDraw, uint32_t secondDraw) {
    return (uint64_t{secondDraw} << 32) | firstDraw;
}

// The next output of the process-wide engine, seeded once from the system's random device.
// Unsynchronised: callers on different threads must not draw at the same time.
uint64_t randomUInt();

}  // namespace qv
