#include "qvPhysicsQX/TelemetryLogger.h"

#include "qvPhysicsQX/MotecLdWriter.h"
#include "qvPhysicsQX/MotecLdxWriter.h"
#include "qvCommonMinimal/Log.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr int32_t kClockRates[] = {20, 60, 100, 200};
constexpr const char* kWheelSuffixes[] = {"_LF", "_RF", "_LR", "_RR"};

// Steps are milliseconds apart, so a gap of more than a second between two steps is a jump
// in simulation time, not missed steps: it is filled with one second of the held value at
// most, instead of one sample per missed interval (a jump of hours would ask for gigabytes).
constexpr double kMaxFilledGapMs = 1000.0;

// How many samples are due since last at the rate, and the time the last of them was due.
// Rates of 250 Hz or more take one sample every step. The grid keeps its phase over a gap
// longer than kMaxFilledGapMs; only the samples beyond it are left out.
int32_t dueSamples(int32_t frequency, double now, double& last) {
    if (frequency >= 250) {
        last = now;
        return 1;
    }
    const double period = 1000.0 / frequency;
    if (now - last < period) return 0;
    const double intervals = std::floor((now - last) / period);
    last += intervals * period;
    const double maxSamples = frequency * (kMaxFilledGapMs / 1000.0);
    return static_cast<int32_t>(std::min(intervals, maxSamples));
}

std::string pathWithSuffix(const std::filesystem::path& basePath, const char* suffix) {
    return basePath.string() + suffix;
}

}  // namespace

const char* TelemetryLogger::unitName(TelemetryUnit unit) {
    static const char* const kNames[] = {"m",   "C",  "m/s2", "rad/s", "..", "m/s", "bar",   "MS",
                                         "no",  "%",  "W",    "m3",    "V",  "Nm",  "rad",   "N",
                                         "mm",  "deg", "kg",  "1/min", "psi", "L",  "kJ"};
    const auto index = static_cast<int32_t>(unit);
    if (index < 0 || index >= static_cast<int32_t>(std::size(kNames))) return " ";
    return kNames[index];
}

int32_t TelemetryLogger::clockIndexOf(int32_t frequency) const {
    int32_t found = 0;
    for (size_t k = 0; k < clocks_.size(); ++k) {
        if (clocks_[k].frequency == frequency) found = static_cast<int32_t>(k);
    }
    return found;
}

void TelemetryLogger::init(ITelemetryCar& car) {
    if (initialised_) return;
    initialised_ = true;
    car_ = &car;
    enabled_ = recording_ = car.isHumanDriven();
    derived_ = Derived{};
    lapsToKeep_ = 5;
    car.addLapCompletedHandler([this] { onLapCompleted(); });

    const double now = car.getSimTime();
    for (int32_t rate : kClockRates) {
        clocks_.push_back({rate, 0, now});
        lapSampleCounts_.emplace_back();
    }
    addChannels();
    for (TelemetryChannel& channel : channels_) channel.lastSampleTime = now;
}

void TelemetryLogger::addChannels() {
    const TelemetryCarReadings& car = car_->getTelemetryReadings();
    const Derived& d = derived_;
    auto add = [this](std::string name, TelemetryUnit unit, int32_t rate, const float* f, const double* v) {
        TelemetryChannel channel;
        channel.name = std::move(name);
        channel.unit = unit;
        channel.frequency = rate;
        channel.floatSource = f;
        channel.doubleSource = v;
        channels_.push_back(std::move(channel));
    };
    auto addF = [&](std::string name, TelemetryUnit unit, int32_t rate, const float& f) { add(std::move(name), unit, rate, &f, nullptr); };
    auto addD = [&](std::string name, TelemetryUnit unit, int32_t rate, const double& v) { add(std::move(name), unit, rate, nullptr, &v); };
    using U = TelemetryUnit;

    addF("LAP_BEACON", U::none, 100, d.lapBeacon);
    addD("G_LAT", U::m_s2, 20, car.lateralG);
    addF("ROTY", U::rad_s, 20, d.yawRate);
    addF("STEERANGLE", U::deg, 60, d.steerAngle);
    addF("SPEED", U::m_s, 60, d.speed);
    addF("THROTTLE", U::percent, 60, d.throttle);
    addF("BRAKE", U::percent, 60, d.brake);
    addF("GEAR", U::no, 20, d.gear);
    addD("G_LON", U::m_s2, 20, car.longitudinalG);
    addF("CLUTCH", U::percent, 60, d.clutch);
    addF("RPMS", U::rpm, 60, d.rpm);
    addF("TC", U::none, 20, d.tcActive);
    addF("ABS", U::none, 20, d.absActive);
    for (int w = 0; w < 4; ++w) addF(std::string("SUS_TRAVEL") + kWheelSuffixes[w], U::mm, 200, d.suspensionTravel[w]);
    for (int w = 0; w < 4; ++w) addD(std::string("BRAKE_TORQUE") + kWheelSuffixes[w], U::Nm, 60, car.wheels[w].brakeTorque);
    for (int w = 0; w < 4; ++w) addF(std::string("BRAKE_TEMP") + kWheelSuffixes[w], U::C, 20, car.wheels[w].brakeTemperature);
    for (int w = 0; w < 4; ++w) addD(std::string("TYRE_PRESS") + kWheelSuffixes[w], U::psi, 20, car.wheels[w].tyrePressure);
    for (int w = 0; w < 4; ++w) addD(std::string("TYRE_TAIR") + kWheelSuffixes[w], U::C, 20, car.wheels[w].tyreAirTemperature);
    for (int w = 0; w < 4; ++w) addF(std::string("WHEEL_SPEED") + kWheelSuffixes[w], U::m_s, 100, d.wheelSpeed[w]);
    for (int w = 0; w < 4; ++w) addF(std::string("BUMPSTOPUP_TRAVEL") + kWheelSuffixes[w], U::mm, 100, d.bumpStopUpTravel[w]);
    for (int w = 0; w < 4; ++w) addD(std::string("WHEEL_SR") + kWheelSuffixes[w], U::none, 100, car.wheels[w].slipRatio);
    for (int w = 0; w < 4; ++w) {
        static constexpr const char* kZones[] = {"L_SURF_TEMP", "C_SURF_TEMP", "R_SURF_TEMP"};
        for (int z = 0; z < 3; ++z) addF(std::string(kZones[z]) + kWheelSuffixes[w], U::C, 60, d.surfaceTemperature[w][z]);
    }
    addF("FUEL", U::L, 20, d.fuel);
    for (size_t i = 0; i < car.aeroRideHeights.size(); ++i) addF("AERO_HEIGHT" + std::to_string(i), U::mm, 60, car.aeroRideHeights[i]);
    addF("AERO_BALANCE", U::percent, 60, d.aeroBalance);
    if (car_->hasErs()) {
        addF("ERS_CHARGE", U::percent, 20, d.ersCharge);
        addF("ERS_MAX_CHARGE", U::none, 20, d.ersMaxCharge);
        addF("ERS_MAX_DEPLOY", U::none, 20, d.ersMaxDeploy);
        addF("ERS_INPUT", U::percent, 60, d.ersInput);
        addF("ERS_CURRENT_CHARGE", U::kJ, 60, d.ersCurrentCharge);
        addF("ERS_CHARGING", U::none, 60, d.ersCharging);
        addF("ERS_POWER", U::W, 60, d.ersPower);
        addF("MGUH_POWER", U::W, 60, d.mguhPower);
        addF("MGUK_POWER", U::W, 60, d.mgukPower);
    }
    if (car_->hasDrs()) addF("DRS", U::none, 20, d.drsOpen);
    addF("LSD_LOCKING_TORQUE", U::N, 60, car.lsdLockingTorque);
    addD("AIR_TEMP", U::C, 20, car.airTemperature);
    addF("ROAD_TEMP", U::C, 20, car.roadTemperature);
}

void TelemetryLogger::refreshDerived() {
    const TelemetryCarReadings& car = car_->getTelemetryReadings();
    Derived& d = derived_;
    d.steerAngle = -car.steerLock * car.steerInput;
    d.yawRate = static_cast<float>(car.yawRate);
    d.speed = car.speed;
    d.throttle = static_cast<float>(static_cast<int32_t>(100.0f * car.throttle));
    d.brake = static_cast<float>(static_cast<int32_t>(100.0f * car.brake));
    d.gear = static_cast<float>((car.gearChangePending ? car.pendingGear : car.gear) - 1);
    d.clutch = static_cast<float>(static_cast<int32_t>(100.0f - 100.0f * car.clutch));
    d.rpm = car.rpm;
    d.tcActive = car.tcActive ? 1.0f : 0.0f;
    d.absActive = car.absActive ? 1.0f : 0.0f;
    for (int w = 0; w < 4; ++w) {
        const TelemetryWheelReadings& wheel = car.wheels[w];
        d.suspensionTravel[w] = static_cast<float>(1000.0 * wheel.suspensionTravel);
        d.wheelSpeed[w] = static_cast<float>(wheel.angularSpeed * wheel.rollingRadius);
        d.bumpStopUpTravel[w] = wheel.suspensionTravel > wheel.bumpStopUpTravel
                                    ? static_cast<float>(1000.0 * (wheel.suspensionTravel - wheel.bumpStopUpTravel))
                                    : 0.0f;
    }
    if (car_->hasErs()) {
        d.ersCharge = 100.0f * car.ersStateOfCharge;
        d.ersMaxCharge = car.ersHarvestedThisLap > car.ersMaxHarvestPerLap ? 1.0f : 0.0f;
        d.ersMaxDeploy = car.ersDeployedThisLap > car.ersMaxDeployPerLap ? 1.0f : 0.0f;
        d.ersInput = 100.0f * car.ersDeployInput;
        d.ersCurrentCharge = car.ersHarvestedThisLap / 1000.0f;
        d.ersCharging = car.ersDeployInput < 0.0f ? 1.0f : 0.0f;
        d.ersPower = car.ersPower;
        d.mguhPower = car.mguhPower;
        d.mgukPower = car.mgukPower;
    }
    if (car_->hasDrs()) d.drsOpen = car.drsOpen ? 1.0f : 0.0f;
    d.fuel = car.fuel;
    d.aeroBalance = car.aeroBalance * 100.0f;
    for (int w = 0; w < 4; ++w) d.surfaceTemperature[w] = car.wheels[w].surfaceTemperature;
}

void TelemetryLogger::step(float dt) {
    if (!enabled_ || lapsToKeep_ <= 0 || !initialised_) return;
    lapElapsed_ += static_cast<double>(dt);
    refreshDerived();
    if (!recording_) return;

    const double now = car_->getSimTime();
    for (TelemetryClock& clock : clocks_) clock.samplesSinceLap += dueSamples(clock.frequency, now, clock.lastTickTime);
    for (TelemetryChannel& channel : channels_) {
        const int32_t n = dueSamples(channel.frequency, now, channel.lastSampleTime);
        if (n == 0) continue;
        const float value = channel.floatSource ? channel.scale * *channel.floatSource
                                                : static_cast<float>(channel.scale * *channel.doubleSource);
        channel.samples.insert(channel.samples.end(), static_cast<size_t>(n), value);
    }
    if (static_cast<int32_t>(lapTimesMs_.size()) > lapsToKeep_) dropOldestLap();
}

void TelemetryLogger::dropOldestLap() {
    for (TelemetryChannel& channel : channels_) {
        const int32_t k = clockIndexOf(channel.frequency);
        if (k < static_cast<int32_t>(lapSampleCounts_.size()) && !lapSampleCounts_[k].empty()) {
            const size_t count = std::min(static_cast<size_t>(std::max(lapSampleCounts_[k].front(), 0)), channel.samples.size());
            channel.samples.erase(channel.samples.begin(), channel.samples.begin() + static_cast<std::ptrdiff_t>(count));
        } else {
            getCategoryLogger(LogCategory::physics)->warn("Telemetry sample per frequency empty @FB");
        }
    }
    lapTimesMs_.erase(lapTimesMs_.begin());
    for (auto& counts : lapSampleCounts_) {
        if (!counts.empty()) counts.erase(counts.begin());
    }
}

void TelemetryLogger::onLapCompleted() {
    lapTimesMs_.push_back(static_cast<int32_t>(lapElapsed_ * 1000.0));
    getCategoryLogger(LogCategory::physics)->info("Lap test evOnLapCompleted {} completed", lapTimesMs_.size());
    for (size_t k = 0; k < clocks_.size(); ++k) {
        lapSampleCounts_[k].push_back(clocks_[k].samplesSinceLap);
        clocks_[k].samplesSinceLap = 0;
    }
    lapElapsed_ = 0.0;
}

void TelemetryLogger::reset() {
    lapTimesMs_.clear();
    for (auto& counts : lapSampleCounts_) counts.clear();
    lapElapsed_ = 0.0;
    const double now = car_ ? car_->getSimTime() : 0.0;
    for (TelemetryChannel& channel : channels_) {
        channel.lastSampleTime = now;
        channel.samples.clear();
    }
    for (TelemetryClock& clock : clocks_) {
        clock.lastTickTime = now;
        clock.samplesSinceLap = 0;
    }
}

bool TelemetryLogger::saveMotec(const std::filesystem::path& basePath, const std::string& venue) {
    // Nothing to write yet; the lap in progress stays recorded for a later save.
    if (lapTimesMs_.empty() || car_ == nullptr) {
        getCategoryLogger(LogCategory::physics)->warn("MoTeC: no completed lap to save");
        return false;
    }
    MotecLdWriter writer(car_->getCarData(), venue);
    for (const TelemetryChannel& channel : channels_) {
        MotecChannel out;
        out.frequency = channel.frequency;
        out.name = channel.name;
        out.unit = unitName(channel.unit);
        // Samples taken since the last completed lap are left out.
        const int32_t sinceLap = clocks_.empty() ? 0 : clocks_[clockIndexOf(channel.frequency)].samplesSinceLap;
        const size_t count = channel.samples.size() - std::min(channel.samples.size(), static_cast<size_t>(std::max(sinceLap, 0)));
        out.samples.assign(channel.samples.begin(), channel.samples.begin() + static_cast<std::ptrdiff_t>(count));
        writer.addChannel(std::move(out));
    }
    const bool ldWritten = writer.write(pathWithSuffix(basePath, ".ld"));
    const bool ldxWritten = writeLdx(pathWithSuffix(basePath, ".ldx"), lapTimesMs_);
    return ldWritten && ldxWritten;
}

}  // namespace qv
