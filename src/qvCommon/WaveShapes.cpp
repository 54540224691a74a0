#include "qvCommon/WaveShapes.h"

#include <cmath>

namespace qv {

float sawtoothWave(float t, float period) {
    const float half = period / 2.0f;
    return (t - std::trunc(t / period) * period - half) / half;
}

float squareWave(float t, float period) { return std::sin(t / period) > 0.0f ? 1.0f : -1.0f; }

}  // namespace qv
