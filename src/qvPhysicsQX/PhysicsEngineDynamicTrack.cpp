// The physics world's dynamic track: creation from the track data with the global settings
// and the session's preset, the status and preset commands, export and the height copies.
#include "qvPhysicsQX/PhysicsEngine.h"

#include "qvCommon/MathTypes.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/Log.h"
#include "qvPhysicsQX/DynamicTrackPresetIO.h"
#include "qvPhysicsQX/Track.h"
#include "qvPhysicsQX/TrackDataRules.h"

#include "TrackData.pb.h"

#include <filesystem>
#include <mutex>
#include <type_traits>

namespace qv {
namespace {

constexpr double kDynamicTrackTimeStep = 0.003;  // s, one physics step

auto& physicsLog() { return getCategoryLogger(LogCategory::physics); }

// The preset into the three published copies. A malformed preset is refused by the first
// import, before any copy changes.
template <typename Preset>
void importIntoTables(DynamicTrack& track, const Preset& preset, bool withHeights) {
    for (DynamicTrackTable& table : track.tables().allTables()) {
        if constexpr (std::is_same_v<Preset, DynamicTrackPresetCompressedData>) {
            importCompressedPreset(table, track.mutableHeights(), preset, withHeights);
        } else {
            importPreset(table, track.mutableHeights(), preset, withHeights);
        }
    }
}

}  // namespace

void PhysicsEngine::createDynamicTrack(float rubber, float wetness, float marbles, bool simulate) {
    if (trackData == nullptr) {
        // Without track data only a water simulation asked for earlier gets a dynamic track:
        // an empty grid that tyre contacts fill.
        if (!simulateWater) return;
        dynamicTrack = std::make_unique<DynamicTrack>(TrackData(), dynamicTrackTilesPerStep, kDynamicTrackTimeStep);
        std::lock_guard lock(dynamicTrack->readerMutex());
        dynamicTrack->setSimulateWater(true);
        dynamicTrackActive = true;
        return;
    }
    if (!trackData->dynamictrack().enabled()) {
        dynamicTrackActive = false;
        return;
    }

    simulateWater = simulate;
    dynamicTrackTilesPerStep = noPrediction || simulateWater ? 4 : 1;
    dynamicTrack = std::make_unique<DynamicTrack>(*trackData, dynamicTrackTilesPerStep, kDynamicTrackTimeStep);

    const DynamicTrackSettingsData settings =
        resourceManager != nullptr ? loadDynamicTrackSettings(*resourceManager) : defaultDynamicTrackSettings();
    dynamicTrack->setParameters(makeDynamicTrackParameters(settings));
    greenTrackGrip = settings.green_track_grip();
    rubberedGripIncrease = settings.rubbered_grip_increase();
    rubberedGripReductionPerWetness = settings.rubbered_grip_reduction_per_wetness();
    dynamicTrack->setSimulateWater(noPrediction || simulateWater);

    // A reader of the published copies waits until the preset and the starting status are in.
    std::lock_guard lock(dynamicTrack->readerMutex());
    const std::string folder = track != nullptr ? track->getContent().folder_path() : std::string();
    const std::string presetPath = layoutPresetPath(folder, presetName);
    if (resourceManager != nullptr && resourceManager->exists(presetPath)) {
        physicsLog()->info("Loading DynamicTrack preset: {}", presetPath);
        importDynamicTrackPresetFile(presetPath, dynamicTrack->simulateWater(), true);
    } else {
        physicsLog()->error("DynamicTrack preset not found: {}", presetPath);
    }
    dynamicTrackActive = true;
    dynamicTrack->resetWorkingMaps();
    if (!noPrediction) dynamicTrack->applyInitialStatus(rubber, wetness, marbles);
}

void PhysicsEngine::setDynamicTrackStatus(float rubber, float wetness, float marbles) {
    if (dynamicTrack == nullptr) {
        physicsLog()->error("Dynamic track status ignored: the world has no dynamic track");
        return;
    }
    dynamicTrack->applyInitialStatus(rubber, wetness, marbles);
}

void PhysicsEngine::loadDynamicTrackPreset(const std::string& fileName, bool withHeights, bool compressed) {
    if (dynamicTrack == nullptr) {
        physicsLog()->error("Dynamic track preset {} not imported: the world has no dynamic track", fileName);
        return;
    }
    {
        std::lock_guard lock(dynamicTrack->readerMutex());
        importDynamicTrackPresetFile(fileName, withHeights, compressed);
    }
    // The imported copies become the working state; else the next update writes the old one
    // back over them.
    dynamicTrack->resetWorkingMaps();
}

void PhysicsEngine::importDynamicTrackPresetFile(const std::string& fileName, bool withHeights, bool compressed) {
    if (resourceManager == nullptr) {
        throw ResourceException("Couldn't load dynamic track preset " + fileName + ": no resource manager");
    }
    const std::filesystem::path path(fileName);
    if (compressed) {
        importIntoTables(*dynamicTrack, *resourceManager->loadMessage<DynamicTrackPresetCompressedData>(path),
                         withHeights);
    } else {
        importIntoTables(*dynamicTrack, *resourceManager->loadMessage<DynamicTrackPresetData>(path), withHeights);
    }
    dynamicTrack->setImported(true);
}

void PhysicsEngine::exportDynamicTrack(const std::string& fileName, bool compressed) {
    if (dynamicTrack == nullptr) {
        physicsLog()->error("Dynamic track not exported to {}: the world has no dynamic track", fileName);
        return;
    }
    if (resourceManager == nullptr) {
        throw ResourceException("Couldn't open file " + fileName + " for writing: no resource manager");
    }
    const TileGridBounds& bounds = dynamicTrack->writeTable().bounds;
    const DynamicTrackHeights heights = dynamicTrack->getHeights();
    const std::filesystem::path path(fileName);
    if (compressed) {
        DynamicTrackPresetCompressedData preset;
        *preset.mutable_min_bound() = toVector3Data(bounds.corner0);
        *preset.mutable_max_bound() = toVector3Data(bounds.corner1);
        exportCompressedPreset(dynamicTrack->liveMap(), heights, preset);
        resourceManager->saveMessage(path, preset);
    } else {
        DynamicTrackPresetData preset;
        *preset.mutable_min_bound() = toVector3Data(bounds.corner0);
        *preset.mutable_max_bound() = toVector3Data(bounds.corner1);
        exportPreset(dynamicTrack->liveMap(), heights, preset);
        resourceManager->saveMessage(path, preset);
    }
}

DynamicTrackHeights PhysicsEngine::getDynamicTrackHeights() {
    if (dynamicTrack == nullptr) {
        physicsLog()->error("Dynamic track heights not read: the world has no dynamic track");
        return {};
    }
    std::lock_guard lock(dynamicTrack->updateMutex());
    return dynamicTrack->getHeights();
}

void PhysicsEngine::setDynamicTrackHeights(const DynamicTrackHeights& heights) {
    if (dynamicTrack == nullptr) {
        physicsLog()->error("Dynamic track heights not set: the world has no dynamic track");
        return;
    }
    std::lock_guard lock(dynamicTrack->updateMutex());
    dynamicTrack->setHeights(heights);
}

}  // namespace qv
