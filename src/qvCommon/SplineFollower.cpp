#include "qvCommon/SplineFollower.h"

#include "qvCommon/Random.h"
#include "qvCommon/SceneTransforms.h"

#include "Math.pb.h"
#include "Scene.pb.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

constexpr float kDegreesToRadiansExact = 0.017453292f;
constexpr float kDefaultSpeed = 10.0f;     // m/s when the data sets none
constexpr float kScriptedMinSpeed = 0.05f;  // m/s, so a scripted run always ends
constexpr float kDirectionEpsilon = 1e-8f;

// NaN counts as 1.
float clamp01(float x) {
    const float upper = x < 1.0f ? x : 1.0f;
    return std::max(upper, 0.0f);
}

double wrapLoop(double t) {
    if (t < 0.0) t += 1.0;
    if (t > 1.0) t -= 1.0;
    return std::clamp(t, 0.0, 1.0);
}

// Uniform in [0, 1] with the 32768 steps that restart delays were tuned with.
float restartDraw() { return static_cast<float>(randomUInt() % 32768u) / 32767.0f; }

}  // namespace

bool isInAutoplayWindow(const SplineFollowerScriptingData& scripting, float sunElevation) {
    switch (scripting.autoplay_window()) {
        case SplineFollowerScriptingData::DayOnly:
            return sunElevation >= scripting.day_night_sun_elevation();
        case SplineFollowerScriptingData::NightOnly:
            return sunElevation < scripting.day_night_sun_elevation();
        default:
            return true;
    }
}

float splineFollowerSpeedAt(const SplineFollowerScriptingData& scripting, float t, float defaultSpeed) {
    const auto& points = scripting.speed_points();
    if (points.empty()) return defaultSpeed;
    int below = -1;
    int above = -1;
    for (int i = 0; i < points.size(); ++i) {
        const float p = points[i].position();
        if (p <= t && (below < 0 || p > points[below].position())) below = i;
        if (p >= t && (above < 0 || p < points[above].position())) above = i;
    }
    if (below < 0) return points[above].speed_ms();
    if (above < 0 || above == below) return points[below].speed_ms();
    const float span = points[above].position() - points[below].position();
    if (span <= 1e-5f) return points[below].speed_ms();
    const float w = (t - points[below].position()) / span;
    return w * points[above].speed_ms() + (1.0f - w) * points[below].speed_ms();
}

void SplineFollowerState::step(const SplineFollowerActorData& data, const TransformData& actorTransform, float dt,
                               float sunElevation) {
    if (!spline) return;
    const float length = static_cast<float>(spline->getLength());  // m
    if (length <= 0.01f) return;

    const SplineFollowerScriptingData& scripting = data.scripting();
    const bool scripted = scripting.autoplay_window() != SplineFollowerScriptingData::Always ||
                          scripting.restart_delay_min_seconds() > 0.0f || scripting.restart_delay_max_seconds() > 0.0f;
    const bool inWindow = isInAutoplayWindow(scripting, sunElevation);
    const float introDuration = scripting.intro_animation().duration_seconds();
    const float outroDuration = scripting.outro_animation().duration_seconds();
    const auto startDirection = [&data] { return data.reverse_direction() ? -1.0f : 1.0f; };

    if (!initialized) {
        position = clamp01(data.start_offset());
        direction = startDirection();
        if (!scripted || inWindow) {
            introRemaining = introDuration;
        } else {
            waitingToRestart = true;
            restartDelayRemaining = 0.0f;
        }
        initialized = true;
    }

    bool held = false;
    if (outroPlaying) {
        outroRemaining = std::max(0.0f, outroRemaining - dt);
        animationIndex = scripting.outro_animation().animation_index();
        animationLoops = 0;
        held = true;
        if (outroRemaining <= 0.0f) {
            outroPlaying = false;
            held = false;
            if (scripted) {
                const float low = scripting.restart_delay_min_seconds();
                const float high = std::max(low, scripting.restart_delay_max_seconds());
                waitingToRestart = true;
                restartDelayRemaining = low + restartDraw() * (high - low);
            } else {
                introRemaining = introDuration;
            }
        }
    }

    bool poseOnly = false;
    if (waitingToRestart) {
        restartDelayRemaining = std::max(0.0f, restartDelayRemaining - dt);
        visible = !scripting.hide_while_idle() ||
                  (inWindow && restartDelayRemaining <= scripting.appear_before_start_seconds());
        if (restartDelayRemaining > 0.0f || !inWindow) {
            poseOnly = true;
        } else {
            waitingToRestart = false;
            visible = true;
            if (data.play_mode() == SplineFollowerActorData::Once) {
                position = clamp01(data.start_offset());
                direction = startDirection();
            }
            introRemaining = introDuration;
        }
    }

    bool moving = !poseOnly && !held;
    if (moving && introRemaining > 0.0f) {
        introRemaining = std::max(0.0f, introRemaining - dt);
        animationIndex = scripting.intro_animation().animation_index();
        animationLoops = 0;
        moving = introRemaining <= 0.0f;
    }
    if (moving && endPauseRemaining > 0.0f) {
        endPauseRemaining -= dt;
        moving = endPauseRemaining <= 0.0f;
    }
    if (moving) {
        const float baseSpeed = data.speed_ms() > 0.0f ? data.speed_ms() : kDefaultSpeed;
        float speed = splineFollowerSpeedAt(scripting, position, baseSpeed);  // m/s
        if (scripted && speed < kScriptedMinSpeed) speed = kScriptedMinSpeed;
        if (data.end_ease_distance() > 0.0f && data.play_mode() != SplineFollowerActorData::Loop) {
            const float ease = std::max(0.05f, std::min(1.0f - position, position) * length / data.end_ease_distance());
            speed *= std::min(1.0f, ease);
        }
        float next = position + speed * dt * direction / length;

        bool ended = false;
        switch (data.play_mode()) {
            case SplineFollowerActorData::Once:
                ended = direction > 0.0f ? next >= 1.0f : next <= 0.0f;
                position = clamp01(next);
                break;
            case SplineFollowerActorData::PingPong:
                if (next > 1.0f) {
                    direction = -1.0f;
                    endPauseRemaining = data.end_pause_seconds();
                    ended = data.reverse_direction();
                    next = data.end_pause_seconds() > 0.0f ? 1.0f : 2.0f - next;
                } else if (next < 0.0f) {
                    direction = 1.0f;
                    endPauseRemaining = data.end_pause_seconds();
                    ended = !data.reverse_direction();
                    next = data.end_pause_seconds() > 0.0f ? 0.0f : -next;
                }
                position = clamp01(next);
                break;
            default:
                ended = next >= 1.0f || next < 0.0f;
                position = static_cast<float>(wrapLoop(static_cast<double>(next)));
                break;
        }

        if (ended && (scripted || introDuration > 0.0f || outroDuration > 0.0f)) {
            outroPlaying = true;
            outroRemaining = outroDuration;
            endPauseRemaining = 0.0f;
        }
        if (outroPlaying) {
            animationIndex = scripting.outro_animation().animation_index();
            animationLoops = 0;
        } else {
            animationIndex = 0;
            animationLoops = 1;
            for (const auto& range : scripting.movement_animations()) {
                if (range.start_position() <= position && position <= range.end_position()) {
                    animationIndex = range.animation_index();
                    break;
                }
            }
        }
    }

    // Pose: half a metre of look-ahead gives the direction of travel.
    const Vector3 here(spline->getPointAt(position));
    double ahead = position + std::max(0.0001f, 0.5f / length) * direction;
    ahead = data.play_mode() == SplineFollowerActorData::Loop ? wrapLoop(ahead) : std::clamp(ahead, 0.0, 1.0);
    const Vector3 delta = Vector3(spline->getPointAt(ahead)) - here;
    Vector3 facing = glm::dot(delta, delta) > kDirectionEpsilon ? glm::normalize(delta) : forward;
    const float smoothing = data.rotation_smoothing();
    if (smoothing > 0.0f && hasForward) {
        const float k = 1.0f - std::exp(-dt * smoothing);
        const Vector3 blended = (1.0f - k) * forward + k * facing;
        if (glm::dot(blended, blended) > kDirectionEpsilon) facing = glm::normalize(blended);
    }
    forward = facing;
    const Vector3 placed = here + Vector3(0.0f, data.vertical_offset(), 0.0f);

    if (data.keep_actor_rotation()) {
        worldMatrix = toMatrix44(actorTransform);
        worldMatrix[3] = Vector4(placed, 1.0f);
        rotation = glm::quat(toVector3(actorTransform.rotation()) * kDegreesToRadiansExact);
    } else {
        // Straight up or down, or no direction known yet: face +Z instead of a NaN rotation.
        if (std::fabs(facing.y) > 0.999f || glm::dot(facing, facing) <= kDirectionEpsilon) facing = Vector3(0, 0, 1);
        glm::quat q = glm::quatLookAtRH(-facing, Vector3(0.0f, 1.0f, 0.0f));
        const Vector3 offset = toVector3(data.rotation_offset());
        if (glm::dot(offset, offset) > 0.0f) q = q * glm::quat(offset * kDegreesToRadiansExact);
        worldMatrix = glm::translate(Matrix44(1.0f), placed) * glm::mat4_cast(q) *
                      glm::scale(Matrix44(1.0f), toVector3(actorTransform.scale()));
        rotation = q;
    }
    hasForward = true;
}

}  // namespace qv
