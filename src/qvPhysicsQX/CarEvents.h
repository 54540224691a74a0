#pragma once
// The events a physics car queues during its step and hands to its subscribers in its
// first pre-step, and the per-type subscriber lists that deliver them.

#include "qvCommon/Guid.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace qv {

class IRigidBody;

// A contact of the car with an impact speed above 0.
struct OnCollisionEvent {
    const IRigidBody* otherBody = nullptr;
    double impactSpeed = 0.0;                      // km/h
    std::array<float, 3> contactPoint{};           // world axes, m
    std::array<float, 3> direction{};              // impact direction, world axes
    int32_t colliderGroup = 0;                     // category bits of the other collider; 2 is a wall
    bool damage = false;
    float depth = 0.0f;                            // penetration, m
    Guid carId{};
};

// Accepted by the delivery; nothing in the physics raises one yet.
struct TimeLineEvent {};

// Subscribers of one event type, called in subscription order on the physics thread.
template <typename Event>
class CarEventHandlers {
public:
    using Handler = std::function<void(const Event&)>;

    // The owner key lets a subscriber take its handlers out again before it goes away.
    void subscribe(const void* owner, Handler handler) { entries_.push_back({owner, std::move(handler)}); }
    void unsubscribe(const void* owner) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [owner](const Entry& entry) { return entry.owner == owner; }),
                       entries_.end());
    }
    void deliver(const Event& event) const {
        for (const Entry& entry : entries_) entry.handler(event);
    }
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        const void* owner;
        Handler handler;
    };
    std::vector<Entry> entries_;
};

// The event lists of one car.
struct CarEventSubscriptions {
    CarEventHandlers<TimeLineEvent> timeLine;
    CarEventHandlers<OnCollisionEvent> collision;
};

}  // namespace qv
