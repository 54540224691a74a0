#pragma once
// The physics world of one scene: owns the back end and the cars and advances them in fixed
// steps (cars as parallel jobs, a collision pass on every third step). Everything runs on
// the "Physics" thread; only the cars' step() runs on the workers of the world's job queue.

#include "qvCommon/Curve.h"
#include "qvPhysicsCoreODE/ICollisionCallback.h"
#include "qvPhysicsCoreODE/PhysicsCoreStats.h"
#include "qvPhysicsQX/IPhysicsCar.h"

#include <glm/glm.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class DBoxMotionOutput;
class IMotionCar;
class IPhysicsCore;
class JobQueue;
class ResourceManager;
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

class PhysicsEngine : public ICollisionCallback {
public:
    using PreStepCallback = std::function<void(float)>;    // dt, s
    using PostStepCallback = std::function<void(double)>;  // simTime, ms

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
    float getPredictionLoad() const { return 0.0f; }

    // The world owns the car from now on; cars are stepped in the order they were added.
    IPhysicsCar* addCar(std::unique_ptr<IPhysicsCar> car);
    // Waits for the running jobs, then takes the car out and destroys it.
    void removeCar(IPhysicsCar* car);
    size_t getCarCount() const { return cars.size(); }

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

private:
    template <typename Callback>
    struct OwnedCallback {
        uint64_t owner = 0;
        Callback callback;
    };

    void waitForJobs();
    void runCarPhase(float dt);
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
    IMotionCar* focusedCar = nullptr;  // not owned
    std::unique_ptr<DBoxMotionOutput, MotionOutputDeleter> motionOutput;
};

}  // namespace qv
