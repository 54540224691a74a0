// The start-up load of the content tables, the reading of table files, and the tables that
// are plain lookups by key.

#include "qvCommon/CommonUtils.h"
#include "qvCommon/ContentDatabaseTables.h"
#include "qvCommon/ContentTableNames.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommon/StringUtils.h"
#include "qvCommon/UserDataStore.h"
#include "qvCommonMinimal/Exceptions.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace qv {
namespace ContentDatabase {
namespace detail {

Tables& tables() {
    static Tables instance;
    return instance;
}

TableData readFolderTable(UserDataStore& store, const fs::path& name) {
    TableData table;
    store.loadDefaultMessage(name.u16string(), table, UserDataCategory::none);
    return table;
}

TableData readFixedTable(ResourceManager& resources, const fs::path& path) {
    return *resources.loadMessage<TableData>(path);
}

const google::protobuf::RepeatedPtrField<PresetTableData::Line>& linesOf(const TableData& table) {
    // A custom table (or none) reads as the empty preset's lines.
    return table.preset().lines();
}

}  // namespace detail

using detail::linesOf;
using detail::putRow;
using detail::tables;

namespace {

// Text of the fixed-path tables, as the content names them.
const fs::path kTyreCompoundTexturesPath{"content\\cars\\common_assets\\parts\\tyres\\tyre_compound_textures.table"};
const fs::path kMaterialPresetsPath{"content\\cars\\common_assets\\customization\\custom_material_presets.table"};

template <typename Map>
const typename Map::mapped_type& findIn(const Map& map, const typename Map::key_type& key) {
    const auto it = map.find(key);
    return it != map.end() ? it->second : Map::mapped_type::default_instance();
}

}  // namespace

void checkNotLoaded() {
    if (!tables().cars.empty()) throw DataException("Cant't reload data. It's already loaded.");
}

void loadTrackTable(ResourceManager&, UserDataStore& store) {
    auto& table = tables().tracks;
    table.clear();
    const TableData file = detail::readFolderTable(store, contentTable::tracks);
    for (const auto& line : linesOf(file)) {
        putRow(table, toLower(line.track_content().name()), line.track_content());
    }
}

void loadGuiEventTable(ResourceManager&, UserDataStore& store) {
    auto& table = tables().guiEvents;
    table.clear();
    const TableData file = detail::readFolderTable(store, contentTable::guiEvents);
    for (const auto& line : linesOf(file)) {
        const AudioGuiEvents& row = line.audio_gui_events();
        // The files name the events without the sound bank's prefix.
        AudioEventData event = row.eventdata();
        event.set_event("event:/" + row.eventdata().event());
        putRow(table, static_cast<int32_t>(row.type()), event);
    }
}

void loadFreeRoamSpawnsTable(ResourceManager&, UserDataStore& store) {
    auto& table = tables().freeRoamSpawns;
    table.clear();
    const TableData file = detail::readFolderTable(store, contentTable::freeroamSpawns);
    for (const auto& line : linesOf(file)) {
        const FreeRoamSpawnsData& row = line.freeroam_spawns_data();
        if (row.is_enabled()) table.emplace_back(row.guid(), row);
    }
}

void loadPostProcessingTable(ResourceManager&, UserDataStore& store) {
    auto& table = tables().postProcessing;
    table.clear();
    const TableData file = detail::readFolderTable(store, contentTable::postProcessing);
    for (const auto& line : linesOf(file)) {
        putRow(table, toLower(line.post_processing_preset().name()), line.post_processing_preset());
    }
}

void loadShowroomTable(ResourceManager&, UserDataStore& store) {
    auto& table = tables().showrooms;
    table.clear();
    const TableData file = detail::readFolderTable(store, contentTable::showrooms);
    const auto& lines = linesOf(file);
    for (int32_t position = 0; position < lines.size(); ++position) {
        putRow(table, position, lines.Get(position).showroom_content());
    }
}

void loadTyreCompoundTexturesTable(ResourceManager& resources, UserDataStore&) {
    auto& table = tables().tyreCompoundTextures;
    table.clear();
    const TableData file = detail::readFixedTable(resources, kTyreCompoundTexturesPath);
    for (const auto& line : linesOf(file)) {
        putRow(table, static_cast<int32_t>(line.tyre_compound_data().tyre_compound()), line.tyre_compound_data());
    }
}

void loadMaterialPresetTable(ResourceManager& resources, UserDataStore&) {
    auto& table = tables().materialPresets;
    table.clear();
    const TableData file = detail::readFixedTable(resources, kMaterialPresetsPath);
    for (const auto& line : linesOf(file)) {
        putRow(table, toLower(line.material_finish().key()), line.material_finish());
    }
}

void loadWeatherPresetTable(ResourceManager& resources, UserDataStore& store) {
    auto& table = tables().weatherPresets;
    table.clear();
    const TableData file = detail::readFolderTable(store, contentTable::weatherPresets);
    for (const auto& line : linesOf(file)) {
        const WeatherPresetData& row = line.weather_presets_data();
        if (row.weather_data_path().empty() || !resources.exists(row.weather_data_path())) continue;
        const auto weather = resources.loadMessageAsync<WeatherData>(row.weather_data_path()).get();
        if (!weather) continue;
        WeatherPreset preset;
        preset.set_name(row.name());
        preset.set_bad_weather_index(row.bad_weather_index());
        *preset.mutable_weather_data() = *weather;
        table.emplace_back(toLower(row.name()), std::move(preset));
    }
}

const CarContentData& findCar(const std::string& name) { return findIn(tables().cars, toLower(name)); }
const CarTable& getCarTable() { return tables().cars; }
const BrandData& findBrand(const std::string& brand) { return findIn(tables().brands, toLower(brand)); }
const BrandTable& getBrandTable() { return tables().brands; }
const TrackContentData& findTrack(const std::string& name) { return findIn(tables().tracks, toLower(name)); }
const TrackTable& getTrackTable() { return tables().tracks; }
const AudioEventData& findGuiEvent(int32_t type) { return findIn(tables().guiEvents, type); }
const GuiEventTable& getGuiEventTable() { return tables().guiEvents; }
const FreeRoamSpawnsTable& getFreeRoamSpawnsTable() { return tables().freeRoamSpawns; }

const FreeRoamSpawnsData& findFreeRoamSpawns(uint64_t guid) {
    const auto& table = tables().freeRoamSpawns;
    const auto it = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.first == guid; });
    return it != table.end() ? it->second : FreeRoamSpawnsData::default_instance();
}

const PostProcessingPreset& findPostProcessingPreset(const std::string& name) {
    return findIn(tables().postProcessing, toLower(name));
}
const PostProcessingTable& getPostProcessingTable() { return tables().postProcessing; }
const ShowroomData& findShowroom(int32_t position) { return findIn(tables().showrooms, position); }
const ShowroomTable& getShowroomTable() { return tables().showrooms; }
const TyreCompoundData& findTyreCompoundTextures(int32_t tyreCompound) {
    return findIn(tables().tyreCompoundTextures, tyreCompound);
}
const TyreCompoundTexturesTable& getTyreCompoundTexturesTable() { return tables().tyreCompoundTextures; }
const MaterialFinish& findMaterialPreset(const std::string& key) {
    return findIn(tables().materialPresets, toLower(key));
}
const MaterialPresetTable& getMaterialPresetTable() { return tables().materialPresets; }
const WeatherPresetTable& getWeatherPresetTable() { return tables().weatherPresets; }

void resetForTests() {
    tables() = detail::Tables{};
}

}  // namespace ContentDatabase

void loadSharedDataTables(UserDataStore& store) {
    loadSharedDataTables(store.getResourceManager(), store);
}

void loadSharedDataTables(ResourceManager& resources, UserDataStore& store) {
    using namespace ContentDatabase;
    checkNotLoaded();
    loadCarTable(resources, store);
    const bool modderMode = isEditorModderMode();
    if (!modderMode) {
        loadTrackTable(resources, store);
        loadBrandTable(resources, store);
        loadTrackContainersTable(resources, store);
        loadOpponentTable(resources, store);
        loadGuiEventTable(resources, store);
        loadInputFilterTable(resources, store);
    }
    loadInputActionSortingTable(resources, store);
    loadInputAxisSortingTable(resources, store);
    loadFreeRoamSpawnsTable(resources, store);
    if (modderMode) return;
    loadPostProcessingTable(resources, store);
    loadShowroomTable(resources, store);
    loadTyreCompoundTexturesTable(resources, store);
    loadMaterialPresetTable(resources, store);
    loadCarSetupTable(resources, store);
    loadWeatherPresetTable(resources, store);
    loadMechanicalPresetIdTable(resources, store);
}

}  // namespace qv
