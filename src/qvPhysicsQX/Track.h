#pragma once
// The physics world's static track: the scene's content record and container paths, its
// static colliders by actor id, the AI line recorder, the grip level and the timing lines.
// It answers ray casts against the collision world and builds test colliders. Used on the
// thread that steps the world; it takes no lock.

#include "qvCommon/MathTypes.h"
#include "qvPhysicsCoreODE/SurfaceDef.h"
#include "qvPhysicsQX/IRayTrackCollisionProvider.h"
#include "qvPhysicsQX/TimeLine.h"

#include "LogicScene.pb.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class AISpline;
class AISplineRecorder;
class ICollisionObject;
class IRayCaster;
class PhysicsEngine;

// What the colliders the track builds collide with: car boxes, objects, overlap, ignore and
// hit-marked meshes.
inline constexpr uint32_t trackCollideBits = 468;

class Track : public IRayTrackCollisionProvider {
public:
    // owner may be null (then no AI line reaches a world and ray casts find nothing).
    Track(PhysicsEngine* owner, const TrackContentData& content, const std::vector<std::string>& containers);
    ~Track() override;
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    // Static colliders by scene actor id. The track owns them. A collider registered under an
    // id already in use destroys the one it replaces. Returns the collider.
    ICollisionObject* registerCollider(std::unique_ptr<ICollisionObject> collider, uint64_t id);
    // Unknown ids are ignored. Colliders of the surface category (bits 1) are never disabled.
    void enableCollider(uint64_t id);
    void disableCollider(uint64_t id);
    ICollisionObject* getCollider(uint64_t id) const;  // null for an unknown id
    size_t getColliderCount() const { return colliders.size(); }
    const std::vector<std::unique_ptr<ICollisionObject>>& getOwnedColliders() const { return ownedColliders; }

    float getGripLevel() const { return gripLevel; }  // multiplier of the tyre friction
    void setGripLevel(float value) { gripLevel = value; }

    // The shared ideal-line spline; null without a recorder or without a loaded line.
    AISpline* getAISpline() const;
    AISplineRecorder* getAISplineRecorder() const { return splineRecorder.get(); }
    // Replaces the recorder and hands its two shared lines to the world.
    void createAISplineRecorder(int32_t first, int32_t second, int32_t third);
    // Once per physics step; dt in s.
    void update(float dt);

    // Lines of kinds other than 1 and 2 record their position along the ideal line, which
    // must then exist (throws UnexpectedNullptrException otherwise, adding no line).
    void addTimeLine(const glm::vec3& start, const glm::vec3& end, int32_t kind);
    const std::vector<TimeLine>& getTimeLines() const { return timeLines; }
    const std::vector<float>& getSplitPositions() const { return splitPositions; }
    // The index i of the split interval (s[i], s[i+1]) holding position strictly inside it;
    // otherwise the last index (-1 with no split positions).
    int32_t getSplitIndex(float position) const;
    bool hasSpecialLine() const { return specialLineAdded; }

    void setTransform(const Matrix44& matrix) { transform = matrix; }
    const Matrix44& getTransform() const { return transform; }

    // This track has no surface factor.
    float getSurfaceFactor() const { return 0.0f; }
    float getSurfaceFactorAt(double) const { return 0.0f; }

    const TrackContentData& getContent() const { return content; }
    const std::vector<std::string>& getContainers() const { return containers; }

    // Ray casts against the static collision world.
    bool rayCast(const glm::dvec3& origin, const glm::dvec3& direction, TrackRayHit& out, double length) override;
    bool rayCastWith(const glm::dvec3& origin, const glm::dvec3& direction, TrackRayHit& out, int32_t unused,
                     IRayCaster* caster) override;
    IRayCaster* createRayCaster(double length) override;

    // Builders of static colliders. Each takes its category from surface.category and
    // collides with trackCollideBits; the registered ones go into the map under id.
    // size: full side lengths in m; radius and length in m.
    ICollisionObject* addBoxCollider(uint64_t id, const glm::dvec3& size, const glm::vec3& scale,
                                     const SurfaceDef& surface, uint32_t spaceIndex, bool enable);
    ICollisionObject* addCapsuleCollider(uint64_t id, double radius, double length, const glm::vec3& scale,
                                         const SurfaceDef& surface, uint32_t spaceIndex, bool enable);
    ICollisionObject* addMeshCollider(uint64_t id, const glm::dvec3* vertices, int32_t vertexCount,
                                      const int32_t* indices, int32_t indexCount, const glm::vec3& scale,
                                      const SurfaceDef& surface, uint32_t spaceIndex, const glm::vec4* vertexValues,
                                      uint32_t vertexValueCount, bool enable);
    // positions and rotations hold count entries; scales may be null (all (1, 1, 1)).
    ICollisionObject* addInstancedBoxCollider(uint64_t id, const glm::dvec3& size, const glm::vec3* positions,
                                              const glm::quat* rotations, const glm::vec3* scales, uint32_t count,
                                              const SurfaceDef& surface, uint32_t spaceIndex, bool enable);
    ICollisionObject* addInstancedCapsuleCollider(uint64_t id, double radius, double length,
                                                  const glm::vec3* positions, const glm::quat* rotations,
                                                  const glm::vec3* scales, uint32_t count, const SurfaceDef& surface,
                                                  uint32_t spaceIndex, bool enable);
    ICollisionObject* addInstancedMeshCollider(uint64_t id, const glm::dvec3* vertices, int32_t vertexCount,
                                               const int32_t* indices, int32_t indexCount,
                                               const glm::vec3* positions, const glm::quat* rotations,
                                               const glm::vec3* scales, uint32_t count, const SurfaceDef& surface,
                                               uint32_t spaceIndex, const glm::vec4* vertexValues,
                                               uint32_t vertexValueCount, bool enable);
    // Owned without an id. The mesh is enabled at once, with scale (1, 1, 1); name is not used.
    ICollisionObject* addOwnedMesh(const std::string& name, const glm::dvec3* vertices, int32_t vertexCount,
                                   const int32_t* indices, int32_t indexCount, const SurfaceDef& surface,
                                   uint32_t spaceIndex, const glm::vec4* vertexValues, uint32_t vertexValueCount);
    // The field reads samples in place: they must outlive it.
    ICollisionObject* addOwnedHeightField(const std::string& name, const SurfaceDef& surface, const int16_t* samples,
                                          double size, int32_t samplesPerSide, double thickness,
                                          uint32_t spaceIndex, const glm::dvec3& position, float sampleScale,
                                          float sampleOffset);

    // Test ground. A flat 21 x 21 vertex mesh of size m around centre (wall: the wall record).
    ICollisionObject* addFlatSurface(double size, const glm::dvec3& centre, const glm::dvec3& up,
                                     const glm::dvec3& forward, bool wall);
    // A height-field tile ramping from 0 to height along x; its samples stay in the track.
    ICollisionObject* addFlatHeightField(const glm::vec3& corner, float size, float height, int32_t cells,
                                         int32_t index);
    // 30 x 30 tiles of 1,024 cells rising along x; replaces (and frees) every earlier tile.
    void buildSlopedTestGround();
    // The same layout with fewer tiles per side and cells per tile.
    void buildSlopedTestGround(int32_t tilesPerSide, int32_t cells);
    void buildInstancedTestGround();

    size_t getHeightSampleArrayCount() const { return heightSampleArrays.size(); }
    // (cells + 1)^2 samples of tile index, row by row.
    const int16_t* getHeightSamples(size_t index) const { return heightSampleArrays.at(index).get(); }
    const std::vector<glm::dvec3>& getTestGroundVertices() const { return testGroundVertices; }
    const std::vector<int32_t>& getTestGroundIndices() const { return testGroundIndices; }

private:
    PhysicsEngine* owner = nullptr;  // not owned
    std::vector<std::unique_ptr<ICollisionObject>> ownedColliders;
    std::map<uint64_t, std::unique_ptr<ICollisionObject>> colliders;
    std::vector<TimeLine> timeLines;
    Matrix44 transform{1.0f};  // read by nothing in the track
    std::unique_ptr<AISplineRecorder> splineRecorder;
    bool specialLineAdded = false;
    TrackContentData content;
    std::vector<std::string> containers;
    float gripLevel = 1.0f;
    std::vector<float> splitPositions;  // normalised positions along the ideal line
    // Samples of the test height-field tiles, read in place by their fields; freed after
    // every collider is gone.
    std::vector<std::unique_ptr<int16_t[]>> heightSampleArrays;
    std::vector<ICollisionObject*> heightSampleFields;  // the tile reading each array, in ownedColliders
    std::vector<glm::dvec3> testGroundVertices;     // m
    std::vector<int32_t> testGroundIndices;         // three per triangle
    std::vector<glm::vec4> testGroundVertexValues;  // per vertex
};

}  // namespace qv
