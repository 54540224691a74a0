#include "support/CapturedLog.h"
#include "SpringBoxCar.h"
#include "qvPhysicsCoreODE/SurfaceDef.h"
#include "qvPhysicsQX/DBoxMotionOutput.h"
#include "qvPhysicsQX/MotionCar.h"
#include "qvPhysicsQX/PhysicsEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace qv::test {
namespace {

using platform::MotionFieldDescriptor;

// Records every call; initialise and open succeed unless refused.
class RecordingMotionKit : public platform::IMotionKit {
public:
    bool refuseInit = false;
    bool refuseOpen = false;
    bool initialized = false;
    bool opened = false;
    std::vector<std::string> calls;
    std::map<uint32_t, std::vector<MotionFieldDescriptor>> declared;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> sent;

    int32_t initialize(const char* name, int32_t version) override {
        calls.push_back("init " + std::string(name) + " " + std::to_string(version));
        initialized = !refuseInit;
        return refuseInit ? -3 : 0;
    }
    bool isInitialized() const override { return initialized; }
    bool isOpen() const override { return opened; }
    int32_t declareEvent(uint32_t id, uint32_t kind) override { return declareEvent(id, kind, {}); }
    int32_t declareEvent(uint32_t id, uint32_t kind, std::span<const MotionFieldDescriptor> fields) override {
        calls.push_back("declare " + std::to_string(id) + " " + std::to_string(kind) + " " +
                        std::to_string(fields.size()));
        if (opened) return -5;
        declared[id].assign(fields.begin(), fields.end());
        return 0;
    }
    int32_t open(int32_t mode) override {
        calls.push_back("open " + std::to_string(mode));
        opened = initialized && !refuseOpen;
        return opened ? 0 : -4;
    }
    int32_t start() override { return record("start"); }
    int32_t stop() override { return record("stop"); }
    int32_t reset() override { return record("reset"); }
    int32_t sendEvent(uint32_t id, std::span<const uint8_t> data) override {
        calls.push_back("send " + std::to_string(id));
        sent.emplace_back(id, std::vector<uint8_t>(data.begin(), data.end()));
        return 0;
    }
    int32_t sendEvent(uint32_t id) override { return sendEvent(id, {}); }
    int32_t close() override {
        opened = false;
        return record("close");
    }
    int32_t terminate() override {
        initialized = false;
        return record("terminate");
    }

    std::vector<uint32_t> sentIds() const {
        std::vector<uint32_t> ids;
        for (const auto& [id, data] : sent) ids.push_back(id);
        return ids;
    }
    void clear() {
        calls.clear();
        sent.clear();
    }

private:
    int32_t record(const char* call) {
        calls.emplace_back(call);
        return 0;
    }
};

int32_t intAt(const std::vector<uint8_t>& data, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(data.at(offset + i)) << (8 * i);
    return static_cast<int32_t>(value);
}
float floatAt(const std::vector<uint8_t>& data, size_t offset) {
    const int32_t bits = intAt(data, offset);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
template <size_t N>
std::vector<uint8_t> bytes(const std::array<uint8_t, N>& record) {
    return {record.begin(), record.end()};
}

class StubMotionCar : public IMotionCar {
public:
    MotionCarDescription description;
    MotionCarTelemetry telemetry;
    CarEventHandlers<OnCollisionEvent> handlers;

    MotionCarDescription getMotionDescription() const override { return description; }
    MotionCarTelemetry getMotionTelemetry() const override { return telemetry; }
    CarEventHandlers<OnCollisionEvent>& getCollisionHandlers() override { return handlers; }
};

TEST(DBoxMotionOutputTest, ConnectsDeclaresAndOpensInOrder) {
    RecordingMotionKit kit;
    kit.initialized = kit.opened = true;  // left open by an earlier output
    DBoxMotionOutput output(kit);

    const std::vector<std::string> expected{
        "stop", "close", "terminate", "init QuorvetLindraZef 2", "declare 1000 1 9", "declare 1001 2 14",
        "declare 2000 3 0", "declare 2001 4 0", "declare 2002 7 2", "open 1"};
    EXPECT_EQ(kit.calls, expected);
    EXPECT_TRUE(output.isReady());
    EXPECT_TRUE(output.isPaused());
    EXPECT_FALSE(output.isStarted());

    // Every field lies inside its record, and a few spot checks of the layout.
    const std::map<uint32_t, size_t> sizes{{1000, 48}, {1001, 140}, {2002, 8}};
    for (const auto& [id, size] : sizes) {
        for (const MotionFieldDescriptor& field : kit.declared.at(id)) {
            const size_t width = field.type == 0x89 ? 12 : (field.type == 0x97 || field.type == 0x99) ? 16 : 4;
            EXPECT_LE(field.offset + width, size) << id << " id " << field.valueId;
        }
    }
    EXPECT_EQ(kit.declared.at(1001)[11].type, 0x97);
    EXPECT_EQ(kit.declared.at(1001)[11].valueId, 148);
    EXPECT_EQ(kit.declared.at(1001)[11].offset, 116);
    EXPECT_EQ(kit.declared.at(2002)[1].valueId, 25);
}

TEST(DBoxMotionOutputTest, RefusedInitialiseOrOpenIsLoggedAndNotReady) {
    {
        RecordingMotionKit kit;
        kit.refuseInit = true;
        CapturedLog log;
        DBoxMotionOutput output(kit);
        EXPECT_FALSE(output.isReady());
        EXPECT_TRUE(log.contains("Could not initialize DBox system err: -3"));
        EXPECT_TRUE(log.contains("Could not open DBox system err: -4"));
    }
    {
        RecordingMotionKit kit;
        kit.refuseOpen = true;
        CapturedLog log;
        DBoxMotionOutput output(kit);
        EXPECT_FALSE(output.isReady());
        EXPECT_TRUE(log.contains("Initialized : 0"));
        EXPECT_TRUE(log.contains("Could not open DBox system err: -4"));
    }
}

TEST(DBoxMotionOutputTest, DescriptionRecord) {
    struct Case {
        double seen;
        double curve;
        float expected;
    };
    const Case cases[] = {
        {310000.0, 300000.0, 310000.0f},  // a power seen while running wins
        {0.0, 300000.0, 300000.0f},       // nothing seen yet: the curve's maximum
    };
    for (const Case& c : cases) {
        MotionCarDescription car;
        car.limiterRpm = 7800;
        car.minimumRpm = 900;
        car.maxPowerSeen = c.seen;
        car.maxPowerCurve = c.curve;
        car.maxTorque = 520.0;
        car.bumpStopCompressionTravel = {0.08, 0.08, 0.1, 0.1};
        car.bumpStopExtensionTravel = {-0.05, -0.05, -0.06, -0.04};
        const auto data = bytes(DBoxMotionOutput::makeDescriptionRecord(car));
        EXPECT_EQ(intAt(data, 0), 7800);
        EXPECT_EQ(intAt(data, 4), 7800);
        EXPECT_EQ(intAt(data, 8), 900);
        EXPECT_EQ(intAt(data, 12), 8);
        EXPECT_EQ(floatAt(data, 16), c.expected);
        EXPECT_EQ(floatAt(data, 20), 520.0f);
        EXPECT_FLOAT_EQ(floatAt(data, 24), 0.13f);
        EXPECT_FLOAT_EQ(floatAt(data, 36), 0.14f);
        EXPECT_EQ(intAt(data, 40), 1);
        EXPECT_EQ(intAt(data, 44), 1);
    }
}

TEST(DBoxMotionOutputTest, TelemetryRecord) {
    SurfaceDef kerb;
    kerb.surfaceType = 2;
    SurfaceDef flatKerb;
    flatKerb.surfaceType = 5;
    SurfaceDef sand;
    sand.surfaceType = 4;

    MotionCarTelemetry car;
    car.engineRpm = 5400.7;
    car.outputTorque = 300.0;
    car.gear = 3;
    car.slipRatio = {0.1, 0.2, 0.3, 0.4};
    car.angularVelocity = {50.0, 51.0, 52.0, 53.0};
    car.slipAngle = {0.01, 0.02, 0.03, 0.04};
    car.suspensionTravel = {0.05, 0.06, 0.07, 0.08};
    car.accelerationG = {0.1, -1.0, 0.5};
    car.localVelocity = {0.2, 0.0, 30.0};
    car.localAngularVelocity = {0.0, 0.3, 0.0};
    car.surfaces = {&kerb, &flatKerb, nullptr, &sand};
    car.absActive = true;

    auto data = bytes(DBoxMotionOutput::makeTelemetryRecord(car));
    EXPECT_EQ(intAt(data, 0), 5400);
    EXPECT_FLOAT_EQ(floatAt(data, 4), static_cast<float>(5400.7 * 300.0));
    EXPECT_EQ(floatAt(data, 8), 300.0f);
    EXPECT_EQ(intAt(data, 12), 3);
    EXPECT_EQ(floatAt(data, 28), 0.4f);
    EXPECT_EQ(floatAt(data, 44), 53.0f);
    EXPECT_EQ(floatAt(data, 48), 0.01f);
    EXPECT_EQ(floatAt(data, 76), 0.08f);
    EXPECT_EQ(floatAt(data, 84), -1.0f);
    EXPECT_EQ(floatAt(data, 100), 30.0f);
    EXPECT_EQ(floatAt(data, 108), 0.3f);
    EXPECT_EQ(intAt(data, 116), 5);  // Kerb
    EXPECT_EQ(intAt(data, 120), 1);  // Flat_Kerb
    EXPECT_EQ(intAt(data, 124), 0);  // no surface
    EXPECT_EQ(intAt(data, 128), 4);  // Sand
    EXPECT_EQ(intAt(data, 132), 1);
    EXPECT_EQ(intAt(data, 136), 0);

    // Stalled and turning backwards, with a shift pending.
    car.engineRpm = -50.0;
    car.pendingGear = 4;
    data = bytes(DBoxMotionOutput::makeTelemetryRecord(car));
    EXPECT_EQ(intAt(data, 0), 0);
    EXPECT_EQ(floatAt(data, 4), 0.0f);
    EXPECT_EQ(intAt(data, 12), 4);
}

TEST(DBoxMotionOutputTest, SurfaceCodes) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {1, 2}, {2, 5}, {3, 3}, {4, 4}, {5, 1}, {-1, 1}};
    for (const auto& [type, code] : cases) EXPECT_EQ(DBoxMotionOutput::surfaceCode(type), code) << type;
}

class DBoxMotionOutputRunTest : public ::testing::Test {
protected:
    RecordingMotionKit kit;
    DBoxMotionOutput output{kit};
    StubMotionCar car;
    static constexpr float kDt = 0.009f;  // s, three physics steps
};

TEST_F(DBoxMotionOutputRunTest, PauseSendsNothingAndStopsRunningMotionOnce) {
    kit.clear();
    output.update(kDt, car);
    EXPECT_TRUE(kit.calls.empty());

    output.setPaused(0);
    output.update(kDt, car);
    EXPECT_EQ(kit.calls, (std::vector<std::string>{"reset", "send 1000", "start", "send 1001"}));
    EXPECT_TRUE(output.isStarted());

    kit.clear();
    output.setPaused(1);
    output.update(kDt, car);
    output.update(kDt, car);
    EXPECT_EQ(kit.calls, std::vector<std::string>{"stop"});
    EXPECT_FALSE(output.isStarted());
}

TEST_F(DBoxMotionOutputRunTest, HoldKeepsMotionStoppedThenRestartsWithNewDescription) {
    output.setPaused(0);
    output.update(kDt, car);
    ASSERT_TRUE(output.isStarted());
    kit.clear();

    output.setHoldTime(1.8f);
    for (int i = 0; i < 201; ++i) output.update(kDt, car);
    EXPECT_EQ(kit.calls, std::vector<std::string>{"stop"});
    EXPECT_FALSE(output.isStarted());

    output.update(kDt, car);
    EXPECT_EQ(kit.sentIds(), (std::vector<uint32_t>{1000, 1001}));
    EXPECT_TRUE(output.isStarted());
}

TEST_F(DBoxMotionOutputRunTest, HorizontalImpactsReachTheSeatThroughTheCar) {
    output.attachToCar(car);
    output.attachToCar(car);  // once only
    EXPECT_EQ(car.handlers.size(), 1u);
    kit.clear();

    OnCollisionEvent event;
    event.impactSpeed = 45.0;
    event.direction = {0.6f, 0.05f, 0.8f};
    car.handlers.deliver(event);
    ASSERT_EQ(kit.sent.size(), 1u);
    EXPECT_EQ(kit.sent[0].first, 2002u);
    EXPECT_EQ(floatAt(kit.sent[0].second, 0), 1.0f);
    EXPECT_NEAR(floatAt(kit.sent[0].second, 4), 0.6435f, 1e-4f);

    event.impactSpeed = 15.0;
    event.direction = {0.0f, 0.0f, -1.0f};
    car.handlers.deliver(event);
    ASSERT_EQ(kit.sent.size(), 2u);
    EXPECT_EQ(floatAt(kit.sent[1].second, 0), 0.5f);

    event.direction = {0.6f, 0.2f, 0.8f};  // too steep
    car.handlers.deliver(event);
    EXPECT_EQ(kit.sent.size(), 2u);

    StubMotionCar other;
    output.detachFromCar(other);  // not the hooked car: stays hooked
    EXPECT_TRUE(output.isAttached());
    output.detachFromCar(car);
    EXPECT_EQ(car.handlers.size(), 0u);
    EXPECT_FALSE(output.isAttached());
}

TEST(DBoxMotionOutputTest, DestroyedOutputLeavesItsCar) {
    RecordingMotionKit kit;
    StubMotionCar car;
    {
        DBoxMotionOutput output(kit);
        output.attachToCar(car);
    }
    EXPECT_EQ(car.handlers.size(), 0u);
}

// A world car that the motion output can follow.
class MotionBoxCar : public SpringBoxCar, public StubMotionCar {
public:
    using SpringBoxCar::SpringBoxCar;
    // One listener list behind both interfaces.
    CarEventHandlers<OnCollisionEvent>& getCollisionHandlers() override { return handlers; }
};

class PhysicsEngineMotionTest : public ::testing::Test {
protected:
    void stepWorld(int steps) {
        for (int i = 0; i < steps; ++i) {
            const double time = static_cast<double>(world.getStepCounter() + 1) * 3.0;
            world.step(0.003f, time, time);
        }
    }
    MotionBoxCar* addCar() {
        auto car = std::make_unique<MotionBoxCar>(world.getPhysicsCore(), glm::dvec3(0.0, 1.0, 0.0), 7u);
        return static_cast<MotionBoxCar*>(world.addCar(std::move(car)));
    }

    RecordingMotionKit kit;
    PhysicsEngine world{nullptr, true};
};

TEST_F(PhysicsEngineMotionTest, WithoutRuntimeTheWorldDropsTheOutput) {
    CapturedLog log;
    world.createMotionOutput();
    EXPECT_EQ(world.getMotionOutput(), nullptr);
    EXPECT_TRUE(log.contains("Could not initialize DBox system err: -1"));

    MotionBoxCar* car = addCar();
    world.setFocusedCar(car);
    world.setMotionPaused(0);
    world.setMotionHoldTime(1.0f);
    world.attachMotionOutput(car);
    stepWorld(6);
    EXPECT_EQ(car->handlers.size(), 1u);  // the world's own listener only
}

TEST_F(PhysicsEngineMotionTest, FollowsFocusedCarOnCollisionSteps) {
    world.createMotionOutput(kit);
    ASSERT_NE(world.getMotionOutput(), nullptr);
    MotionBoxCar* car = addCar();
    world.setFocusedCar(car);
    world.attachMotionOutput(car);
    EXPECT_EQ(car->handlers.size(), 2u);  // the world's listener and the output's
    world.setMotionPaused(0);
    kit.clear();

    stepWorld(9);
    int telemetry = 0;
    for (uint32_t id : kit.sentIds()) telemetry += id == 1001 ? 1 : 0;
    EXPECT_EQ(telemetry, 3);

    world.setMotionHoldTime(1.0f);
    EXPECT_EQ(world.getMotionOutput()->getHoldTime(), 1.0f);

    // Removing the focused car unhooks the output before the car goes.
    world.removeCar(car);
    EXPECT_EQ(world.getFocusedCar(), nullptr);
    EXPECT_FALSE(world.getMotionOutput()->isAttached());
    kit.clear();
    stepWorld(3);
    EXPECT_TRUE(kit.sent.empty());
}

TEST_F(PhysicsEngineMotionTest, DestroyingTheWorldShutsTheKitDown) {
    auto owned = std::make_unique<PhysicsEngine>(nullptr, true);
    owned->createMotionOutput(kit);
    auto car = std::make_unique<MotionBoxCar>(owned->getPhysicsCore(), glm::dvec3(0.0, 1.0, 0.0), 3u);
    MotionBoxCar* raw = static_cast<MotionBoxCar*>(owned->addCar(std::move(car)));
    owned->setFocusedCar(raw);
    owned->attachMotionOutput(raw);
    kit.clear();
    owned.reset();
    EXPECT_EQ(kit.calls, (std::vector<std::string>{"stop", "close", "terminate"}));
    EXPECT_FALSE(kit.isOpen());
}

}  // namespace
}  // namespace qv::test
