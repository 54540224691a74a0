#pragma once
// What the AI's prediction knows of one car. The car owns it and shares it with the
// prediction manager and the world's map from car id.

#include "qvCommon/Guid.h"

#include <glm/glm.hpp>

namespace qv {

struct CarAwarenessData {
    Guid carId;
    glm::dvec3 position{0.0};  // world, m
    glm::dvec3 velocity{0.0};  // world, m/s
    double lastUpdateMs = 0.0;  // simulation time the prediction last looked at the car, ms
};

}  // namespace qv
