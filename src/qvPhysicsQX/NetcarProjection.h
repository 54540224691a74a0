#pragma once
// A remote car (driven by another player, known from network updates) as the physics world
// sees it: the state record the world hands out, a body with the car's collision mesh that
// local cars can hit, a ray caster for wheel placement and the car's slipstream. The
// strategies derived from it turn network updates into a pose; the base places wheels,
// settles the body, drives the proxy body, switches the overlap mode and validates the
// state. Car frame: x towards the left wheels, y up, z forward; wheels 0 front left,
// 1 front right, 2 rear left, 3 rear right.

#include "qvCommon/Guid.h"
#include "qvCommon/MathTypes.h"
#include "qvPhysicsQX/CarPhysicsState.h"
#include "qvPhysicsQX/DynamicTrackMarks.h"
#include "qvPhysicsQX/NetcarCreationData.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class AISpline;
class IPhysicsCore;
class IRayCaster;
class IRigidBody;
class PhysicsEngine;
class SlipStream;

// Values of ReplaceNetcarImplementationCmd.NetcarImplementation.
enum class NetcarImplementationType : int32_t {
    Yarv = 0,
    ZvkPort = 1,
    Tolp = 2,
};

// The network's raw update of one remote car. Stand-in for the network layer's record until
// the network car code exists: only what the simple strategies place.
struct NetcarUpdate {
    int32_t carIndex = -1;
    Matrix44 worldMatrix{1.0f};
    Vector3 velocity{0.0f};         // m/s, world
    Vector3 angularVelocity{0.0f};  // rad/s, world
    float steerAngle = 0.0f;        // degrees
    std::array<float, 4> wheelAngularSpeed{};  // rad/s
};

// Size of the collision mesh in the car frame; metres.
struct CarBounds {
    Vector3 minCorner{0.0f};
    Vector3 maxCorner{0.0f};
    float length = 4.0f;
    float width = 2.0f;
    float front = 2.0f;  // distance of the front end ahead of the origin
    float rear = 2.0f;   // distance of the rear end behind the origin
};

// Where the car is on the ideal line.
struct IdealLineTracker {
    int32_t index = -1;          // nearest spline point; -1 until found
    float position = 0.0f;       // normalised, 0 to 1
    glm::dvec3 point{0.0};       // ideal-line point at position, world
    float lateralDistance = 0.0f;  // m, signed
};

// The last collision of the proxy body.
struct ProxyCollision {
    double time = 0.0;  // ms
    bool active = false;
    Vector3 velocity{0.0f};  // m/s, the state's velocity at the collision
};

// Gains of the proxy body's drive, per unit mass.
struct ProxyDriveGains {
    double positionStiffness = 9000.0;
    double positionDamping = 189.73665961010275;  // 2 sqrt(9000)
    double rotationStiffness = 76.0;
    double rotationDamping = 17.435595774162696;  // 2 sqrt(76)
    double maxForce = 1000000.0;   // N
    double maxTorque = 1000000.0;  // N m
};

// A local car as the overlap switch sees it.
struct NearbyCar {
    glm::dvec3 position{0.0};  // m, world
    glm::dvec3 velocity{0.0};  // m/s, world
};

class NetcarProjection {
public:
    static constexpr int kWheels = 4;
    static constexpr uint32_t kMeshCategory = 0x08;
    static constexpr uint32_t kOverlapCategory = 0x48;  // mesh plus the overlap bit: local cars pass through
    static constexpr uint32_t kMeshCollideBits = 0x54;
    static constexpr float kNearDistance = 7.0f;  // m

    virtual ~NetcarProjection();
    NetcarProjection(const NetcarProjection&) = delete;
    NetcarProjection& operator=(const NetcarProjection&) = delete;

    // Physical set-up: body, ray caster, wheel offsets, tyre radii, mass, collision mesh,
    // bounds, overlap mode and slipstream. time in ms. Throws PhysicsException for a mesh of
    // 65,536 indices or more and DataException for a malformed mesh, with the body, ray
    // caster, wheel offsets, tyre radii and mass already set.
    virtual void initCar(double time, PhysicsEngine& world);
    // A network update of this car; time in ms.
    virtual void onCarUpdate(double time, const NetcarUpdate& update, double setting) = 0;
    virtual void onTimeSample(double sample);
    // Sets the car up on its first call. A car whose set-up fails is retired: the error is
    // logged, its body goes, and every later call leaves it alone (the state stays invalid).
    virtual CarPhysicsState& preStep(float dt, double time, PhysicsEngine* world);
    // The strategy's projection of the car for one step; dt in s, time in ms. May run as a
    // job beside other cars.
    virtual void step(float dt, double time, IPhysicsCore* core) = 0;
    virtual void postStep(float dt, double time, PhysicsEngine* world);
    virtual double getExtraValue() { return 0.0; }

    int32_t getCarIndex() const { return creation.carIndex; }
    CarPhysicsState& getState() { return *state; }
    const Guid& getCarId() const { return carId; }
    const NetcarCreationData& getCreationData() const { return creation; }
    IRigidBody* getBody() const { return body.get(); }
    bool isRetired() const { return retired; }

    // Copies the state record into out (the world's car states).
    void copyState(CarPhysicsState& out) const { out = *state; }
    // Visual damages of the car, copied in order from the first.
    void setVisualDamages(const std::vector<float>& values);
    // Read and rewritten by the world when it samples the dynamic track under the car.
    std::vector<DynamicTrackContactTrace>& getWheelContacts() { return wheelContacts; }
    const std::shared_ptr<SlipStream>& getSlipStream() const { return slipStream; }
    const CarBounds& getBounds() const { return *bounds; }
    const IdealLineTracker& getTracker() const { return *tracker; }
    IRayCaster* getRayCaster() const { return rayCaster.get(); }
    const std::array<Matrix44, kWheels>& getWheelOffsets() const { return wheelOffsets; }
    const std::array<float, kWheels>& getStaticTyreRadius() const { return staticTyreRadius; }
    const std::array<Matrix44, kWheels>& getWheelSpin() const { return wheelSpin; }
    const Matrix44& getLastWorldMatrix() const { return lastWorldMatrix; }
    float getOverlapTimer() const { return overlapTimer; }
    void setOverlapTimer(float seconds) { overlapTimer = seconds; }
    bool getCollisionsOn() const { return collisionsOn; }
    bool getCarNear() const { return carNear; }
    float getMinCarDistance() const { return minCarDistance; }
    const ProxyCollision& getProxyCollision() const { return proxyCollision; }

    // Step services the strategies call.

    // Puts each wheel on the ground under it (ray from 3 m above, 5 m long), with camber,
    // steering and spin, and fills the wheel fields of the state. Returns how many wheels
    // found ground (0 when the world matrix is not valid).
    int placeWheels(IRayCaster& caster);
    // Body height from the mean of the contact points plus heightOffset (m); keeps every
    // suspension within 0.2 m of its static offset.
    void settleBody(float heightOffset);
    // Drives the proxy body towards the state's pose (or teleports it) and decays the
    // collision marker; returns the marker. time in ms.
    float updateProxyBody(double time);
    // False (do not drive) when the proxy is off, the body missing or more than 10 m away.
    static bool driveProxyBody(double time, IRigidBody* proxy, const ProxyCollision& collision,
                               const Matrix44d& target, const glm::dvec3& velocity,
                               const glm::dvec3& angularVelocity);
    // The drive's gains at time (ms): softened for the relief period after a collision.
    static ProxyDriveGains proxyDriveGains(double time, const ProxyCollision& collision);

    // The overlap switch over the world's local cars.
    void updateOverlap(PhysicsEngine& world);
    void updateOverlap(const std::vector<NearbyCar>& cars, double time);
    void executeOverlap(double time, bool overlapOn, bool near);

    void trackIdealLine(AISpline& spline);
    // Normalised position of p on the spline; moves the tracker's index.
    static float findIdealLineIndex(const glm::dvec3& p, AISpline& spline, IdealLineTracker& tracker);

protected:
    explicit NetcarProjection(const NetcarCreationData& data);

    // The owning pointer of the state, for strategies that swap records.
    std::unique_ptr<CarPhysicsState>& statePointer() { return state; }

    struct BodyDeleter {
        void operator()(IRigidBody* body) const;
    };
    struct RayCasterDeleter {
        void operator()(IRayCaster* caster) const;
    };

    std::vector<DynamicTrackContactTrace> wheelContacts;
    std::shared_ptr<SlipStream> slipStream;
    NetcarCreationData creation;
    bool collisionsOn = false;  // the overlap mode is off
    bool carNear = false;       // a local car was within 7 m at the last switch
    float overlapTimer = 2.0f;  // s of overlap left
    std::unique_ptr<CarBounds> bounds;
    std::unique_ptr<IdealLineTracker> tracker;
    std::unique_ptr<CarPhysicsState> state;
    std::array<Matrix44, kWheels> wheelOffsets;      // static wheel position, car frame
    std::array<float, kWheels> staticTyreRadius{};   // m, loaded under a quarter of the weight
    std::array<Matrix44, kWheels> wheelSpin;         // accumulated rotation about the axle
    std::array<Matrix44, kWheels> wheelFrames;       // wheel frame before spin
    std::array<Matrix44, kWheels> wheelMatrices;     // world matrix of each hub
    std::unique_ptr<IRigidBody, BodyDeleter> body;
    ProxyCollision proxyCollision;
    std::unique_ptr<IRayCaster, RayCasterDeleter> rayCaster;
    float minCarDistance = std::numeric_limits<float>::max();  // m
    Matrix44 lastWorldMatrix{1.0f};
    std::array<Matrix44, kWheels> lastTyreMatrices;
    std::array<Matrix44, kWheels> lastSuspensionMatrices;
    Guid carId;
    bool retired = false;  // set-up failed; the car takes no further part
};

// The strategy for the value; null, with an error line, for an unknown one.
std::unique_ptr<NetcarProjection> createNetcarProjection(const NetcarCreationData& data, int32_t type);

}  // namespace qv
