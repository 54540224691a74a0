#pragma once
// The car renderer: a car's meshes, materials, driver model and lights.

#include "qvCommon/NameId.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace qv {

class CarRenderer {
public:
    // The node each part hangs from; the empty name means the car's root. Keys are the
    // BaseMeshType, ComponentType and CarPartType values, and only those the car has:
    // the Count values and part types of 100 and above have no entry.
    static const std::map<int32_t, NameId> baseMeshParentNodes;
    static const std::map<int32_t, std::vector<NameId>> componentNodeLists;
    static const std::map<int32_t, NameId> carPartParentNodes;
    // By wheel number 0 to 3: LF, RF, LR, RR.
    static const std::array<NameId, 4> wheelNodeNames;
};

}  // namespace qv
