#include "qvPhysicsCoreODE/HeightFieldODE.h"

#include "qvCommonMinimal/Log.h"
#include "qvPhysicsCoreODE/IPhysicsCore.h"

namespace qv {

namespace {

void warnTransformRefused() {
    getCategoryLogger(LogCategory::physics)->warn("Trying to set transform of heightfield - ignoring");
}

}  // namespace

HeightFieldODE::HeightFieldODE(IPhysicsCore* core, const int16_t* heights, double size, int32_t samples,
                               double thickness, uint32_t categoryBits, uint32_t collideBits,
                               const SurfaceDef& surface, uint32_t spaceIndex, const glm::dvec3& position,
                               float scale, float offset)
    : core(core),
      membership(core, spaceIndex),
      heights(heights),
      categoryBits(categoryBits),
      collideBits(collideBits),
      widthSamples(samples),
      width(size),
      depthSamples(samples),
      depth(size),
      thickness(thickness),
      position(position),
      scale(scale),
      offset(offset),
      surface(surface) {
    heightfieldData = dGeomHeightfieldDataCreate();
    // Read in place: the caller keeps the samples.
    dGeomHeightfieldDataBuildShort(heightfieldData, heights, 0, width, depth, widthSamples, depthSamples, scale,
                                   offset, thickness, 0);
    geom = dCreateHeightfield(nullptr, heightfieldData, 1);
    dGeomSetData(geom, static_cast<ICollisionObject*>(this));
    dGeomSetCategoryBits(geom, categoryBits);
    dGeomSetCollideBits(geom, collideBits);
    dGeomSetPosition(geom, position.x, position.y, position.z);
    enable();
}

HeightFieldODE::~HeightFieldODE() {
    {
        auto lock = core->collisionLock();
        membership.leave(geom);
        dGeomDestroy(geom);
    }
    dGeomHeightfieldDataDestroy(heightfieldData);
}

const SurfaceDef* HeightFieldODE::getSurface(const glm::dvec3&) { return &surface; }

uint32_t HeightFieldODE::getCategoryBits() { return static_cast<uint32_t>(dGeomGetCategoryBits(geom)); }

uint32_t HeightFieldODE::getCollideBits() { return static_cast<uint32_t>(dGeomGetCollideBits(geom)); }

void HeightFieldODE::enable() { membership.join(geom); }

void HeightFieldODE::disable() {}

void HeightFieldODE::setPosition(const glm::dvec3&) { warnTransformRefused(); }

void HeightFieldODE::setRotation(const glm::quat&) { warnTransformRefused(); }

glm::dvec3 HeightFieldODE::getPosition() { return glm::dvec3(0.0); }

glm::quat HeightFieldODE::getRotation() { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }

}  // namespace qv
