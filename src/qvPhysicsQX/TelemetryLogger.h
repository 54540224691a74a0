#pragma once
// Records a human-driven car's telemetry channels at fixed rates, keeps the last laps and
// writes them as a ".ld" data log with its ".ldx" lap-marker file.

#include "qvPhysicsQX/TelemetryCar.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

enum class TelemetryUnit : int32_t {
    m = 0, C = 1, m_s2 = 2, rad_s = 3, none = 4, m_s = 5, bar = 6, MS = 7, no = 8, percent = 9, W = 10,
    m3 = 11, V = 12, Nm = 13, rad = 14, N = 15, mm = 16, deg = 17, kg = 18, rpm = 19, psi = 20, L = 21, kJ = 22,
};

struct TelemetryChannel {
    std::string name;
    std::vector<float> samples;
    TelemetryUnit unit = TelemetryUnit::none;
    int32_t frequency = 100;  // Hz
    const float* floatSource = nullptr;
    const double* doubleSource = nullptr;  // read when floatSource is null
    double lastSampleTime = 0.0;           // ms of physics time the latest sample was due
    float scale = 1.0f;
};

struct TelemetryClock {
    int32_t frequency = 0;  // Hz
    int32_t samplesSinceLap = 0;
    double lastTickTime = 0.0;  // ms of physics time
};

class TelemetryLogger {
public:
    TelemetryLogger() = default;
    // Channels point into the logger's own values.
    TelemetryLogger(const TelemetryLogger&) = delete;
    TelemetryLogger& operator=(const TelemetryLogger&) = delete;

    // Acts only the first time: whether the logger records is decided for the car's life.
    void init(ITelemetryCar& car);
    void step(float dt);  // s
    void onLapCompleted();
    void setLapsToKeep(int32_t laps) { lapsToKeep_ = laps; }
    void reset();
    // Writes basePath + ".ld" and basePath + ".ldx". Returns false when no lap is complete
    // (nothing written, the recording kept) or a file couldn't be written.
    bool saveMotec(const std::filesystem::path& basePath, const std::string& venue);

    static const char* unitName(TelemetryUnit unit);
    int32_t clockIndexOf(int32_t frequency) const;

    const std::vector<TelemetryChannel>& getChannels() const { return channels_; }
    const std::vector<TelemetryClock>& getClocks() const { return clocks_; }
    const std::vector<int32_t>& getLapTimesMs() const { return lapTimesMs_; }
    bool isRecording() const { return recording_; }

private:
    struct Derived {
        float lapBeacon = 0, yawRate = 0, steerAngle = 0, speed = 0, throttle = 0, brake = 0, gear = 0, clutch = 0;
        float rpm = 0, tcActive = 0, absActive = 0;
        std::array<float, 4> suspensionTravel{}, wheelSpeed{}, bumpStopUpTravel{};
        float fuel = 0, aeroBalance = 0;
        float ersCharge = 0, ersMaxCharge = 0, ersMaxDeploy = 0, ersInput = 0, ersCurrentCharge = 0;
        float ersCharging = 0, ersPower = 0, mguhPower = 0, mgukPower = 0, drsOpen = 0;
        std::array<std::array<float, 3>, 4> surfaceTemperature{};
    };

    void addChannels();
    void refreshDerived();
    void dropOldestLap();

    std::vector<TelemetryChannel> channels_;
    std::vector<TelemetryClock> clocks_;
    bool recording_ = false;
    int32_t lapsToKeep_ = 5;
    bool enabled_ = false;
    bool initialised_ = false;
    double lapElapsed_ = 0.0;  // s
    ITelemetryCar* car_ = nullptr;
    Derived derived_;
    std::vector<int32_t> lapTimesMs_;
    std::vector<std::vector<int32_t>> lapSampleCounts_;
};

}  // namespace qv
