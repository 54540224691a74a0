// Construction, set-up and destruction of a remote car, and the factory of its strategies.

#include "qvPhysicsQX/NetcarProjection.h"

#include "qvCommon/SceneDataDefaults.h"
#include "qvCommon/SceneTransforms.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/Log.h"
#include "qvPhysicsCoreODE/IPhysicsCore.h"
#include "qvPhysicsCoreODE/IRayCaster.h"
#include "qvPhysicsCoreODE/IRigidBody.h"
#include "qvPhysicsQX/CarCollisionSpaces.h"
#include "qvPhysicsQX/NetcarProjectionStrategies.h"
#include "qvPhysicsQX/PhysicsEngine.h"
#include "qvPhysicsQX/PhysicsException.h"
#include "qvPhysicsQX/SlipStream.h"

#include "AiCarData.pb.h"
#include "CarData.pb.h"
#include "Mesh.pb.h"
#include "TyresData.pb.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr float kGravity = 9.806f;             // m/s^2
constexpr float kDefaultTyreWidth = 0.3f;      // m, for a wheel without tyre data
constexpr size_t kMaxMeshIndices = 65536;      // remote-car meshes are refused from this size
constexpr uint32_t kRayCollideBits = 1;        // the ground
constexpr double kRayLength = 5.0;             // m

const TyresData& tyreDataOf(const std::shared_ptr<TyresCompoundData>& compound) {
    return compound != nullptr ? compound->tyredata() : TyresData::default_instance();
}

bool isPositiveFinite(double value) { return std::isfinite(value) && value > 0.0; }

}  // namespace

void NetcarProjection::BodyDeleter::operator()(IRigidBody* rigidBody) const { rigidBody->release(); }

void NetcarProjection::RayCasterDeleter::operator()(IRayCaster* caster) const { caster->release(); }

NetcarProjection::NetcarProjection(const NetcarCreationData& data)
    : creation(data),
      bounds(std::make_unique<CarBounds>()),
      tracker(std::make_unique<IdealLineTracker>()),
      state(std::make_unique<CarPhysicsState>()),
      carId(data.carId) {
    wheelOffsets.fill(Matrix44(1.0f));
    wheelSpin.fill(Matrix44(1.0f));
    wheelFrames.fill(Matrix44(1.0f));
    wheelMatrices.fill(Matrix44(1.0f));

    lastWorldMatrix = fromTransform(creation.position, creation.rotation, Vector3(1.0f));
    if (!isValid(lastWorldMatrix)) {
        lastWorldMatrix = Matrix44(1.0f);
    }
    for (int i = 0; i < kWheels; ++i) {
        state->wheelLoad[i] = 100.0f;
        state->wheelFactor[i] = 1.0f;
        const auto& compound = creation.tyreCompounds[i];
        state->tyreWidth[i] =
            compound != nullptr && compound->has_tyredata() ? compound->tyredata().width() : kDefaultTyreWidth;
        lastTyreMatrices[i] = lastWorldMatrix;
        lastSuspensionMatrices[i] = lastWorldMatrix;
        wheelContacts.emplace_back();
    }
    state->carId = carId;
}

NetcarProjection::~NetcarProjection() {
    getCategoryLogger(LogCategory::network)->info("NetcarProjection d'tor {}", creation.name);
}

void NetcarProjection::onTimeSample(double) {}

void NetcarProjection::initCar(double time, PhysicsEngine& world) {
    IPhysicsCore* core = world.getPhysicsCore();
    body.reset(core->createRigidBody());
    rayCaster.reset(core->createRayCaster(kRayLength));
    rayCaster->setCategoryAndCollideBits(0xFFFFFFFFu, kRayCollideBits);

    if (creation.carData == nullptr) {
        return;
    }
    const CarData& car = *creation.carData;
    const SuspensionsData& suspensions = car.suspensions();
    const float frontZ = (1.0f - suspensions.longitudinal_cg_location()) * suspensions.wheel_base();
    const float rearZ = -suspensions.wheel_base() * suspensions.longitudinal_cg_location();
    const std::array<Vector3, kWheels> offsets{
        Vector3(0.5f * suspensions.track_front(), suspensions.base_y_front(), frontZ),
        Vector3(-0.5f * suspensions.track_front(), suspensions.base_y_front(), frontZ),
        Vector3(0.5f * suspensions.track_rear(), suspensions.base_y_rear(), rearZ),
        Vector3(-0.5f * suspensions.track_rear(), suspensions.base_y_rear(), rearZ)};
    for (int i = 0; i < kWheels; ++i) {
        setTranslation(wheelOffsets[i], offsets[i]);
    }

    const auto& network = getCategoryLogger(LogCategory::network);
    const float mass = car.general().totalmass();  // kg
    const float quarterLoad = mass * kGravity * 0.25f;  // N
    network->info("TYRE COMPRESSIONS. Car mass: {} kg tyre mass: {}", mass, quarterLoad / kGravity);
    for (int i = 0; i < kWheels; ++i) {
        const TyresData& tyre = tyreDataOf(creation.tyreCompounds[i]);
        // A wheel without a usable rate (no tyre data reads 0) is taken as rigid.
        const float compression = tyre.rate() > 0.0f ? quarterLoad / tyre.rate() : 0.0f;
        staticTyreRadius[i] = tyre.radius() - compression;
        network->info("Tyre {}: compression: {} m Radius: {} ({})", i, compression, staticTyreRadius[i],
                      tyre.radius());
        wheelFrames[i] = Matrix44(1.0f);
        wheelMatrices[i] = Matrix44(1.0f);
        wheelSpin[i] = Matrix44(1.0f);
    }

    // ODE aborts the process on a mass or inertia that is not positive.
    const Vector3 boxSize = toVector3(car.general().body_box_sizes());
    if (!isPositiveFinite(mass) || !isPositiveFinite(boxSize.x) || !isPositiveFinite(boxSize.y) ||
        !isPositiveFinite(boxSize.z)) {
        throw DataException(fmt::format("Car {} has an unusable mass of {} kg or body box of {} x {} x {} m",
                                        creation.name, mass, boxSize.x, boxSize.y, boxSize.z));
    }
    body->setMassBox(mass, boxSize.x, boxSize.y, boxSize.z);

    TransformData meshOffset = car.bodymeshoffset();
    ensureTransformDefaults(&meshOffset);
    const Matrix44 meshTransform = toMatrix44(meshOffset);

    const MeshLodData& lod = creation.colliderMesh != nullptr && creation.colliderMesh->lods_size() > 0
                                 ? creation.colliderMesh->lods(0)
                                 : MeshLodData::default_instance();
    if (static_cast<size_t>(lod.indices_size()) >= kMaxMeshIndices) {
        throw PhysicsException("Meshes with more than 64k vertices are not currently supported by the physics engine");
    }
    const int32_t vertexCount = lod.positions_size() / 3;
    std::vector<glm::dvec3> vertices;
    vertices.reserve(static_cast<size_t>(vertexCount));
    for (int32_t v = 0; v < vertexCount; ++v) {
        vertices.emplace_back(lod.positions(3 * v), lod.positions(3 * v + 1), lod.positions(3 * v + 2));
    }
    // Indices past the int range turn negative here and are refused by the body.
    std::vector<int32_t> indices(lod.indices().begin(), lod.indices().end());

    if (!vertices.empty()) {
        glm::dvec3 low = vertices.front();
        glm::dvec3 high = vertices.front();
        for (const glm::dvec3& vertex : vertices) {
            low = glm::min(low, vertex);
            high = glm::max(high, vertex);
        }
        const Vector3 offset = getTranslation(meshTransform);
        bounds->minCorner = Vector3(low) + offset;
        bounds->maxCorner = Vector3(high) + offset;
        bounds->length = std::abs(bounds->maxCorner.z - bounds->minCorner.z);
        bounds->width = std::abs(bounds->maxCorner.x - bounds->minCorner.x);
        bounds->front = std::abs(bounds->maxCorner.z);
        bounds->rear = std::abs(bounds->minCorner.z);
        getCategoryLogger(LogCategory::physics)
            ->info("Car bounds L: {} W:{} , front: {} rear: {}", bounds->length, bounds->width, bounds->front,
                   bounds->rear);
    }

    if (indices.empty()) {
        // ODE aborts on a triangle mesh without triangles: the car goes on without one.
        getCategoryLogger(LogCategory::physics)
            ->error("Car {} has no collision mesh triangles; local cars will pass through it", creation.name);
    } else {
        body->addCollisionMesh(vertices.data(), vertexCount, indices.data(), static_cast<int32_t>(indices.size()),
                               meshTransform, kMeshCategory, 0x04, getCarCollisionSpaceIndex(carId), true);
    }

    collisionsOn = false;
    carNear = false;
    executeOverlap(time, true, false);

    slipStream = std::make_shared<SlipStream>();
    slipStream->reset();
    world.addSlipStream(slipStream);
}

std::unique_ptr<NetcarProjection> createNetcarProjection(const NetcarCreationData& data, int32_t type) {
    switch (static_cast<NetcarImplementationType>(type)) {
        case NetcarImplementationType::Yarv:
            return std::make_unique<NetcarProjectionYarv>(data);
        case NetcarImplementationType::ZvkPort:
            return std::make_unique<NetcarProjectionZvk>(data);
        case NetcarImplementationType::Tolp:
            return std::make_unique<NetcarProjectionTolp>(data);
    }
    getCategoryLogger(LogCategory::network)->error("Unknown NetcarImplementationType {}", type);
    return nullptr;
}

}  // namespace qv
