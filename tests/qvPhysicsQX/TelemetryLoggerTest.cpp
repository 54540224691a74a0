#include "qvPhysicsQX/TelemetryLogger.h"

#include "support/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qv {
namespace {

// A car that only holds the values the logger reads; the test moves its clock and laps.
class TestTelemetryCar : public ITelemetryCar {
public:
    explicit TestTelemetryCar(bool human = true, bool ers = false, bool drs = false) : human_(human), ers_(ers), drs_(drs) {
        readings.aeroRideHeights.assign(2, 0.0f);
        car_.mutable_general()->set_screenname("Test car");
    }
    bool isHumanDriven() const override { return human_; }
    bool hasErs() const override { return ers_; }
    bool hasDrs() const override { return drs_; }
    const CarData& getCarData() const override { return car_; }
    const TelemetryCarReadings& getTelemetryReadings() const override { return readings; }
    double getSimTime() const override { return simTime; }
    void addLapCompletedHandler(std::function<void()> handler) override { handlers_.push_back(std::move(handler)); }

    void completeLap() {
        for (auto& handler : handlers_) handler();
    }

    TelemetryCarReadings readings;
    double simTime = 0.0;  // ms

private:
    bool human_, ers_, drs_;
    CarData car_;
    std::vector<std::function<void()>> handlers_;
};

// A logger on a test car. Steps of 2^-8 s keep the lap times exact.
struct TelemetryLoggerTest : ::testing::Test {
    TestTelemetryCar car;
    TelemetryLogger logger;

    void SetUp() override { logger.init(car); }

    static constexpr double kStepMs = 1000.0 / 256.0;

    void advanceTo(double timeMs) {
        const double dtMs = timeMs - car.simTime;
        car.simTime = timeMs;
        logger.step(static_cast<float>(dtMs / 1000.0));
    }
    void runFor(double durationMs) {
        const double end = car.simTime + durationMs;
        while (car.simTime + kStepMs <= end) advanceTo(car.simTime + kStepMs);
    }
    const TelemetryChannel& channel(const std::string& name) const {
        const auto& channels = logger.getChannels();
        auto it = std::find_if(channels.begin(), channels.end(), [&](const TelemetryChannel& c) { return c.name == name; });
        EXPECT_NE(it, channels.end()) << name;
        return *it;
    }
};

std::vector<std::string> namesOf(const TelemetryLogger& logger) {
    std::vector<std::string> names;
    for (const auto& channel : logger.getChannels()) names.push_back(channel.name);
    return names;
}

TEST_F(TelemetryLoggerTest, SamplesAreDueOnTheRateGridNotOnTheStep) {
    struct Row {
        const char* what;
        double now;
        size_t added;
        double lastSampleTime;
    };
    const Row rows[] = {
        {"exactly one period appends one", 10.0, 1, 10.0},
        {"half a period appends none", 15.0, 0, 10.0},
        {"a 12 ms step moves the grid by one period", 27.0, 1, 20.0},
        {"a 35 ms gap appends three", 55.0, 3, 50.0},
        {"a jump of a day appends one second's worth", 55.0 + 86'400'000.0, 100, 86'400'050.0},
        {"the grid carries on after the jump", 86'400'065.0, 1, 86'400'060.0},
    };
    const TelemetryChannel& wheelSpeed = channel("WHEEL_SPEED_LF");
    size_t before = 0;
    float speed = 1.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        car.readings.wheels[0].angularSpeed = speed;
        car.readings.wheels[0].rollingRadius = 0.5;
        advanceTo(row.now);
        ASSERT_EQ(wheelSpeed.samples.size(), before + row.added);
        EXPECT_DOUBLE_EQ(wheelSpeed.lastSampleTime, row.lastSampleTime);
        for (size_t i = before; i < wheelSpeed.samples.size(); ++i) EXPECT_FLOAT_EQ(wheelSpeed.samples[i], speed * 0.5f);
        // The rate's clock counts what the channel holds, so a save cuts the laps where they end.
        EXPECT_EQ(static_cast<size_t>(logger.getClocks()[logger.clockIndexOf(100)].samplesSinceLap),
                  wheelSpeed.samples.size());
        before = wheelSpeed.samples.size();
        speed += 1.0f;
    }
}

TEST_F(TelemetryLoggerTest, DerivedValuesFollowTheCar) {
    car.readings.steerLock = 400.0f;
    car.readings.steerInput = 0.25f;
    car.readings.throttle = 0.456f;
    car.readings.brake = 0.999f;
    car.readings.clutch = 0.301f;
    car.readings.gear = 3;
    car.readings.wheels[1].suspensionTravel = 0.05;
    car.readings.wheels[1].bumpStopUpTravel = 0.04;
    car.readings.wheels[2].suspensionTravel = 0.03;
    car.readings.wheels[2].bumpStopUpTravel = 0.04;
    advanceTo(50.0);
    EXPECT_FLOAT_EQ(channel("STEERANGLE").samples.back(), -100.0f);
    EXPECT_FLOAT_EQ(channel("THROTTLE").samples.back(), 45.0f);
    EXPECT_FLOAT_EQ(channel("BRAKE").samples.back(), 99.0f);
    EXPECT_FLOAT_EQ(channel("CLUTCH").samples.back(), 69.0f);
    EXPECT_FLOAT_EQ(channel("GEAR").samples.back(), 2.0f);
    EXPECT_FLOAT_EQ(channel("SUS_TRAVEL_RF").samples.back(), 50.0f);
    EXPECT_NEAR(channel("BUMPSTOPUP_TRAVEL_RF").samples.back(), 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(channel("BUMPSTOPUP_TRAVEL_LR").samples.back(), 0.0f);

    // While a change is pending the gear shows the requested one.
    car.readings.gearChangePending = true;
    car.readings.pendingGear = 4;
    advanceTo(100.0);
    EXPECT_FLOAT_EQ(channel("GEAR").samples.back(), 3.0f);
}

TEST(TelemetryLogger, ChannelsFollowTheCarsEquipment) {
    TestTelemetryCar plain(true, false, false);
    plain.readings.aeroRideHeights.assign(4, 0.0f);
    TelemetryLogger plainLogger;
    plainLogger.init(plain);
    const auto names = namesOf(plainLogger);
    EXPECT_EQ(names.size(), 13u + 32u + 12u + 1u + 4u + 1u + 3u);
    for (const char* absent : {"ERS_CHARGE", "MGUH_POWER", "MGUK_POWER", "DRS"}) {
        EXPECT_EQ(std::count(names.begin(), names.end(), absent), 0) << absent;
    }
    const std::vector<std::string> aero(names.end() - 8, names.end() - 3);
    EXPECT_EQ(aero, (std::vector<std::string>{"AERO_HEIGHT0", "AERO_HEIGHT1", "AERO_HEIGHT2", "AERO_HEIGHT3", "AERO_BALANCE"}));

    TestTelemetryCar equipped(true, true, true);
    TelemetryLogger equippedLogger;
    equippedLogger.init(equipped);
    const auto all = namesOf(equippedLogger);
    const std::vector<std::string> tail(all.end() - 14, all.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"AERO_BALANCE", "ERS_CHARGE", "ERS_MAX_CHARGE", "ERS_MAX_DEPLOY", "ERS_INPUT",
                                              "ERS_CURRENT_CHARGE", "ERS_CHARGING", "ERS_POWER", "MGUH_POWER", "MGUK_POWER",
                                              "DRS", "LSD_LOCKING_TORQUE", "AIR_TEMP", "ROAD_TEMP"}));
    EXPECT_STREQ(TelemetryLogger::unitName(equippedLogger.getChannels()[1].unit), "m/s2");
    EXPECT_STREQ(TelemetryLogger::unitName(static_cast<TelemetryUnit>(23)), " ");
}

TEST(TelemetryLogger, OnlyTheFirstInitDecides) {
    TestTelemetryCar ai(false);
    TestTelemetryCar human(true);
    TelemetryLogger logger;
    logger.init(ai);
    logger.init(human);
    EXPECT_FALSE(logger.isRecording());

    // A car that doesn't record still counts its laps.
    ai.simTime = 100.0;
    logger.step(0.1f);
    ai.completeLap();
    EXPECT_EQ(logger.getLapTimesMs(), std::vector<int32_t>{0});
    EXPECT_TRUE(logger.getChannels().front().samples.empty());
}

TEST_F(TelemetryLoggerTest, OldestLapsAreDroppedOnePerStep) {
    for (int lap = 0; lap < 6; ++lap) {
        runFor(1000.0 * (lap + 1));  // laps of 1 to 6 s
        car.completeLap();
    }
    EXPECT_EQ(logger.getLapTimesMs(), (std::vector<int32_t>{1000, 2000, 3000, 4000, 5000, 6000}));
    const size_t samples = channel("GEAR").samples.size();  // 20 Hz: 20 samples a second
    ASSERT_EQ(samples, 20u * 21u);

    runFor(kStepMs);
    EXPECT_EQ(logger.getLapTimesMs(), (std::vector<int32_t>{2000, 3000, 4000, 5000, 6000}));
    EXPECT_EQ(channel("GEAR").samples.size(), samples - 20u);

    logger.setLapsToKeep(2);
    for (size_t kept : {4u, 3u, 2u, 2u}) {
        runFor(kStepMs);
        EXPECT_EQ(logger.getLapTimesMs().size(), kept);
    }
    EXPECT_EQ(channel("GEAR").samples.size(), 20u * (5u + 6u));
}

// The sample count and first sample of the named channel in a written ".ld" file.
std::pair<uint32_t, float> ldChannel(const std::string& file, const std::string& name) {
    auto u32 = [&](size_t at) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(file[at + i]);
        return value;
    };
    for (uint32_t at = u32(8); at != 0; at = u32(at + 4)) {
        if (std::string(file.c_str() + at + 32) == name) {
            float first = 0.0f;
            if (u32(at + 12) > 0) std::memcpy(&first, file.data() + u32(at + 8), 4);
            return {u32(at + 12), first};
        }
    }
    return {0, -1.0f};
}

TEST_F(TelemetryLoggerTest, SaveLeavesOutTheLapInProgress) {
    for (int lap = 0; lap < 3; ++lap) {
        runFor(1000.0);
        car.completeLap();
    }
    runFor(500.0);
    const size_t recorded = channel("SPEED").samples.size();
    const int32_t sinceLap = logger.getClocks()[logger.clockIndexOf(60)].samplesSinceLap;
    ASSERT_GT(sinceLap, 0);

    test::TempFolder folder;
    ASSERT_TRUE(logger.saveMotec(folder / "session", "empty"));
    const std::string ld = test::readFile(folder / "session.ld");
    EXPECT_EQ(ldChannel(ld, "SPEED").first, recorded - static_cast<size_t>(sinceLap));
    const std::string ldx = test::readFile(folder / "session.ldx");
    EXPECT_NE(ldx.find("Time=\"1e+06\""), std::string::npos);
    EXPECT_NE(ldx.find("Time=\"2e+06\""), std::string::npos);
    EXPECT_EQ(ldx.find("Time=\"3e+06\""), std::string::npos);
    // The recording stays for a later save, also when a save fails.
    EXPECT_EQ(channel("SPEED").samples.size(), recorded);
    EXPECT_FALSE(logger.saveMotec(folder / "missing" / "session", "empty"));
    EXPECT_EQ(logger.getLapTimesMs().size(), 3u);
    EXPECT_EQ(channel("SPEED").samples.size(), recorded);
}

TEST_F(TelemetryLoggerTest, SaveWithoutACompletedLapWritesNothingAndKeepsTheRecording) {
    runFor(300.0);
    const size_t recorded = channel("SPEED").samples.size();
    ASSERT_GT(recorded, 0u);
    test::TempFolder folder;
    EXPECT_FALSE(logger.saveMotec(folder / "session", "empty"));
    EXPECT_EQ(test::folderEntries(folder.path()), "");
    EXPECT_EQ(channel("SPEED").samples.size(), recorded);

    logger.reset();
    EXPECT_TRUE(channel("SPEED").samples.empty());
    EXPECT_DOUBLE_EQ(channel("SPEED").lastSampleTime, car.simTime);
}

}  // namespace
}  // namespace qv
