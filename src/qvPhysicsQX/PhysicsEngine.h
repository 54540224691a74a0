#pragma once
// The physics world of one scene: owns the back end and the cars and advances them in fixed
// steps (cars as parallel jobs, a collision pass on every third step). Everything runs on
// the "Physics" thread; only the cars' step() runs on the workers of the world's job queue.

#include "qvCommon/Curve.h"
#include "qvPhysicsCoreODE/ICollisionCallback.h"
#include "qvPhysicsCoreODE/PhysicsCoreStats.h"
#include "qvPhysicsQX/DynamicTrack.h"
#include "qvPhysicsQX/IPhysicsCar.h"

#include <concurrentqueue/concurrentqueue.h>
#include <glm/glm.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

class TrackContentData;

namespace qv {

class AISpline;
class CarAwarenessPredictionManager;
class DBoxMotionOutput;
class IMotionCar;
class IPhysicsCore;
class JobQueue;
class NetcarProjection;
class ResourceManager;
class SlipStream;
class Track;
namespace platform {
class IMotionKit;
}

// The controller's timing of a session; startDelayMs is read by the cars.
struct PhysicsTimingRecord {
    int32_t countdownSteps = 0;
    double startDelayMs = 0.0;  // ms
    double secondDelayMs = 0.0;  // ms
    int32_t value = 0;
};

// A collision event of a car as the world's listeners get it: the car's own event and the
// car whose body was hit, if any.
struct CarCollisionListenerEvent : OnCollisionEvent {
    Guid otherCarId;
    bool hasOtherCar = false;
};

// A collision event the world passed on; a like event within 100 ms of it is dropped.
struct CarCollisionRecord {
    double time = 0.0;  // ms, simTime when accepted
    Guid carId;
    Guid otherCarId;
    bool hasOtherCar = false;
    int32_t colliderGroup = 0;
};

class PhysicsEngine : public ICollisionCallback {
public:
    using PreStepCallback = std::function<void(float)>;    // dt, s
    using PostStepCallback = std::function<void(double)>;  // simTime, ms
    using CollisionListener = std::function<void(const CarCollisionListenerEvent&)>;

    PhysicsEngine(ResourceManager* resourceManager, bool noPrediction);
    // Takes an already created back end (released with the world), for callers that choose it.
    PhysicsEngine(ResourceManager* resourceManager, bool noPrediction, IPhysicsCore* physicsCore);
    ~PhysicsEngine() override;
    PhysicsEngine(const PhysicsEngine&) = delete;
    PhysicsEngine& operator=(const PhysicsEngine&) = delete;

    // Runs on the thread that will call step(), before the first step; may run again, which
    // replaces the job queue. One worker per affinity mask.
    void initThread(const std::vector<uint64_t>& workerMasks);
    // One fixed step: dt in s, simTimeMs and scheduledTimeMs in ms.
    void step(float dt, double simTimeMs, double scheduledTimeMs);

    IPhysicsCore* getPhysicsCore() const { return core; }
    // Load ratio of the AI prediction; 0 without a prediction manager.
    float getPredictionLoad() const;

    // The world owns the car from now on; cars are stepped in the order they were added.
    // Registers the car's awareness data with the prediction, seeds the car's scatter
    // stream and listens to its collision events.
    IPhysicsCar* addCar(std::unique_ptr<IPhysicsCar> car);
    // Waits for the running jobs, then takes the car out and destroys it. Its awareness
    // data stays reachable through getCarAwareness.
    void removeCar(IPhysicsCar* car);
    size_t getCarCount() const { return cars.size(); }
    const std::vector<std::unique_ptr<IPhysicsCar>>& getCars() const { return cars; }

    // Remote cars of a network session, stepped beside the cars in registration order; the
    // controller owns them and removes them before it destroys them.
    void addNetcar(NetcarProjection* netcar);
    // Waits for the running jobs, then takes the remote car out.
    void removeNetcar(NetcarProjection* netcar);
    size_t getNetcarCount() const { return netcars.size(); }
    // Every slipstream of the session; a remote car adds its own when it is set up.
    void addSlipStream(std::shared_ptr<SlipStream> slipStream);
    const std::vector<std::shared_ptr<SlipStream>>& getSlipStreams() const { return slipStreams; }

    // Replaces the track with one built from the scene's content; then, when the content
    // names a track data file, loads it. A file that does not load raises the resource
    // manager's exception, with the new track in place and the earlier track data kept.
    void loadTrack(const TrackContentData& content, const std::vector<std::string>& options, bool noPrediction);
    Track* getTrack() const { return track.get(); }
    // The ideal line and the second AI line for the prediction, in the order given.
    void setPredictionSplines(std::shared_ptr<AISpline> first, std::shared_ptr<AISpline> second);
    CarAwarenessPredictionManager* getPredictionManager() const { return predictionManager.get(); }

    // A collision event raised by a car (its handlers run inside the collision pass). Passed
    // to the listeners unless a like event of the same car was passed on less than 100 ms ago.
    void onCollisionEvent(const OnCollisionEvent& event);
    // Listeners are called in registration order; removeCallbacks takes them out too.
    void addCollisionListener(uint64_t owner, CollisionListener listener);
    const std::vector<CarCollisionRecord>& getCollisionRecords() const { return collisionRecords; }

    // Lays the car's wheel marks on the dynamic track: called by the car in its own step job.
    // Writes only the car's traces, scatter stream and pending deposits.
    void sampleDynamicTrack(IPhysicsCar* car);
    // One record per car in car order, then one per remote car.
    void getCarStates(std::vector<CarPhysicsState>& states);
    // Each car takes the first entry with its id; cars without one keep their behaviour.
    void applyCarBehaviours(const std::vector<CarBehaviourEntry>& entries);
    // Null for a car id the world never registered.
    CarAwarenessData* getCarAwareness(const Guid& carId) const;

    // Callbacks are kept in registration order under an owner key that removes them.
    void addPreStepCallback(uint64_t owner, PreStepCallback callback);
    void addPostStepCallback(uint64_t owner, PostStepCallback callback);
    void removeCallbacks(uint64_t owner);

    void onCollision(const CollisionContactInfo& info) override;
    void onOverlap(const OverlapInfo& info) override;

    // Environment of the cars.
    float getAirDensity() const;  // kg/m^3
    float getRoadTemperature() const { return roadTemperature; }  // deg C
    // An empty list makes every compound legal; names compare byte for byte.
    bool isLegalTyre(const std::string& compound) const;
    void addLegalTyre(const std::string& compound);
    // speed in m/s; direction in degrees: 0 blows along +z, 90 along -x.
    void setWind(float speed, float direction);
    // Lets the wind speed swing by 10 % over about 63 s of simulation time.
    void updateWindGusts();
    // Air from the temperature curve over the time since its start; the road keeps its ratio
    // to the air.
    void updateTemperatures();
    // curve: temperature offset in deg C over ms since startMs.
    void setTemperatureCurve(const Curve& curve, double startMs);
    bool isPastStartDelay(double marginMs) const { return simTime > marginMs + timingRecord.startDelayMs; }

    // Motion seat. The output is kept only if it initialised; without one the calls below
    // do nothing. The first form uses the process-wide motion kit.
    void createMotionOutput();
    void createMotionOutput(platform::IMotionKit& kit);
    void setMotionPaused(int paused);
    void setMotionHoldTime(float seconds);  // s
    // Sends the car's description and hooks the output to its collisions.
    void attachMotionOutput(IMotionCar* car);
    // The player's car the motion output follows; not owned. Null, or a new car, unhooks
    // the previous one.
    void setFocusedCar(IMotionCar* car);
    IMotionCar* getFocusedCar() const { return focusedCar; }
    DBoxMotionOutput* getMotionOutput() const { return motionOutput.get(); }

    // Dynamic track, on the physics thread between steps. The commands after
    // createDynamicTrack log an error and change nothing while there is no dynamic track.
    // From trackData when there is one (nothing while its dynamic track is disabled); else,
    // after an earlier call asked for water, an empty one. Loads the global settings and the
    // session's preset when their files exist; a file that does not load raises the
    // loader's exception, with the new dynamic track already in place.
    void createDynamicTrack(float rubber, float wetness, float marbles, bool simulateWater);
    void setDynamicTrackStatus(float rubber, float wetness, float marbles);
    // fileName is outside input, used as given. A file that does not load or parse raises
    // ResourceException, a malformed preset DataException; the dynamic track is untouched then.
    void loadDynamicTrackPreset(const std::string& fileName, bool withHeights, bool compressed);
    // Raises ResourceException when the file cannot be written.
    void exportDynamicTrack(const std::string& fileName, bool compressed);
    // Copies taken and given under the dynamic track's update mutex; empty heights without one.
    DynamicTrackHeights getDynamicTrackHeights();
    void setDynamicTrackHeights(const DynamicTrackHeights& heights);

    uint32_t getStepCounter() const { return stepCounter; }
    bool isCollideStep() const { return collideStep; }
    double getLastCarPhaseMs() const { return lastCarPhaseMs; }  // ms
    const PhysicsCoreStats& getLastCoreStats() const { return lastCoreStats; }
    double getScheduledTimeMs() const { return scheduledTimeMs; }
    JobQueue* getJobQueue() const { return jobQueue.get(); }
    std::atomic<int>* getJobCounter() { return &jobCounter; }

    // Read directly by the car, tyre and aero code, on the physics thread or in a car job.
    double simTime = 0.0;                 // ms, time of the current step
    double startTimeMs = 0.0;             // ms
    float fuelConsumptionRate = 1.0f;     // multiplier
    float tyreConsumptionRate = 1.0f;     // multiplier
    float brakeConsumptionRate = 1.0f;    // multiplier
    double airTemperature = 26.0;         // deg C
    float roadTemperature = 30.0f;        // deg C
    float trackAltitude = 0.0f;           // m above sea level
    float damageRate = 1.0f;              // multiplier of impact speeds
    glm::dvec3 windVector{0.0};           // m/s, world axes
    float windSpeed = 0.0f;               // m/s
    float windDirection = 0.0f;           // degrees
    float baseRoadTemperature = 26.0f;    // deg C
    float baseAirTemperature = 26.0f;     // deg C
    PhysicsTimingRecord timingRecord;
    // Cars push a record for every collision they handle, from any thread of the step.
    moodycamel::ConcurrentQueue<CarCollisionRecord> eventQueue{1024};

    // Dynamic track and its set-up (createDynamicTrack).
    std::shared_ptr<const TrackData> trackData;  // the loaded track's data; null without one
    std::unique_ptr<DynamicTrack> dynamicTrack;
    int32_t dynamicTrackTilesPerStep = 1;         // 4 without prediction or with water
    bool dynamicTrackActive = false;              // the step updates the dynamic track
    bool simulateWater = false;                   // last value given to createDynamicTrack
    std::string presetName;                       // the session's preset, set by the scene load
    std::vector<DynamicTrackDeposit> pendingTrackDeposits;  // remote cars' marks, applied in the next step
    std::vector<NetcarProjection*> netcars;                 // not owned
    std::vector<std::shared_ptr<SlipStream>> slipStreams;
    float greenTrackGrip = 0.96f;                 // grip factor of a patch without rubber
    float rubberedGripIncrease = 0.04f;           // grip gained at full rubber
    float rubberedGripReductionPerWetness = 0.1f; // grip lost per unit of wetness on rubber

private:
    template <typename Callback>
    struct OwnedCallback {
        uint64_t owner = 0;
        Callback callback;
    };

    void waitForJobs();
    // The preset import without the reader mutex, which createDynamicTrack already holds.
    void importDynamicTrackPresetFile(const std::string& fileName, bool withHeights, bool compressed);
    void runCarPhase(float dt);
    // Deposits in, then the dynamic track's own update, under its update mutex.
    void updateDynamicTrack();
    void postStepNetcars(float dt);
    // The remote car's wheel marks, collected in pendingTrackDeposits.
    void sampleDynamicTrack(NetcarProjection& netcar);
    // Records older than 2000 ms go.
    void pruneCollisionRecords();
    IPhysicsCar* findCarByBody(const IRigidBody* body) const;
    void updateMotionOutput(float dt);
    // Unhooks the output from a car about to be destroyed if it is the focused one.
    void releaseFocusedCar(IPhysicsCar* car);

    // Shuts the kit's connection down before the output goes.
    struct MotionOutputDeleter {
        void operator()(DBoxMotionOutput* output) const;
    };

    ResourceManager* resourceManager = nullptr;  // not owned
    std::vector<std::unique_ptr<IPhysicsCar>> cars;
    std::vector<OwnedCallback<PostStepCallback>> postStepCallbacks;
    std::vector<OwnedCallback<PreStepCallback>> preStepCallbacks;
    std::vector<OwnedCallback<CollisionListener>> collisionListeners;
    double scheduledTimeMs = 0.0;  // ms
    double lastCarPhaseMs = 0.0;   // ms, steps 5 to 8 of the last step
    PhysicsCoreStats lastCoreStats;
    bool collideStep = true;
    IPhysicsCore* core = nullptr;  // owned, given back with release()
    uint32_t stepCounter = 0;      // wraps at 2^32
    std::vector<std::string> legalTyres;
    Curve temperatureCurve;
    double temperatureCurveStart = 0.0;  // ms
    std::unique_ptr<JobQueue> jobQueue;
    std::atomic<int> jobCounter{0};
    bool noPrediction = false;
    std::unique_ptr<Track> track;
    std::unique_ptr<CarAwarenessPredictionManager> predictionManager;  // null with noPrediction
    std::unordered_map<Guid, std::shared_ptr<CarAwarenessData>> awarenessByCar{8};
    std::vector<CarCollisionRecord> collisionRecords;  // in acceptance order
    std::mt19937 random{5489u};  // seeds the cars' scatter streams, in the order they are added
    IMotionCar* focusedCar = nullptr;  // not owned
    std::unique_ptr<DBoxMotionOutput, MotionOutputDeleter> motionOutput;
};

}  // namespace qv
