#pragma once
// Which body sub-space of the back end each car's colliders go into: one per car, so a
// car's own colliders are kept apart from the other cars'. Process-wide, any thread.

#include "qvCommon/Guid.h"

#include <cstdint>

namespace qv {

// The car's space index; a car seen for the first time gets the next free one (from 1 up,
// index 0 being the space shared by every body).
uint32_t getCarCollisionSpaceIndex(const Guid& carId);

}  // namespace qv
