#pragma once
// How a terrain supplies the heights and surfaces of a height-field collider.

#include "qvPhysicsCoreODE/SurfaceDef.h"

#include <cstdint>

namespace qv {

class HeightfieldDataCallback {
public:
    virtual ~HeightfieldDataCallback() = default;
    // Raw height of sample (x, z); the collider applies scale and offset. Called during
    // collision passes and ray casts, under the core's collision lock.
    virtual double getHeight(int32_t x, int32_t z) = 0;
};

class HeightfieldSurfaceCallback {
public:
    virtual ~HeightfieldSurfaceCallback() = default;
    virtual const SurfaceDef* getSurfaceAt(int32_t x, int32_t z) = 0;
};

// One surface for every cell.
class SingleSurfaceCallback : public HeightfieldSurfaceCallback {
public:
    explicit SingleSurfaceCallback(const SurfaceDef& surface) : surface(surface) {}
    const SurfaceDef* getSurfaceAt(int32_t, int32_t) override { return &surface; }

private:
    SurfaceDef surface;
};

}  // namespace qv
