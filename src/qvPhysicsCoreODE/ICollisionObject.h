#pragma once
// A collider of the back end that is not part of a rigid body (or a body's mesh seen as one).
// Every ODE geom's user data is the collider it belongs to, so contacts and ray hits lead back
// to its category and surface. Positions are world coordinates in metres, y up.

#include "qvCommon/Resource.h"
#include "qvPhysicsCoreODE/SurfaceDef.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace qv {

class ICollisionObject : public Resource {
public:
    ~ICollisionObject() override = default;

    // The surface at a world position, or null.
    virtual const SurfaceDef* getSurface(const glm::dvec3& position) = 0;
    virtual uint32_t getCategoryBits() = 0;
    virtual uint32_t getCollideBits() = 0;
    // Puts the collider into (takes it out of) the core's collision space.
    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual glm::vec4 getVertexValue(int32_t triangleIndex, const glm::vec3& point);
    virtual void setPosition(const glm::dvec3& position) = 0;
    virtual void setRotation(const glm::quat& rotation) = 0;
    virtual glm::dvec3 getPosition() = 0;
    virtual glm::quat getRotation() = 0;
    virtual bool wasHit();

protected:
    int32_t reservedValue = -10;  // set by every collider, read by none
};

inline glm::vec4 ICollisionObject::getVertexValue(int32_t, const glm::vec3&) { return glm::vec4(0.0f); }
inline bool ICollisionObject::wasHit() { return false; }

}  // namespace qv
