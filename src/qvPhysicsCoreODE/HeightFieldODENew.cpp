#include "qvPhysicsCoreODE/HeightFieldODENew.h"

#include "qvCommonMinimal/Log.h"
#include "qvPhysicsCoreODE/IPhysicsCore.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

void warnTransformRefused() {
    getCategoryLogger(LogCategory::physics)->warn("Trying to set transform of heightfield - ignoring");
}

}  // namespace

HeightFieldODENew::HeightFieldODENew(IPhysicsCore* core, std::unique_ptr<HeightfieldDataCallback> dataCallback,
                                     std::unique_ptr<HeightfieldSurfaceCallback> surfaceCallback, double size,
                                     int32_t samples, double thickness, uint32_t spaceIndex,
                                     const glm::dvec3& position, float scale, float offset)
    : size(size),
      samples(samples),
      thickness(thickness),
      scale(scale),
      offset(offset),
      position(position),
      core(core),
      membership(core, spaceIndex),
      heightfieldData(dGeomHeightfieldDataCreate()),
      dataCallback(std::move(dataCallback)),
      surfaceCallback(std::move(surfaceCallback)) {}

HeightFieldODENew::HeightFieldODENew(IPhysicsCore* core, std::unique_ptr<HeightfieldDataCallback> dataCallback,
                                     std::unique_ptr<HeightfieldSurfaceCallback> surfaceCallback, double size,
                                     int32_t samples, double thickness, uint32_t categoryBits,
                                     uint32_t collideBits, uint32_t spaceIndex, const glm::dvec3& position,
                                     float scale, float offset)
    : HeightFieldODENew(core, std::move(dataCallback), std::move(surfaceCallback), size, samples, thickness,
                        spaceIndex, position, scale, offset) {
    dGeomHeightfieldDataBuildCallback(heightfieldData, this, &HeightFieldODENew::heightOf, size, size, samples,
                                      samples, scale, offset, thickness, 0);
    createGeom(categoryBits, collideBits);
}

HeightFieldODENew::HeightFieldODENew(IPhysicsCore* core, const float* heights, const SurfaceDef& surface,
                                     double size, int32_t samples, double thickness, uint32_t categoryBits,
                                     uint32_t collideBits, uint32_t spaceIndex, const glm::dvec3& position,
                                     float scale, float offset)
    : HeightFieldODENew(core, nullptr, std::make_unique<SingleSurfaceCallback>(surface), size, samples, thickness,
                        spaceIndex, position, scale, offset) {
    // Copied: the caller may free its samples afterwards.
    dGeomHeightfieldDataBuildSingle(heightfieldData, heights, 1, size, size, samples, samples, scale, offset,
                                    thickness, 0);
    createGeom(categoryBits, collideBits);
}

HeightFieldODENew::~HeightFieldODENew() {
    {
        auto lock = core->collisionLock();
        dGeomDestroy(geom);  // leaves its space
    }
    dGeomHeightfieldDataDestroy(heightfieldData);
}

void HeightFieldODENew::createGeom(uint32_t categoryBits, uint32_t collideBits) {
    geom = dCreateHeightfield(nullptr, heightfieldData, 1);
    dGeomSetData(geom, static_cast<ICollisionObject*>(this));
    dGeomSetCategoryBits(geom, categoryBits);
    dGeomSetCollideBits(geom, collideBits);
    dGeomSetPosition(geom, position.x, position.y, position.z);
}

dReal HeightFieldODENew::heightOf(void* userData, int x, int z) {
    return static_cast<HeightFieldODENew*>(userData)->dataCallback->getHeight(x, z);
}

int32_t HeightFieldODENew::cellIndex(double coordinate, double centre) const {
    const double cell = (coordinate - (centre - size / 2.0)) / size * samples;
    // Clamped before the conversion, so far-away or invalid positions stay in the grid.
    if (!(cell > 0.0)) {
        return 0;
    }
    const double last = static_cast<double>(std::max(samples - 1, 0));
    return static_cast<int32_t>(std::min(std::trunc(cell), last));
}

const SurfaceDef* HeightFieldODENew::getSurface(const glm::dvec3& p) {
    return surfaceCallback->getSurfaceAt(cellIndex(p.x, position.x), cellIndex(p.z, position.z));
}

uint32_t HeightFieldODENew::getCategoryBits() { return static_cast<uint32_t>(dGeomGetCategoryBits(geom)); }

uint32_t HeightFieldODENew::getCollideBits() { return static_cast<uint32_t>(dGeomGetCollideBits(geom)); }

void HeightFieldODENew::enable() { membership.join(geom); }

void HeightFieldODENew::disable() { membership.leave(geom); }

void HeightFieldODENew::setPosition(const glm::dvec3&) { warnTransformRefused(); }

void HeightFieldODENew::setRotation(const glm::quat&) { warnTransformRefused(); }

glm::dvec3 HeightFieldODENew::getPosition() { return glm::dvec3(0.0); }

glm::quat HeightFieldODENew::getRotation() { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }

}  // namespace qv
