// The track's builders of static colliders and of flat, sloped and instanced test ground.

#include "qvCommonMinimal/Exceptions.h"
#include "qvPhysicsCoreODE/CollisionBoxODE.h"
#include "qvPhysicsCoreODE/CollisionCapsuleODE.h"
#include "qvPhysicsCoreODE/CollisionMeshODE.h"
#include "qvPhysicsCoreODE/HeightFieldODE.h"
#include "qvPhysicsCoreODE/IPhysicsCore.h"
#include "qvPhysicsCoreODE/InstancedCollisionBoxODE.h"
#include "qvPhysicsCoreODE/InstancedCollisionCapsuleODE.h"
#include "qvPhysicsCoreODE/InstancedCollisionMeshODE.h"
#include "qvPhysicsQX/PhysicsEngine.h"
#include "qvPhysicsQX/Track.h"

#include <fmt/format.h>

#include <algorithm>

namespace qv {

namespace {

constexpr int32_t kFlatSurfaceSide = 21;  // vertices per side of the flat surface
constexpr int32_t kSlopedTilesPerSide = 30;
constexpr int32_t kSlopedTileCells = 1024;
constexpr int32_t kGroundTileSide = 61;      // vertices per side of the instanced ground tile
constexpr int32_t kGroundCopiesPerSide = 60;
constexpr double kHeightFieldThickness = 5.0;  // m
// Near the middle of the ground the test scenes start on.
constexpr double kOriginX = 422.0;
constexpr double kOriginY = 90.0;
constexpr double kOriginZ = -289.0;

IPhysicsCore& coreOf(PhysicsEngine* owner) {
    IPhysicsCore* core = owner != nullptr ? owner->getPhysicsCore() : nullptr;
    if (core == nullptr) {
        throw UnexpectedNullptrException("The track has no physics world to build colliders in");
    }
    return *core;
}

uint32_t categoryOf(const SurfaceDef& surface) { return static_cast<uint32_t>(surface.category); }

SurfaceDef testGroundSurface(bool wall) {
    SurfaceDef surface;
    surface.surfaceType = 0;
    surface.gripMod = wall ? 0.56f : 0.97f;
    surface.sectorID = 1;
    surface.dirtAdditiveK = 0.0f;
    surface.category = wall ? 2 : 1;
    surface.isValidTrack = !wall;
    surface.sinHeight = 0.0f;
    surface.sinLength = 0.0f;
    surface.damping = 0.0f;
    surface.granularity = 0.0f;
    surface.vibrationGain = 0.0f;
    surface.vibrationLength = 1.5f;
    surface.wearMult = 1.0f;
    surface.frictionRain = -1.0f;
    surface.frictionRainGamma = 1.0f;
    return surface;
}

}  // namespace

ICollisionObject* Track::addBoxCollider(uint64_t id, const glm::dvec3& size, const glm::vec3& scale,
                                        const SurfaceDef& surface, uint32_t spaceIndex, bool enable) {
    return registerCollider(coreOf(owner).createCollisionBox(size, scale, categoryOf(surface), trackCollideBits,
                                                             &surface, spaceIndex, enable),
                            id);
}

ICollisionObject* Track::addCapsuleCollider(uint64_t id, double radius, double length, const glm::vec3& scale,
                                            const SurfaceDef& surface, uint32_t spaceIndex, bool enable) {
    return registerCollider(coreOf(owner).createCollisionCapsule(radius, length, scale, categoryOf(surface),
                                                                 trackCollideBits, &surface, spaceIndex, enable),
                            id);
}

ICollisionObject* Track::addMeshCollider(uint64_t id, const glm::dvec3* vertices, int32_t vertexCount,
                                         const int32_t* indices, int32_t indexCount, const glm::vec3& scale,
                                         const SurfaceDef& surface, uint32_t spaceIndex,
                                         const glm::vec4* vertexValues, uint32_t vertexValueCount, bool enable) {
    return registerCollider(coreOf(owner).createCollisionMeshFromArrays(
                                vertices, vertexCount, indices, indexCount, scale, categoryOf(surface),
                                trackCollideBits, &surface, spaceIndex, vertexValues, vertexValueCount, enable),
                            id);
}

ICollisionObject* Track::addInstancedBoxCollider(uint64_t id, const glm::dvec3& size, const glm::vec3* positions,
                                                 const glm::quat* rotations, const glm::vec3* scales, uint32_t count,
                                                 const SurfaceDef& surface, uint32_t spaceIndex, bool enable) {
    return registerCollider(coreOf(owner).createInstancedCollisionBox(size, positions, rotations, scales, count,
                                                                      categoryOf(surface), trackCollideBits,
                                                                      &surface, spaceIndex, enable),
                            id);
}

ICollisionObject* Track::addInstancedCapsuleCollider(uint64_t id, double radius, double length,
                                                     const glm::vec3* positions, const glm::quat* rotations,
                                                     const glm::vec3* scales, uint32_t count,
                                                     const SurfaceDef& surface, uint32_t spaceIndex, bool enable) {
    return registerCollider(coreOf(owner).createInstancedCollisionCapsule(radius, length, positions, rotations,
                                                                          scales, count, categoryOf(surface),
                                                                          trackCollideBits, &surface, spaceIndex,
                                                                          enable),
                            id);
}

ICollisionObject* Track::addInstancedMeshCollider(uint64_t id, const glm::dvec3* vertices, int32_t vertexCount,
                                                  const int32_t* indices, int32_t indexCount,
                                                  const glm::vec3* positions, const glm::quat* rotations,
                                                  const glm::vec3* scales, uint32_t count, const SurfaceDef& surface,
                                                  uint32_t spaceIndex, const glm::vec4* vertexValues,
                                                  uint32_t vertexValueCount, bool enable) {
    return registerCollider(coreOf(owner).createInstancedCollisionMesh(
                                vertices, vertexCount, indices, indexCount, positions, rotations, scales, count,
                                categoryOf(surface), trackCollideBits, &surface, spaceIndex, vertexValues,
                                vertexValueCount, enable),
                            id);
}

ICollisionObject* Track::addOwnedMesh(const std::string&, const glm::dvec3* vertices, int32_t vertexCount,
                                      const int32_t* indices, int32_t indexCount, const SurfaceDef& surface,
                                      uint32_t spaceIndex, const glm::vec4* vertexValues,
                                      uint32_t vertexValueCount) {
    auto mesh = coreOf(owner).createCollisionMeshFromArrays(vertices, vertexCount, indices, indexCount,
                                                            glm::vec3(1.0f), categoryOf(surface), trackCollideBits,
                                                            &surface, spaceIndex, vertexValues, vertexValueCount,
                                                            true);
    return ownedColliders.emplace_back(std::move(mesh)).get();
}

ICollisionObject* Track::addOwnedHeightField(const std::string&, const SurfaceDef& surface, const int16_t* samples,
                                             double size, int32_t samplesPerSide, double thickness,
                                             uint32_t spaceIndex, const glm::dvec3& position, float sampleScale,
                                             float sampleOffset) {
    auto field = coreOf(owner).createHeightField(samples, size, samplesPerSide, thickness, categoryOf(surface),
                                                 trackCollideBits, surface, spaceIndex, position, sampleScale,
                                                 sampleOffset);
    return ownedColliders.emplace_back(std::move(field)).get();
}

ICollisionObject* Track::addFlatSurface(double size, const glm::dvec3& centre, const glm::dvec3& up,
                                        const glm::dvec3& forward, bool wall) {
    const glm::dvec3 side = glm::cross(forward, up);
    const double cell = size / 20.0;
    const glm::dvec3 corner = centre - (size / 2.0) * forward - (size / 2.0) * side;

    std::vector<glm::dvec3> vertices;
    vertices.reserve(kFlatSurfaceSide * kFlatSurfaceSide);
    for (int32_t r = 0; r < kFlatSurfaceSide; ++r) {
        for (int32_t c = 0; c < kFlatSurfaceSide; ++c) {
            vertices.push_back(corner + (cell * c) * forward + (cell * r) * side);
        }
    }
    std::vector<int32_t> indices;
    indices.reserve(6 * (kFlatSurfaceSide - 1) * (kFlatSurfaceSide - 1));
    for (int32_t r = 1; r < kFlatSurfaceSide; ++r) {
        for (int32_t c = 1; c < kFlatSurfaceSide; ++c) {
            const int32_t w = r * kFlatSurfaceSide + c;
            indices.insert(indices.end(), {w - 22, w, w - 21, w, w - 22, w - 1});
        }
    }

    const SurfaceDef surface = testGroundSurface(wall);
    return addOwnedMesh("FlatSurface", vertices.data(), static_cast<int32_t>(vertices.size()), indices.data(),
                        static_cast<int32_t>(indices.size()), surface, static_cast<uint32_t>(surface.sectorID),
                        nullptr, 0);
}

ICollisionObject* Track::addFlatHeightField(const glm::vec3& corner, float size, float height, int32_t cells,
                                            int32_t /*index: names the tile, and nothing reads the name*/) {
    if (cells < 1) {
        throw DataException(fmt::format("A flat height field needs at least 1 cell per side, not {}", cells));
    }
    const int32_t n = cells + 1;
    auto samples = std::make_unique<int16_t[]>(static_cast<size_t>(n) * static_cast<size_t>(n));

    // The tile ramps from 0 at column 0 to the full height at the last column, which holds
    // 32,767: one step short of 2^15.
    const float step = (height + height) * 0.0000152587890625f;
    const float rise = height / static_cast<float>(cells);
    for (int32_t j = 0; j < n; ++j) {
        const float raw = (static_cast<float>(j) * rise) / step;
        // A NaN (a height of 0) or anything past the top gives the top sample.
        const int16_t sample = raw < 32767.0f ? static_cast<int16_t>(raw) : int16_t{32767};
        for (int32_t i = 0; i < n; ++i) {
            samples[static_cast<size_t>(i) * n + j] = sample;
        }
    }

    const SurfaceDef surface = testGroundSurface(false);
    const glm::dvec3 position = glm::dvec3(corner) + glm::dvec3(size / 2.0, 0.0, size / 2.0);

    // Room first, so the samples are never dropped while their field lives.
    heightSampleArrays.reserve(heightSampleArrays.size() + 1);
    heightSampleFields.reserve(heightSampleFields.size() + 1);
    ICollisionObject* field =
        addOwnedHeightField("FlatHeightField", surface, samples.get(), size, n, kHeightFieldThickness,
                            static_cast<uint32_t>(surface.sectorID), position, step, 0.0f);
    heightSampleArrays.push_back(std::move(samples));
    heightSampleFields.push_back(field);
    return field;
}

void Track::buildSlopedTestGround() { buildSlopedTestGround(kSlopedTilesPerSide, kSlopedTileCells); }

void Track::buildSlopedTestGround(int32_t tilesPerSide, int32_t cells) {
    // Refused before anything goes, so a bad size keeps the ground already there.
    if (cells < 1) {
        throw DataException(fmt::format("A flat height field needs at least 1 cell per side, not {}", cells));
    }
    // The earlier tiles go first, then the samples they read.
    std::erase_if(ownedColliders, [&](const std::unique_ptr<ICollisionObject>& collider) {
        return std::find(heightSampleFields.begin(), heightSampleFields.end(), collider.get()) !=
               heightSampleFields.end();
    });
    heightSampleFields.clear();
    heightSampleArrays.clear();

    int32_t index = 0;
    for (int32_t i = 0; i < tilesPerSide; ++i) {
        for (int32_t k = 0; k < tilesPerSide; ++k) {
            const glm::vec3 corner(kOriginX - 3000.0 + 200.0 * k, kOriginY - 1000.0 + 66.66666666666667 * k,
                                   kOriginZ - 3000.0 + 200.0 * i);
            addFlatHeightField(corner, 200.0f, 66.666664f, cells, index++);
        }
    }
}

void Track::buildInstancedTestGround() {
    IPhysicsCore& core = coreOf(owner);
    const glm::vec3 origin(static_cast<float>(kOriginX), static_cast<float>(kOriginY), static_cast<float>(kOriginZ));
    for (int32_t i = 0; i < kGroundTileSide; ++i) {
        for (int32_t j = 0; j < kGroundTileSide; ++j) {
            testGroundVertices.emplace_back(origin.x + 5.0f * static_cast<float>(j) - 150.0f, origin.y,
                                            origin.z + 5.0f * static_cast<float>(i) - 150.0f);
        }
    }
    for (int32_t w0 = kGroundTileSide + 1; w0 < kGroundTileSide * kGroundTileSide; w0 += kGroundTileSide) {
        for (int32_t w = w0; w < w0 + kGroundTileSide - 1; ++w) {
            testGroundIndices.insert(testGroundIndices.end(), {w - 62, w, w - 61, w, w - 62, w - 1});
        }
    }

    std::vector<glm::vec3> positions;
    std::vector<glm::quat> rotations;
    positions.reserve(kGroundCopiesPerSide * kGroundCopiesPerSide);
    rotations.reserve(kGroundCopiesPerSide * kGroundCopiesPerSide);
    for (int32_t e = 0; e < kGroundCopiesPerSide; ++e) {
        for (int32_t n = 0; n < kGroundCopiesPerSide; ++n) {
            positions.emplace_back(300.0f * static_cast<float>(e) - 9000.0f, 0.0f,
                                   300.0f * static_cast<float>(n) - 9000.0f);
            rotations.emplace_back(1.0f, 0.0f, 0.0f, 0.0f);
        }
    }

    const SurfaceDef surface = testGroundSurface(false);
    auto ground = core.createInstancedCollisionMesh(
        testGroundVertices.data(), static_cast<int32_t>(testGroundVertices.size()), testGroundIndices.data(),
        static_cast<int32_t>(testGroundIndices.size()), positions.data(), rotations.data(), nullptr,
        static_cast<uint32_t>(positions.size()), categoryOf(surface), trackCollideBits, &surface,
        static_cast<uint32_t>(surface.sectorID), testGroundVertexValues.data(),
        static_cast<uint32_t>(testGroundVertexValues.size()), true);
    ownedColliders.emplace_back(std::move(ground));
}

}  // namespace qv
