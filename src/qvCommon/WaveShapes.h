#pragma once
// Stateless periodic wave shapes for effect signals.

namespace qv {

// Rises linearly from -1 at the start of each period towards +1 at its end (for t >= 0).
float sawtoothWave(float t, float period);

// +1 while sin(t / period) > 0, else -1: repeats every 2 pi * period.
float squareWave(float t, float period);

}  // namespace qv
