#pragma once
// Composes one complete car definition from its root file and the files its path fields
// name. The physics receives only composed definitions.

#include "CarData.pb.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class ResourceManager;

struct CarCompositionInputs {
    // Applies the car's tuning parts to the copy of the root; empty: no tuning parts.
    std::function<void(CarData&)> applyTuningParts;
    // The compound lists of the tyres selected in the car's final state; they replace the
    // root's lists only when both are non-empty.
    std::vector<std::string> selectedFrontTyreCompounds;
    std::vector<std::string> selectedRearTyreCompounds;
};

// Resolves the path fields of an already tuned root, in order: general, engine (and its
// turbos), drivetrain, gearbox, clutch, aero wings, electronics, brakes (and compounds),
// coilovers, suspension geometries. A set path replaces its embedded message whole; the
// turbos, brake compounds, wings and fins are always rebuilt from their path lists.
// Throws ResourceException naming the field and the path when a named file cannot be
// loaded or parsed; the root is left untouched.
CarData composeCarData(ResourceManager& resources, const CarData& root);

// Replaces the tyre compound lists when both selected lists are non-empty.
void applySelectedTyreCompounds(CarData& car, const std::vector<std::string>& front,
                                const std::vector<std::string>& rear);

// The whole composition from the root file named by the car's final state. A root that
// cannot be loaded is logged ("CarData not found {} ") and gives no car data; a sub-file
// that cannot be loaded throws as composeCarData does.
std::optional<CarData> loadComposedCarData(ResourceManager& resources, const std::filesystem::path& rootPath,
                                           const CarCompositionInputs& inputs = {});

}  // namespace qv
