#pragma once
// What a remote car's projection is built from; the controller fills it when the car joins
// and hands the projection's copy back to the factory when the car changes strategy.

#include "qvCommon/Guid.h"
#include "qvCommon/MathTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class AiCarData;
class CarData;
class MeshData;
class TyresCompoundData;

namespace qv {

struct NetcarCreationData {
    Guid carId = Guid::generate();
    std::string name;     // label of every log line of the projection
    int32_t carIndex = -1;  // index in the network's car updates
    std::shared_ptr<CarData> carData;
    std::shared_ptr<MeshData> colliderMesh;
    std::array<std::shared_ptr<TyresCompoundData>, 4> tyreCompounds;  // front left, front right, rear left, rear right
    std::shared_ptr<AiCarData> aiCarData;
    Vector3 position{0.0f};  // m, spawn
    Vector3 rotation{0.0f};  // degrees about X, Y, Z, spawn
};

}  // namespace qv
