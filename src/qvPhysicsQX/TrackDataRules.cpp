#include "qvPhysicsQX/TrackDataRules.h"

#include "qvCommon/ResourceManager.h"

#include "LogicScene.pb.h"

#include <algorithm>

namespace qv {

std::filesystem::path dynamicTrackSettingsPath() {
    return std::filesystem::path("content") / "tracks" / "common_assets" /
           "global_dynamic_track_settings.dynamictracksettings";
}

DynamicTrackSettingsData defaultDynamicTrackSettings() {
    DynamicTrackSettingsData settings;
    settings.set_rubber_gain(10.0f);
    settings.set_wetness_reduction_per_speed_per_second(10.0f);
    settings.set_min_nd_slip(0.3f);
    settings.set_max_nd_slip(3.0f);
    settings.set_green_track_grip(0.96f);
    settings.set_rubbered_grip_increase(0.04f);
    settings.set_rubbered_grip_reduction_per_wetness(0.1f);
    settings.set_wetness_per_full_rain_second(0.0045f);
    settings.set_wetness_drain_per_second(0.0005f);
    settings.set_evaporation_rate(0.001f);
    settings.set_rubber_wash_per_full_rain_second(0.0003f);
    settings.set_air_convection(8.0f);
    settings.set_air_rain_convection_mult(5.0f);
    settings.set_sun_mult(140.0f);
    settings.set_road_thermal_capacity(300.0f);
    return settings;
}

DynamicTrackSettingsData loadDynamicTrackSettings(ResourceManager& resources) {
    const auto path = dynamicTrackSettingsPath();
    if (!resources.exists(path)) return defaultDynamicTrackSettings();
    return *resources.loadMessage<DynamicTrackSettingsData>(path, true);
}

void applyDynamicTrackSettingsCommand(DynamicTrackSettingsData& running, const DynamicTrackSettingsData& incoming) {
    const float green = running.green_track_grip();
    const float increase = running.rubbered_grip_increase();
    const float reduction = running.rubbered_grip_reduction_per_wetness();
    running = incoming;
    running.set_green_track_grip(green);
    running.set_rubbered_grip_increase(increase);
    running.set_rubbered_grip_reduction_per_wetness(reduction);
}

std::shared_ptr<const TrackData> loadTrackData(ResourceManager& resources, const TrackContentData& track) {
    if (track.track_data_path().empty()) return nullptr;
    return resources.loadMessage<TrackData>(track.track_data_path());
}

TileGridBounds dynamicTrackGrid(const TrackData& track) {
    const auto& dynamicTrack = track.dynamictrack();
    const auto& centre = dynamicTrack.track_center();
    const float side = dynamicTrack.track_extension_m() < 1.0f ? 6000.0f : dynamicTrack.track_extension_m();
    const Vector3 half{side / 2.0f, 0.0f, side / 2.0f};
    const Vector3 middle{centre.x(), centre.y(), centre.z()};
    return {middle - half, middle + half};
}

float dynamicTrackGripFactor(const DynamicTrackSettingsData& settings, float rubber, float wetness) {
    const float r = std::clamp(rubber, 0.0f, 1.0f);
    const float w = std::clamp(wetness, 0.0f, 1.0f);
    return settings.green_track_grip() + r * settings.rubbered_grip_increase() -
           r * w * settings.rubbered_grip_reduction_per_wetness();
}

float airDensity(double airTemperature, float altitude) {
    // The fit's coefficients were tuned as floats; the sum is not, so the world's density
    // keeps the bits it has always had.
    const double density = static_cast<double>(1.2922f) - static_cast<double>(0.0041f) * airTemperature -
                           static_cast<double>(0.0001333f) * static_cast<double>(altitude);
    return static_cast<float>(density);
}

}  // namespace qv
