#pragma once
// The unit texts of the common units file, written into a copy of a car's setup limits
// before the setup page builds its sliders.

#include <filesystem>
#include <memory>

class CarSetupDataLimits;
class CarSetupDataUnits;

namespace qv {

class ResourceManager;

// content/cars/common_phsx/setup_units.carsetupunits: one units message for every car.
std::filesystem::path setupUnitsPath();

// The units message when the file exists, otherwise none. A file that exists but cannot be
// read or parsed throws as the loader does (ResourceException).
std::shared_ptr<const CarSetupDataUnits> loadSetupUnits(ResourceManager& resources);

// Walks both trees by declaration position; a position pairs only when the field names are
// equal. A singular record takes the unit text whatever it is (the record is created when
// absent); a list takes its texts only when the units list is not shorter, and a list of
// messages only when it is not empty either. Messages with different field counts are left
// as they are.
void applySetupUnits(CarSetupDataLimits& limits, const CarSetupDataUnits& units);

}  // namespace qv
