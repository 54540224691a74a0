#pragma once
// A terrain height field over 16-bit samples that the caller keeps alive and unchanged; one
// surface; in the core's static space from creation to destruction. It cannot be moved.

#include "qvPhysicsCoreODE/ICollisionObject.h"
#include "qvPhysicsCoreODE/StaticSpaceMembership.h"

#include <ode/ode.h>

namespace qv {

class IPhysicsCore;

class HeightFieldODE : public ICollisionObject {
public:
    // heights: samples x samples raw values, row by row (x + z * samples); size: m along x and z;
    // position: centre of the field. A sample's height is raw * scale + offset.
    HeightFieldODE(IPhysicsCore* core, const int16_t* heights, double size, int32_t samples, double thickness,
                   uint32_t categoryBits, uint32_t collideBits, const SurfaceDef& surface, uint32_t spaceIndex,
                   const glm::dvec3& position, float scale, float offset);
    ~HeightFieldODE() override;
    HeightFieldODE(const HeightFieldODE&) = delete;
    HeightFieldODE& operator=(const HeightFieldODE&) = delete;

    const SurfaceDef* getSurface(const glm::dvec3& position) override;
    uint32_t getCategoryBits() override;
    uint32_t getCollideBits() override;
    void enable() override;
    // Does nothing: the field stays in its space until destroyed.
    void disable() override;
    // Refused with a warning: a height field does not move.
    void setPosition(const glm::dvec3& position) override;
    void setRotation(const glm::quat& rotation) override;
    glm::dvec3 getPosition() override;
    glm::quat getRotation() override;

    dGeomID getGeom() const { return geom; }
    bool isEnabled() const { return membership.isJoined(); }

private:
    IPhysicsCore* core;  // not owned
    dHeightfieldDataID heightfieldData = nullptr;
    dGeomID geom = nullptr;
    StaticSpaceMembership membership;
    const int16_t* heights = nullptr;  // not owned
    uint32_t categoryBits = 0;
    uint32_t collideBits = 0;
    int32_t widthSamples = 0;
    double width = 0.0;  // m
    int32_t depthSamples = 0;
    double depth = 0.0;      // m
    double thickness = 0.0;  // m
    glm::dvec3 position{0.0};
    float scale = 1.0f;
    float offset = 0.0f;
    SurfaceDef surface;
};

}  // namespace qv
