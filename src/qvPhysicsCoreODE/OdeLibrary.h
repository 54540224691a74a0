#pragma once
// Process-wide set-up of the ODE library and the conversions at its boundary (ODE keeps
// quaternions w first, glm x, y, z, w).

#include <ode/ode.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <mutex>

namespace qv {

// Installs the memory handlers and initialises ODE the first time it is called; ODE is closed
// when the process exits. Safe to call from any thread, any number of times.
void ensureOdeInitialised();

// ODE keeps one random stream for the whole process (dRandSetSeed, dRandInt), which its
// quick-step solver draws from to shuffle constraint rows. Whoever sets, draws from or reads
// that stream holds this lock throughout, so worlds stepped on other threads cannot move it.
std::unique_lock<std::mutex> lockOdeRandomStream();

inline glm::dvec3 toDvec3(const dReal* v) { return {v[0], v[1], v[2]}; }

inline void toOdeQuaternion(const glm::quat& q, dQuaternion out) {
    out[0] = q.w;
    out[1] = q.x;
    out[2] = q.y;
    out[3] = q.z;
}

inline glm::quat fromOdeQuaternion(const dQuaternion q) {
    return glm::quat(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]),
                     static_cast<float>(q[3]));
}

}  // namespace qv
