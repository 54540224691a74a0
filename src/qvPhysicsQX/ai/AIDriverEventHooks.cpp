#include "qvPhysicsQX/ai/AIDriverEventHooks.h"

namespace qv {

AIDriverEventHooks::AIDriverEventHooks(CarEventSubscriptions& events) : events_(events) {
    events_.timeLine.subscribe(this, [this](const TimeLineEvent& event) { onTimeLine(event); });
    events_.collision.subscribe(this, [this](const OnCollisionEvent& event) { onCollision(event); });
}

AIDriverEventHooks::~AIDriverEventHooks() {
    events_.timeLine.unsubscribe(this);
    events_.collision.unsubscribe(this);
}

void AIDriverEventHooks::onTimeLine(const TimeLineEvent& /*event*/) {}

void AIDriverEventHooks::onCollision(const OnCollisionEvent& event) {
    if (event.colliderGroup == kKindCar) {
        ++collisionsOfKind4;
    } else if (event.colliderGroup == kKindWall) {
        ++collisionsOfKind2;
    } else {
        return;
    }
    lastCollisionDirection = event.direction;
}

}  // namespace qv
