#pragma once
// What the AI driver keeps of its car's events: collisions counted by kind and the
// direction of the last one.

#include "qvPhysicsQX/CarEvents.h"

#include <array>
#include <cstdint>

namespace qv {

class AIDriverEventHooks {
public:
    static constexpr int32_t kKindCar = 4;    // car collider boxes
    static constexpr int32_t kKindWall = 2;   // walls

    // Subscribes to the car's time-line and collision events; the destructor takes the
    // handlers out again, so the car never calls into a driver that is gone.
    explicit AIDriverEventHooks(CarEventSubscriptions& events);
    ~AIDriverEventHooks();
    AIDriverEventHooks(const AIDriverEventHooks&) = delete;
    AIDriverEventHooks& operator=(const AIDriverEventHooks&) = delete;

    void onTimeLine(const TimeLineEvent& event);
    void onCollision(const OnCollisionEvent& event);

    int32_t collisionsOfKind4 = 0;
    int32_t collisionsOfKind2 = 0;
    std::array<float, 3> lastCollisionDirection{};

private:
    CarEventSubscriptions& events_;
};

}  // namespace qv
