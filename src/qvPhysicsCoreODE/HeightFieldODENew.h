#pragma once
// A terrain height field whose heights come from a callback or a copied float array and whose
// surface varies by cell. It joins the core's static space only while enabled and cannot be
// moved.

#include "qvPhysicsCoreODE/HeightfieldCallbacks.h"
#include "qvPhysicsCoreODE/ICollisionObject.h"
#include "qvPhysicsCoreODE/StaticSpaceMembership.h"

#include <ode/ode.h>

#include <memory>

namespace qv {

class IPhysicsCore;

class HeightFieldODENew : public ICollisionObject {
public:
    // Heights from dataCallback (raw, then * scale + offset); size: m along x and z; position:
    // centre of the field.
    HeightFieldODENew(IPhysicsCore* core, std::unique_ptr<HeightfieldDataCallback> dataCallback,
                      std::unique_ptr<HeightfieldSurfaceCallback> surfaceCallback, double size, int32_t samples,
                      double thickness, uint32_t categoryBits, uint32_t collideBits, uint32_t spaceIndex,
                      const glm::dvec3& position, float scale, float offset);
    // Heights copied from samples x samples floats, row by row; one surface.
    HeightFieldODENew(IPhysicsCore* core, const float* heights, const SurfaceDef& surface, double size,
                      int32_t samples, double thickness, uint32_t categoryBits, uint32_t collideBits,
                      uint32_t spaceIndex, const glm::dvec3& position, float scale, float offset);
    ~HeightFieldODENew() override;
    HeightFieldODENew(const HeightFieldODENew&) = delete;
    HeightFieldODENew& operator=(const HeightFieldODENew&) = delete;

    // The surface of the cell under position (cells are size / samples wide, clamped to the grid).
    const SurfaceDef* getSurface(const glm::dvec3& position) override;
    uint32_t getCategoryBits() override;
    uint32_t getCollideBits() override;
    // Each adds or removes the geom at most once, however often it is called.
    void enable() override;
    void disable() override;
    // Refused with a warning: a height field does not move.
    void setPosition(const glm::dvec3& position) override;
    void setRotation(const glm::quat& rotation) override;
    glm::dvec3 getPosition() override;
    glm::quat getRotation() override;

    dGeomID getGeom() const { return geom; }
    bool isEnabled() const { return membership.isJoined(); }
    // Index of the surface cell along one axis for a world coordinate (x or z).
    int32_t cellIndex(double coordinate, double centre) const;

private:
    // The members both forms share; the height data is created empty.
    HeightFieldODENew(IPhysicsCore* core, std::unique_ptr<HeightfieldDataCallback> dataCallback,
                      std::unique_ptr<HeightfieldSurfaceCallback> surfaceCallback, double size, int32_t samples,
                      double thickness, uint32_t spaceIndex, const glm::dvec3& position, float scale, float offset);

    void createGeom(uint32_t categoryBits, uint32_t collideBits);
    static dReal heightOf(void* userData, int x, int z);

    double size = 0.0;  // m
    int32_t samples = 0;
    double thickness = 0.0;  // m
    float scale = 1.0f;
    float offset = 0.0f;
    glm::dvec3 position{0.0};
    IPhysicsCore* core;  // not owned
    StaticSpaceMembership membership;
    dHeightfieldDataID heightfieldData = nullptr;
    dGeomID geom = nullptr;
    std::unique_ptr<HeightfieldDataCallback> dataCallback;
    std::unique_ptr<HeightfieldSurfaceCallback> surfaceCallback;
};

}  // namespace qv
