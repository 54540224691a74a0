#pragma once
// Constants of the vehicle system.

#include <string>

namespace qv {

// Column legend above the per-car state letters in despawn and teleport reports.
extern const std::string kVehicleStateLegend;

}  // namespace qv
