#pragma once
// The server half of free roam. So far it holds its random engine; the mode itself comes
// with the free-roam schemas.

#include <random>

namespace qv {

class FreeRoamRemote {
public:
    // Uniform picks of the server half, e.g. a random entry when a stored choice is out of
    // range. Seeded from the system's random device at start; drawn on the server thread only.
    static std::mt19937 random;
};

}  // namespace qv
