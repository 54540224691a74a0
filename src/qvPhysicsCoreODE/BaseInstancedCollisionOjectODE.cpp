#include "qvPhysicsCoreODE/BaseInstancedCollisionOjectODE.h"

#include "qvCommonMinimal/Log.h"
#include "qvPhysicsCoreODE/IPhysicsCore.h"
#include "qvPhysicsCoreODE/OdeLibrary.h"

#include <cmath>
#include <limits>

namespace qv {

namespace {

constexpr int kMaxQuadTreeDepth = 10;
constexpr float kQuadTreeLeafExtent = 32.0f;

}  // namespace

BaseInstancedCollisionOjectODE::BaseInstancedCollisionOjectODE(IPhysicsCore* core, const SurfaceDef* surface,
                                                               uint32_t spaceIndex)
    : core(core), membership(core, spaceIndex) {
    if (surface != nullptr) {
        this->surface = *surface;
    }
}

int BaseInstancedCollisionOjectODE::quadTreeDepthFor(const glm::dvec3& halfExtents) {
    float m = static_cast<float>(halfExtents.x >= halfExtents.z ? halfExtents.x : halfExtents.z);
    if (!std::isfinite(m)) {
        getCategoryLogger(LogCategory::physics)
            ->error("Instanced collider space has non finite extents ({}, {}), quadtree depth forced to 0",
                    halfExtents.x, halfExtents.z);
        return 0;
    }
    int depth = 0;
    while (m > kQuadTreeLeafExtent && depth < kMaxQuadTreeDepth) {
        ++depth;
        m *= 0.5f;
    }
    if (m > kQuadTreeLeafExtent) {
        getCategoryLogger(LogCategory::physics)
            ->error("Instanced collider space suspiciously large (extents {} x {}), quadtree depth clamped to {}",
                    halfExtents.x, halfExtents.z, kMaxQuadTreeDepth);
    }
    return depth;
}

void BaseInstancedCollisionOjectODE::buildInstances(const Placement& placement, uint32_t newCategoryBits,
                                                    uint32_t newCollideBits, bool enable,
                                                    const std::function<double(const glm::vec3&)>& boundingRadius,
                                                    const std::function<dGeomID(const glm::vec3&)>& makeGeom,
                                                    const glm::quat& localTurn) {
    categoryBits = newCategoryBits;
    collideBits = newCollideBits;
    const auto scaleOf = [&](uint32_t i) {
        return placement.scales != nullptr ? placement.scales[i] : glm::vec3(1.0f);
    };

    const double largest = static_cast<double>(std::numeric_limits<float>::max());
    glm::dvec3 lower(largest);
    glm::dvec3 upper(-largest);
    for (uint32_t i = 0; i < placement.count; ++i) {
        const double r = boundingRadius(scaleOf(i));
        const glm::dvec3 p(placement.positions[i]);
        for (int axis = 0; axis < 3; ++axis) {
            // Comparisons with NaN are false, so a NaN candidate leaves the bound alone.
            if (p[axis] - r < lower[axis]) lower[axis] = p[axis] - r;
            if (p[axis] + r > upper[axis]) upper[axis] = p[axis] + r;
        }
    }
    const glm::dvec3 centre = (upper + lower) * 0.5;
    const glm::dvec3 halfExtents = (upper - lower) * 0.5;
    const int depth = quadTreeDepthFor(halfExtents);
    // ODE aborts on a tree whose bounds are inverted (no copies) or not finite (a copy far
    // off or at NaN); such axes get a zero extent at the origin, and copies outside the tree's
    // box still land in its root cell.
    dVector3 odeCentre = {0.0, 0.0, 0.0, 0.0};
    dVector3 odeExtents = {0.0, 0.0, 0.0, 0.0};
    for (int axis = 0; axis < 3; ++axis) {
        if (std::isfinite(centre[axis]) && std::isfinite(halfExtents[axis]) && halfExtents[axis] >= 0.0) {
            odeCentre[axis] = centre[axis];
            odeExtents[axis] = halfExtents[axis];
        }
    }
    instanceSpace = dQuadTreeSpaceCreate(nullptr, odeCentre, odeExtents, depth);

    instances.reserve(placement.count);
    for (uint32_t i = 0; i < placement.count; ++i) {
        dGeomID geom = makeGeom(scaleOf(i));
        dGeomSetData(geom, static_cast<ICollisionObject*>(this));
        dGeomSetCategoryBits(geom, categoryBits);
        dGeomSetCollideBits(geom, collideBits);
        const glm::vec3& p = placement.positions[i];
        dGeomSetPosition(geom, p.x, p.y, p.z);
        dQuaternion q;
        toOdeQuaternion(placement.rotations[i] * localTurn, q);
        dGeomSetQuaternion(geom, q);
        dSpaceAdd(instanceSpace, geom);
        instances.push_back(geom);
    }
    // Sorts the tree now rather than in the first collision pass.
    dSpaceClean(instanceSpace);

    if (enable) {
        this->enable();
    }
}

void BaseInstancedCollisionOjectODE::destroyInstances() {
    if (instanceSpace == nullptr) {
        return;
    }
    auto lock = core->collisionLock();
    membership.leave(reinterpret_cast<dGeomID>(instanceSpace));
    // A space destroys the geoms it holds (cleanup mode is on by default).
    dSpaceDestroy(instanceSpace);
    instanceSpace = nullptr;
    instances.clear();
}

const SurfaceDef* BaseInstancedCollisionOjectODE::getSurface(const glm::dvec3&) { return &surface; }

uint32_t BaseInstancedCollisionOjectODE::getCategoryBits() { return categoryBits; }

uint32_t BaseInstancedCollisionOjectODE::getCollideBits() { return collideBits; }

void BaseInstancedCollisionOjectODE::enable() { membership.join(reinterpret_cast<dGeomID>(instanceSpace)); }

void BaseInstancedCollisionOjectODE::disable() { membership.leave(reinterpret_cast<dGeomID>(instanceSpace)); }

void BaseInstancedCollisionOjectODE::setPosition(const glm::dvec3&) {
    getCategoryLogger(LogCategory::physics)->warn("Trying to set transform of instanced collision object - ignoring");
}

void BaseInstancedCollisionOjectODE::setRotation(const glm::quat&) {
    getCategoryLogger(LogCategory::physics)->warn("Trying to set transform of instanced collision object - ignoring");
}

glm::dvec3 BaseInstancedCollisionOjectODE::getPosition() { return glm::dvec3(0.0); }

glm::quat BaseInstancedCollisionOjectODE::getRotation() { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }

}  // namespace qv
