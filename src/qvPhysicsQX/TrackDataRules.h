#pragma once
// What the physics takes from a track's TrackData and the global dynamic-track settings:
// the dynamic track's grid, the tyre grip factor of a patch, the air density and the
// settings that a run-time command may replace.

#include "qvCommon/TileGrid.h"

#include "TrackData.pb.h"

#include <filesystem>
#include <memory>

class TrackContentData;

namespace qv {

class ResourceManager;

// "content/tracks/common_assets/global_dynamic_track_settings.dynamictracksettings"
std::filesystem::path dynamicTrackSettingsPath();

// The settings used when the settings file does not exist.
DynamicTrackSettingsData defaultDynamicTrackSettings();
// The settings file when it exists (fields it leaves out read 0), else the defaults. The file
// is read afresh, not taken from the message cache, so an edited file counts at the next
// dynamic track. A file that does not parse raises the loader's ResourceException.
DynamicTrackSettingsData loadDynamicTrackSettings(ResourceManager& resources);
// A run-time settings command replaces everything but the three grip values, which come
// from the settings file only when the dynamic track is set up.
void applyDynamicTrackSettingsCommand(DynamicTrackSettingsData& running, const DynamicTrackSettingsData& incoming);

// The track's TrackData, or none when its content record names no file.
std::shared_ptr<const TrackData> loadTrackData(ResourceManager& resources, const TrackContentData& track);

// The dynamic track's grid: a square of track_extension_m around track_center (6000 m
// when the extension is below 1 m), both corners at the centre's y.
TileGridBounds dynamicTrackGrid(const TrackData& track);

// Factor on the tyre's grip from the patch under it; rubber and wetness clamped to [0, 1].
float dynamicTrackGripFactor(const DynamicTrackSettingsData& settings, float rubber, float wetness);

// Air density in kg/m^3 at the air temperature (degrees Celsius) and the track's altitude
// (m; 0 when no TrackData was loaded): a linear fit for dry air, worked out in double and
// rounded once.
float airDensity(double airTemperature, float altitude);

}  // namespace qv
