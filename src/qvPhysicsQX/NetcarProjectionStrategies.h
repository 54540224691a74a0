#pragma once
// The three strategies that turn network updates into a remote car's pose. Placeholders until
// the network car code brings its prediction: each places the latest pose it received, then
// uses the base's wheel placement, body settling and proxy body.

#include "qvPhysicsQX/NetcarProjection.h"

namespace qv {

// What the three placeholders share: the latest update and its placement.
class NetcarProjectionLatestPose : public NetcarProjection {
public:
    static constexpr double kStaleAfterMs = 500.0;  // ms without an update before the car is stale
    static constexpr float kTeleportDistance = 10.0f;  // m; a longer jump refills the overlap

    // An update whose pose or velocities are not finite is refused with an error line; the
    // last good pose stays.
    void onCarUpdate(double time, const NetcarUpdate& update, double setting) override;
    void step(float dt, double time, IPhysicsCore* core) override;

    const NetcarUpdate& getLatestUpdate() const { return latest; }

protected:
    explicit NetcarProjectionLatestPose(const NetcarCreationData& data);

    // Height of the car's origin above the mean contact point: tyre radius less the wheel's
    // height in the car frame, averaged over the wheels.
    float rideHeight() const;

    NetcarUpdate latest;
    double latestTime = 0.0;  // ms
    bool received = false;
    bool placed = false;  // a pose has been placed into the state
};

class NetcarProjectionYarv : public NetcarProjectionLatestPose {
public:
    explicit NetcarProjectionYarv(const NetcarCreationData& data) : NetcarProjectionLatestPose(data) {}
};

class NetcarProjectionZvk : public NetcarProjectionLatestPose {
public:
    explicit NetcarProjectionZvk(const NetcarCreationData& data) : NetcarProjectionLatestPose(data) {}
    void onTimeSample(double sample) override { lastTimeSample = sample; }
    double getLastTimeSample() const { return lastTimeSample; }

private:
    double lastTimeSample = 0.0;
};

class NetcarProjectionTolp : public NetcarProjectionLatestPose {
public:
    explicit NetcarProjectionTolp(const NetcarCreationData& data) : NetcarProjectionLatestPose(data) {}
    // The base set-up, then the body is put at the spawn pose.
    void initCar(double time, PhysicsEngine& world) override;
};

}  // namespace qv
