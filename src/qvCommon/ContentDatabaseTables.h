#pragma once
// Storage of the content tables and the reading of table files, shared by the
// ContentDatabase sources only.

#include "qvCommon/ContentDatabase.h"

#include <filesystem>

namespace qv::ContentDatabase::detail {

struct Tables {
    CarTable cars;
    BrandTable brands;
    TrackTable tracks;
    TrackContainersTable trackContainers;
    OpponentTable opponents;
    std::vector<OpponentKey> opponentsByStrengthAscending;
    std::vector<OpponentKey> opponentsByStrengthDescending;
    GuiEventTable guiEvents;
    std::vector<InputFilterData> inputFilters;
    std::vector<int32_t> inputActionOrder;
    std::vector<int32_t> inputAxisOrder;
    FreeRoamSpawnsTable freeRoamSpawns;
    PostProcessingTable postProcessing;
    ShowroomTable showrooms;
    TyreCompoundTexturesTable tyreCompoundTextures;
    MaterialPresetTable materialPresets;
    CarSetupTable carSetups;
    WeatherPresetTable weatherPresets;
    std::vector<MechanicalPresetIdData> mechanicalPresetIds;
};

Tables& tables();

// The table file system\<name>.table; empty when there is none.
TableData readFolderTable(UserDataStore& store, const std::filesystem::path& name);
// A table file at a fixed content path; throws ResourceException when missing or corrupt.
TableData readFixedTable(ResourceManager& resources, const std::filesystem::path& path);

// The lines of a table; none for a custom table or an empty one.
const google::protobuf::RepeatedPtrField<PresetTableData::Line>& linesOf(const TableData& table);
// The lines live in the table: a loop over a temporary's lines would read freed rows.
void linesOf(TableData&& table) = delete;

// Stores a copy of row under key, replacing whatever the key held.
template <typename Map, typename Key, typename Row>
void putRow(Map& map, const Key& key, const Row& row) {
    map[key].CopyFrom(row);
}

}  // namespace qv::ContentDatabase::detail
