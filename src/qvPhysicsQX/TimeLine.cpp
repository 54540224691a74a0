#include "qvPhysicsQX/TimeLine.h"

#include <cmath>

namespace qv {

TimeLine::TimeLine(const glm::vec3& startPoint, const glm::vec3& endPoint, int32_t lineIndex, int32_t lineKind)
    : kind(lineKind), start(startPoint.x, 0.0f, startPoint.z), end(endPoint.x, 0.0f, endPoint.z), index(lineIndex) {
    const float dx = start.x - end.x;
    const float dz = start.z - end.z;
    lengthSquared = dx * dx + dz * dz;
    // A line of no length has no direction: its normal stays zero rather than NaN, so only
    // its end point lies in its zone and that classifies as 1.
    if (lengthSquared > 0.0f) {
        const float length = std::sqrt(lengthSquared);
        normal = glm::vec3(-dz / length, 0.0f, dx / length);
    }
}

int32_t TimeLine::classify(const glm::vec3& point) const {
    const float toStartX = point.x - start.x;
    const float toStartZ = point.z - start.z;
    if (toStartX * toStartX + toStartZ * toStartZ > lengthSquared) {
        return 0;
    }
    const float toEndX = point.x - end.x;
    const float toEndZ = point.z - end.z;
    if (toEndX * toEndX + toEndZ * toEndZ > lengthSquared) {
        return 0;
    }
    return toStartX * normal.x + toStartZ * normal.z > 0.0f ? 2 : 1;
}

}  // namespace qv
