#pragma once
// The slipstream a car drags behind it. Least form until the car body code lands: it only
// keeps the car's last world position and velocity; the wake model comes with the car.

#include <glm/glm.hpp>

namespace qv {

class SlipStream {
public:
    // Forgets every sample, as a newly created slipstream.
    void reset() {
        position = glm::dvec3(0.0);
        velocity = glm::dvec3(0.0);
        updates = 0;
    }
    // position in m, velocity in m/s, both world.
    void update(const glm::dvec3& carPosition, const glm::dvec3& carVelocity) {
        position = carPosition;
        velocity = carVelocity;
        ++updates;
    }

    const glm::dvec3& getPosition() const { return position; }
    const glm::dvec3& getVelocity() const { return velocity; }
    unsigned getUpdateCount() const { return updates; }

private:
    glm::dvec3 position{0.0};  // m, world
    glm::dvec3 velocity{0.0};  // m/s, world
    unsigned updates = 0;
};

}  // namespace qv
