#pragma once
// Timing and counting figures of the rigid-body back end, kept for the life of a core.

#include <cstdint>

namespace qv {

struct PhysicsTimeStat {
    double sum = 0.0;  // ms
    double max = 0.0;  // ms
    double min = 0.0;  // ms
    int32_t count = 0;

    void add(double durationMs) {
        if (count == 0) {
            max = durationMs;
            min = durationMs;
        } else {
            min = durationMs < min ? durationMs : min;
            max = durationMs > max ? durationMs : max;
        }
        sum += durationMs;
        ++count;
    }
};

struct PhysicsCoreStats {
    PhysicsTimeStat stepTime;       // the world integration of every step
    PhysicsTimeStat collisionTime;  // the collision phase of every step (near zero without a pass)
    int32_t contactsGenerated = 0;  // contact points of the last collision pass
    int32_t pairsTested = 0;        // geometry pairs of the last collision pass
};

}  // namespace qv
