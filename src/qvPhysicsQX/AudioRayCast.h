#pragma once
// The car audio's probe ray: 5 m long, meeting walls and objects only. It is cast from the
// audio thread while the world may be stepping; the back end's casts take its collision
// lock, so a cast waits for the collision pass instead of racing it.

#include "qvPhysicsCoreODE/RayCastResult.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>

namespace qv {

class IPhysicsCore;
class IRayCaster;

class AudioRayCast {
public:
    static constexpr double kLength = 5.0;         // m
    static constexpr uint32_t kCollideBits = 18;  // walls (2) and objects (16)

    // core may be null: every cast then answers the empty result.
    explicit AudioRayCast(IPhysicsCore* core);
    ~AudioRayCast();
    AudioRayCast(const AudioRayCast&) = delete;
    AudioRayCast& operator=(const AudioRayCast&) = delete;

    // Fills out with the nearest hit along direction from origin; returns its hit flag.
    bool cast(const glm::vec3& origin, const glm::vec3& direction, RayCastResult& out);

private:
    struct CasterRelease {
        void operator()(IRayCaster* caster) const;
    };

    std::unique_ptr<IRayCaster, CasterRelease> caster;
    IPhysicsCore* core = nullptr;  // not owned
};

}  // namespace qv
