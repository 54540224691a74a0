#pragma once
// The per-frame motion of a spline follower actor (a train, a boat, a crowd figure on a fixed
// path): it moves along an InterpolatingSpline in loop, once or ping-pong mode, with easing
// near the ends, pauses, scripted restarts by time of day, speed points and boundary
// animations, and yields its world matrix, rotation and the animation to play.

#include "qvCommon/InterpolatingSpline.h"
#include "qvCommon/MathTypes.h"

#include <cstdint>

class SplineFollowerActorData;
class SplineFollowerScriptingData;
class TransformData;

namespace qv {

// The presenter zero-initialises it, sets spline and calls step every frame.
struct SplineFollowerState {
    const InterpolatingSpline* spline = nullptr;  // not owned; may be null
    float position = 0.0f;                // normalised position along the spline, 0..1
    float direction = 0.0f;               // +1 or -1
    float endPauseRemaining = 0.0f;       // s, pause left at a ping-pong end
    float restartDelayRemaining = 0.0f;   // s, wait left before the next run
    float introRemaining = 0.0f;          // s
    float outroRemaining = 0.0f;          // s
    bool outroPlaying = false;
    bool waitingToRestart = false;
    bool visible = false;  // written only while waiting to restart
    bool initialized = false;
    int32_t animationIndex = 0;
    int32_t animationLoops = 0;  // 0 while the intro or outro plays, 1 for movement animations
    bool hasForward = false;
    Vector3 forward{0.0f};  // smoothed unit direction of travel
    Matrix44 worldMatrix{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    // dt in s; sunElevation in the unit of day_night_sun_elevation.
    void step(const SplineFollowerActorData& data, const TransformData& actorTransform, float dt,
              float sunElevation);
};

bool isInAutoplayWindow(const SplineFollowerScriptingData& scripting, float sunElevation);
// m/s at normalised position t: interpolated between the speed points around t, or
// defaultSpeed when there are none.
float splineFollowerSpeedAt(const SplineFollowerScriptingData& scripting, float t, float defaultSpeed);

}  // namespace qv
