#pragma once
// Moving the dynamic track's state into and out of preset messages: export of the live map
// and heights, import into a published table, and loading a preset as the working state.

#include "qvPhysicsQX/DynamicTrack.h"
#include "qvPhysicsQX/DynamicTrackPresets.h"

#include "TrackData.pb.h"

namespace qv {

// Fill tiles, existing_tiles and h_tiles from the tiles in use in the live map and the
// tiles with height samples; the caller sets min_bound and max_bound.
void exportPreset(const DynamicTrackPatchTiles& liveMap, const DynamicTrackHeights& heights,
                  DynamicTrackPresetData& out);
void exportCompressedPreset(const DynamicTrackPatchTiles& liveMap, const DynamicTrackHeights& heights,
                            DynamicTrackPresetCompressedData& out,
                            TileBlobCodec codec = tileBlobCodecFromSetting(kTileBlobCodecSetting));

// Replace the table's content by the preset's, and with withHeights store its heights. A
// malformed preset raises a DataException and changes nothing; a tile blob that does not
// decode is logged and leaves that tile at zero.
void importPreset(DynamicTrackTable& table, DynamicTrackHeights& heights, const DynamicTrackPresetData& preset,
                  bool withHeights);
void importCompressedPreset(DynamicTrackTable& table, DynamicTrackHeights& heights,
                            const DynamicTrackPresetCompressedData& preset, bool withHeights,
                            TileBlobCodec codec = tileBlobCodecFromSetting(kTileBlobCodecSetting));

// The preset into all three tables under the reader mutex (heights only with water
// simulation), then the working maps from it. Raises DataException for a malformed preset,
// before anything changes.
void loadPresetIntoTrack(DynamicTrack& track, const DynamicTrackPresetData& preset);
void loadPresetIntoTrack(DynamicTrack& track, const DynamicTrackPresetCompressedData& preset,
                         TileBlobCodec codec = tileBlobCodecFromSetting(kTileBlobCodecSetting));

}  // namespace qv
