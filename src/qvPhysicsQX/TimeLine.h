#pragma once
// A timing line across the track: a segment between two ground points, seen from above,
// with a test of which side of it a point lies on.

#include <glm/glm.hpp>

#include <cstdint>

namespace qv {

class TimeLine {
public:
    // Both y coordinates are set to 0; only x and z count from here on.
    TimeLine(const glm::vec3& start, const glm::vec3& end, int32_t index, int32_t kind);
    virtual ~TimeLine() = default;
    TimeLine(const TimeLine&) = default;
    TimeLine& operator=(const TimeLine&) = default;
    TimeLine(TimeLine&&) = default;
    TimeLine& operator=(TimeLine&&) = default;

    // 0: outside the zone of ground points no farther from either end than the line is long;
    // inside it, 2 on the normal's side and 1 on the line or the other side. A crossing shows
    // as a change between 1 and 2. The point's y plays no part.
    int32_t classify(const glm::vec3& point) const;

    int32_t getKind() const { return kind; }
    int32_t getIndex() const { return index; }
    const glm::vec3& getStart() const { return start; }
    const glm::vec3& getEnd() const { return end; }
    float getLengthSquared() const { return lengthSquared; }  // m^2 on the ground plane
    // Unit ground normal, (end - start) turned about +y; zero for a line of no length.
    const glm::vec3& getNormal() const { return normal; }

private:
    int32_t kind = 0;
    glm::vec3 start{0.0f};  // m, y = 0
    glm::vec3 end{0.0f};    // m, y = 0
    int32_t index = 0;
    float lengthSquared = 0.0f;
    glm::vec3 normal{0.0f};
};

}  // namespace qv
