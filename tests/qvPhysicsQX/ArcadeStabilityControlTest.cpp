#include "qvPhysicsQX/ArcadeStabilityControl.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace qv {
namespace {

constexpr double kDeg = 0.017453;

// A car that records what the aid does to it.
struct TestCar : IArcadeStabilityCar {
    double mass = 1000.0;
    glm::dvec3 velocity{0.0, 0.0, 30.0};
    glm::dvec3 localVelocity{0.0, 0.0, 30.0};
    float carSpeed = 30.0f;
    std::array<double, 4> slipAngles{};
    std::array<double, 4> slipRatios{};
    std::array<double, 4> slipMeasures{};
    bool tractionControl = false;
    bool antiLock = false;

    float throttleFactor = 1.0f;
    std::array<double, 4> brakeFactors{0.5, 0.5, 0.5, 0.5};  // untouched marker
    glm::dvec3 torque{0.0};
    std::vector<glm::dvec3> forces;

    double bodyMass() const override { return mass; }
    glm::dvec3 bodyVelocity() const override { return velocity; }
    glm::dvec3 bodyLocalVelocity() const override { return localVelocity; }
    void addBodyLocalTorque(const glm::dvec3& t) override { torque += t; }
    void addBodyForceAtRelativePosition(const glm::dvec3& force, const glm::dvec3& position) override {
        EXPECT_EQ(position, glm::dvec3(0.0));
        forces.push_back(force);
    }
    float speed() const override { return carSpeed; }
    double slipAngle(int wheel) const override { return slipAngles[static_cast<size_t>(wheel)]; }
    double slipRatio(int wheel) const override { return slipRatios[static_cast<size_t>(wheel)]; }
    double slipMeasure(int wheel) const override { return slipMeasures[static_cast<size_t>(wheel)]; }
    bool hasTractionControl() const override { return tractionControl; }
    bool hasAntiLock() const override { return antiLock; }
    void setTractionControlThrottleFactor(float factor) override { throttleFactor = factor; }
    void setBrakeFactor(int wheel, double factor) override { brakeFactors[static_cast<size_t>(wheel)] = factor; }

    // Rear axle sliding 0.1 rad more than the front; left rear spinning, right rear locking.
    void oversteerAndSlip() {
        slipAngles = {0.05, 0.05, 0.15, 0.15};
        slipRatios = {0.0, 0.0, 0.3, -0.3};
        slipMeasures = {0.0, 0.0, 2.5, 2.5};
    }
};

struct ArcadeStabilityControlTest : ::testing::Test {
    ArcadeStabilityControlTest() { aid.init(car); }
    TestCar car;
    ArcadeStabilityControl aid;
};

TEST_F(ArcadeStabilityControlTest, PlayerOversteerGetsYawTorqueDragAndSubstituteAids) {
    car.oversteerAndSlip();
    aid.setStrength(0.5f);
    aid.step(0.003);
    const double d = static_cast<double>(static_cast<float>(0.15) - static_cast<float>(0.05));
    EXPECT_NEAR(car.torque.y, -1.0 * d * 1000.0 * 0.5 * 30.0, 1e-3);
    ASSERT_EQ(car.forces.size(), 1u);
    EXPECT_NEAR(car.forces[0].z, -5.0 * d * 1000.0 * 9.806, 1e-2);  // against the travel
    EXPECT_NEAR(car.forces[0].x, 0.0, 1e-9);
    EXPECT_TRUE(aid.tractionIntervention);
    EXPECT_EQ(car.throttleFactor, 0.25f);
    EXPECT_EQ(car.brakeFactors, (std::array<double, 4>{1.0, 1.0, 1.0, 0.0}));

    // Sliding the other way turns the torque round.
    car.torque = glm::dvec3(0.0);
    car.slipAngles = {-0.05, -0.05, -0.15, -0.15};
    aid.step(0.003);
    EXPECT_NEAR(car.torque.y, d * 1000.0 * 0.5 * 30.0, 1e-3);
}

TEST_F(ArcadeStabilityControlTest, ThresholdsOfStrengthAndSpeed) {
    struct Case {
        float strength;
        float speed;  // m/s
        bool acts;
        const char* what;
    };
    const Case cases[] = {
        {0.0f, 30.0f, false, "switched off"},
        {0.01f, 30.0f, false, "strength at the threshold"},
        {0.02f, 30.0f, true, "strength just above"},
        {1.0f, 19.0f / 3.6f, false, "19 km/h is too slow"},
        {1.0f, 21.0f / 3.6f, true, "21 km/h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCar fresh;
        fresh.oversteerAndSlip();
        fresh.carSpeed = c.speed;
        ArcadeStabilityControl control;
        control.init(fresh);
        control.setStrength(c.strength);
        control.step(0.003);
        EXPECT_EQ(fresh.torque.y != 0.0, c.acts);
        EXPECT_EQ(fresh.forces.size(), c.acts ? 1u : 0u);
        EXPECT_EQ(fresh.throttleFactor, c.acts ? 0.25f : 1.0f);
        EXPECT_EQ(fresh.brakeFactors[3], c.acts ? 0.0 : 0.5);
        EXPECT_EQ(control.tractionIntervention, c.acts);
    }
}

TEST_F(ArcadeStabilityControlTest, CarWithItsOwnAidsKeepsItsFactors) {
    car.oversteerAndSlip();
    car.tractionControl = true;
    car.antiLock = true;
    aid.setStrength(1.0f);
    aid.step(0.003);
    EXPECT_EQ(car.throttleFactor, 1.0f);
    EXPECT_EQ(car.brakeFactors, (std::array<double, 4>{0.5, 0.5, 0.5, 0.5}));
    EXPECT_FALSE(aid.tractionIntervention);
    EXPECT_LT(car.torque.y, 0.0);
    EXPECT_EQ(car.forces.size(), 1u);
}

TEST_F(ArcadeStabilityControlTest, NoOversteerNoTorqueNoDrag) {
    car.slipAngles = {0.1, 0.1, -0.1, -0.1};  // equal slip, opposite sign: d = 0
    aid.setStrength(1.0f);
    aid.step(0.003);
    EXPECT_EQ(car.torque, glm::dvec3(0.0));
    EXPECT_TRUE(car.forces.empty());
    EXPECT_EQ(car.brakeFactors, (std::array<double, 4>{1.0, 1.0, 1.0, 1.0}));
}

TEST_F(ArcadeStabilityControlTest, BodyAtRestGetsNoNaNDrag) {
    car.oversteerAndSlip();
    car.velocity = glm::dvec3(0.0);
    aid.setStrength(1.0f);
    aid.step(0.003);
    EXPECT_TRUE(car.forces.empty());
    EXPECT_FALSE(std::isnan(car.torque.y));
}

TEST_F(ArcadeStabilityControlTest, AiModeTurnsAgainstTheBodySlipBeyondTenDegrees) {
    struct Case {
        double slipDeg;
        double forward;  // m/s
        double expectedDeg;  // the angle the torque is proportional to
        const char* what;
    };
    const Case cases[] = {
        {20.0, 20.0, 10.0, "ten degrees past the dead zone"},
        {-20.0, 20.0, -10.0, "the same slide mirrored gets the mirrored torque"},
        {40.0, 20.0, 20.0, "clamped to 30 degrees first"},
        {-40.0, 20.0, -20.0, "clamped either way"},
        {9.0, 20.0, 0.0, "inside the dead zone"},
        {20.0, 4.9, 0.0, "too slow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCar fresh;
        fresh.oversteerAndSlip();
        fresh.localVelocity = {c.forward * std::tan(c.slipDeg * kDeg), 0.0, c.forward};
        ArcadeStabilityControl control;
        control.init(fresh);
        control.setStrength(0.5f);
        control.aiMode = true;
        control.step(0.003);
        EXPECT_NEAR(fresh.torque.y, 1000.0 * c.expectedDeg * kDeg * 0.5 * 10.0, 1e-3);
        // The player aids stay out of it.
        EXPECT_TRUE(fresh.forces.empty());
        EXPECT_EQ(fresh.throttleFactor, 1.0f);
        EXPECT_EQ(fresh.brakeFactors[3], 0.5);
    }
}

}  // namespace
}  // namespace qv
