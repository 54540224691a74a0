#pragma once
// Tuning parts: the installed parts of a car replace files and records of its definition
// before the files that the definition names are loaded.

#include <memory>
#include <vector>

class CarData;
class CarFinalStateData;
class TuningPart;

namespace qv {

class ResourceManager;

using TuningPartList = std::vector<std::shared_ptr<const TuningPart>>;

// Changes the definition in place by the one member of physics_tuning that is set: a path
// member replaces its path (an empty one included), brakes appends a front and a rear disc
// compound, wing replaces wings_path[wing_index_override] or appends past the end, and
// aero_package replaces the whole aero record. engine_tune, performance_modes_tuning and
// an empty part change nothing. A negative wing_index_override names no wing: the part is
// ignored with a warning.
void applyTuningPart(CarData& car, const TuningPart& part);

// Applies the parts in list order; a later part overrides what an earlier one set.
void applyTuningParts(CarData& car, const TuningPartList& parts);

// The tuning parts of the installed parts, in the order of parts and, within a part, of its
// logic_parts: parts[i].path names a CompatiblePartData, its car_part_path a CarPartData,
// whose logic_parts name the tuning parts. Empty paths are skipped; body and rims are not
// scanned. Each file is loaded before the next is asked for, so the order never depends on
// load timing. A file that cannot be loaded or parsed throws as the loader does
// (ResourceException).
TuningPartList collectTuningParts(ResourceManager& resources, const CarFinalStateData& finalState);

// A copy of the base definition with the parts applied; the base, which other cars share,
// is never changed.
std::shared_ptr<CarData> tunedCarData(const CarData& base, const TuningPartList& parts);

}  // namespace qv
