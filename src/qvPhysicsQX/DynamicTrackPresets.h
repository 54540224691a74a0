#pragma once
// Dynamic-track presets: the stored state of every patch of the dynamic track (rubber,
// wetness, marbles and road heights), in the raw and the compressed form, and the tile blob
// codec of the compressed form.

#include "qvCommon/TileGrid.h"

#include "TrackData.pb.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class ResourceManager;

// Codec of the compressed form's tile blobs. The blob carries no mark of it, so a preset
// reads back only with the codec it was written with.
enum class TileBlobCodec : int32_t {
    none = 0,
    lz4 = 1,
    zlib = 2,
};

// The process-wide codec setting; any value other than 1 or 2 stores the payload as is.
inline constexpr int32_t kTileBlobCodecSetting = 2;
TileBlobCodec tileBlobCodecFromSetting(int32_t setting);

inline constexpr size_t kTileBlobPayloadSize = 2 * kCellCount;  // 8192 bytes: rubber, wetness per patch
inline constexpr float kNoPatchHeight = -9999999.0f;             // m, a patch without height

using TileBlobPayload = std::array<uint8_t, kTileBlobPayloadSize>;

// One byte of a stored fraction: the value clamped to [0, 1] in 255 steps, rounded.
uint8_t fractionToByte(float value);
float byteToFraction(uint8_t value);

// The blob of one tile from its payload; empty when compression failed (logged).
std::string encodeTileBlob(const TileBlobPayload& payload, TileBlobCodec codec);
// The payload of a blob, or nothing (logged with the tile index) when the blob does not
// decode to exactly 8192 bytes.
std::optional<TileBlobPayload> decodeTileBlob(const std::string& blob, TileBlobCodec codec, int32_t tileIndex);

struct DynamicTrackPresetPatch {
    float rubber = 0.0f;   // 0 .. 1
    float wetness = 0.0f;  // 0 .. 1
    float marbles = 0.0f;  // 0 .. 1
};

// The part of the dynamic track that a preset stores. A tile without patches (or without
// height slots) holds an empty list; a tile with them holds 4096, in patch-index order.
struct DynamicTrackPresetState {
    TileGridArray<DynamicTrackPresetPatch> patches;
    TileGridArray<float> heights;  // m, kNoPatchHeight for a slot without height
    std::vector<int32_t> liveTiles;

    DynamicTrackPresetState() = default;
    DynamicTrackPresetState(const Vector3& corner0, const Vector3& corner1);
    // Back to an empty grid between the two corners.
    void reset(const Vector3& corner0, const Vector3& corner1);
};

// The patch's factor on the weather's wetness that an applied preset derives from its wetness.
float presetWetnessFactor(float wetness);

DynamicTrackPresetData writeDynamicTrackPreset(const DynamicTrackPresetState& state);
DynamicTrackPresetCompressedData writeDynamicTrackPresetCompressed(
    const DynamicTrackPresetState& state, TileBlobCodec codec = tileBlobCodecFromSetting(kTileBlobCodecSetting));

// Fill the state from a preset; heights only when wanted. A preset that names a tile outside
// the grid, holds a patch list that is not 4096 long or a tile entry without patches is
// refused as a whole with a DataException before the state is touched. A compressed tile
// whose blob does not decode is logged and keeps zeros; the other tiles load.
void readDynamicTrackPreset(const DynamicTrackPresetData& preset, bool withHeights, DynamicTrackPresetState& state);
void readDynamicTrackPreset(const DynamicTrackPresetCompressedData& preset, bool withHeights,
                            DynamicTrackPresetState& state,
                            TileBlobCodec codec = tileBlobCodecFromSetting(kTileBlobCodecSetting));

// The layout's compressed preset in the track's content folder, joined as plain text.
std::string layoutPresetPath(const std::string& trackFolder, const std::string& layoutName);

// At dynamic-track creation: the layout's compressed preset, when its file exists (logged
// either way). False when there is none. A preset that does not parse raises the loader's
// ResourceException, a malformed one a DataException; the state is untouched then.
bool loadLayoutPreset(ResourceManager& resources, const std::string& trackFolder, const std::string& layoutName,
                      bool withHeights, DynamicTrackPresetState& state);
// On command: a preset file of the given form.
void importDynamicTrackPreset(ResourceManager& resources, const std::filesystem::path& path, bool compressed,
                              DynamicTrackPresetState& state);

// Writes the state to the file in the chosen form; the resource manager's writer raises a
// ResourceException when the file cannot be written.
void exportDynamicTrackPreset(ResourceManager& resources, const DynamicTrackPresetState& state,
                              const std::filesystem::path& path, bool compressed);

}  // namespace qv
