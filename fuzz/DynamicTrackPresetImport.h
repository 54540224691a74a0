#pragma once
// What the physics world does with a dynamic-track preset file, for the two preset targets:
// read it, import it into the three published tables of a new dynamic track (with heights,
// as a water simulation asks), make it the working state, apply a starting status, and find
// the tiles and cells of the bounds it gave.

#include "FuzzResources.h"

#include "qvCommonMinimal/Exceptions.h"
#include "qvPhysicsQX/DynamicTrack.h"
#include "qvPhysicsQX/DynamicTrackPresetIO.h"

#include "TrackData.pb.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace qv::fuzz {

template <typename Preset>
void importPresetFile(const std::string& name, const uint8_t* data, size_t size) {
    const auto file = writeRunFile(name, data, size);
    ResourceManager& resources = runResources();
    std::shared_ptr<Preset> preset;
    try {
        preset = resources.loadMessage<Preset>(file);
    } catch (const ResourceException&) {
        return;
    }
    DynamicTrack track(TrackData(), 4, 0.003);
    track.setSimulateWater(true);
    try {
        for (DynamicTrackTable& table : track.tables().allTables()) {
            if constexpr (std::is_same_v<Preset, DynamicTrackPresetCompressedData>) {
                importCompressedPreset(table, track.mutableHeights(), *preset, true);
            } else {
                importPreset(table, track.mutableHeights(), *preset, true);
            }
        }
    } catch (const DataException&) {
        return;
    }
    track.resetWorkingMaps();
    track.applyInitialStatus(0.8f, 0.3f, 0.5f);

    const TileGridBounds& bounds = track.writeTable().bounds;
    bounds.cellIndexOf((bounds.corner0 + bounds.corner1) / 2.0f);
    for (const int32_t tile : track.writeTable().activeTiles) {
        if (isValidTile(tile)) bounds.cellIndexOf(bounds.cellCentre(tile, kCellCount / 2));
    }
}

}  // namespace qv::fuzz
