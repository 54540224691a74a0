#include "qvPhysicsQX/AudioRayCast.h"

#include "qvPhysicsCoreODE/IPhysicsCore.h"
#include "qvPhysicsCoreODE/IRayCaster.h"

namespace qv {

namespace {

// Markers (category 32) are passed through.
constexpr int32_t kAudioMarkerCategory = 32;

}  // namespace

void AudioRayCast::CasterRelease::operator()(IRayCaster* ray) const { ray->release(); }

AudioRayCast::AudioRayCast(IPhysicsCore* physicsCore) : core(physicsCore) {
    if (core == nullptr) {
        return;
    }
    caster.reset(core->createRayCaster(kLength));
    caster->setCategoryAndCollideBits(0xFFFFFFFFu, kCollideBits);
}

AudioRayCast::~AudioRayCast() = default;

bool AudioRayCast::cast(const glm::vec3& origin, const glm::vec3& direction, RayCastResult& out) {
    if (core == nullptr) {
        out = RayCastResult{};
        return false;
    }
    // The audio thread is not the physics thread: ready it for collision queries each time.
    core->initThread();
    caster->cast(out, glm::dvec3(origin), glm::dvec3(direction), kAudioMarkerCategory, false);
    return out.hit;
}

}  // namespace qv
