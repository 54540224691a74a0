#include "qvCommon/SplineFollower.h"

#include "Math.pb.h"
#include "Scene.pb.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv {
namespace {

using PlayMode = SplineFollowerActorData;

// A 100 m line along +x in ten straight steps.
InterpolatingSpline straightLine() {
    InterpolatingSpline spline;
    for (int i = 0; i <= 10; ++i) spline.addPoint(Vector3d(10.0 * i, 0.0, 0.0));
    spline.setMode(InterpolatingSpline::Linear);
    return spline;
}

TransformData unitTransform() {
    TransformData transform;
    *transform.mutable_scale() = toVector3Data(Vector3(1.0f));
    return transform;
}

class SplineFollowerTest : public ::testing::Test {
protected:
    SplineFollowerTest() { state.spline = &line; }

    SplineFollowerActorData follower(SplineFollowerActorData::PlayMode mode, float start, float speed = 10.0f) {
        SplineFollowerActorData data;
        data.set_play_mode(mode);
        data.set_start_offset(start);
        data.set_speed_ms(speed);
        return data;
    }

    void step(const SplineFollowerActorData& data, float dt = 1.0f, float sun = 0.0f) {
        state.step(data, unitTransform(), dt, sun);
    }

    InterpolatingSpline line = straightLine();
    SplineFollowerState state;
};

TEST_F(SplineFollowerTest, LoopWrapsWithoutAnOutro) {
    const auto data = follower(PlayMode::Loop, 0.95f);
    step(data);
    EXPECT_NEAR(state.position, 0.05f, 1e-6f);
    EXPECT_FALSE(state.outroPlaying);
    EXPECT_EQ(state.direction, 1.0f);
    EXPECT_EQ(state.animationLoops, 1);
}

TEST_F(SplineFollowerTest, PingPongTurnsAndPausesAtTheEnd) {
    auto data = follower(PlayMode::PingPong, 0.95f);
    data.set_end_pause_seconds(2.0f);
    step(data);
    EXPECT_EQ(state.position, 1.0f);
    EXPECT_EQ(state.direction, -1.0f);
    step(data);
    EXPECT_EQ(state.position, 1.0f);  // paused
    step(data);
    EXPECT_NEAR(state.position, 0.9f, 1e-6f);

    SplineFollowerState bounce;
    bounce.spline = &line;
    bounce.step(follower(PlayMode::PingPong, 0.93f), unitTransform(), 1.0f, 0.0f);
    EXPECT_NEAR(bounce.position, 0.97f, 1e-6f);
    EXPECT_EQ(bounce.direction, -1.0f);
}

TEST_F(SplineFollowerTest, OnceReversedEndsAtZeroAndStays) {
    auto data = follower(PlayMode::Once, 0.05f);
    data.set_reverse_direction(true);
    step(data);
    EXPECT_EQ(state.position, 0.0f);
    EXPECT_FALSE(state.outroPlaying);  // nothing to play
    step(data);
    EXPECT_EQ(state.position, 0.0f);

    // With boundary animations the end starts the outro, then the intro of the next run.
    SplineFollowerState animated;
    animated.spline = &line;
    data.mutable_scripting()->mutable_intro_animation()->set_duration_seconds(0.5f);
    data.mutable_scripting()->mutable_outro_animation()->set_duration_seconds(1.0f);
    data.mutable_scripting()->mutable_outro_animation()->set_animation_index(4);
    data.set_start_offset(0.0f);
    animated.step(data, unitTransform(), 1.0f, 0.0f);  // intro ends, moves, ends at 0 at once
    EXPECT_TRUE(animated.outroPlaying);
    EXPECT_EQ(animated.animationIndex, 4);
    EXPECT_EQ(animated.animationLoops, 0);
    animated.step(data, unitTransform(), 0.5f, 0.0f);
    EXPECT_TRUE(animated.outroPlaying);
    EXPECT_EQ(animated.outroRemaining, 0.5f);
    EXPECT_EQ(animated.position, 0.0f);  // held while the outro plays
    // The outro ends and the next intro takes the rest of the frame; still at its end, the
    // follower ends again at once and plays a fresh outro.
    animated.step(data, unitTransform(), 0.75f, 0.0f);
    EXPECT_EQ(animated.introRemaining, 0.0f);
    EXPECT_TRUE(animated.outroPlaying);
    EXPECT_EQ(animated.outroRemaining, 1.0f);
}

TEST_F(SplineFollowerTest, EndEasingSlowsNearTheEndsExceptInLoops) {
    auto data = follower(PlayMode::PingPong, 0.02f);
    data.set_end_ease_distance(10.0f);
    step(data);
    EXPECT_NEAR(state.position, 0.02f + 10.0f * 0.2f / 100.0f, 1e-6f);

    SplineFollowerState looping;
    looping.spline = &line;
    data.set_play_mode(PlayMode::Loop);
    looping.step(data, unitTransform(), 1.0f, 0.0f);
    EXPECT_NEAR(looping.position, 0.12f, 1e-6f);
}

TEST_F(SplineFollowerTest, SpeedPoints) {
    SplineFollowerScriptingData scripting;
    EXPECT_EQ(splineFollowerSpeedAt(scripting, 0.5f, 7.0f), 7.0f);
    auto* first = scripting.add_speed_points();
    first->set_position(0.0f);
    first->set_speed_ms(5.0f);
    EXPECT_EQ(splineFollowerSpeedAt(scripting, 0.5f, 7.0f), 5.0f);
    auto* second = scripting.add_speed_points();
    second->set_position(1.0f);
    second->set_speed_ms(15.0f);
    EXPECT_NEAR(splineFollowerSpeedAt(scripting, 0.5f, 7.0f), 10.0f, 1e-6f);
    EXPECT_EQ(splineFollowerSpeedAt(scripting, 1.0f, 7.0f), 15.0f);
}

TEST_F(SplineFollowerTest, DayOnlyFollowerWaitsHiddenUntilTheSunIsUp) {
    auto data = follower(PlayMode::Once, 0.1f);
    auto* scripting = data.mutable_scripting();
    scripting->set_autoplay_window(SplineFollowerScriptingData::DayOnly);
    scripting->set_day_night_sun_elevation(5.0f);
    scripting->set_hide_while_idle(true);
    step(data, 1.0f, -10.0f);
    step(data, 1.0f, -10.0f);
    EXPECT_TRUE(state.waitingToRestart);
    EXPECT_FALSE(state.visible);
    EXPECT_EQ(state.position, 0.1f);
    EXPECT_TRUE(state.hasForward);  // posed even while waiting

    step(data, 1.0f, 5.0f);
    EXPECT_FALSE(state.waitingToRestart);
    EXPECT_TRUE(state.visible);
    EXPECT_NEAR(state.position, 0.2f, 1e-6f);
}

TEST_F(SplineFollowerTest, ScriptedRunWaitsItsRestartDelay) {
    auto data = follower(PlayMode::Loop, 0.95f);
    data.mutable_scripting()->set_restart_delay_min_seconds(3.0f);
    data.mutable_scripting()->set_restart_delay_max_seconds(3.0f);
    step(data);  // crosses the end: outro of no length
    EXPECT_TRUE(state.outroPlaying);
    step(data);  // outro over: waits 3 s, of which this frame takes 1
    EXPECT_TRUE(state.waitingToRestart);
    EXPECT_EQ(state.restartDelayRemaining, 2.0f);
    EXPECT_TRUE(state.visible);  // not hidden while idle
    const float waitingAt = state.position;
    step(data);
    EXPECT_EQ(state.position, waitingAt);
    step(data);  // delay over: moves again
    EXPECT_FALSE(state.waitingToRestart);
    EXPECT_NEAR(state.position, waitingAt + 0.1f, 1e-6f);
}

TEST_F(SplineFollowerTest, PoseFacesTheDirectionOfTravel) {
    auto data = follower(PlayMode::Loop, 0.5f);
    data.set_vertical_offset(2.0f);
    step(data, 0.0f);
    EXPECT_TRUE(state.hasForward);
    EXPECT_NEAR(state.forward.x, 1.0f, 1e-6f);
    const Vector3 zAxis(state.worldMatrix[2]);
    EXPECT_NEAR(zAxis.x, 1.0f, 1e-5f);
    EXPECT_NEAR(zAxis.z, 0.0f, 1e-5f);
    EXPECT_NEAR(state.worldMatrix[1][1], 1.0f, 1e-5f);  // stays upright
    EXPECT_NEAR(state.worldMatrix[3][0], 50.0f, 1e-4f);
    EXPECT_NEAR(state.worldMatrix[3][1], 2.0f, 1e-6f);

    // Going straight up faces +Z instead.
    InterpolatingSpline shaft;
    for (int i = 0; i <= 10; ++i) shaft.addPoint(Vector3d(0.0, 10.0 * i, 0.0));
    shaft.setMode(InterpolatingSpline::Linear);
    SplineFollowerState climber;
    climber.spline = &shaft;
    climber.step(data, unitTransform(), 0.0f, 0.0f);
    const Vector3 climberZ(climber.worldMatrix[2]);
    EXPECT_NEAR(climberZ.z, 1.0f, 1e-5f);
    EXPECT_NEAR(climber.rotation.w, 1.0f, 1e-5f);
}

TEST_F(SplineFollowerTest, NoSplineOrAShortOneLeavesTheStateAlone) {
    SplineFollowerState none;
    none.step(follower(PlayMode::Loop, 0.5f), unitTransform(), 1.0f, 0.0f);
    EXPECT_FALSE(none.initialized);

    InterpolatingSpline tiny;
    tiny.addPoints({{0, 0, 0}, {0.005, 0, 0}});
    SplineFollowerState small;
    small.spline = &tiny;
    small.step(follower(PlayMode::Loop, 0.5f), unitTransform(), 1.0f, 0.0f);
    EXPECT_FALSE(small.initialized);
    EXPECT_FALSE(small.hasForward);
}

}  // namespace
}  // namespace qv
