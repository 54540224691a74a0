// The environment the cars read from the physics world: air density, temperatures, wind and
// the compounds that may be loaded.

#include "qvCommonMinimal/Log.h"
#include "qvPhysicsQX/PhysicsEngine.h"
#include "qvPhysicsQX/TrackDataRules.h"

#include <cmath>

namespace qv {

namespace {

constexpr float kRadiansPerDegree = 0.017453f;
constexpr float kMsToKmh = 3.6f;
constexpr float kMinGustWindSpeed = 0.01f;  // m/s; calmer wind has no gusts
constexpr double kGustPeriodScaleMs = 10000.0;
constexpr double kGustAmplitude = 0.1;  // fraction of the wind speed

}  // namespace

float PhysicsEngine::getAirDensity() const { return airDensity(airTemperature, trackAltitude); }

bool PhysicsEngine::isLegalTyre(const std::string& compound) const {
    if (legalTyres.empty()) {
        return true;
    }
    for (const std::string& legal : legalTyres) {
        if (legal == compound) {
            return true;
        }
    }
    return false;
}

void PhysicsEngine::addLegalTyre(const std::string& compound) {
    getCategoryLogger(LogCategory::physics)->info("Adding legal tyre:{}", compound);
    legalTyres.push_back(compound);
}

void PhysicsEngine::setWind(float speed, float direction) {
    const double theta = -static_cast<double>(direction * kRadiansPerDegree);  // radians about +y
    // (0, 0, speed) turned about the y axis.
    const glm::dvec3 wind(static_cast<double>(speed) * std::sin(theta), 0.0, static_cast<double>(speed) * std::cos(theta));
    getCategoryLogger(LogCategory::physics)
        ->info("Setting wind {} kmh direction: {} deg, wind vector ( {}, {}, {} )", speed * kMsToKmh, direction,
               wind.x, wind.y, wind.z);
    windVector = wind;
    windSpeed = speed;
    windDirection = direction;
}

void PhysicsEngine::updateWindGusts() {
    if (windSpeed < kMinGustWindSpeed) {
        return;
    }
    const double gust =
        (std::sin((simTime - timingRecord.startDelayMs) / kGustPeriodScaleMs) * kGustAmplitude + 1.0) *
        static_cast<double>(windSpeed);
    const glm::dvec3 unit = windVector / glm::length(windVector);
    const float g = static_cast<float>(gust);
    const glm::dvec3 gusted(static_cast<float>(unit.x) * g, static_cast<float>(unit.y) * g,
                            static_cast<float>(unit.z) * g);
    // A zero wind vector with a speed set has no direction: keep the old vector.
    if (std::isfinite(gusted.x) && std::isfinite(gusted.y) && std::isfinite(gusted.z)) {
        windVector = gusted;
    }
}

void PhysicsEngine::setTemperatureCurve(const Curve& curve, double startMs) {
    temperatureCurve = curve;
    temperatureCurveStart = startMs;
}

void PhysicsEngine::updateTemperatures() {
    if (temperatureCurve.getCount() == 0) {
        return;
    }
    const float offset = temperatureCurve.getValue(static_cast<float>(simTime - temperatureCurveStart));
    airTemperature = static_cast<double>(baseAirTemperature + offset);
    roadTemperature = static_cast<float>(static_cast<double>(baseRoadTemperature / baseAirTemperature) * airTemperature);
}

}  // namespace qv
